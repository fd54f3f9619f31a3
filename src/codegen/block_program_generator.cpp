#include "codegen/block_program_generator.h"

#include "codegen/block_program.h"
#include "codegen/function_slot_table.h"
#include "codegen/generated_block_cache.h"
#include "codegen/program_image.h"
#include "logic/function_text.h"

#include <algorithm>
#include <stdexcept>

const Text kLineLimitMessage = u"Ошибка! Число команд превышает лимит 100!";

Text MissingFunctionProgramMessage(const Text& blockName, const Text& functionName)
{
    return u"Ошибка! Блок " + blockName + u": нет программы функции " + functionName + u"!";
}

namespace {

// What one run shares: the slot table, the parsed function texts, the
// diagrams of the functions checked so far and the blocks generated so far.
struct Run {
    explicit Run(const Project& project) : signals(project), entries(project.functions) {}
    FunctionSlotTable slots;
    SignalCodes signals;
    ParsedEntries entries;
    FunctionProgramChecker checker;
    GeneratedBlockCache generated;
};

// The first function source without a program to build from, if any.
std::optional<Text> FunctionSourceWithoutProgram(const Project& project, const sUDZUnit& block)
{
    for (const Text& source : block.outputSources) {
        if (!NamesLogicFunction(source))
            continue;
        const ProgramText* program = FindFunctionProgram(project, source);
        if (!program || program->empty())
            return source;
    }
    return std::nullopt;
}

enum class BlockOutcome { generated, skipped, stop };

void ClearBlock(sUDZUnit& block)
{
    block.codeLength = 0;
    if (block.programList)
        block.programList->clear();
}

void SetImage(sUDZUnit& block, const std::vector<std::uint16_t>& words, bool complete)
{
    std::fill(std::copy(words.begin(), words.end(), block.codeWords.begin()), block.codeWords.end(), 0);
    // An image cut short by an unresolved operand is never to be sent.
    block.codeLength = complete ? static_cast<std::uint16_t>(words.size()) : 0;
}

BlockOutcome GenerateBlock(Project& project, sUDZUnit& block, Run& run, UserDialogs& dialogs)
{
    if (const GeneratedBlock* generated = run.generated.find(block)) {
        block.programList = generated->program;
        SetImage(block, generated->words, true);
        return BlockOutcome::generated;
    }
    if (const auto missing = FunctionSourceWithoutProgram(project, block)) {
        dialogs.message(MissingFunctionProgramMessage(block.name, *missing));
        return BlockOutcome::skipped;
    }
    BlockFunctionsLookup needed;
    try {
        needed = CollectBlockFunctions(run.entries, project.functions, block);
    } catch (const std::invalid_argument&) {
        // Name the bound function whose text cannot be read.
        for (const Text& source : block.outputSources) {
            sUDZUnit alone = block;
            alone.outputSources = {source, Text()};
            try {
                CollectBlockFunctions(run.entries, project.functions, alone);
            } catch (const std::invalid_argument&) {
                needed.missingName = source;
                break;
            }
        }
    }
    if (!needed.block) {
        dialogs.message(MissingFunctionProgramMessage(block.name, needed.missingName));
        return BlockOutcome::skipped;
    }
    ProgramText program = BuildDescribedBlockProgram(project, block);
    if (!FinishBlockProgram(program)) {
        block.programList = program;
        dialogs.message(kSegmentFailureMessage);
        return BlockOutcome::stop;
    }
    const ProgramVerdict verdict = run.checker.checkBlock(needed.block->functions, needed.block->outputs, program);
    if (verdict != ProgramVerdict::right) {
        program = BuildPlainBlockProgram(block, *needed.block);
        if (verdict == ProgramVerdict::wrong &&
            run.checker.checkBlock(needed.block->functions, needed.block->outputs, program) == ProgramVerdict::wrong)
            throw std::logic_error("plain program of block " + ToUtf8(block.name) + " fails its check");
    }
    block.programList = program;
    if (program.size() > kMaxProgramLines) {
        dialogs.message(kLineLimitMessage);
        return BlockOutcome::stop;
    }
    ProgramImage image = EncodeProgram(project, program, run.slots, dialogs, &run.signals);
    SetImage(block, image.words, image.complete);
    if (image.complete) // an incomplete one was reported, and is to be reported again
        run.generated.remember(block, {std::move(program), std::move(image.words)});
    return BlockOutcome::generated;
}

} // namespace

bool GenerateBlockPrograms(Project& project, UserDialogs& dialogs)
{
    Run run(project);
    project.generatedBlocks.clear();
    for (std::size_t b = 0; b < project.blocks.size(); ++b) {
        sUDZUnit& block = project.blocks[b];
        ClearBlock(block);
        if (block.outputSources[0].empty() && block.outputSources[1].empty())
            continue;
        const BlockOutcome outcome = GenerateBlock(project, block, run, dialogs);
        if (outcome == BlockOutcome::stop) {
            for (std::size_t later = b + 1; later < project.blocks.size(); ++later)
                ClearBlock(project.blocks[later]);
            return false;
        }
        if (outcome == BlockOutcome::generated)
            project.generatedBlocks.push_back(block.name);
    }
    return true;
}
