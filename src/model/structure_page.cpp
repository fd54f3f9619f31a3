/*
 * Navigates the structure tree and the address list, and edits addresses by swapping neighbours.
 * Tree nodes are found by text through a depth-first search that returns the path of child
 * indices, which TreeNodeAt walks back down. Address rows map to blocks by name. LowerAddress and
 * RaiseAddress exchange the addresses of two adjacent rows in both the block table and the list.
 * ToggleTree changes the collapse flag and every node's expanded flag together.
 */
#include "model/structure_page.h"

namespace {

bool FindIn(const std::vector<TreeNode>& nodes, TextView text, TreePath& path)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // The index is pushed before the test and popped on a miss. On success, path holds the
        // route from the top level; on failure, it is as it was. Each node is tested before its
        // children, so the first match in preorder wins.
        path.push_back(i);
        if (nodes[i].text == text || FindIn(nodes[i].children, text, path))
            return true;
        path.pop_back();
    }
    return false;
}

// Exchanges addresses `upper` and `upper + 1` in the table and the names of
// the two rows that show them. Nothing changes when either address is free,
// so that the table and the list never disagree.
bool ExchangeNeighbours(Project& project, std::size_t upperRow)
{
    // Row r is taken to show address r + 1. For example, upperRow 2 swaps addresses 3 and 4 and
    // the names in rows 2 and 3, while the address texts stay in place.
    const auto upper = static_cast<std::uint8_t>(upperRow + 1);
    const auto lower = static_cast<std::uint8_t>(upperRow + 2);
    BlockRecord* upperBlock = FindBlockByAddress(project, upper);
    BlockRecord* lowerBlock = FindBlockByAddress(project, lower);
    if (upperBlock == nullptr || lowerBlock == nullptr || upper == 0)
        return false;
    upperBlock->address = lower;
    lowerBlock->address = upper;
    std::swap(project.addressList[upperRow].blockName, project.addressList[upperRow + 1].blockName);
    return true;
}

} // namespace

std::optional<std::size_t> AddressRowOfBlock(const Project& project, TextView blockName)
{
    for (std::size_t row = 0; row < project.addressList.size(); ++row)
        if (project.addressList[row].blockName == blockName)
            return row;
    return std::nullopt;
}

std::optional<TreePath> FindTreeNode(const Project& project, TextView text)
{
    TreePath path;
    if (FindIn(project.tree, text, path))
        return path;
    return std::nullopt;
}

std::optional<TreePath> TreeNodeOfAddressRow(const Project& project, std::size_t row)
{
    if (row >= project.addressList.size())
        return std::nullopt;
    return FindTreeNode(project, project.addressList[row].blockName);
}

const TreeNode* TreeNodeAt(const Project& project, const TreePath& path)
{
    const std::vector<TreeNode>* level = &project.tree;
    // An empty path returns nullptr, as does any index past the end of its level.
    const TreeNode* node = nullptr;
    for (std::size_t index : path) {
        if (index >= level->size())
            return nullptr;
        node = &(*level)[index];
        level = &node->children;
    }
    return node;
}

void SetTreeExpanded(std::vector<TreeNode>& nodes, bool expanded)
{
    for (TreeNode& node : nodes) {
        node.expanded = expanded;
        SetTreeExpanded(node.children, expanded);
    }
}

bool ToggleTree(Project& project)
{
    if (project.tree.empty())
        return false;
    // An empty tree leaves the flag unchanged. Otherwise every node gets the opposite of the new
    // flag.
    project.treeCollapsed = !project.treeCollapsed;
    SetTreeExpanded(project.tree, !project.treeCollapsed);
    return true;
}

Text CollapseButtonCaption(const Project& project)
{
    return project.treeCollapsed ? u"Развернуть" : u"Свернуть";
}

std::optional<std::size_t> LowerAddress(Project& project, std::optional<std::size_t> selectedRow)
{
    // Row 0 and rows past the end give nothing. Otherwise row r exchanges with row r − 1 and the
    // selection follows the block: selecting row 4 (address 5) gives that block address 4, in row
    // 3.
    if (!selectedRow || *selectedRow == 0 || *selectedRow >= project.addressList.size())
        return std::nullopt;
    if (!ExchangeNeighbours(project, *selectedRow - 1))
        return std::nullopt;
    return *selectedRow - 1;
}

std::optional<std::size_t> RaiseAddress(Project& project, std::optional<std::size_t> selectedRow)
{
    // The last row has no row below it, so it gives nothing. Otherwise the result is r + 1,
    // following the moved block.
    if (!selectedRow || *selectedRow + 1 >= project.addressList.size())
        return std::nullopt;
    if (!ExchangeNeighbours(project, *selectedRow))
        return std::nullopt;
    return *selectedRow + 1;
}
