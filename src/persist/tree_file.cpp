/*
 * Converts the structure tree between node lists and text lines, and back. Writing puts each node
 * at one tab per depth, after stripping the leading tabs and blanks of its own text. Reading
 * counts each line's leading level characters and attaches the node under the last node one level
 * up. RestoreBlockNodeTexts puts back the block names that writing stripped, and
 * TreeFitsBlockTable checks a read tree against the block table.
 */
#include "persist/tree_file.h"

#include <stdexcept>

namespace {

bool IsLevelCharacter(char16_t c)
{
    return c == u'\t' || c == u' ';
}

Text WithoutLeadingLevels(const Text& text)
{
    std::size_t start = 0;
    while (start < text.size() && IsLevelCharacter(text[start]))
        ++start;
    return text.substr(start);
}

void AppendLines(const std::vector<TreeNode>& nodes, std::size_t depth, Lines& lines)
{
    for (const TreeNode& node : nodes) {
        // Stripping keeps the read-back level equal to depth: a text "  A" at depth 1 would
        // otherwise read back at depth 3.
        lines.push_back(Text(depth, u'\t') + WithoutLeadingLevels(node.text));
        AppendLines(node.children, depth + 1, lines);
    }
}

} // namespace

Lines TreeFileLines(const std::vector<TreeNode>& tree)
{
    Lines lines;
    AppendLines(tree, 0, lines);
    return lines;
}

void RestoreBlockNodeTexts(std::vector<TreeNode>& tree, const Project& project)
{
    if (tree.empty())
        return;
    std::vector<TreeNode>& blockNodes = tree.front().children;
    // Bounded by both sizes, so with too few or too many block nodes only the common leading ones
    // are restored.
    for (std::size_t k = 0; k < blockNodes.size() && k < project.blocks.size(); ++k) {
        const Text& name = project.blocks[k].name;
        // Restores only where the stripping explains the difference: a record named "\tX" whose
        // node reads "X" gets "\tX" back, while a node with any other differing text stays as it
        // is.
        if (blockNodes[k].text != name && blockNodes[k].text == WithoutLeadingLevels(name))
            blockNodes[k].text = name;
    }
}

namespace {

std::vector<TreeNode> ParseLines(const Lines& lines, bool (*isLevelCharacter)(char16_t))
{
    std::vector<TreeNode> tree;
    // The chain of the last node's ancestors, by level: the list each level appends to.
    std::vector<std::vector<TreeNode>*> levels;
    std::size_t previousLevel = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Text& line = lines[i];
        std::size_t level = 0;
        while (level < line.size() && isLevelCharacter(line[level]))
            ++level;
        const Text text = line.substr(level);
        if (i == 0) {
            // Forcing level 0 keeps a parent chain for every later line: a first line "\t\tA"
            // gives the top-level node "A".
            level = 0;
        } else if (level > previousLevel + 1) {
            throw std::runtime_error("строка " + std::to_string(i + 1) +
                                     ": узел лежит глубже предыдущего более чем на один уровень");
        }
        // The deeper lists live in nodes of the list about to grow, so a push that reallocates it
        // would leave their pointers dangling; the resize drops those pointers before the push.
        levels.resize(level + 1);
        std::vector<TreeNode>& siblings = level == 0 ? tree : levels[level - 1]->back().children;
        siblings.push_back({text, true, {}});
        levels[level] = &siblings;
        previousLevel = level;
    }
    return tree;
}

bool IsTab(char16_t c)
{
    return c == u'\t';
}

} // namespace

std::vector<TreeNode> ParseTreeFileLines(const Lines& lines)
{
    return ParseLines(lines, &IsLevelCharacter);
}

std::vector<TreeNode> ParseTreeFileLinesIndentedByTabs(const Lines& lines)
{
    return ParseLines(lines, &IsTab);
}

bool TreeFitsBlockTable(const std::vector<TreeNode>& tree, const Project& project)
{
    // Exactly one top-level node, with exactly blockCount children.
    if (tree.size() != 1 || tree.front().children.size() != project.blockCount)
        return false;
    // Both sides are stripped, so a tree read before RestoreBlockNodeTexts still fits.
    for (std::size_t k = 0; k < project.blockCount; ++k)
        if (WithoutLeadingLevels(tree.front().children[k].text) != WithoutLeadingLevels(project.blocks[k].name))
            return false;
    return true;
}

Lines DecodeUtf16LeLines(std::string_view bytes)
{
    // The FF FE mark is added when it is missing, so DecodeLines always receives one.
    if (!bytes.starts_with("\xFF\xFE"))
        return DecodeLines(std::string("\xFF\xFE") + std::string(bytes));
    return DecodeLines(bytes);
}
