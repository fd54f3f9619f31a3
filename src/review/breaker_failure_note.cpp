/*
 * Writes notes on breaker-failure functions for the engineer. BreakerFailureNotes gathers the
 * distinct "U…" names in a trip term's products and its source, then parses the project's function
 * entries. For each name found as a breaker-failure function, it builds a note from the registers
 * StoredRegisters reads off a block image. BreakerFailureFunctionsNotWritten walks every usable
 * parsed breaker-failure function instead. It reports those whose TUR and MUR store lines appear
 * in no generated block's program list.
 */
#include "review/breaker_failure_note.h"

#include "logic/function_closure.h"
#include "logic/function_rules.h"
#include "logic/function_text.h"

#include <set>

namespace {

// The registers of breaker-failure function `number` from the image of
// `preferred`, else from the first generated block whose image stores them.
std::vector<OutputTripTerms> StoredRegisters(const Project& project, std::size_t preferred, long number)
{
    // The preferred block is tried only when its index is in range. The later loop skips it and
    // any block with codeLength 0.
    if (preferred < project.blocks.size())
        if (auto registers = BreakerFailureRegisterTerms(project, preferred, number); !registers.empty())
            return registers;
    for (std::size_t b = 0; b < project.blocks.size(); ++b)
        if (b != preferred && project.blocks[b].codeLength > 0)
            if (auto registers = BreakerFailureRegisterTerms(project, b, number); !registers.empty())
                return registers;
    return {};
}

// Does a generated block's program (the text its image was encoded from) store
// either register of breaker-failure function `number`?
bool AnyProgramStores(const Project& project, long number)
{
    // Lines are matched exactly, so a store line that carries a "#" or "!" mark does not count.
    const Text stores[] = {u"SAV " + TInputRegister(number), u"SAV " + MInputRegister(number)};
    for (const BlockRecord& block : project.blocks) {
        // A generated block without a program list is skipped, as is any block not generated.
        if (block.codeLength == 0 || !block.programList)
            continue;
        for (const Text& line : *block.programList)
            if (line == stores[0] || line == stores[1])
                return true;
    }
    return false;
}

Text InputMeaning(const Text& input)
{
    if (!IsConstantArgument(input))
        return input;
    // "C001" becomes "C001 (постоянная 1)", and "C000" becomes "C000 (постоянная 0)".
    return input + (ConstantValue(input) ? Text(u" (постоянная 1)") : Text(u" (постоянная 0)"));
}

Text NoteOf(const Project& project, std::size_t blockIndex, const ParsedFunction& function)
{
    const BreakerFailureInputs& inputs = function.breakerFailure;
    Text note = function.name + u" — УРОВ" + Decimal(inputs.number) +
                u", вычисляет устройство по регистрам, которые "
                u"записывают образы блоков:";
    const std::vector<OutputTripTerms> registers = StoredRegisters(project, blockIndex, inputs.number);
    // Registers stored by no image leave the note at its heading plus this ending, with no
    // register terms.
    if (registers.empty())
        return note + u" ни один образ их не записывает, в устройство эта функция не попадает.";
    for (const OutputTripTerms& stored : registers) {
        // A register stored under output 0 is taken as the Т-вход; any other output index as the
        // М-вход.
        const bool tInput = stored.output == 0;
        note += (tInput ? u" Т-вход " : u" М-вход ") + InputMeaning(tInput ? inputs.tInput : inputs.mInput) + u" (" +
                stored.cell + u") = " + TripTermsText(stored) + u".";
    }
    // Compares the raw М-вход text, so only the exact spelling "C001" adds the delay explanation.
    if (inputs.mInput == u"C001")
        note += u" Строка задержки Tarvel («Задержка»): М-вход всегда 1, и " + function.name +
                u" повторяет Т-вход с выдержкой времени устройства.";
    return note;
}

} // namespace

std::vector<Text> BreakerFailureNotes(const Project& project, std::size_t blockIndex, const OutputTripTerms& terms)
{
    // The set drops names repeated across terms, and the notes come out in the set's name order.
    std::set<Text> named;
    for (const std::vector<Text>& term : terms.terms)
        for (const Text& name : term)
            if (FunctionKindOfName(name) == FunctionKind::breakerFailure)
                named.insert(name);
    if (FunctionKindOfName(terms.source) == FunctionKind::breakerFailure)
        named.insert(terms.source);
    std::vector<Text> notes;
    ParsedEntries entries(project.functions);
    for (const Text& name : named) {
        // A name with no entry in the project's function list gets no note.
        const auto index = FindFunctionEntry(project.functions, name);
        if (!index)
            continue;
        const auto& parsed = entries.at(*index);
        // An entry that fails to parse, or parses as another kind, is left out.
        if (parsed && parsed->kind == FunctionKind::breakerFailure)
            notes.push_back(NoteOf(project, blockIndex, *parsed));
    }
    return notes;
}

std::vector<Text> BreakerFailureFunctionsNotWritten(const Project& project)
{
    // Indexes of unusable functions, excluded from the report below.
    std::set<std::size_t> unusable;
    for (const UnusableFunction& function : FindUnusableFunctions(project))
        unusable.insert(function.index);
    std::vector<Text> names;
    ParsedEntries entries(project.functions);
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        if (unusable.contains(i))
            continue;
        const auto& parsed = entries.at(i);
        if (!parsed || parsed->kind != FunctionKind::breakerFailure)
            continue;
        // Only the function's own number is used to name the TUR/MUR registers looked for.
        if (!AnyProgramStores(project, parsed->breakerFailure.number))
            names.push_back(parsed->name);
    }
    return names;
}
