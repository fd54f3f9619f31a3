// Operand names and the 9-bit operand codes they stand for.
#pragma once

#include "codegen/function_slot_table.h"
#include "model/project.h"
#include "model/user_dialogs.h"

#include <cstdint>
#include <optional>

constexpr std::uint16_t kFunctionCodeBase = 222; // + slot
constexpr std::uint16_t kMurCodeBase = 322;      // + register number
constexpr std::uint16_t kTurCodeBase = 332;      // + register number
constexpr std::uint16_t kBreakerFailureCodeBase = 341; // + УРОВ number
constexpr int kMaxBreakerFailureNumber = 10;

// The operand code of name (0 to 355), the function slot table extended on a
// function's first use; none, after a message, when the name stands for
// nothing or the table is full.
std::optional<std::uint16_t> ResolveOperand(const Project& project, const Text& name, FunctionSlotTable& slots,
                                            UserDialogs& dialogs);

Text OperandNotFoundMessage(const Text& name);
