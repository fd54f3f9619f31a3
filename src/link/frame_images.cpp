/*
 * Reads a frame sequence back into per-block images. The first loop walks the frames up to the
 * terminator, checks each checksum and program-frame layout, and gathers program words into
 * images. The second loop pairs those images in order with the block records that have code. Any
 * mismatch returns no images and a text naming the frame or block.
 */
#include "link/frame_images.h"

#include "link/reply.h"

namespace {

struct Carried {
    std::uint8_t destination = 0;
    std::vector<std::uint16_t> words;
};

} // namespace

FrameImages ImagesOfFrames(const FrameSequence& sequence, const Project& project)
{
    FrameImages result;
    std::vector<Carried> carried;
    std::size_t frameNumber = 0;
    for (FrameView frame = FrameAt(sequence, 0); !frame.isTerminator(); frame = FrameAt(sequence, frame.next())) {
        ++frameNumber;
        const Text where = u"кадр " + Decimal(static_cast<long long>(frameNumber));
        // Six header bytes plus the two check bytes make 8, so a shorter payload cannot hold a
        // checksum.
        if (frame.payload.size() < 8 || !ReplyChecksumHolds(frame.payload.data(), frame.payload.size()))
            return {{}, where + u": неверная контрольная сумма"};
        if (!frame.isProgramFrame())
            continue;
        const std::size_t dataLength = frame.payload[5];
        if (dataLength != 2 * kProgramWordsPerFrame || frame.payload.size() != dataLength + 8)
            return {{}, where + u": длина данных не та"};
        // A frame at the program base address opens a new image; any other frame must continue the
        // last image at the same destination, just past its words: the third frame sits at 0x0020
        // + 2*16 = 0x0040.
        if (frame.startsImage())
            carried.push_back({frame.destination(), {}});
        else if (carried.empty() || carried.back().destination != frame.destination() ||
                 frame.targetAddress() != kProgramBaseAddress + 2 * carried.back().words.size())
            return {{}, where + u": кадр программы не на своём месте"};
        // Padding words of the last frame are kept, so every image here is a whole multiple of 8
        // words.
        for (std::size_t k = 0; k < kProgramWordsPerFrame; ++k)
            carried.back().words.push_back(
                static_cast<std::uint16_t>(frame.payload[6 + 2 * k] | (frame.payload[7 + 2 * k] << 8)));
    }
    std::size_t next = 0;
    for (std::size_t b = 0; b < project.blocks.size(); ++b) {
        const BlockRecord& block = project.blocks[b];
        if (block.codeLength == 0)
            continue;
        if (next == carried.size() || carried[next].destination != block.address)
            return {{}, u"образ блока «" + block.name + u"» не отправляется на его адрес"};
        result.images.push_back({b, std::move(carried[next].words)});
        ++next;
    }
    if (next != carried.size())
        return {{}, Text(u"кадры несут образ, которого нет ни у одного блока")};
    return result;
}
