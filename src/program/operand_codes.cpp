/*
 * Classifies the 9-bit operand codes into inputs and others, and maps the four output cells' names
 * to codes by their position after kOutputCodeBase.
 */
#include "program/operand_codes.h"

namespace {

constexpr TextView kOutputCells[] = {u"POP1", u"SOT1", u"POP2", u"SOT2"};

} // namespace

bool IsInputCode(std::uint16_t code)
{
    // Inputs are the signals below 222 and the breaker-failure results 342..351, which lie
    // strictly between 341 and 352.
    return code < kFunctionCodeBase || (code > kBreakerFailureCodeBase && code < kOutputCodeBase);
}

std::optional<std::uint16_t> OutputCellCode(TextView name)
{
    for (std::uint16_t i = 0; i < 4; ++i)
        if (name == kOutputCells[i])
            return static_cast<std::uint16_t>(kOutputCodeBase + i);
    return std::nullopt;
}

Text OutputCellName(std::uint16_t code)
{
    return code >= kOutputCodeBase && code <= kLastOperandCode ? Text(kOutputCells[code - kOutputCodeBase]) : Text();
}
