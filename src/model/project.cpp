/*
 * Whole-project operations over the 111-record block table and its lists: resetting, removing what
 * generation made, comparing trees, and deriving the address list and the lookups from the table.
 * The address list is rebuilt from the block table. The lookups scan the table in index order, so
 * the first matching record wins.
 */
#include "model/project.h"

#include "model/recognition.h"

#include <algorithm>

void ResetProject(Project& project)
{
    project.tree.clear();
    project.addressList.clear();
    project.sensors.clear();
    project.discreteInputs.clear();
    project.outputs.clear();
    project.functions.clear();
    project.generatedBlocks.clear();
    for (BlockRecord& block : project.blocks) {
        // Default construction first clears every field, programs and code included, and only then
        // is the type set to 255. The start project keeps type 0 instead.
        block = BlockRecord{};
        block.type = BlockType::unrecognised;
    }
    project.breakerFailureCount = 0;
    project.blockCount = 0;
    project.addressedCount = 0;
    project.structureFile.clear();
    project.functionSlots.clear();
    project.lastGeneration.reset();
    project.treeCollapsed = false;
    project.loadIncomplete = false;
}

Project MakeStartProject()
{
    return Project{};
}

void DropGeneratedPrograms(Project& project)
{
    project.structureFile = {};
    project.functionSlots = {};
    for (BlockRecord& block : project.blocks) {
        // Only the length is zeroed. The code words stay in the array but count as absent.
        block.codeLength = 0;
        if (block.programList)
            *block.programList = {}; // its memory too: the undo history keeps versions without programs
    }
}

bool SameTreeTexts(const std::vector<TreeNode>& a, const std::vector<TreeNode>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || !SameTreeTexts(a[i].children, b[i].children))
            return false;
    return true;
}

std::vector<Text> FunctionTexts(const Project& project)
{
    std::vector<Text> texts;
    texts.reserve(project.functions.size());
    for (const FunctionEntry& entry : project.functions)
        texts.push_back(entry.text);
    return texts;
}

void RebuildAddressList(Project& project)
{
    project.addressList.clear();
    // Only addresses 1..111 are listed, so records with address 0 never appear. Padding to three
    // digits makes text order match numeric order ("007" before "010"), and the stable sort keeps
    // table order among equal addresses.
    for (const BlockRecord& block : project.blocks)
        if (block.address >= 1 && block.address <= kBlockTableSize)
            project.addressList.push_back({ZeroPadded(block.address, 3), block.name});
    std::stable_sort(project.addressList.begin(), project.addressList.end(),
                     [](const AddressRow& a, const AddressRow& b) { return a.address < b.address; });
}

BlockRecord* FindBlockByName(Project& project, TextView name)
{
    for (BlockRecord& block : project.blocks)
        if (block.name == name)
            return &block;
    return nullptr;
}

BlockRecord* FindBlockByAddress(Project& project, std::uint8_t address)
{
    for (BlockRecord& block : project.blocks)
        if (block.address == address)
            return &block;
    return nullptr;
}
