// Acceptance of the block programs: every generated image computes its
// bindings (judged by running the decoded images over the input
// combinations, independently of the diagrams the generator checks with),
// and the described program is replaced only where its image would be wrong.
#include "codegen/block_program.h"
#include "codegen/block_program_generator.h"
#include "codegen/image_gate.h"
#include "codegen/program_image.h"
#include "import/diagram_import.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "program/instruction.h"
#include "support/described_blocks.h"
#include "support/random_bound_project.h"
#include "support/recording_dialogs.h"
#include "support/signal_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <set>

namespace {

// Whether the described program of block b would have given a wrong image.
bool DescribedImageIsWrong(const Project& project, std::size_t b)
{
    // Works on a copy, so the caller's project stays as generated.
    Project copy = project;
    BlockRecord& block = copy.blocks[b];
    ProgramText described = BuildDescribedBlockProgram(copy, block);
    // A described program that cannot be finished, or that exceeds kMaxProgramLines, gives no
    // usable image and so counts as wrong.
    if (!FinishBlockProgram(described) || described.size() > kMaxProgramLines)
        return true;
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    for (const Text& line : described)
        if (!ParseInstructionLine(line))
            return true; // a reload built from a kept store: «!SA A001»
    const ProgramImage image = EncodeProgram(copy, described, slots, dialogs);
    std::copy(image.words.begin(), image.words.end(), block.codeWords.begin());
    block.codeLength = static_cast<std::uint16_t>(image.words.size());
    // Every other block's code length is set to zero, so only block b carries an image.
    for (BlockRecord& other : copy.blocks)
        if (&other != &block)
            other.codeLength = 0;
    copy.functionSlots = slots.names();
    // Any gate failure means the described program would have produced a wrong image.
    return !VerifyBlockImages(copy).empty();
}

struct Tally {
    int blocks = 0;
    int replaced = 0;
};

// Generation must succeed with no dialog shown, and every image must pass VerifyBlockImages. A
// block whose program differs from its finished described program counts as replaced, and
// DescribedImageIsWrong must confirm that replacement.
void GenerateAndJudge(Project& project, Tally& tally)
{
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(project, dialogs));
    ASSERT_TRUE(dialogs.shown.empty()) << ToUtf8(dialogs.shown[0].text);
    for (const GateFailure& failure : VerifyBlockImages(project))
        ADD_FAILURE() << ToUtf8(GateFailureLine(failure));
    for (std::size_t b = 0; b < project.blocks.size(); ++b) {
        const BlockRecord& block = project.blocks[b];
        if (block.codeLength == 0)
            continue;
        ++tally.blocks;
        ProgramText described = BuildDescribedBlockProgram(project, block);
        // A described program that cannot be finished also counts as replaced.
        if (FinishBlockProgram(described) && described == *block.programList)
            continue;
        ++tally.replaced;
        EXPECT_TRUE(DescribedImageIsWrong(project, b)) << "a right block program was replaced: " << ToUtf8(block.name);
    }
}

TEST(BlockImageCheck, ExampleProject)
{
    Project project;
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportDiagramFile(project, Path(MT_EXAMPLES) / "switchboard.txt", dialogs));
    ASSERT_GE(project.sensors.size(), 3u);
    const auto& s = project.sensors.items();
    const auto& d = project.discreteInputs.items();
    // A chain of four functions: O001 uses A000, U002 uses O001, and A003 uses both with a
    // discrete input, or s[1] when the project has none.
    project.functions = {{u"A000{A(" + s[0] + u"," + s[1] + u")}", {}},
                         {u"O001{O(A000," + s[2] + u")}", {}},
                         {u"U002{(T(O001),M(" + s[0] + u"))УРОВ1}", {}},
                         {u"A003{A(O001,U002," + (d.empty() ? s[1] : d[0]) + u")}", {}}};
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    // The pairs cover an empty source, a sensor bound directly and the same function on both
    // outputs.
    const std::vector<std::pair<Text, Text>> bindings = {
        {u"A003", u"A000"}, {u"O001", u""}, {u"", u"U002"}, {s[1], u"A003"}, {u"A000", u"A000"}};
    std::size_t next = 0;
    for (BlockRecord& block : project.blocks)
        if (IsPresent(block.outputs[0].kind) && IsPresent(block.outputs[1].kind) && next < bindings.size()) {
            block.outputSources = {bindings[next].first, bindings[next].second};
            ++next;
        }
    ASSERT_GT(next, 0u);
    DescribeBlocks(project);
    Tally tally;
    GenerateAndJudge(project, tally);
    // Every block that got a pair must end up with an image.
    EXPECT_EQ(static_cast<std::size_t>(tally.blocks), next);
}

TEST(BlockImageCheck, RandomFunctionListsWithRandomBindings)
{
    Tally tally;
    int lists = 0;
    // Three seeds of 700 rounds each give 2100 random lists.
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        for (int round = 0; round < 700; ++round) {
            Project project = RandomBoundProject(random);
            ASSERT_TRUE(FindUnusableFunctions(project).empty());
            GenerateAndJudge(project, tally);
            ++lists;
            // Stops at the first failing list and prints its functions, so the failure can be
            // reproduced.
            if (HasFailure()) {
                for (const FunctionEntry& entry : project.functions)
                    ADD_FAILURE() << "  in list: " << ToUtf8(entry.text);
                return;
            }
        }
    }
    std::cout << lists << " lists, " << tally.blocks << " block images, " << tally.replaced
              << " described programs replaced as wrong\n";
    // The test expects fifteen block images from each random project.
    EXPECT_EQ(tally.blocks, lists * 15);
    // At least one replacement must occur, so the replacement path is actually checked.
    EXPECT_GT(tally.replaced, 0);
}

} // namespace
