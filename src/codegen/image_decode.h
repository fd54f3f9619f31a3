// A block image read back as the device reads it: words in groups of ten,
// nine instructions and a check word, up to the group that holds END.
#pragma once

#include "program/instruction.h"
#include "text/text.h"

#include <cstdint>
#include <vector>

struct DecodedImage {
    std::vector<Instruction<std::uint16_t>> program; // up to and with END
    Text fault;                                      // why the words are no program, "" when they are one
};

// Every check word up to the group with END must fit, every word after END
// be zero, every word an instruction, every operand code inside the device's
// ranges and every function code one the slot table gives (slotCount slots).
DecodedImage DecodeImage(const std::vector<std::uint16_t>& words, std::size_t slotCount);
