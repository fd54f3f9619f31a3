// The configuration the link benchmarks write: a 1000-byte structure file and
// 18 blocks with full images, 1126 frames; and its time on the wire.
#pragma once

#include "link/bridge.h"
#include "link/frame_sequence.h"
#include "model/project.h"

#include <chrono>
#include <memory>

// The control block's replies are 4 bytes.
constexpr std::size_t kBenchReplyBytes = 4;

inline std::unique_ptr<Project> LinkBenchProject()
{
    auto project = std::make_unique<Project>();
    project->structureFile.resize(1000);
    for (std::size_t i = 0; i < project->structureFile.size(); ++i)
        project->structureFile[i] = static_cast<std::uint8_t>(i * 37 + 3);
    for (std::size_t b = 0; b < 18; ++b) {
        BlockRecord& block = project->blocks[b];
        block.address = static_cast<std::uint8_t>(b + 1);
        block.codeLength = kMaxCodeWords;
        for (std::size_t k = 0; k < kMaxCodeWords; ++k)
            block.codeWords[k] = static_cast<std::uint16_t>(b * 0x0101 + k);
    }
    return project;
}

// Every frame and its reply at 14400 baud, 11 bits a character.
inline std::chrono::duration<double> WireTime(const FrameSequence& sequence)
{
    std::size_t characters = 0;
    for (std::size_t position = 0; !FrameAt(sequence, position).isTerminator();
         position = FrameAt(sequence, position).next())
        characters += FrameAt(sequence, position).payload.size() + kBenchReplyBytes;
    return std::chrono::duration<double>(static_cast<double>(characters) * kBitsPerCharacter / kLinkBaudRate);
}
