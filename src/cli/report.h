// report.json of "generate": the functions with their programs, the output
// list, every used block record with its program, image and outputs (text,
// source, trip terms), the generated blocks, the structure file size, every
// message shown and the configuration's fingerprint ("" when nothing can be
// written).
#pragma once

#include "model/project.h"

#include <string>
#include <vector>

std::string GenerationReportJson(const Project& project, const std::vector<Text>& messages);
