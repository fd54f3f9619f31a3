/*
 * Finds the block input or output that a signal name or an output entry stands for, and formats it
 * for display. Both searches go through the block records in order and check side 0 before side 1
 * within each block, so the first match wins. NameOriginText puts these together for the check and
 * logic pages and gives an empty text when nothing matches.
 */
#include "review/signal_origin.h"

#include "logic/function_text.h"
#include "program/operand_names.h"

std::optional<SignalOrigin> InputOrigin(const Project& project, TextView signalName)
{
    for (std::size_t b = 0; b < project.blocks.size(); ++b) {
        const BlockRecord& block = project.blocks[b];
        for (std::size_t side = 0; side < 2; ++side) {
            const SignalRecord& input = block.inputs[side];
            // Inputs with an empty signal name never match. Otherwise the trimmed name is
            // compared, so «Q1 » matches «Q1».
            if (!input.signalName.empty() && Trim(input.signalName) == signalName)
                return SignalOrigin{b, block.name, block.address, false, side, input.text};
        }
    }
    return std::nullopt;
}

std::optional<SignalOrigin> OutputOrigin(const Project& project, TextView outputEntry)
{
    // The output text taken from the entry is trimmed and compared with the trimmed text of each
    // present output. Absent outputs are never matched.
    const std::size_t equals = Pos(u"=", outputEntry);
    const Text outputText = Trim(outputEntry.substr(equals));
    for (std::size_t b = 0; b < project.blocks.size(); ++b) {
        const BlockRecord& block = project.blocks[b];
        for (std::size_t side = 0; side < 2; ++side) {
            const SignalRecord& output = block.outputs[side];
            if (IsPresent(output.kind) && Trim(output.text) == outputText)
                return SignalOrigin{b, block.name, block.address, true, side, output.text};
        }
    }
    return std::nullopt;
}

Text OriginText(const SignalOrigin& origin)
{
    // An address of 0 reads «без адреса», and any other is padded to three digits, so 4 gives
    // «адрес 004». The side is shown counting from 1.
    const Text address = origin.address == 0 ? Text(u"без адреса") : u"адрес " + ZeroPadded(origin.address, 3);
    return u"блок «" + Trim(origin.blockName) + u"», " + address + (origin.isOutput ? u", выход " : u", вход ") +
           Decimal(static_cast<long long>(origin.side + 1)) + u": «" + Trim(origin.text) + u"»";
}

Text NameOriginText(const Project& project, TextView name)
{
    // Breaker-failure names are never looked up among block inputs. They resolve to the function
    // entry's text, or to an empty text when no entry has that name.
    if (FunctionKindOfName(name) == FunctionKind::breakerFailure) {
        if (const auto index = FindFunctionEntry(project.functions, name))
            return u"регистр УРОВ устройства: " + project.functions[*index].text;
        return {};
    }
    if (const auto origin = InputOrigin(project, name))
        return OriginText(*origin);
    return {};
}
