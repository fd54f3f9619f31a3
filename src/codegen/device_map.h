// The device's own map, read back from the structure file bytes exactly as
// they are written: which block stands at which network address (entry k
// describes the block at address k + 1, the way the address list numbers
// them), of which type, with which name and input and output texts. The
// check before the device takes destinations and input codes from here,
// never from the tables that encode.
#pragma once

#include "model/project.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct DeviceEntry {
    std::uint8_t address = 0; // position in the file + 1
    int type = 0;             // the type code of the entry's first word
    // Name, input 1, input 2, output 1, output 2; none where the word is 0.
    std::array<std::optional<Text>, 5> texts;
};

struct DeviceMap {
    std::vector<DeviceEntry> entries; // in file order
    Text fault;                       // why the bytes are no structure file; "" when they are one

    // The entry at a network address; none when the file has none there.
    const DeviceEntry* at(std::uint8_t address) const;
    // Whether the entry at the block's address describes this very block
    // (type, name, every input and output text as written).
    bool describes(const BlockRecord& block) const;
    // The operand code of input `side` (0, 1) of a block as the file places
    // it: the entry describing the block (the one at its own address when
    // several do), and a non-empty text at that input; none otherwise.
    std::optional<std::uint16_t> inputCode(const BlockRecord& block, std::size_t side) const;
};

DeviceMap DecodeStructureFile(const std::vector<std::uint8_t>& bytes);

// Whether an entry holds a record's type and texts, the texts trimmed as the
// structure file stores them.
bool EntryHolds(const DeviceEntry& entry, const BlockRecord& block);
