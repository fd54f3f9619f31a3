// Reading a decimal integer out of a text: an optional sign and at least one
// digit, nothing else, within the 32-bit range.
#pragma once

#include "text/text.h"

#include <optional>

std::optional<long> ParseDecimal(TextView text);
