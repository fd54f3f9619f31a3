// The structure page's commands: the tree and the address list pointing at
// the same block, collapsing and expanding the tree, and moving a block one
// place in the address order.
#pragma once

#include "model/project.h"

#include <optional>
#include <vector>

using TreePath = std::vector<std::size_t>; // child indices from the top level down

// The first address row whose block name equals the text, or nothing.
std::optional<std::size_t> AddressRowOfBlock(const Project& project, TextView blockName);

// The first node, top to bottom with children before the next sibling, whose
// text equals the given one.
std::optional<TreePath> FindTreeNode(const Project& project, TextView text);
// The node of the block that address row `row` names; nothing for a row
// past the list or a name no node has.
std::optional<TreePath> TreeNodeOfAddressRow(const Project& project, std::size_t row);
const TreeNode* TreeNodeAt(const Project& project, const TreePath& path);

void SetTreeExpanded(std::vector<TreeNode>& nodes, bool expanded);

// Collapses or expands the whole tree; false when the tree has no nodes.
bool ToggleTree(Project& project);
// "Свернуть" while the tree is not collapsed, "Развернуть" while it is.
Text CollapseButtonCaption(const Project& project);

// Exchanges the selected row's address with the row above (Lower) or below
// (Raise), in the block table and in the address list. Returns the moved
// row's new position, or nothing when the command does not apply.
std::optional<std::size_t> LowerAddress(Project& project, std::optional<std::size_t> selectedRow);
std::optional<std::size_t> RaiseAddress(Project& project, std::optional<std::size_t> selectedRow);
