// What a generation did and what looks wrong in what it was given: a few
// lines of information (blocks with programs, the structure file against its
// limit, the fingerprint) and warnings that do not stop a write (outputs left
// unbound, functions no output uses, sensors and inputs nothing uses, images
// close to the line limit). The window shows them on the write page, the
// headless tool on standard error.
#pragma once

#include "model/messages.h"
#include "model/project.h"

#include <vector>

// A block program this long or longer is close to the limit of 405 lines.
constexpr std::size_t kNearProgramLineLimit = 365;

// Information first, then the warnings; every message of severity
// information or warning.
std::vector<Message> GenerationSummary(const Project& project);
