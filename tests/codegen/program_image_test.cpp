/*
 * Checks EncodeProgram, which turns program lines into words of opcode plus operand code, nine to
 * a group, each group closed by its GroupCheckWord. Opcodes step by 0x200 from AND at 0 to END at
 * 0x0E00, so SAV SOT1 is 0x0A00 + 353 = 0x0B61. A short group is padded with zeros. An unresolved
 * operand stops the image with complete false, while a malformed line or more than 405 lines
 * throws.
 */
#include "codegen/program_image.h"
#include "support/described_blocks.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

namespace {

Project MakeProject()
{
    Project project;
    project.blocks[0].name = u"КРЛ";
    project.blocks[0].address = 1;
    project.blocks[0].inputs[0].signalName = u"ВОД 001";
    DescribeBlocks(project);
    return project;
}

std::vector<std::uint16_t> Words(std::initializer_list<std::uint16_t> words)
{
    return words;
}

TEST(EncodeProgram, EndAlone)
{
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    const ProgramImage image = EncodeProgram(MakeProject(), {u"END"}, slots, dialogs);
    // END alone makes one group: its own word, eight zero words and the check word.
    EXPECT_EQ(image.words, Words({0x0E00, 0, 0, 0, 0, 0, 0, 0, 0, 0x1587}));
    EXPECT_TRUE(image.complete);
}

TEST(EncodeProgram, StoreIntoOutput)
{
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    const ProgramImage image =
        EncodeProgram(MakeProject(), {u"ST1", u"AND ВОД 001", u"SAV SOT1", u"END"}, slots, dialogs);
    EXPECT_EQ(image.words, Words({0x0800, 0x0000, 0x0B61, 0x0E00, 0, 0, 0, 0, 0, 0xB8E4}));
}

TEST(EncodeProgram, EveryMnemonicHasItsOpcode)
{
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    const ProgramImage image = EncodeProgram(
        MakeProject(), {u"AND A001", u"ORL A001", u"NOT", u"ST0", u"ST1", u"SAV A002", u"RED TUR9", u"END"}, slots,
        dialogs);
    ASSERT_EQ(image.words.size(), 10u);
    // A001 and A002 take slots 222 (0xDE) and 223 (0xDF) in order, and RED TUR9 is 0x0C00 + 341 =
    // 0x0D55.
    EXPECT_EQ(std::vector<std::uint16_t>(image.words.begin(), image.words.begin() + 8),
              Words({0x00DE, 0x02DE, 0x0400, 0x0600, 0x0800, 0x0ADF, 0x0D55, 0x0E00}));
}

TEST(EncodeProgram, GroupsOfNineWithCheckWords)
{
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    // The slot table is shared across calls, but ST1 has no operand, so the table is never
    // touched.
    for (std::size_t lines : {9u, 10u, 405u}) {
        const std::vector<Text> program(lines, u"ST1");
        const ProgramImage image = EncodeProgram(MakeProject(), program, slots, dialogs);
        // There is one group per nine lines, rounded up. Ten lines give two groups, the second
        // holding the tenth ST1 and eight zeros; 405 lines give 45 groups, which is 450 words.
        const std::size_t groups = (lines + 8) / 9;
        ASSERT_EQ(image.words.size(), groups * 10) << lines;
        for (std::size_t g = 0; g < groups; ++g)
            EXPECT_EQ(image.words[g * 10 + 9], GroupCheckWord(&image.words[g * 10])) << lines;
        if (lines == 10) {
            EXPECT_EQ(image.words[10], 0x0800);
            EXPECT_EQ(std::vector<std::uint16_t>(image.words.begin() + 11, image.words.begin() + 19),
                      std::vector<std::uint16_t>(8, 0));
        }
    }
    EXPECT_EQ(EncodeProgram(MakeProject(), std::vector<Text>(405, u"ST1"), slots, dialogs).words.size(), kMaxCodeWords);
    EXPECT_THROW(EncodeProgram(MakeProject(), std::vector<Text>(406, u"ST1"), slots, dialogs), std::length_error);
}

TEST(EncodeProgram, UnresolvedOperandEndsTheImageWithItsGroupClosed)
{
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    const ProgramImage image =
        EncodeProgram(MakeProject(), {u"ST1", u"AND ВОД 009", u"SAV POP1", u"END"}, slots, dialogs);
    EXPECT_FALSE(image.complete);
    ASSERT_EQ(image.words.size(), 10u);
    // Word 1 stays zero because the failed AND is never written, yet the group is still padded and
    // checked.
    EXPECT_EQ(image.words[0], 0x0800);
    EXPECT_EQ(image.words[1], 0);
    EXPECT_EQ(image.words[9], GroupCheckWord(image.words.data()));
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{u"Ошибка! Переменная ВОД 009 не найдена!"});
}

TEST(EncodeProgram, LineThatIsNoInstructionIsRefused)
{
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    // A leading #, an unknown mnemonic, an operand on ST1 and an AND without an operand are each
    // refused.
    for (const char16_t* line : {u"#SAV A000", u"XYZ", u"ST1 A000", u"AND"})
        EXPECT_THROW(EncodeProgram(MakeProject(), {line}, slots, dialogs), std::invalid_argument) << ToUtf8(line);
}

} // namespace
