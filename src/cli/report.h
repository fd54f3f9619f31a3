// report.json of "generate": the functions with their programs, the output
// list, every used block record with its program and image, the generated
// blocks, the structure file size and every message shown.
#pragma once

#include "model/project.h"

#include <string>
#include <vector>

std::string GenerationReportJson(const Project& project, const std::vector<Text>& messages);
