// The block program view of the write page: every program line followed by
// its instruction word («AND ВОД 001 (0b61)»), and a "CRC(hhhh)" line for
// every check word between.
#pragma once

#include "model/project.h"

// The view of the first block named blockName; empty when there is none or
// it has no program list.
std::vector<Text> BlockProgramView(const Project& project, TextView blockName);

Text HexWord(std::uint16_t word); // "%0.4x"
