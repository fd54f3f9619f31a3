// The ".uul" file: the three counters, then 21 lines for each of the 111
// block records (the address last), 2334 lines in all.
#pragma once

#include "model/project.h"
#include "text/text_file.h"

constexpr std::size_t kLinesPerBlockRecord = 21;
constexpr std::size_t kUulLineCount = 3 + kBlockTableSize * kLinesPerBlockRecord;

Lines UulFileLines(const Project& project);

// Reads the counters and the block table into `project`, giving a record an
// empty program list when its output 1 is present. Throws, with a text that
// begins "строка N: ", for a file too short, a number that is not a decimal
// 0..255 or a block count beyond the 111 records.
void ReadUulFileLines(const Lines& lines, Project& project);

// The 1-based line of the .uul file that holds the signal name of an input.
std::size_t UulLineOfSignalName(std::size_t blockIndex, std::size_t side);
