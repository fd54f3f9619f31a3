// The device's operand ranges: the 9-bit codes that instruction words carry.
//   0..221   signals: input 1 of the block at network address a is 2a − 2, input 2 is 2a − 1
//   222..321 AND and OR function results, by slot in the generation's function slot table
//   322..331 breaker-failure М-вход registers MUR0..MUR9
//   332..341 breaker-failure Т-вход registers TUR0..TUR9
//   342..351 breaker-failure results, by УРОВ number 1..10
//   352..355 the block's own outputs POP1, SOT1, POP2, SOT2
// Signals and breaker-failure results are the inputs of a block program; the
// rest is memory it stores before it reads.
#pragma once

#include "text/text.h"

#include <cstdint>
#include <optional>

constexpr std::uint16_t kSignalCodeCount = 222;
constexpr std::uint16_t kFunctionCodeBase = 222;       // + slot
constexpr std::uint16_t kMurCodeBase = 322;            // + register number
constexpr std::uint16_t kTurCodeBase = 332;            // + register number
constexpr std::uint16_t kBreakerFailureCodeBase = 341; // + УРОВ number
constexpr std::uint16_t kOutputCodeBase = 352;         // POP1, SOT1, POP2, SOT2
constexpr std::uint16_t kLastOperandCode = 355;

bool IsInputCode(std::uint16_t code);

// The code of an output cell: "POP1" 352, "SOT1" 353, "POP2" 354, "SOT2" 355;
// none for any other name.
std::optional<std::uint16_t> OutputCellCode(TextView name);
// The name of an output cell's code; "" for any other code.
Text OutputCellName(std::uint16_t code);
