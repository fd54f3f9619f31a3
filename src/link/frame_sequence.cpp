/*
 * Encodes the structure file and the blocks' program images as length-prefixed frames, each with a
 * CRC-16 check word, and closes them with a zero byte. FrameView and FrameAt read frames back from
 * the bytes. AppendFrame is the one place that lays out a payload and counts frames.
 * BuildFrameSequence rejects oversized input by throwing.
 */
#include "link/frame_sequence.h"

#include "program/crc16.h"

#include <algorithm>
#include <stdexcept>

namespace {

void AppendFrame(FrameSequence& sequence, std::uint8_t destination, std::uint8_t target0, std::uint8_t target1,
                 std::uint8_t target2, std::span<const std::uint8_t> data)
{
    std::vector<std::uint8_t>& out = sequence.bytes;
    // The length counts six header bytes, the data and two check bytes, so 10 structure bytes give
    // a length of 18.
    out.push_back(static_cast<std::uint8_t>(data.size() + 8));
    const std::size_t payloadStart = out.size();
    out.insert(out.end(),
               {kFrameStart, destination, target0, target1, target2, static_cast<std::uint8_t>(data.size())});
    out.insert(out.end(), data.begin(), data.end());
    // Check-word form, low byte first: the CRC's high byte goes out first.
    const std::uint16_t checkWord = ComputeCrc16(out.data() + payloadStart, out.size() - payloadStart);
    out.push_back(static_cast<std::uint8_t>(checkWord & 0xFF));
    out.push_back(static_cast<std::uint8_t>(checkWord >> 8));
    ++sequence.frameCount;
}

void AppendStructureFrames(FrameSequence& sequence, std::span<const std::uint8_t> file)
{
    for (std::size_t offset = 0; offset < file.size(); offset += kStructureBytesPerFrame) {
        // The last structure frame may be short: a 25-byte file gives frames of 10, 10 and 5 bytes
        // at 0x0800, 0x080A and 0x0814.
        const std::size_t n = std::min(kStructureBytesPerFrame, file.size() - offset);
        const auto address = static_cast<std::uint16_t>(kStructureBaseAddress + offset);
        AppendFrame(sequence, 0, kStructureArea, static_cast<std::uint8_t>(address >> 8),
                    static_cast<std::uint8_t>(address & 0xFF), file.subspan(offset, n));
    }
}

void AppendProgramFrames(FrameSequence& sequence, const BlockRecord& block)
{
    const std::size_t words = block.codeLength;
    for (std::size_t first = 0; first < words; first += kProgramWordsPerFrame) {
        // Zero-initialised, so a final partial frame pads the image with zero words.
        std::array<std::uint8_t, 2 * kProgramWordsPerFrame> data{};
        for (std::size_t k = 0; k < kProgramWordsPerFrame && first + k < words; ++k) {
            const std::uint16_t word = block.codeWords[first + k];
            data[2 * k] = static_cast<std::uint8_t>(word & 0xFF);
            data[2 * k + 1] = static_cast<std::uint8_t>(word >> 8);
        }
        // W is the byte address of the frame's first word. Its top nibble is added to
        // kProgramArea, the middle byte goes next, and its low nibble is followed by 0xF. For the
        // second frame, W = 0x0030 gives 0x50, 0x03, 0x0F.
        const auto w = static_cast<unsigned>(kProgramBaseAddress + 2 * first);
        AppendFrame(sequence, block.address, static_cast<std::uint8_t>(kProgramArea + (w >> 12)),
                    static_cast<std::uint8_t>((w >> 4) & 0xFF), static_cast<std::uint8_t>(((w & 0x0F) << 4) + 0x0F),
                    data);
    }
}

} // namespace

FrameSequence BuildFrameSequence(std::span<const std::uint8_t> structureFile,
                                 const std::array<BlockRecord, kBlockTableSize>& blocks)
{
    // The structure area of the device ends where 0x0800 + 30719 would pass it.
    constexpr std::size_t kMaxStructureFileSize = 30719;
    if (structureFile.size() > kMaxStructureFileSize)
        throw std::length_error("structure file longer than 30719 bytes");
    FrameSequence sequence;
    AppendStructureFrames(sequence, structureFile);
    for (const BlockRecord& block : blocks) {
        // Checked before the block's frames are appended; the throw discards the partly built
        // local sequence.
        if (block.codeLength > kMaxCodeWords)
            throw std::length_error("program image longer than 450 words");
        AppendProgramFrames(sequence, block);
    }
    // The terminator, which FrameAt returns as a frame with an empty payload.
    sequence.bytes.push_back(0);
    return sequence;
}

FrameSequence BuildFrameSequence(const Project& project)
{
    return BuildFrameSequence(project.structureFile, project.blocks);
}

std::uint16_t FrameView::targetAddress() const
{
    // Reverses the packing in AppendProgramFrames: 0x50, 0x03, 0x0F gives (0 << 12) | 0x30 | 0 =
    // 0x0030.
    if (isProgramFrame())
        return static_cast<std::uint16_t>(((payload[2] & 0x0F) << 12) | (payload[3] << 4) | (payload[4] >> 4));
    return static_cast<std::uint16_t>((payload[3] << 8) | payload[4]);
}

bool FrameView::startsImage() const
{
    return targetAddress() == (isProgramFrame() ? kProgramBaseAddress : kStructureBaseAddress);
}

FrameView FrameAt(const FrameSequence& sequence, std::size_t position)
{
    if (position >= sequence.bytes.size())
        throw std::out_of_range("frame position past the frame sequence");
    const std::size_t length = sequence.bytes[position];
    // A length byte that claims more bytes than remain throws instead of giving a span past the
    // end.
    if (position + 1 + length > sequence.bytes.size())
        throw std::out_of_range("frame reaches past the frame sequence");
    return {position, std::span<const std::uint8_t>(sequence.bytes).subspan(position + 1, length)};
}
