// Reading five-line block groups of a structure description into the block
// table, the structure tree, the address list and the lists.
#pragma once

#include "model/project.h"
#include "text/text_file.h"

struct BlockGroupRules {
    Text (*sensorName)(TextView inputText);
    Text (*tripInputName)(TextView inputText);
    bool trimTexts;              // store the lines trimmed
    bool sortAddressesEachGroup; // re-sort the address list after every group
};

// The rules of the diagram export import.
BlockGroupRules DiagramRules();

constexpr std::size_t kLinesPerBlockGroup = 5;

// Reads every block group of `lines` into a freshly reset project, in file
// order, handing out addresses 1, 2, 3, …. The caller has checked that the
// groups fit the table. A missing line of the last group throws
// ListIndexError, naming `file` and the line, with everything read before it
// staying in the project. Returns the next address, one more than the last
// handed out.
unsigned ReadBlockGroups(Project& project, const Lines& lines, const BlockGroupRules& rules, const Path& file);

// Number of block groups the lines start (an incomplete last group counts).
std::size_t BlockGroupCount(const Lines& lines);

// The 1-based line of a structure description that holds an input (five
// lines a block: the block, input 1, input 2, output 1, output 2).
std::size_t DescriptionLineOfInput(std::size_t blockIndex, std::size_t side);
