// The frames of one write: each frame is a length byte L followed by its L
// payload bytes, and a zero byte (a frame of length 0, the terminator) closes
// the sequence. Only payloads go on the wire.
//
// Payload: 0x01, destination address, a 3-byte target field, n, n data bytes,
// and the CRC of everything before it, high byte first.
#pragma once

#include "model/project.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct FrameSequence {
    std::vector<std::uint8_t> bytes;
    std::size_t frameCount = 0; // the terminator not counted

    std::size_t total() const { return bytes.size(); }
};

constexpr std::size_t kStructureBytesPerFrame = 10;
constexpr std::size_t kProgramWordsPerFrame = 8;
constexpr std::uint16_t kStructureBaseAddress = 0x0800;
constexpr std::uint16_t kProgramBaseAddress = 0x0020;
constexpr std::uint8_t kFrameStart = 0x01;
constexpr std::uint8_t kStructureArea = 0x01;
constexpr std::uint8_t kProgramArea = 0x50;

// All structure frames (10 file bytes each, from 0x0800), then the program
// frames of every block with a program image in block-table order (8 words
// each, words past the image sent as zeros), then the terminator.
FrameSequence BuildFrameSequence(const Project& project);
FrameSequence BuildFrameSequence(std::span<const std::uint8_t> structureFile,
                                 const std::array<BlockRecord, kBlockTableSize>& blocks);

// The frame whose length byte is at `position`.
struct FrameView {
    std::size_t position = 0;
    std::span<const std::uint8_t> payload; // empty for the terminator

    bool isTerminator() const { return payload.empty(); }
    std::uint8_t destination() const { return payload[1]; }
    bool isProgramFrame() const { return (payload[2] & 0xF0) == kProgramArea; }
    // The device address of the first data byte: A of a structure frame, W of
    // a program frame.
    std::uint16_t targetAddress() const;
    // True for the first frame of the structure file or of a block's image.
    bool startsImage() const;
    std::size_t next() const { return position + payload.size() + 1; }
};

FrameView FrameAt(const FrameSequence& sequence, std::size_t position);
