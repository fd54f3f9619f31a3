// A strict reading of a function text that came from outside (a Tarvel
// logic file): every notation this program builds, every argument naming
// something that exists before it.
#pragma once

#include "model/project.h"

#include <optional>

// The breaker-failure number of a function text («U003{(T(x),M(y))УРОВ2}»
// gives 2), 0 when the text is not a breaker-failure function.
long BreakerFailureNumber(const Text& text);

// Why the text of entry `index` cannot be built as it stands, or nothing.
std::optional<Text> FunctionTextProblem(const Project& project, std::size_t index);
