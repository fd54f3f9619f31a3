/*
 * Turns operand names into the codes a program image uses, and turns input codes back into names
 * for messages. Signal codes are derived from block addresses, function codes from slots in a
 * caller-owned table, and register codes from a base plus a number. Breaker-failure functions are
 * coded by the УРОВ number in their function text.
 */
#include "codegen/operand.h"

#include "logic/function_text.h"
#include "model/recognition.h"
#include "text/decimal_number.h"

namespace {

const Text kSlotLimitMessage = u"Ошибка! Число вложенных функций превышает лимит 100!";
constexpr std::size_t kMaxAddress = kBlockTableSize;

// The УРОВ number of the first function entry named name; found is false
// when no entry has that name.
struct BreakerFailureLookup {
    bool found = false;
    std::optional<long> number;
};

BreakerFailureLookup LookUpBreakerFailureNumber(const Project& project, const Text& name)
{
    const auto entry = FindFunctionEntry(project.functions, name);
    if (!entry)
        return {};
    return {true, BreakerFailureNumber(project.functions[*entry].text)};
}

// "TUR" / "MUR" + register number 0 to 9 (characters 4 to the end).
std::optional<std::uint16_t> RegisterCode(const Text& name, std::uint16_t base)
{
    // "TUR3" yields 3 and so kTurCodeBase + 3. Numbers that are negative, at least
    // kMaxBreakerFailureNumber or not decimal give no code.
    const auto number = ParseDecimal(Copy(name, 4, static_cast<long long>(name.size())));
    if (!number || *number < 0 || *number >= kMaxBreakerFailureNumber)
        return std::nullopt;
    return static_cast<std::uint16_t>(base + *number);
}

} // namespace

bool InputHasCode(const BlockRecord& block, std::size_t side)
{
    const SignalRecord& input = block.inputs.at(side);
    return BlockTypeGetsAddress(block.type) && block.address >= 1 && block.address < kMaxAddress &&
           IsPresent(input.kind) && !Trim(input.text).empty() && !Trim(input.signalName).empty();
}

SignalCodes::SignalCodes(const Project& project)
{
    for (const BlockRecord& block : project.blocks)
        for (std::size_t side = 0; side < 2; ++side)
            if (InputHasCode(block, side))
                codes_.emplace(Trim(block.inputs[side].signalName),
                               static_cast<std::uint16_t>(2 * block.address - 2 + side));
}

std::optional<std::uint16_t> SignalCodes::find(const Text& name) const
{
    const auto found = codes_.find(name);
    return found == codes_.end() ? std::nullopt : std::optional(found->second);
}

Text InputNameOfCode(const Project& project, std::uint16_t code)
{
    // Codes strictly between the two bases are breaker-failure codes, named by the first function
    // entry whose УРОВ number matches, or else "УРОВ" plus the number.
    if (code > kBreakerFailureCodeBase && code < kOutputCodeBase) {
        for (const FunctionEntry& entry : project.functions)
            if (BreakerFailureNumber(entry.text) == code - kBreakerFailureCodeBase)
                return FunctionNameOf(entry.text);
        return u"УРОВ" + Decimal(code - kBreakerFailureCodeBase);
    }
    // This inverts the signal coding: code 9 gives address 9 / 2 + 1 = 5 and input 9 % 2 = 1.
    const auto address = static_cast<std::uint8_t>(code / 2 + 1);
    for (const BlockRecord& block : project.blocks)
        if (block.address == address)
            return Trim(block.inputs[code % 2].signalName);
    return u"вход " + Decimal(code);
}

std::optional<std::uint16_t> ResolveOperand(const Project& project, const Text& name, FunctionSlotTable& slots,
                                            MessageSink& messages, const SignalCodes* signals)
{
    std::optional<std::uint16_t> code;
    const auto kind = FunctionKindOfName(name);
    const char16_t first = name.empty() ? u'\0' : name[0];
    // A function that is not breaker-failure is coded by its slot. When no slot is left, the limit
    // message is sent and no code is returned.
    if (kind && *kind != FunctionKind::breakerFailure) {
        const auto slot = slots.slotOf(name);
        if (!slot) {
            messages.error(kSlotLimitMessage);
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(kFunctionCodeBase + *slot);
    }
    bool lookedUp = false;
    if (kind == FunctionKind::breakerFailure) {
        const BreakerFailureLookup lookup = LookUpBreakerFailureNumber(project, name);
        if (lookup.found) {
            lookedUp = true;
            // A breaker-failure entry that is found but has no number, or a number outside
            // 1..kMaxBreakerFailureNumber, gives no code. If no entry is found, the name falls
            // through to the output and signal lookups.
            if (lookup.number && *lookup.number >= 1 && *lookup.number <= kMaxBreakerFailureNumber)
                code = static_cast<std::uint16_t>(kBreakerFailureCodeBase + *lookup.number);
        }
    } else if (first == u'T') {
        lookedUp = true;
        code = RegisterCode(name, kTurCodeBase);
    } else if (first == u'M') {
        lookedUp = true;
        code = RegisterCode(name, kMurCodeBase);
    }
    if (!lookedUp) {
        code = OutputCellCode(name);
        if (!code)
            code = signals ? signals->find(name) : SignalCodes(project).find(name);
    }
    // Every path that ends without a code, except a full slot table, reports the name as not
    // found.
    if (!code)
        messages.error(OperandNotFoundMessage(name));
    return code;
}
