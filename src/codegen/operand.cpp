#include "codegen/operand.h"

#include "text/decimal_number.h"
#include "logic/function_text.h"

namespace {

const Text kSlotLimitMessage = u"Ошибка! Число вложенных функций превышает лимит 100!";
constexpr std::size_t kMaxAddress = kBlockTableSize;

// The УРОВ number written after "УРОВ" in the text of the first function
// entry named name; found is false when no entry has that name.
struct BreakerFailureLookup {
    bool found = false;
    std::optional<long> number;
};

BreakerFailureLookup LookUpBreakerFailureNumber(const Project& project, const Text& name)
{
    for (const FunctionEntry& entry : project.functions) {
        if (FunctionNameOf(entry.text) != name)
            continue;
        const std::size_t at = Pos(u"УРОВ", entry.text);
        if (at == 0)
            return {true, std::nullopt};
        const auto length = static_cast<long long>(entry.text.size());
        Text rest = Copy(entry.text, static_cast<long long>(at), length - static_cast<long long>(at));
        Delete(rest, 1, 4);
        return {true, ParseDecimal(rest)};
    }
    return {};
}

// "TUR" / "MUR" + register number 0 to 9 (characters 4 to the end).
std::optional<std::uint16_t> RegisterCode(const Text& name, std::uint16_t base)
{
    const auto number = ParseDecimal(Copy(name, 4, static_cast<long long>(name.size())));
    if (!number || *number < 0 || *number >= kMaxBreakerFailureNumber)
        return std::nullopt;
    return static_cast<std::uint16_t>(base + *number);
}


// A signal of a block without a valid network address has no cell of its
// own; such records are passed over.
std::optional<std::uint16_t> SignalCode(const Project& project, const Text& name)
{
    for (const sUDZUnit& block : project.blocks) {
        if (block.address < 1 || block.address > kMaxAddress)
            continue;
        if (Trim(block.inputs[0].signalName) == name)
            return static_cast<std::uint16_t>(2 * block.address - 2);
        if (Trim(block.inputs[1].signalName) == name)
            return static_cast<std::uint16_t>(2 * block.address - 1);
    }
    return std::nullopt;
}

} // namespace

SignalCodes::SignalCodes(const Project& project)
{
    for (const sUDZUnit& block : project.blocks) {
        if (block.address < 1 || block.address > kMaxAddress)
            continue;
        codes_.emplace(Trim(block.inputs[0].signalName), static_cast<std::uint16_t>(2 * block.address - 2));
        codes_.emplace(Trim(block.inputs[1].signalName), static_cast<std::uint16_t>(2 * block.address - 1));
    }
}

std::optional<std::uint16_t> SignalCodes::find(const Text& name) const
{
    const auto found = codes_.find(name);
    return found == codes_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::uint16_t> ResolveOperand(const Project& project, const Text& name, FunctionSlotTable& slots,
                                            MessageSink& dialogs, const SignalCodes* signals)
{
    std::optional<std::uint16_t> code;
    const char16_t first = name.empty() ? u'\0' : name[0];
    if (first == u'A' || first == u'O') {
        const auto slot = slots.slotOf(name);
        if (!slot) {
            dialogs.error(kSlotLimitMessage);
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(kFunctionCodeBase + *slot);
    }
    bool lookedUp = false;
    if (first == u'U') {
        const BreakerFailureLookup lookup = LookUpBreakerFailureNumber(project, name);
        if (lookup.found) {
            lookedUp = true;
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
            code = signals ? signals->find(name) : SignalCode(project, name);
    }
    if (!code)
        dialogs.error(OperandNotFoundMessage(name));
    return code;
}
