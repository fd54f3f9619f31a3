/*
 * Checks that BlockProgramView lists a named block's program lines, each with its hex code word,
 * and inserts a CRC line for each check word; it also checks that HexWord writes four lowercase
 * hex digits.
 */
#include "codegen/block_program_view.h"

#include <gtest/gtest.h>

TEST(BlockProgramView, CheckWordLineBeforeTheTenthInstruction)
{
    Project project;
    ResetProject(project);
    project.blocks[1].name = u"КРЛ-1 Q1";
    project.blocks[2].name = u"КРЛ-1 Q1"; // the first of two equal names is shown
    project.blocks[2].programList.emplace(std::vector<Text>{u"END"});
    std::vector<Text> lines;
    for (int i = 0; i < 11; ++i)
        lines.push_back(u"AND ВОД 00" + Decimal(i % 10));
    project.blocks[1].programList.emplace(lines);
    // Each code word is 0xA000 plus its index, so every shown word reveals the index its line was
    // given.
    for (std::uint16_t i = 0; i < 20; ++i)
        project.blocks[1].codeWords[i] = static_cast<std::uint16_t>(0xA000 + i);

    const std::vector<Text> view = BlockProgramView(project, u"КРЛ-1 Q1");
    ASSERT_EQ(view.size(), 12u);
    EXPECT_EQ(view[0], u"AND ВОД 000 (a000)");
    EXPECT_EQ(view[8], u"AND ВОД 008 (a008)");
    // Word 9 is the group's check word, so the tenth instruction moves to word 10 (a00a).
    EXPECT_EQ(view[9], u"CRC(a009)");
    EXPECT_EQ(view[10], u"AND ВОД 009 (a00a)");
    EXPECT_EQ(view[11], u"AND ВОД 000 (a00b)");

    // An unknown name or a block without a program list gives an empty view.
    EXPECT_TRUE(BlockProgramView(project, u"нет такого").empty());
    project.blocks[1].programList.reset();
    EXPECT_TRUE(BlockProgramView(project, u"КРЛ-1 Q1").empty());
    EXPECT_EQ(HexWord(0x0B5), u"00b5");
}
