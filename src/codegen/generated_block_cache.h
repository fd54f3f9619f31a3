// The programs and complete images of one generation run's blocks, by what
// they are built from: the two output sources and the two output stores.
// Blocks bound alike get the same program and, since the function slot
// table only grows, the same image, without building or checking again.
#pragma once

#include "model/project.h"
#include "program/program_text.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

struct GeneratedBlock {
    ProgramText program;
    std::vector<std::uint16_t> words;
};

class GeneratedBlockCache {
public:
    const GeneratedBlock* find(const BlockRecord& block) const;
    void remember(const BlockRecord& block, GeneratedBlock generated);

private:
    using Key = std::array<Text, 4>;
    static Key KeyOf(const BlockRecord& block);
    std::map<Key, GeneratedBlock> blocks_;
};
