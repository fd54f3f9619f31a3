// The operand code of a name in one generation run: signals by the block
// table, functions by the run's slot table and by their УРОВ numbers.
#pragma once

#include "codegen/function_slot_table.h"
#include "logic/function_rules.h"
#include "model/project.h"
#include "model/user_dialogs.h"
#include "program/operand_codes.h"
#include "program/operand_names.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

// Whether an input of a block stands in the structure file with a code: a
// block of a described type (1..11) at an address from 1 to 110, an input
// that is present, with a text and a signal name.
bool InputHasCode(const BlockRecord& block, std::size_t side);

// The operand codes of the block table's signals, looked up once: for each
// trimmed signal name the code of the first input that has one (input 1
// before input 2). Valid while the block table stays as it is.
class SignalCodes {
public:
    explicit SignalCodes(const Project& project);
    std::optional<std::uint16_t> find(const Text& name) const;

private:
    std::unordered_map<Text, std::uint16_t> codes_;
};

// The name an input code stands for in messages: the signal of the block at
// its address, or the breaker-failure function of its number.
Text InputNameOfCode(const Project& project, std::uint16_t code);

// The operand code of name (0 to 355), the function slot table extended on a
// function's first use; none, after a message, when the name stands for
// nothing or the table is full.
// signals: the project's signal codes when the caller has them.
std::optional<std::uint16_t> ResolveOperand(const Project& project, const Text& name, FunctionSlotTable& slots,
                                            MessageSink& messages, const SignalCodes* signals = nullptr);
