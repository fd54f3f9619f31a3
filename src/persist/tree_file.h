// The structure tree file: one line per node, top to bottom, indented by one
// tab per level, in UTF-16LE.
#pragma once

#include "model/project.h"
#include "text/text_file.h"

// Every leading tab or blank of a line counts one level when the file is
// read, so no node text can begin with one: such a text (a block name that
// the Tarvel import keeps as it stands) is written without them, which every
// reader nests right, and the open takes the name back from the block table
// (RestoreBlockNodeTexts).
Lines TreeFileLines(const std::vector<TreeNode>& tree);

// After the block table is read: the node of block record k (child k of the
// first top-level node) whose text is the record's name without its leading
// tabs and blanks gets the name back.
void RestoreBlockNodeTexts(std::vector<TreeNode>& tree, const Project& project);

// The first line is a top-level node whatever its indentation; every leading
// tab or blank of a further line counts one level. Throws for a line more
// than one level deeper than the line before, with a text that begins
// "строка N: ".
std::vector<TreeNode> ParseTreeFileLines(const Lines& lines);

// The same, with only tabs counting levels: how a tree file of an earlier
// version reads right when it holds a block name beginning with blanks,
// written there after the tabs of its level.
std::vector<TreeNode> ParseTreeFileLinesIndentedByTabs(const Lines& lines);

// Does the tree hold the block table's blocks: one top-level node whose
// children are the blocks in table order (names compared without their
// leading tabs and blanks)?
bool TreeFitsBlockTable(const std::vector<TreeNode>& tree, const Project& project);

// UTF-16LE code units, a leading FF FE skipped, split into lines.
Lines DecodeUtf16LeLines(std::string_view bytes);
