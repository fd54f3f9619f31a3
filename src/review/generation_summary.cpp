/*
 * Builds the messages shown after a generation: three information lines, then warnings that do not
 * stop a write. GenerationSummary writes the block count, the structure file's share of its limit
 * and the fingerprint line, then computes one FunctionUse and hands it to the warnings about
 * unused functions and unused signals. Which functions are used is found by walking from the bound
 * outputs through the names each usable function refers to. Every helper appends to the same
 * vector, so the order of the calls in GenerationSummary is the order the messages are shown in.
 */
#include "review/generation_summary.h"

#include "codegen/program_image.h"
#include "codegen/structure_file.h"
#include "link/fingerprint.h"
#include "logic/function_closure.h"
#include "logic/function_rules.h"
#include "logic/function_text.h"
#include "model/generation_record.h"
#include "review/breaker_failure_note.h"
#include "review/signal_origin.h"
#include "text/plural.h"

#include <set>

namespace {

// Scans all of project.blocks, not only the first blockCount. A block counts once when either of
// its two output sources is non-empty.
std::size_t BlocksWithBoundOutputs(const Project& project)
{
    std::size_t count = 0;
    for (const BlockRecord& block : project.blocks)
        if (!block.outputSources[0].empty() || !block.outputSources[1].empty())
            ++count;
    return count;
}

// Three cases: a fingerprint exists; there is none because StaleGenerationReason gives a reason,
// so the generation cannot be written; or there is none and no reason, which reads as nothing to
// write.
Text FingerprintLine(const Project& project)
{
    const Text fingerprint = ConfigurationFingerprint(project);
    if (!fingerprint.empty())
        return u"Отпечаток конфигурации: " + fingerprint + u".";
    if (StaleGenerationReason(project))
        return u"Отпечаток конфигурации: нет — записать эту генерацию нельзя.";
    return u"Отпечаток конфигурации: нет — записывать нечего.";
}

// What the usable functions name: their arguments, Т-входы and М-входы.
struct FunctionUse {
    // Indices into project.functions that FindUnusableFunctions did not report.
    std::set<std::size_t> usable;
    std::vector<std::vector<Text>> names; // by entry; empty for an unusable one
};

// names is sized to project.functions so it can be indexed by entry. An unusable entry is skipped
// before it is dereferenced from the parsed entries, so its names stay empty. A breaker-failure
// function contributes its Т-вход and М-вход; every other kind contributes its parsed arguments.
FunctionUse NamesOfFunctions(const Project& project)
{
    FunctionUse use;
    use.names.resize(project.functions.size());
    std::set<std::size_t> unusable;
    for (const UnusableFunction& function : FindUnusableFunctions(project))
        unusable.insert(function.index);
    ParsedEntries entries(project.functions);
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        if (unusable.contains(i))
            continue;
        use.usable.insert(i);
        const ParsedFunction& parsed = *entries.at(i);
        if (parsed.kind == FunctionKind::breakerFailure)
            use.names[i] = {parsed.breakerFailure.tInput, parsed.breakerFailure.mInput};
        else
            use.names[i] = parsed.arguments;
    }
    return use;
}

// The entries a bound output reaches through the names of the functions.
std::set<std::size_t> FunctionsOutputsUse(const Project& project, const FunctionUse& use)
{
    // This is a depth-first walk. It starts from every output source of the first blockCount
    // blocks and follows only names that NamesFunction accepts. It queues the names of each
    // function it reaches. A failed insert into reached skips entries already seen, so functions
    // that name each other in a cycle still end the walk. An unusable entry can be reached, but
    // its empty names add nothing to the queue.
    std::set<std::size_t> reached;
    std::vector<Text> pending;
    for (std::size_t b = 0; b < project.blockCount && b < project.blocks.size(); ++b)
        for (const Text& source : project.blocks[b].outputSources)
            pending.push_back(source);
    while (!pending.empty()) {
        const Text name = pending.back();
        pending.pop_back();
        if (!NamesFunction(name))
            continue;
        const auto index = FindFunctionEntry(project.functions, name);
        if (!index || !reached.insert(*index).second)
            continue;
        pending.insert(pending.end(), use.names[*index].begin(), use.names[*index].end());
    }
    return reached;
}

// Warns for each present output with an empty source, checking side 0 and then side 1 of each of
// the first blockCount blocks. The origin is marked as an output so the text reads «выход».
void WarnUnboundOutputs(const Project& project, std::vector<Message>& messages)
{
    for (std::size_t b = 0; b < project.blockCount && b < project.blocks.size(); ++b) {
        const BlockRecord& block = project.blocks[b];
        for (std::size_t side = 0; side < 2; ++side) {
            if (!IsPresent(block.outputs[side].kind) || !block.outputSources[side].empty())
                continue;
            const SignalOrigin origin{b, block.name, block.address, true, side, block.outputs[side].text};
            messages.push_back({Severity::warning, u"Предупреждение: выход не связан — " + OriginText(origin) + u"."});
        }
    }
}

// Only usable functions can get this warning. Unusable ones are left to whatever reports them as
// unusable.
void WarnUnusedFunctions(const Project& project, const FunctionUse& use, std::vector<Message>& messages)
{
    const std::set<std::size_t> reached = FunctionsOutputsUse(project, use);
    for (const std::size_t i : use.usable)
        if (!reached.contains(i))
            messages.push_back({Severity::warning, u"Предупреждение: функция " +
                                                       FunctionNameOf(project.functions[i].text) +
                                                       u" не используется ни одним выходом."});
}

// A sensor or a discrete input counts as used when it appears among any usable function's names,
// or as an output source of the first blockCount blocks. Otherwise it is warned about. The origin
// from InputOrigin is added when the block table has one.
void WarnUnusedSignals(const Project& project, const FunctionUse& use, std::vector<Message>& messages)
{
    std::set<Text> named;
    for (const std::vector<Text>& names : use.names)
        named.insert(names.begin(), names.end());
    for (std::size_t b = 0; b < project.blockCount && b < project.blocks.size(); ++b)
        for (const Text& source : project.blocks[b].outputSources)
            named.insert(source);
    auto warn = [&](const Text& signal, const Text& what) {
        if (named.contains(signal))
            return;
        const auto origin = InputOrigin(project, signal);
        messages.push_back({Severity::warning, u"Предупреждение: " + what + u" " + signal +
                                                   u" не используется ни одной функцией и ни одним выходом" +
                                                   (origin ? u" (" + OriginText(*origin) + u")" : Text()) + u"."});
    };
    for (const Text& sensor : project.sensors)
        warn(sensor, u"датчик");
    for (const Text& input : project.discreteInputs)
        warn(input, u"дискретный вход");
}

// Adds one warning for each name that BreakerFailureFunctionsNotWritten returns.
void WarnBreakerFailuresNotWritten(const Project& project, std::vector<Message>& messages)
{
    for (const Text& name : BreakerFailureFunctionsNotWritten(project))
        messages.push_back({Severity::warning, u"Предупреждение: функция УРОВ " + name +
                                                   u" не записывается в устройство — ни один образ блока не "
                                                   u"записывает её Т-вход и М-вход."});
}

// Only blocks with generated code and a program list are checked. With kNearProgramLineLimit at
// 365, a list of 365 lines warns and one of 364 does not.
void WarnLongPrograms(const Project& project, std::vector<Message>& messages)
{
    for (const BlockRecord& block : project.blocks) {
        if (block.codeLength == 0 || !block.programList || block.programList->size() < kNearProgramLineLimit)
            continue;
        messages.push_back({Severity::warning, u"Предупреждение: программа блока «" + block.name + u"» занимает " +
                                                   Decimal(static_cast<long long>(block.programList->size())) +
                                                   u" строк из " + Decimal(kMaxProgramLines) + u" допустимых."});
    }
}

} // namespace

std::vector<Message> GenerationSummary(const Project& project)
{
    std::vector<Message> messages;
    // The count of blocks with programs is set against the count of blocks with any bound output.
    // That second count comes from BlocksWithBoundOutputs, which scans every block record.
    messages.push_back({Severity::information,
                        u"Блоков с программами: " + Decimal(static_cast<long long>(project.generatedBlocks.size())) +
                            u" из " + Decimal(static_cast<long long>(BlocksWithBoundOutputs(project))) +
                            u" со связанными выходами."});
    const std::size_t size = project.structureFile.size();
    // Adding half the limit before dividing rounds the percentage to the nearest whole. With a
    // limit of 1000, 994 bytes give (99400 + 500) / 1000 = 99.
    messages.push_back(
        {Severity::information,
         u"Файл структуры: " + ByteCount(size) + u" из " + Decimal(kStructureFileLimit) + u" допустимых (" +
             Decimal(static_cast<long long>((size * 100 + kStructureFileLimit / 2) / kStructureFileLimit)) + u" %)."});
    messages.push_back({Severity::information, FingerprintLine(project)});

    // NamesOfFunctions runs once here and its result is shared by the two warnings that need it.
    const FunctionUse use = NamesOfFunctions(project);
    WarnUnboundOutputs(project, messages);
    WarnUnusedFunctions(project, use, messages);
    WarnUnusedSignals(project, use, messages);
    WarnBreakerFailuresNotWritten(project, messages);
    WarnLongPrograms(project, messages);
    return messages;
}
