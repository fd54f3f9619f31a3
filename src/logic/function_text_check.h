// A strict reading of a function text that came from outside (a Tarvel
// logic file): every notation this program builds, every argument naming
// something that exists before it.
#pragma once

#include "model/project.h"

#include <optional>

// Why the text of entry `index` cannot be built as it stands, or nothing.
std::optional<Text> FunctionTextProblem(const Project& project, std::size_t index);
