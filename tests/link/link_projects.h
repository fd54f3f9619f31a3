// Projects and frame checks shared by the link tests.
#pragma once

#include "codegen/program_image.h"
#include "link/frame_sequence.h"
#include "model/project.h"
#include "program/crc16.h"

#include <algorithm>
#include <memory>
#include <vector>

// Bytes that differ from their neighbours and include 0x03, 0x04, 0x0A, 0x0D,
// 0x11, 0x13 and 0x7F, which a terminal not in raw mode would eat or change.
inline std::vector<std::uint8_t> PatternBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 3);
    return bytes;
}

inline void SetImage(BlockRecord& block, std::uint8_t address, std::uint16_t codeLength, std::uint16_t seed)
{
    block.name = u"КРЛ";
    block.type = BlockType::outputBlock1;
    block.address = address;
    block.codeLength = codeLength;
    for (std::size_t k = 0; k < kMaxCodeWords; ++k)
        block.codeWords[k] = static_cast<std::uint16_t>(seed + 0x0101 * k);
}

// An image of codeLength words that the check before a write accepts: a
// start line, AND lines over signal codes (as varied as PatternBytes), END.
inline void SetProgramImage(BlockRecord& block, std::uint8_t address, std::uint16_t codeLength, unsigned seed)
{
    block.name = u"КРЛ";
    block.type = BlockType::outputBlock1;
    block.address = address;
    block.codeLength = codeLength;
    const std::size_t instructions = codeLength / 10 * 9;
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < instructions; ++i) {
        const std::uint16_t word = i == 0                  ? 0x0800
                                   : i + 1 == instructions ? 0x0E00
                                                           : static_cast<std::uint16_t>((seed + 37 * i) % 222);
        words.push_back(word);
        if (words.size() % 10 == 9)
            words.push_back(GroupCheckWord(words.data() + words.size() - 9));
    }
    std::copy(words.begin(), words.end(), block.codeWords.begin());
}

// A structure file of 40 bytes (four frames) that describes a КРЛ-1 block
// named «КРЛ», with no inputs or outputs, at network addresses 1 to 5: the
// five pointers share one entry, and the name follows it.
inline std::vector<std::uint8_t> SampleStructureFile()
{
    constexpr std::uint16_t entry = 0x0800 + 24;
    constexpr std::uint16_t name = entry + 12;
    std::vector<std::uint8_t> bytes = {0x0C, 0x08, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0x0E, 0x08};
    for (int address = 1; address <= 5; ++address)
        bytes.insert(bytes.end(), {entry & 0xFF, entry >> 8});
    bytes.insert(bytes.end(), {0x50, 0, name & 0xFF, name >> 8, 0, 0, 0, 0, 0, 0, 0, 0});
    bytes.insert(bytes.end(), {3, 0xCA, 0xD0, 0xCB}); // «КРЛ» in Windows-1251
    return bytes;
}

// The structure file in frames 0 to 3, block table entry 0 at address 5 with
// 10 words (frames 4 and 5), entry 1 at address 2 with 50 words (frames 6 to
// 12); 13 frames in all.
inline std::unique_ptr<Project> SampleProject()
{
    auto project = std::make_unique<Project>();
    project->structureFile = SampleStructureFile();
    SetProgramImage(project->blocks[0], 5, 10, 3);
    SetProgramImage(project->blocks[1], 2, 50, 66);
    project->generatedBlocks = {u"КРЛ"};
    project->lastGeneration = GenerationRecord{CaptureGenerationInputs(*project), {}, {}};
    return project;
}
constexpr std::size_t kSampleFrameCount = 13;

// True when the frame's last two bytes are the CRC of the rest, high byte first.
inline bool FrameCrcHolds(std::span<const std::uint8_t> payload)
{
    const std::uint16_t checkWord = ComputeCrc16(payload.data(), payload.size() - 2);
    return payload[payload.size() - 2] == (checkWord & 0xFF) && payload[payload.size() - 1] == (checkWord >> 8);
}
