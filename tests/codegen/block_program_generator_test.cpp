/*
 * Tests GenerateBlockPrograms, which turns each block's two output sources into a program list
 * ending in END and an image of code words, and VerifyBlockImages, which checks those images
 * afterwards. ProjectWith builds ten described blocks and rebuilds the function programs. Bind
 * sets a block's outputSources, and each test then runs the generator with a RecordingDialogs that
 * captures its messages. The tests check the program text, codeLength (ten words per group of up
 * to nine instructions, with GroupCheckWord as the tenth), the generatedBlocks list, and how
 * errors reset images: some leave a single block without an image while the run still returns
 * true, others stop the run and return false.
 */
#include "codegen/block_program_generator.h"
#include "codegen/image_gate.h"
#include "codegen/program_image.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "program/program_text.h"
#include "support/described_blocks.h"
#include "support/recording_dialogs.h"
#include "support/signal_lists.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Blocks 0 to 9 at addresses 1 to 10, inputs «ВОД 001» … «ВОД 020».
Project ProjectWith(std::initializer_list<const char16_t*> functions)
{
    // ResetProject gives the starting table; only records 0 to 9 are filled below, and every other
    // record keeps what ResetProject left in it.
    Project project;
    ResetProject(project);
    for (std::size_t b = 0; b < 10; ++b) {
        BlockRecord& block = project.blocks[b];
        block.name = u"КРЛ-1 блок " + Decimal(static_cast<long long>(b));
        block.type = BlockType::outputBlock1;
        block.address = static_cast<std::uint8_t>(b + 1);
        for (std::size_t i = 0; i < 2; ++i) {
            // Input i of block b carries sensor number 2b + i + 1, padded to three digits: block 3
            // gets ВОД 007 and ВОД 008.
            block.inputs[i].signalName = u"ВОД " + ZeroPadded(static_cast<long long>(2 * b + i + 1), 3);
            block.outputs[i].text = u"Откл Q" + Decimal(static_cast<long long>(2 * b + i + 1));
            block.outputs[i].kind = SignalKind::sensor;
        }
        // Each block starts with a present but empty program list; one test removes it to show the
        // generator creates the list itself.
        block.programList.emplace();
    }
    for (const char16_t* text : functions)
        project.functions.push_back({text, {}});
    // Function programs are rebuilt from their texts after the block signals are listed, and an
    // empty error list is expected, so a bad function text passed in fails the calling test.
    ListBlockSignals(project);
    EXPECT_TRUE(RebuildFunctionPrograms(project).empty());
    DescribeBlocks(project);
    return project;
}

void Bind(Project& project, std::size_t block, const Text& output1, const Text& output2)
{
    // Sets both outputs at once; an empty text leaves that output unbound, and a source may name a
    // function or a signal directly.
    project.blocks[block].outputSources = {output1, output2};
}

TEST(GenerateBlockPrograms, TheWorkedExample)
{
    Project project = ProjectWith({u"O000{O(ВОД 001,ВОД 003)}", u"A001{A(ВОД 001,ВОД 002)}"});
    // The function's own program ends by saving into its own name; in the block program that store
    // becomes SAV POP1 because the block is bound on output 1.
    ASSERT_EQ(project.functions[1].program, (ProgramText{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV A001"}));
    Bind(project, 0, u"A001", u"");
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(project, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
    const BlockRecord& block = project.blocks[0];
    // O000 is defined but bound nowhere, so none of its lines appear.
    EXPECT_EQ(*block.programList, (ProgramText{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV POP1", u"END"}));
    // Five instructions fit in one group of nine, so the image is a single group: five words,
    // zeros up to the ninth, and the check word tenth.
    ASSERT_EQ(block.codeLength, 10);
    const std::uint16_t words[] = {0x0800, 0x0000, 0x0001, 0x0B60, 0x0E00, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(block.codeWords[i], words[i]) << i;
    // The check word is computed over exactly the nine words of its group.
    EXPECT_EQ(block.codeWords[9], GroupCheckWord(words));
    // Only bound blocks are listed; the other nine blocks have empty sources.
    EXPECT_EQ(project.generatedBlocks, std::vector<Text>{block.name});
    EXPECT_TRUE(VerifyBlockImages(project).empty());
}

// One parameter row: the sources of block 2's outputs, optional replacements for its output texts,
// and the whole program expected.
struct SourceCase {
    const char* name;
    Text output1;
    Text output2;
    Text text1; // output texts; empty: keep «Откл Q…»
    Text text2;
    ProgramText program;
};

class OutputSources : public ::testing::TestWithParam<SourceCase> {};

// A000 = 1∧2, O001 = 3∨4, A002 = A000∧3 (its program keeps «#SAV A000»).
TEST_P(OutputSources, BuildTheDescribedProgram)
{
    const SourceCase& c = GetParam();
    Project project = ProjectWith({u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(ВОД 003,ВОД 004)}", u"A002{A(A000,ВОД 003)}"});
    Bind(project, 2, c.output1, c.output2);
    if (!c.text1.empty())
        project.blocks[2].outputs[0].text = c.text1;
    if (!c.text2.empty())
        project.blocks[2].outputs[1].text = c.text2;
    // Re-describing makes the replaced texts count. In the rows below, a «Запрет…» text gives SAV
    // SOTn where an «Откл…» text gives SAV POPn.
    DescribeBlocks(project);
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(project, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(*project.blocks[2].programList, c.program);
    EXPECT_EQ(project.generatedBlocks, std::vector<Text>{project.blocks[2].name});
    // One group per nine lines, rounded up: nine lines give 10 words, ten lines give 20.
    EXPECT_EQ(project.blocks[2].codeLength, 10 * ((c.program.size() + 8) / 9));
    EXPECT_TRUE(VerifyBlockImages(project).empty());
}

// In the first two rows the O001 segment comes before the A000 segment whichever output each
// feeds, and only the register number follows the output. A sensor source becomes RED plus SAV and
// comes before any function segment. A function already saved inside an earlier segment is
// reloaded with RED, not computed again. One function bound to both outputs is computed once and
// saved twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputSources,
    ::testing::Values(
        SourceCase{"LowerNumberFirstOnOutput1",
                   u"A000",
                   u"O001",
                   u"",
                   u"",
                   {u"ST0", u"ORL ВОД 003", u"ORL ВОД 004", u"SAV POP2", u"ST1", u"AND ВОД 001", u"AND ВОД 002",
                    u"SAV POP1", u"END"}},
        SourceCase{"LowerNumberOnOutput2",
                   u"O001",
                   u"A000",
                   u"",
                   u"",
                   {u"ST0", u"ORL ВОД 003", u"ORL ВОД 004", u"SAV POP1", u"ST1", u"AND ВОД 001", u"AND ВОД 002",
                    u"SAV POP2", u"END"}},
        SourceCase{"ReloadOfAValueTheOtherProgramSaves",
                   u"A002",
                   u"A000",
                   u"",
                   u"Запрет АПВ",
                   {u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV A000", u"AND ВОД 003", u"SAV POP1", u"RED A000",
                    u"SAV SOT2", u"END"}},
        SourceCase{"SameFunctionOnBoth",
                   u"A000",
                   u"A000",
                   u"Запрет",
                   u"",
                   {u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV SOT1", u"SAV POP2", u"END"}},
        SourceCase{"OnlyOutput1Function",
                   u"A000",
                   u"",
                   u"",
                   u"",
                   {u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV POP1", u"END"}},
        SourceCase{"OnlyPeWithSensorOnOutput2",
                   u"A000",
                   u"ВОД 005",
                   u"",
                   u"",
                   {u"RED ВОД 005", u"SAV POP2", u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV POP1", u"END"}},
        SourceCase{"OnlyPgWithSensorOnOutput1",
                   u"ВОД 005",
                   u"O001",
                   u"",
                   u"",
                   {u"RED ВОД 005", u"SAV POP1", u"ST0", u"ORL ВОД 003", u"ORL ВОД 004", u"SAV POP2", u"END"}},
        SourceCase{"NeitherTwoSensors",
                   u"ВОД 005",
                   u"ВОД 006",
                   u"",
                   u"",
                   {u"RED ВОД 005", u"SAV POP1", u"RED ВОД 006", u"SAV POP2", u"END"}},
        SourceCase{
            "OnlyOutput2SensorForbidding", u"", u"ВОД 003", u"", u"Запрет Q2", {u"RED ВОД 003", u"SAV SOT2", u"END"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Bound to a breaker-failure function, the described program drops the
// store of its М-вход and puts the М-вход value into the output; the plain
// program feeds both registers and outputs the register's result.
TEST(GenerateBlockPrograms, BreakerFailureSourceGetsThePlainProgram)
{
    Project project = ProjectWith({u"U000{(T(ВОД 001),M(ВОД 002))УРОВ1}"});
    Bind(project, 0, u"U000", u"");
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(project, dialogs));
    EXPECT_EQ(*project.blocks[0].programList, (ProgramText{u"RED ВОД 001", u"SAV TUR0", u"RED ВОД 002", u"SAV MUR0",
                                                           u"RED U000", u"SAV POP1", u"END"}));
    EXPECT_TRUE(VerifyBlockImages(project).empty());
}

TEST(GenerateBlockPrograms, Output2WithoutProgramListIsGenerated)
{
    Project project = ProjectWith({u"A000{A(ВОД 001,ВОД 002)}"});
    // The block now has no program list at all, not an empty one, and the generator must create
    // it.
    project.blocks[4].programList.reset();
    Bind(project, 4, u"", u"A000");
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(project, dialogs));
    ASSERT_TRUE(project.blocks[4].programList);
    EXPECT_EQ(*project.blocks[4].programList,
              (ProgramText{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV POP2", u"END"}));
    EXPECT_EQ(project.generatedBlocks, std::vector<Text>{project.blocks[4].name});
}

// An unusable function is named once, with its reason, together with the
// blocks it leaves without a program; a source that names no function at
// all is reported with its block.
TEST(GenerateBlockPrograms, UnusableOrMissingFunctionsLeaveTheirBlocksWithoutImage)
{
    Project project = ProjectWith({u"A000{A(ВОД 001,ВОД 002)}", u"A001{A(ВОД 003,ВОД 004)}"});
    // A009 is not defined above A001, so rebuilding reports exactly one unusable function while
    // A000 stays usable.
    project.functions[1].text = u"A001{A(A009,ВОД 004)}";
    ASSERT_EQ(RebuildFunctionPrograms(project).size(), 1u);
    // Block 0 names a function absent from the list; blocks 1 and 3 use the unusable A001, block 1
    // beside a plain sensor; block 2 uses only A000.
    Bind(project, 0, u"A005", u"");
    Bind(project, 1, u"ВОД 001", u"A001");
    Bind(project, 2, u"A000", u"");
    Bind(project, 3, u"A001", u"");
    project.blocks[0].codeLength = 10; // from an earlier run
    RecordingDialogs dialogs;
    // The run still returns true: these errors cost single blocks their images without stopping
    // the run.
    EXPECT_TRUE(GenerateBlockPrograms(project, dialogs));
    // The unusable-function message comes first and names A001 once with both of its blocks; the
    // missing-function message for block 0 follows.
    EXPECT_EQ(dialogs.texts(),
              (std::vector<Text>{u"Ошибка! Функции, которые нельзя использовать:\nA001: функция A009 не задана выше в "
                                 u"списке функций\nБлоки, связанные с ними, остались без программы: «" +
                                     project.blocks[1].name + u"», «" + project.blocks[3].name +
                                     u"».\nИсправьте или удалите эти функции; до этого запись в устройство невозможна.",
                                 MissingFunctionProgramMessage(project.blocks[0].name, u"A005")}));
    // Block 0's stale image from the earlier run is cleared along with the images of blocks 1 and
    // 3.
    for (std::size_t b : {0, 1, 3})
        EXPECT_EQ(project.blocks[b].codeLength, 0) << b;
    EXPECT_EQ(project.generatedBlocks, std::vector<Text>{project.blocks[2].name});
}

TEST(GenerateBlockPrograms, UnresolvedOperandListsTheBlockWithoutImage)
{
    Project project = ProjectWith({});
    Bind(project, 0, u"ВОД 999", u"");
    RecordingDialogs dialogs;
    // An unknown operand is reported by name, yet the block stays in generatedBlocks; only its
    // image is left at zero length, and the run returns true.
    EXPECT_TRUE(GenerateBlockPrograms(project, dialogs));
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{u"Ошибка! Переменная ВОД 999 не найдена!"});
    EXPECT_EQ(project.generatedBlocks, std::vector<Text>{project.blocks[0].name});
    EXPECT_EQ(project.blocks[0].codeLength, 0);
}

// A function over count of the sensors «ВОД 001» … «ВОД 222» of 111 blocks.
Text WideFunction(const Text& name, std::size_t count)
{
    // The operator letter is the name's first character: WideFunction(u"A000", 2) gives A000{A(ВОД
    // 001,ВОД 002)}.
    Text text = name + u"{" + name.substr(0, 1) + u"(";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? u"," : u"") + Text(u"ВОД ") + ZeroPadded(static_cast<long long>(i + 1), 3);
    return text + u")}";
}

// Both outputs bound to functions of a and o arguments: a + o + 5 lines.
TEST(GenerateBlockPrograms, LineLimit)
{
    // 405 lines is the largest program accepted: 200 AND and 200 ORL arguments plus five lines
    // make 45 full groups and 450 words, and a 406th line is rejected.
    for (const std::size_t lines : {std::size_t{405}, std::size_t{406}}) {
        Project project = ProjectWith({});
        // Records from 10 onward get names, addresses and inputs, so every sensor the wide
        // functions read exists.
        for (std::size_t b = 10; b < kBlockTableSize; ++b) {
            project.blocks[b].name = u"КСД-1 блок " + Decimal(static_cast<long long>(b));
            project.blocks[b].address = static_cast<std::uint8_t>(b + 1);
            for (std::size_t i = 0; i < 2; ++i)
                project.blocks[b].inputs[i].signalName = u"ВОД " + ZeroPadded(static_cast<long long>(2 * b + i + 1), 3);
        }
        // A000 takes lines − 205 arguments, 200 or 201; O001 always takes 200.
        project.functions = {{WideFunction(u"A000", lines - 205), {}}, {WideFunction(u"O001", 200), {}}};
        ListBlockSignals(project);
        ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
        DescribeBlocks(project);
        for (std::size_t b = 0; b < 3; ++b)
            project.blocks[b].codeLength = 450; // from an earlier run
        // A stale program on block 2, which the failing run must empty.
        project.blocks[2].programList.emplace(ProgramText{u"ST1"});
        // Block 1 sits between two blocks with short sensor programs, so the results show what
        // happens before and after a block that fails.
        Bind(project, 0, u"ВОД 001", u"");
        Bind(project, 1, u"A000", u"O001");
        Bind(project, 2, u"ВОД 002", u"");
        RecordingDialogs dialogs;
        const bool clean = GenerateBlockPrograms(project, dialogs);
        if (lines == 405) {
            EXPECT_TRUE(clean);
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(project.blocks[1].programList->size(), 405u);
            EXPECT_EQ(project.blocks[1].codeLength, 450);
            EXPECT_EQ(project.generatedBlocks.size(), 3u);
            EXPECT_TRUE(VerifyBlockImages(project).empty());
        } else {
            // The line limit stops the run. Block 0's image stays, block 1 keeps its 406-line list
            // but gets no image, and block 2 is never reached, so it loses both its stale image
            // and its stale list.
            EXPECT_FALSE(clean);
            EXPECT_EQ(project.blocks[1].programList->size(), 406u);
            EXPECT_EQ(dialogs.texts(), std::vector<Text>{u"Ошибка! Число команд превышает лимит 100!"});
            EXPECT_EQ(project.generatedBlocks, std::vector<Text>{project.blocks[0].name});
            EXPECT_EQ(project.blocks[0].codeLength, 10);
            EXPECT_EQ(project.blocks[1].codeLength, 0);
            EXPECT_EQ(project.blocks[2].codeLength, 0); // no stale image
            EXPECT_TRUE(project.blocks[2].programList->empty());
        }
    }
}

TEST(GenerateBlockPrograms, SegmentFailureStopsTheRun)
{
    Project project = ProjectWith({u"A000{A(ВОД 001,ВОД 002)}"});
    // The stored program starts twice with ST1, and the generator rejects this stored program as a
    // whole.
    project.functions[0].program = {u"ST1", u"AND ВОД 001", u"ST1", u"AND ВОД 002", u"SAV A000"}; // as a file may hold
    Bind(project, 0, u"A000", u"");
    Bind(project, 1, u"ВОД 001", u"");
    RecordingDialogs dialogs;
    // This failure stops the run before any block is listed, so block 1, bound only to a sensor,
    // gets no image either.
    EXPECT_FALSE(GenerateBlockPrograms(project, dialogs));
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{kSegmentFailureMessage});
    EXPECT_TRUE(project.generatedBlocks.empty());
    EXPECT_EQ(project.blocks[1].codeLength, 0);
}

TEST(GenerateBlockPrograms, SlotTableIsSharedByTheRun)
{
    Project project = ProjectWith({u"A000{A(ВОД 001,ВОД 002)}", u"A001{A(A000,ВОД 003)}"});
    // A000 feeds outputs of two blocks directly and is also read inside A001, so both images draw
    // on the same function within one run.
    Bind(project, 0, u"A001", u"A000");
    Bind(project, 1, u"A000", u"ВОД 004");
    Bind(project, 3, u"", u"");
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(project, dialogs));
    EXPECT_EQ(project.generatedBlocks.size(), 2u);
    // Empty sources on both outputs leave block 3 out of generatedBlocks and without an image.
    EXPECT_EQ(project.blocks[3].codeLength, 0);
    EXPECT_TRUE(VerifyBlockImages(project).empty());
}

// A block bound as an earlier one is given what it would be given alone; a
// forbidding output stores into another cell, so its block is built anew.
TEST(GenerateBlockPrograms, BlocksBoundAlikeGetWhatEachGetsAlone)
{
    // A fresh project for every run, so the joint run and each lone run start from identical
    // states; block 2's first output carries a «Запрет» text.
    const auto project = [] {
        Project p = ProjectWith({u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A000,ВОД 003)}"});
        p.blocks[2].outputs[0].text = u"Запрет АПВ Q5";
        DescribeBlocks(p);
        return p;
    };
    Project all = project();
    for (std::size_t b = 0; b < 3; ++b)
        Bind(all, b, u"O001", u"A000");
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(all, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(VerifyBlockImages(all).empty());
    // Block 2's forbidding output changes its program, so it cannot simply repeat block 0's.
    EXPECT_NE(*all.blocks[2].programList, *all.blocks[0].programList);
    for (std::size_t b = 0; b < 3; ++b) {
        Project alone = project();
        Bind(alone, b, u"O001", u"A000");
        // The dialogs object is reused across runs; only the return value is asserted here.
        ASSERT_TRUE(GenerateBlockPrograms(alone, dialogs));
        EXPECT_EQ(*all.blocks[b].programList, *alone.blocks[b].programList) << b;
        EXPECT_EQ(all.blocks[b].codeLength, alone.blocks[b].codeLength) << b;
        EXPECT_EQ(all.blocks[b].codeWords, alone.blocks[b].codeWords) << b;
    }
}

TEST(VerifyBlockImages, FindsAWrongImageWithItsCombination)
{
    Project project = ProjectWith({u"A000{A(ВОД 001,ВОД 002)}"});
    Bind(project, 0, u"A000", u"");
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(project, dialogs));
    // The sources change without regenerating, so the kept image no longer matches the sources it
    // is checked against.
    project.blocks[0].outputSources[0] = u"ВОД 003"; // the image is now stale
    const auto failures = VerifyBlockImages(project);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].blockIndex, 0u);
    // The failure line names the block, the output with its register, both values, and the input
    // combination that tells them apart.
    EXPECT_EQ(GateFailureLine(failures[0]), u"Блок «" + project.blocks[0].name +
                                                u"»: выход 1 (POP1) даёт 0, а «ВОД 003» — 1 при ВОД 003=1, "
                                                u"остальные входы 0");

    project.blocks[0].outputSources[0] = u"A000";
    // With the source restored and one bit of the check word flipped, the image fails only on its
    // check word.
    project.blocks[0].codeWords[9] ^= 1;
    ASSERT_EQ(VerifyBlockImages(project).size(), 1u);
    EXPECT_EQ(VerifyBlockImages(project)[0].detail, u"неверное контрольное слово 9");
}

} // namespace

namespace {

// 110 blocks (every network address the structure file has a place for),
// 100 functions of 200 sensors each (a window sliding over the 220
// sensors), every block bound on both outputs to two of them: every
// program fits the line limit exactly, and every image passes the check
// before the device. (Its time is measured in bench/.)
TEST(GenerateBlockPrograms, LargestProjectFitsTheLineLimit)
{
    Project project = ProjectWith({});
    // Every table record except the last is filled and bound.
    constexpr std::size_t kAddressed = kBlockTableSize - 1;
    for (std::size_t b = 0; b < kAddressed; ++b) {
        BlockRecord& block = project.blocks[b];
        block.name = u"Блок " + Decimal(static_cast<long long>(b));
        block.address = static_cast<std::uint8_t>(b + 1);
        for (std::size_t i = 0; i < 2; ++i) {
            block.inputs[i].signalName = u"ВОД " + ZeroPadded(static_cast<long long>(2 * b + i + 1), 3);
            block.outputs[i].text = u"Откл";
        }
    }
    for (int f = 0; f < 100; ++f) {
        // Even f gives an A function and odd f an O function, numbered f: f = 7 gives O007.
        const Text name = Text(f % 2 ? u"O" : u"A") + ZeroPadded(f, 3);
        Text text = name + u"{" + name.substr(0, 1) + u"(";
        for (int i = 0; i < 200; ++i)
            text += (i ? u"," : u"") + Text(u"ВОД ") + ZeroPadded(f % 21 + i + 1, 3);
        project.functions.push_back({text + u")}", {}});
    }
    ListBlockSignals(project);
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    DescribeBlocks(project);
    // Block b uses functions b % 100 and (b + 1) % 100, one A and one O of 200 arguments each, so
    // every program has 200 + 200 + 5 = 405 lines; block 99 pairs function 99 with function 0.
    for (std::size_t b = 0; b < kAddressed; ++b)
        Bind(project, b, FunctionNameOf(project.functions[b % 100].text),
             FunctionNameOf(project.functions[(b + 1) % 100].text));
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(project, dialogs));
    ASSERT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(project.generatedBlocks.size(), kAddressed);
    for (std::size_t b = 0; b < kAddressed; ++b)
        ASSERT_EQ(project.blocks[b].programList->size(), 405u);
    EXPECT_TRUE(VerifyBlockImages(project).empty());
}

} // namespace
