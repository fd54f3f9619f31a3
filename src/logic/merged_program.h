// The merged function program, as the merging rules build it: nested
// programs merged in, tentative stores for values that may serve again,
// duplicate lines removed. Short and usually right, but not always; the
// function program builder checks it and falls back to the plain program
// where it is wrong.
#pragma once

#include "model/project.h"
#include "program/program_text.h"

#include <optional>

// None when the rules cannot be carried out: a nested function without an
// entry, or a segment that duplicate removal cannot find. Throws
// std::invalid_argument for a breaker-failure definition without its number.
std::optional<ProgramText> BuildMergedFunctionProgram(const Project& project, const Text& text);
