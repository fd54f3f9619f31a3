// SimulatedControlBlock receiving arbitrary bytes: in chunks, each optionally
// closed by a correct CRC so that whole frames get through, with faults the
// input sets. Every answer is a four-byte reply whose checksum holds (or the
// fault's own bytes), and no frame is counted without its start byte.
#include "fuzz_support.h"
#include "link/frame_sequence.h"
#include "link/reply.h"
#include "program/crc16.h"
#include "support/simulated_control_block.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>

namespace {

using Fault = SimulatedControlBlock::Fault;

// Every reply in the collected stream is this many bytes, so the stream must split evenly into
// replies and the reply count is its size divided by four.
constexpr std::size_t kReplySize = 4;

// Faults on frames 0..7, chosen by the input.
void SetFaults(SimulatedControlBlock& block, FuzzedDataProvider& input)
{
    // One input byte picks the faulted frames, bit n for frame n: a mask of 0x05 faults frames 0
    // and 2. Each chosen frame then consumes a kind, plus a code byte only for the error-code
    // kind.
    const unsigned mask = input.ConsumeIntegral<std::uint8_t>();
    for (std::size_t frame = 0; frame < 8; ++frame) {
        if ((mask >> frame & 1) == 0)
            continue;
        Fault fault;
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: fault.kind = Fault::Kind::silent; break;
        case 1:
            fault.kind = Fault::Kind::errorCode;
            fault.code = input.ConsumeIntegral<std::uint8_t>();
            break;
        case 2: fault.kind = Fault::Kind::corruptChecksum; break;
        default: fault.kind = Fault::Kind::vanish; break;
        }
        block.setFault(frame, fault);
    }
}

void CheckReplies(const std::vector<std::uint8_t>& replies, bool faults)
{
    // Under faults only the first byte is checked, since a fault's own bytes need not carry a
    // holding checksum. Without faults, a 0x00 reply must have 0 in its second byte and an 0x80
    // reply 2 or 3.
    FUZZ_CHECK(replies.size() % kReplySize == 0);
    for (std::size_t at = 0; at < replies.size(); at += kReplySize) {
        const std::uint8_t* reply = replies.data() + at;
        FUZZ_CHECK(reply[0] == 0x00 || reply[0] == 0x80);
        if (faults)
            continue;
        FUZZ_CHECK(ReplyChecksumHolds(reply, kReplySize));
        FUZZ_CHECK(reply[0] == 0x00 ? reply[1] == 0 : (reply[1] == 2 || reply[1] == 3));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    SimulatedControlBlock block;
    // The order of consumption is the fault flag, the faults, the path flag, then the chunks.
    // Reordering it changes what every stored input means.
    const bool faults = input.ConsumeBool();
    if (faults)
        SetFaults(block, input);
    const bool throughBridge = input.ConsumeBool();
    // The block is opened once before either path sends anything.
    FUZZ_CHECK(block.open() == BridgeStatus::ok);

    std::size_t startBytes = 0;
    std::size_t answered = 0;
    while (input.remaining_bytes() > 0) {
        std::vector<std::uint8_t> chunk =
            input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 32));
        // When the flag is set, the chunk is sealed with its CRC-16, low byte first. A chunk that
        // already forms a frame body then passes the check, which random bytes almost never would.
        if (input.ConsumeBool()) {
            const std::uint16_t checkWord = ComputeCrc16(chunk.data(), chunk.size());
            chunk.push_back(static_cast<std::uint8_t>(checkWord & 0xFF));
            chunk.push_back(static_cast<std::uint8_t>(checkWord >> 8));
        }
        // Start bytes are counted across all chunks sent so far, and that total bounds how many
        // frames the block may have counted.
        startBytes += static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), kFrameStart));
        const std::size_t framesBefore = block.framesReceived();

        std::vector<std::uint8_t> replies;
        // The bridge path writes the chunk, then drains reads until one returns nothing or fails.
        // The direct path gets the replies from receive at once.
        if (throughBridge) {
            std::size_t written = 0;
            const BridgeStatus wrote = block.write(chunk.data(), chunk.size(), written);
            // A failed write is accepted only from a block that has vanished, and it ends the run.
            if (wrote != BridgeStatus::ok) {
                FUZZ_CHECK(block.vanished());
                break;
            }
            FUZZ_CHECK(written == chunk.size());
            std::array<std::uint8_t, 64> buffer{};
            std::size_t received = 0;
            while (block.read(buffer.data(), buffer.size(), received) == BridgeStatus::ok && received > 0) {
                FUZZ_CHECK(received <= buffer.size());
                replies.insert(replies.end(), buffer.begin(), buffer.begin() + static_cast<long>(received));
            }
        } else {
            replies = block.receive(chunk.data(), chunk.size());
        }
        CheckReplies(replies, faults);
        // Frames are never uncounted, and the replies gathered so far never exceed the counted
        // frames. Without faults each frame gets exactly one reply.
        FUZZ_CHECK(block.framesReceived() >= framesBefore);
        answered += replies.size() / kReplySize;
        FUZZ_CHECK(answered <= block.framesReceived());
        FUZZ_CHECK(block.framesReceived() <= startBytes);
        if (!faults)
            FUZZ_CHECK(answered == block.framesReceived());
    }
    return 0;
}
