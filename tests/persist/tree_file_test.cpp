/*
 * Tests for the tree file format: tab indentation gives each line's depth, a jump of more than one
 * level throws std::runtime_error, TreeFileLines writes lines that parse back to the same shape,
 * and UTF-16LE text decodes with or without a byte-order mark. Shape flattens a tree into
 * "depth:text" strings, so two trees compare as plain vectors.
 */
#include "persist/tree_file.h"

#include <gtest/gtest.h>

namespace {

// The tree as lines "depth:text", top to bottom.
std::vector<std::string> Shape(const std::vector<TreeNode>& nodes, int depth = 0)
{
    // Each node is followed at once by its whole subtree, so the order of the strings fixes the
    // shape.
    std::vector<std::string> out;
    for (const TreeNode& node : nodes) {
        out.push_back(std::to_string(depth) + ":" + ToUtf8(node.text));
        for (auto& line : Shape(node.children, depth + 1))
            out.push_back(line);
    }
    return out;
}

} // namespace

TEST(TreeFile, IndentationGivesTheLevels)
{
    // Per the expected shape, the first line is a root despite its two tabs, the blank and tab
    // before "x" put it under B, and leading whitespace is not kept in the text.
    const Lines lines = {u"\t\tЛИРАН-Л", u"\tA", u"\t\tВход1: Нет", u"\tB", u" \tx", u"C", u"\tD"};
    EXPECT_EQ(Shape(ParseTreeFileLines(lines)),
              (std::vector<std::string>{"0:ЛИРАН-Л", "1:A", "2:Вход1: Нет", "1:B", "2:x", "0:C", "1:D"}));
}

TEST(TreeFile, ALineTwoLevelsDeeperIsAnError)
{
    // After A at depth 1, three tabs ask for depth 3; the second case goes from the root straight
    // to depth 2. Both skip a level.
    EXPECT_THROW(ParseTreeFileLines({u"root", u"\tA", u"\t\t\tdeep"}), std::runtime_error);
    EXPECT_THROW(ParseTreeFileLines({u"root", u"\t\tdeep"}), std::runtime_error);
}

TEST(TreeFile, WrittenLinesReadBackTheSameTree)
{
    const std::vector<TreeNode> tree = {
        {u"ЛИРАН-Л", true, {{u"A", true, {{u"Вход1: Нет", true, {}}}}, {u"B", true, {}}}}};
    const Lines lines = TreeFileLines(tree);
    // The root is written with no tab and each deeper level with one more.
    EXPECT_EQ(lines, (Lines{u"ЛИРАН-Л", u"\tA", u"\t\tВход1: Нет", u"\tB"}));
    EXPECT_EQ(Shape(ParseTreeFileLines(lines)), Shape(tree));
    // No lines parse to an empty tree.
    EXPECT_TRUE(ParseTreeFileLines({}).empty());
}

TEST(TreeFile, Utf16WithOrWithoutMark)
{
    // Each character is a low byte followed by a zero byte; the length is given because of the
    // embedded zeros.
    const std::string noMark("a\0\r\0\n\0\t\0b\0", 10);
    EXPECT_EQ(DecodeUtf16LeLines(noMark), (Lines{u"a", u"\tb"}));
    // The mark FF FE is dropped, not read as a character.
    EXPECT_EQ(DecodeUtf16LeLines("\xFF\xFE" + noMark), (Lines{u"a", u"\tb"}));
}
