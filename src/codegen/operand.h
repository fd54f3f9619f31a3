// Operand names and the 9-bit operand codes they stand for.
#pragma once

#include "codegen/function_slot_table.h"
#include "model/project.h"
#include "model/user_dialogs.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

constexpr std::uint16_t kFunctionCodeBase = 222; // + slot
constexpr std::uint16_t kMurCodeBase = 322;      // + register number
constexpr std::uint16_t kTurCodeBase = 332;      // + register number
constexpr std::uint16_t kBreakerFailureCodeBase = 341; // + УРОВ number
constexpr int kMaxBreakerFailureNumber = 10;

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
