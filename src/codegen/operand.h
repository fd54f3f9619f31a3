// Operand names and the 9-bit operand codes they stand for.
#pragma once

#include "codegen/function_slot_table.h"
#include "logic/function_rules.h"
#include "model/project.h"
#include "model/user_dialogs.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

// The device's operand ranges: signals 0..221 (input 1 of the block at
// address a is 2a − 2, input 2 is 2a − 1), function results 222..321,
// breaker-failure registers MUR 322..331 and TUR 332..341, breaker-failure
// results 342..351, the block's own outputs 352..355. Signals and
// breaker-failure results are the inputs of a block program; the rest is
// memory it stores before it reads.
constexpr std::uint16_t kFunctionCodeBase = 222; // + slot
constexpr std::uint16_t kMurCodeBase = 322;      // + register number
constexpr std::uint16_t kTurCodeBase = 332;      // + register number
constexpr std::uint16_t kBreakerFailureCodeBase = 341; // + УРОВ number
constexpr std::uint16_t kOutputCodeBase = 352;   // POP1, SOT1, POP2, SOT2
constexpr std::uint16_t kLastOperandCode = 355;

bool IsInputCode(std::uint16_t code);
// "POP1" 352, "SOT1" 353, "POP2" 354, "SOT2" 355; none for any other name.
std::optional<std::uint16_t> OutputCellCode(TextView name);
Text OutputCellName(std::uint16_t code);

// The operand codes of the block table's signals, looked up once: for each
// trimmed signal name the code of the first record that has it (input 1
// before input 2). Valid while the block table stays as it is.
class SignalCodes {
public:
    explicit SignalCodes(const Project& project);
    std::optional<std::uint16_t> find(const Text& name) const;

private:
    std::unordered_map<Text, std::uint16_t> codes_;
};

// The operand code of name (0 to 355), the function slot table extended on a
// function's first use; none, after a message, when the name stands for
// nothing or the table is full.
// signals: the project's signal codes when the caller has them.
std::optional<std::uint16_t> ResolveOperand(const Project& project, const Text& name, FunctionSlotTable& slots,
                                            UserDialogs& dialogs, const SignalCodes* signals = nullptr);

Text OperandNotFoundMessage(const Text& name);
