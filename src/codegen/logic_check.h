// The logic check of generated program images: each image, decoded from its
// words, run over the combinations of the inputs its bindings reach (all of
// them up to 16 inputs, otherwise a fixed sample of 4096), must store into
// each bound output the value of the output's source and feed every
// breaker-failure register its input, and must read no cell it has not
// stored.
#pragma once

#include "model/project.h"

#include <utility>
#include <vector>

struct LogicMismatch {
    std::size_t blockIndex = 0;
    Text blockName;
    // "POP1", "SOT1", "POP2", "SOT2", "TUR0", "MUR0", …; empty when the
    // image as a whole is at fault (see detail).
    Text output;
    // One combination that shows it, as input name and value; empty when no
    // combination is needed to show it.
    std::vector<std::pair<Text, bool>> inputs;
    Text detail;
};

// Every block with an image (codeLength not 0), in block-table order, at
// most one mismatch per block and cell.
std::vector<LogicMismatch> VerifyBlockImages(const Project& project);
