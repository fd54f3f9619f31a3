/*
 * Tests that the start project marks every block with type code 0 while ResetProject empties every
 * field and turns each block into a free entry of type 255. RebuildAddressList is checked to list
 * addressed blocks by ascending address with three-digit text. SortedTextList is checked to keep
 * order and duplicates.
 */
#include "model/project.h"
#include "model/sorted_list.h"

#include <gtest/gtest.h>

TEST(Project, StartProjectHasTypeZeroAndResetGivesFreeEntriesOfType255)
{
    Project project = MakeStartProject();
    for (const BlockRecord& block : project.blocks)
        EXPECT_EQ(CodeOf(block.type), 0);

    // Every field the reset must clear is given a value first, so each expectation below tests a
    // real change.
    project.blocks[3].name = u"КСД-1";
    project.blocks[3].address = 1;
    project.blocks[3].inputs[0] = {u"ВОД 1-x", SignalKind::sensor, u"FOS002", u"ВОД 001"};
    project.blocks[3].programList.emplace(std::vector<Text>{u"END"});
    project.blocks[3].codeLength = 10;
    project.blocks[3].outputSources[1] = u"A000";
    project.sensors.add(u"ВОД 001");
    project.functions.push_back({u"A000{A(ВОД 001,ВОД 002)}", {u"ST1"}});
    project.tree.push_back({u"ЛИРАН-Л", true, {}});
    project.addressList.push_back({u"001", u"КСД-1"});
    project.generatedBlocks.push_back(u"КСД-1");
    project.breakerFailureCount = 2;
    project.blockCount = 4;
    project.addressedCount = 1;
    project.structureFile = {1, 2, 3};
    project.treeCollapsed = true;

    ResetProject(project);

    for (const BlockRecord& block : project.blocks) {
        EXPECT_TRUE(block.isFree());
        EXPECT_EQ(CodeOf(block.type), 255);
        EXPECT_EQ(block.address, 0);
        EXPECT_FALSE(block.programList.has_value());
        EXPECT_EQ(block.codeLength, 0);
        EXPECT_TRUE(block.outputSources[1].empty());
        EXPECT_TRUE(block.inputs[0].signalName.empty());
        EXPECT_EQ(CodeOf(block.inputs[0].kind), 0);
    }
    EXPECT_TRUE(project.sensors.empty());
    EXPECT_TRUE(project.functions.empty());
    EXPECT_TRUE(project.tree.empty());
    EXPECT_TRUE(project.addressList.empty());
    EXPECT_TRUE(project.generatedBlocks.empty());
    EXPECT_EQ(project.breakerFailureCount + project.blockCount + project.addressedCount, 0);
    EXPECT_TRUE(project.structureFile.empty());
    EXPECT_FALSE(project.treeCollapsed);
}

TEST(Project, AddressListIsRebuiltInAddressOrder)
{
    Project project;
    ResetProject(project);
    project.blocks[0] = {};
    project.blocks[0].name = u"B";
    project.blocks[0].address = 2;
    // With address 0 this block stays out of the list, which must hold only the two addressed
    // blocks.
    project.blocks[1].name = u"КЦУ";
    project.blocks[2].name = u"A";
    // Address 1 puts A first although it sits in a later slot; its address appears as "001".
    project.blocks[2].address = 1;
    RebuildAddressList(project);
    ASSERT_EQ(project.addressList.size(), 2u);
    EXPECT_EQ(project.addressList[0].address, u"001");
    EXPECT_EQ(project.addressList[0].blockName, u"A");
    EXPECT_EQ(project.addressList[1].blockName, u"B");
}

TEST(SortedTextList, KeepsOrderAndDuplicates)
{
    SortedTextList list;
    list.add(u"ВОД 012");
    list.add(u"ВОД 002");
    list.add(u"ВОД 002");
    // A000 sorts before the Cyrillic entries, and the second ВОД 002 is kept beside the first.
    list.add(u"A000=Откл Q1");
    EXPECT_EQ(list.items(), (std::vector<Text>{u"A000=Откл Q1", u"ВОД 002", u"ВОД 002", u"ВОД 012"}));
    // "Откл Q1" replaces the entry at 0 and returns its new index. It sorts after the three ВОД
    // entries, so that index is 3 and ВОД 012 moves to 2.
    EXPECT_EQ(list.replaceAt(0, u"Откл Q1"), 3u);
    EXPECT_EQ(list.indexOf(u"ВОД 012"), 2u);
    EXPECT_FALSE(list.indexOf(u"ВОД 013").has_value());
    // The list holds four items, so index 4 is out of range and removeAt throws.
    EXPECT_THROW(list.removeAt(4), std::runtime_error);
}
