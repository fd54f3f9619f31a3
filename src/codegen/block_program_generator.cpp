#include "codegen/block_program_generator.h"

#include "codegen/block_program.h"
#include "codegen/function_slot_table.h"
#include "codegen/generated_block_cache.h"
#include "codegen/image_gate.h"
#include "codegen/program_image.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "logic/signal_name_check.h"
#include "program/instruction.h"

#include <algorithm>
#include <set>
#include <stdexcept>

const Text kLineLimitMessage = u"Ошибка! Число команд превышает лимит 100!";

Text MissingFunctionProgramMessage(const Text& blockName, const Text& functionName)
{
    return u"Ошибка! Блок " + blockName + u": нет программы функции " + functionName + u"!";
}

Text UndescribedBlockMessage(const BlockRecord& block, const DeviceMap& map)
{
    return u"Ошибка! Блок «" + block.name + u"», " + BoundOutputsText(block) + u": " +
           UndescribedBlockReason(block, map) + u".";
}

namespace {

// What one run shares: the slot table, the parsed function texts, the
// diagrams of the functions checked so far and the blocks generated so far.
struct Run {
    Run(const Project& project, ImageGate& imageGate)
        : signals(project), entries(imageGate.parsedEntries()), gate(imageGate)
    {
    }
    std::set<Text> unusable; // the names of the functions the rules refuse
    std::set<Text> clashing; // signal names two inputs carry
    FunctionSlotTable slots;
    SignalCodes signals;
    ParsedEntries& entries; // the gate's: each function text is parsed once
    ImageGate& gate;
    GeneratedBlockCache generated;
};

// The first function source without an entry, if any.
std::optional<Text> FunctionSourceWithoutEntry(const Project& project, const BlockRecord& block)
{
    for (const Text& source : block.outputSources)
        if (NamesFunction(source) && !FindFunctionEntry(project.functions, source))
            return source;
    return std::nullopt;
}

// The first function source that the function rules refuse, if any.
std::optional<Text> UnusableSource(const BlockRecord& block, const std::set<Text>& unusable)
{
    for (const Text& source : block.outputSources)
        if (unusable.contains(source))
            return source;
    return std::nullopt;
}

// The signal names of a block's functions and bindings, each once.
std::vector<Text> SignalsUsed(const BlockFunctions& needed)
{
    std::vector<Text> names;
    std::set<Text> seen;
    auto add = [&](const Text& name) {
        if (!NamesFunction(name) && !IsConstantArgument(name) && seen.insert(name).second)
            names.push_back(name);
    };
    for (const auto& function : needed.functions.functions) {
        for (const Text& argument : function->arguments)
            add(argument);
        if (function->kind == FunctionKind::breakerFailure) {
            add(function->breakerFailure.tInput);
            add(function->breakerFailure.mInput);
        }
    }
    for (const BoundOutput& output : needed.outputs)
        add(output.source);
    return names;
}

// One message for every unusable function, with its reason, and the blocks
// that get no image because they are bound to one of them.
void ReportUnusableFunctionsAndBlocks(const Project& project, const std::vector<UnusableFunction>& functions,
                                      const std::set<Text>& names, MessageSink& messages)
{
    if (functions.empty())
        return;
    Text text = u"Ошибка! Функции, которые нельзя использовать:";
    for (const UnusableFunction& function : functions)
        text += u"\n" + UnusableFunctionLine(function);
    Text blocks;
    for (const BlockRecord& block : project.blocks)
        if (UnusableSource(block, names))
            blocks += (blocks.empty() ? u"" : u", ") + (u"«" + block.name + u"»");
    if (!blocks.empty())
        text += u"\nБлоки, связанные с ними, остались без программы: " + blocks + u".";
    messages.error(text + u"\nИсправьте или удалите эти функции; до этого запись в устройство невозможна.");
}

enum class BlockOutcome { generated, skipped, stop };

void ClearBlock(BlockRecord& block)
{
    block.codeLength = 0;
    if (block.programList)
        block.programList->clear();
}

void SetImage(BlockRecord& block, const std::vector<std::uint16_t>& words, bool complete)
{
    std::fill(std::copy(words.begin(), words.end(), block.codeWords.begin()), block.codeWords.end(), 0);
    // An image cut short by an unresolved operand is never to be sent.
    block.codeLength = complete ? static_cast<std::uint16_t>(words.size()) : 0;
}

// A program encoded with the run's slot table and judged by the check
// before the device.
struct Judged {
    ProgramImage image;
    std::optional<GateFailure> failure; // none for a right image
};

Judged EncodeAndJudge(Project& project, std::size_t blockIndex, const ProgramText& program, Run& run,
                      MessageSink& messages)
{
    Judged judged{EncodeProgram(project, program, run.slots, messages, &run.signals), std::nullopt};
    if (judged.image.complete)
        judged.failure = run.gate.check({blockIndex, judged.image.words}, run.slots.names());
    return judged;
}

// Writes the described program when its image is right and it fits the line
// limit; otherwise the plain program, which is right by construction and
// proven all the same.
BlockOutcome GenerateBlock(Project& project, std::size_t blockIndex, Run& run, MessageSink& messages)
{
    BlockRecord& block = project.blocks[blockIndex];
    if (const GeneratedBlock* generated = run.generated.find(block)) {
        block.programList = generated->program;
        SetImage(block, generated->words, true);
        return BlockOutcome::generated;
    }
    if (!run.gate.deviceMap().describes(block)) {
        messages.error(UndescribedBlockMessage(block, run.gate.deviceMap()));
        return BlockOutcome::skipped;
    }
    if (UnusableSource(block, run.unusable))
        return BlockOutcome::skipped; // reported with the functions
    if (const auto missing = FunctionSourceWithoutEntry(project, block)) {
        messages.error(MissingFunctionProgramMessage(block.name, *missing));
        return BlockOutcome::skipped;
    }
    BlockFunctionsLookup needed = CollectBlockFunctions(run.entries, project.functions, block);
    if (!needed.block) {
        messages.error(MissingFunctionProgramMessage(block.name, needed.missingName));
        return BlockOutcome::skipped;
    }
    for (const Text& name : SignalsUsed(*needed.block))
        if (run.clashing.contains(name)) {
            messages.error(SignalClashMessage(project, name) + u" Блок «" + block.name + u"» (" +
                           BoundOutputsText(block) + u") остаётся без программы.");
            return BlockOutcome::skipped;
        }
    ProgramText program = BuildDescribedBlockProgram(project, block);
    if (!FinishBlockProgram(program)) {
        block.programList = program;
        messages.error(kSegmentFailureMessage);
        return BlockOutcome::stop;
    }
    // The described rules can leave a line that is no instruction («SA O000»).
    const bool encodable = std::all_of(program.begin(), program.end(),
                                       [](const Text& line) { return ParseInstructionParts(line).has_value(); });
    std::optional<Judged> judged;
    if (encodable && program.size() <= kMaxProgramLines)
        judged = EncodeAndJudge(project, blockIndex, program, run, messages);
    if (!judged || judged->failure) {
        ProgramText plain = BuildPlainBlockProgram(*needed.block);
        if (plain.size() > kMaxProgramLines) {
            block.programList = program;
            messages.error(kLineLimitMessage);
            return BlockOutcome::stop;
        }
        program = std::move(plain);
        judged = EncodeAndJudge(project, blockIndex, program, run, messages);
    }
    if (judged->failure) {
        block.programList = std::move(program);
        messages.error(GateFailureMessage({*judged->failure}));
        return BlockOutcome::skipped;
    }
    SetImage(block, judged->image.words, judged->image.complete);
    if (judged->image.complete) // an incomplete one was reported, and is to be reported again
        run.generated.remember(block, {program, std::move(judged->image.words)});
    block.programList = std::move(program);
    return BlockOutcome::generated;
}

} // namespace

bool GenerateBlockPrograms(Project& project, MessageSink& messages)
{
    ImageGate gate(project);
    return GenerateBlockPrograms(project, messages, gate);
}

bool GenerateBlockPrograms(Project& project, MessageSink& messages, ImageGate& gate)
{
    Run run(project, gate);
    for (const Text& name : ClashingSignalNames(project))
        run.clashing.insert(name);
    const std::vector<UnusableFunction>& unusable = gate.unusableFunctions();
    for (const UnusableFunction& function : unusable)
        // A later entry of a name an earlier one has is never looked up.
        if (FindFunctionEntry(project.functions, function.name) == function.index)
            run.unusable.insert(function.name);
    ReportUnusableFunctionsAndBlocks(project, unusable, run.unusable, messages);
    project.generatedBlocks.clear();
    project.functionSlots.clear();
    for (std::size_t b = 0; b < project.blocks.size(); ++b) {
        BlockRecord& block = project.blocks[b];
        ClearBlock(block);
        if (block.outputSources[0].empty() && block.outputSources[1].empty())
            continue;
        const BlockOutcome outcome = GenerateBlock(project, b, run, messages);
        if (outcome == BlockOutcome::stop) {
            for (std::size_t later = b + 1; later < project.blocks.size(); ++later)
                ClearBlock(project.blocks[later]);
            project.functionSlots = run.slots.names();
            return false;
        }
        if (outcome == BlockOutcome::generated)
            project.generatedBlocks.push_back(block.name);
    }
    project.functionSlots = run.slots.names();
    return true;
}
