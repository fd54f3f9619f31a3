/*
 * Tests the address-list commands, the lookups and the tree toggle of the structure page on a
 * small project built in memory. Each test starts from ThreeAddressedBlocks and mutates its table,
 * tree and address list through the commands. RowNames turns the list into "address name" strings
 * so that a whole list can be compared in one check.
 */
#include "model/structure_page.h"

#include <gtest/gtest.h>

namespace {

// Rows «001 A», «002 B», «003 C», with an unaddressed КЦУ between them in the table.
Project ThreeAddressedBlocks()
{
    Project project;
    ResetProject(project);
    // The entry with address 0 sits at table index 1, so the table order is A, КЦУ, B, C while the
    // list holds only the three addressed blocks.
    const std::pair<const char16_t*, std::uint8_t> blocks[] = {{u"A", 1}, {u"КЦУ", 0}, {u"B", 2}, {u"C", 3}};
    TreeNode root{u"ЛИРАН-Л", true, {}};
    for (std::size_t i = 0; i < 4; ++i) {
        project.blocks[i].name = blocks[i].first;
        project.blocks[i].address = blocks[i].second;
        // Each block node gets one leaf caption, which gives FindTreeNode a third level to search.
        root.children.push_back({blocks[i].first, true, {{u"Вход1: Нет", false, {}}}});
    }
    project.tree.push_back(root);
    // Rows are built from the addresses, so the list reads 001 A, 002 B, 003 C and skips the
    // address-0 entry.
    RebuildAddressList(project);
    return project;
}

// Joins each row's address text and block name with a space, for example "001 A".
std::vector<Text> RowNames(const Project& project)
{
    std::vector<Text> names;
    for (const AddressRow& row : project.addressList)
        names.push_back(row.address + u" " + row.blockName);
    return names;
}

} // namespace

TEST(AddressCommands, LoweringExchangesWithTheRowAbove)
{
    Project project = ThreeAddressedBlocks();
    // Lowering row 1 (002 B) swaps the addresses of B and A and returns row 0, where B now stands.
    EXPECT_EQ(LowerAddress(project, 1), 0u);
    EXPECT_EQ(RowNames(project), (std::vector<Text>{u"001 B", u"002 A", u"003 C"}));
    EXPECT_EQ(project.blocks[2].address, 1); // B
    EXPECT_EQ(project.blocks[0].address, 2); // A
    EXPECT_EQ(project.blocks[1].address, 0); // КЦУ untouched
}

TEST(AddressCommands, RaisingExchangesWithTheRowBelow)
{
    Project project = ThreeAddressedBlocks();
    // Raising row 1 swaps B with C below it and returns row 2, where B moved.
    EXPECT_EQ(RaiseAddress(project, 1), 2u);
    EXPECT_EQ(RowNames(project), (std::vector<Text>{u"001 A", u"002 C", u"003 B"}));
    EXPECT_EQ(project.blocks[3].address, 2); // C
    EXPECT_EQ(project.blocks[2].address, 3); // B
}

TEST(AddressCommands, CommandsThatDoNotApplyChangeNothing)
{
    Project project = ThreeAddressedBlocks();
    // The first row cannot go lower, the last row cannot go higher, and no selection or an index
    // past the list does nothing.
    EXPECT_FALSE(LowerAddress(project, 0).has_value());
    EXPECT_FALSE(RaiseAddress(project, 2).has_value());
    EXPECT_FALSE(LowerAddress(project, std::nullopt).has_value());
    EXPECT_FALSE(RaiseAddress(project, 7).has_value());
    EXPECT_EQ(RowNames(project), (std::vector<Text>{u"001 A", u"002 B", u"003 C"}));

    // An address held by no block leaves both the table and the list alone.
    project.blocks[0].address = 0;
    // Row 0 still reads 001 A, but after the change no block holds address 1, so raising it
    // touches nothing.
    EXPECT_FALSE(RaiseAddress(project, 0).has_value());
    EXPECT_EQ(project.blocks[2].address, 2);
    EXPECT_EQ(RowNames(project), (std::vector<Text>{u"001 A", u"002 B", u"003 C"}));
}

TEST(TreeAndList, LookupsFindTheFirstMatch)
{
    Project project = ThreeAddressedBlocks();
    EXPECT_EQ(AddressRowOfBlock(project, u"C"), 2u);
    // Unaddressed blocks and leaf captions have no row.
    EXPECT_FALSE(AddressRowOfBlock(project, u"КЦУ").has_value());
    EXPECT_FALSE(AddressRowOfBlock(project, u"Вход1: Нет").has_value());

    project.tree[0].children[3].text = u"A"; // two nodes captioned "A"
    // The search runs depth-first from the first root, so the first "A" is found at {0, 0} before
    // the renamed C at {0, 3}.
    EXPECT_EQ(FindTreeNode(project, u"A"), (TreePath{0, 0}));
    EXPECT_EQ(FindTreeNode(project, u"ЛИРАН-Л"), (TreePath{0}));
    EXPECT_EQ(FindTreeNode(project, u"Вход1: Нет"), (TreePath{0, 0, 0}));
    EXPECT_FALSE(FindTreeNode(project, u"D").has_value());
}

TEST(TreeToggle, CaptionNamesTheNextAction)
{
    Project project = ThreeAddressedBlocks();
    // While the tree is expanded the caption offers to collapse it.
    EXPECT_EQ(CollapseButtonCaption(project), u"Свернуть");
    ASSERT_TRUE(ToggleTree(project));
    EXPECT_EQ(CollapseButtonCaption(project), u"Развернуть");
    EXPECT_FALSE(project.tree[0].expanded);
    // A collapse closes nested nodes too, not only the root.
    EXPECT_FALSE(project.tree[0].children[0].expanded);
    ASSERT_TRUE(ToggleTree(project));
    EXPECT_EQ(CollapseButtonCaption(project), u"Свернуть");
    EXPECT_TRUE(project.tree[0].children[0].expanded);

    Project empty;
    // With no tree there is nothing to toggle, so false is returned and the collapsed flag stays
    // unset.
    EXPECT_FALSE(ToggleTree(empty));
    EXPECT_FALSE(empty.treeCollapsed);
}
