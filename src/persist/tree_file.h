// The structure tree file: one line per node, top to bottom, indented by one
// tab per level, in UTF-16LE.
#pragma once

#include "model/project.h"
#include "text/text_file.h"

Lines TreeFileLines(const std::vector<TreeNode>& tree);

// The first line is a top-level node whatever its indentation; every leading
// tab or blank of a further line counts one level. Throws for a line more
// than one level deeper than the line before, with a text that begins
// "строка N: ".
std::vector<TreeNode> ParseTreeFileLines(const Lines& lines);

// UTF-16LE code units, a leading FF FE skipped, split into lines.
Lines DecodeUtf16LeLines(std::string_view bytes);
