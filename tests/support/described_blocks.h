// Makes a hand-built block table what an import gives: every named block
// at an address from 1 to 110 of a described type, every input that has a
// signal name present with a text, the addressed count, and the structure
// file built from it, so that the check before the device finds each block
// and each input in the device's own map.
#pragma once

#include "codegen/structure_file.h"
#include "model/project.h"
#include "model/recognition.h"

inline void DescribeBlocks(Project& project)
{
    unsigned count = 0;
    for (BlockRecord& block : project.blocks) {
        if (block.name.empty() || block.address < 1 || block.address > 110)
            continue;
        if (!BlockTypeGetsAddress(block.type))
            block.type = BlockType::outputBlock1;
        for (SignalRecord& input : block.inputs)
            if (!Trim(input.signalName).empty()) {
                if (input.kind == SignalKind::none)
                    input.kind = SignalKind::sensor;
                if (input.text.empty())
                    input.text = Trim(input.signalName);
            }
        ++count;
    }
    project.addressedCount = static_cast<std::uint8_t>(count);
    project.structureFile = BuildStructureFile(project).bytes;
}
