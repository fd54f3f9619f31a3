// Device replies: the reply tests over any bytes, the receiver over any way
// the bytes may arrive, and the transfer's reply handling over any sequence
// of replies and Yes/No answers.
#include "fuzz_support.h"
#include "link/frame_sequence.h"
#include "link/link_messages.h"
#include "link/manual_clock.h"
#include "link/reply.h"
#include "link/reply_receiver.h"
#include "link/transfer.h"
#include "program/crc16.h"
#include "support/simulated_control_block.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

void CheckReplyTests(const std::uint8_t* reply, std::size_t length)
{
    // A checksum can hold only on two or more bytes. An error reply is exactly a non-empty one
    // whose first byte has its top bit set.
    const bool holds = ReplyChecksumHolds(reply, length);
    FUZZ_CHECK(!holds || length >= 2);
    FUZZ_CHECK(IsErrorReply(reply, length) == (length >= 1 && (reply[0] & 0x80) != 0));

    // Appending the CRC-16 of any bytes, low byte first, must always give a holding checksum, even
    // when the bytes are empty.
    std::vector<std::uint8_t> sealed(reply, reply + length);
    const std::uint16_t checkWord = ComputeCrc16(sealed.data(), sealed.size());
    sealed.push_back(static_cast<std::uint8_t>(checkWord & 0xFF));
    sealed.push_back(static_cast<std::uint8_t>(checkWord >> 8));
    FUZZ_CHECK(ReplyChecksumHolds(sealed.data(), sealed.size()));

    // Codes below 8 have a text and 8 or above an empty one; the skip question is that text
    // followed by kSkipBlockQuestion.
    if (length >= 2) {
        const Text text = ErrorCodeText(reply[1]);
        FUZZ_CHECK(text.empty() == (reply[1] >= 8));
        FUZZ_CHECK(SkipBlockQuestion(reply[1]) == text + kSkipBlockQuestion);
    }
}

// Bytes that arrive in chunks after delays chosen by the input; a read that
// gets nothing has waited all it was allowed to.
class FuzzedByteSource final : public ByteSource {
public:
    // Only references are kept, so the provider and the clock must outlive the source.
    FuzzedByteSource(FuzzedDataProvider& input, ManualClock& clock) : input_(input), clock_(clock) {}

    BridgeStatus readSome(std::uint8_t* buffer, std::size_t capacity, std::chrono::microseconds waitAtMost,
                          std::size_t& received) override
    {
        // The receiver must never ask for zero bytes or a zero wait.
        FUZZ_CHECK(capacity > 0 && waitAtMost.count() > 0);
        ++calls;
        received = 0;
        // When the input is spent, or about one call in 64, nothing arrives. The input then picks
        // a failure or a full wait: with waitAtMost at 5000 µs, the clock moves 5000 µs and zero
        // bytes are returned.
        if (input_.remaining_bytes() == 0 || input_.ConsumeIntegralInRange(0, 63) == 0) {
            if (input_.ConsumeBool())
                return BridgeStatus::failed;
            clock_.advance(waitAtMost);
            return BridgeStatus::ok;
        }
        // A delay at least as long as the allowed wait counts as a timeout and moves the clock by
        // the wait alone. Otherwise the clock moves by the delay and 1 to 8 bytes arrive, never
        // more than the capacity.
        const auto delay = std::chrono::microseconds(input_.ConsumeIntegralInRange<long long>(0, 40'000));
        if (delay >= waitAtMost) {
            clock_.advance(waitAtMost);
            return BridgeStatus::ok;
        }
        clock_.advance(delay);
        const std::size_t count = std::min(capacity, input_.ConsumeIntegralInRange<std::size_t>(1, 8));
        for (std::size_t i = 0; i < count; ++i) {
            buffer[i] = input_.ConsumeIntegral<std::uint8_t>();
            sent.push_back(buffer[i]);
        }
        received = count;
        return BridgeStatus::ok;
    }

    // The calls field counts readSome calls, and sent keeps every delivered byte in order so the
    // receiver's buffer can be compared with it.
    std::size_t calls = 0;
    std::vector<std::uint8_t> sent;

private:
    FuzzedDataProvider& input_;
    ManualClock& clock_;
};

void CheckReceiver(FuzzedDataProvider& input)
{
    ManualClock clock;
    FuzzedByteSource source(input, clock);
    const ReceiveTiming timing = SerialReceiveTiming(kLinkBaudRate);
    // A spare byte past the largest capacity stays zero only if the receiver never writes beyond
    // the capacity it was given.
    std::array<std::uint8_t, kReplyCapacity + 1> buffer{};
    const std::size_t capacity = input.ConsumeIntegralInRange<std::size_t>(1, kReplyCapacity);
    std::size_t received = 0;
    const Clock::Instant start = clock.now();
    const BridgeStatus status = ReceiveReply(source, clock, timing, buffer.data(), capacity, received);
    FUZZ_CHECK(received <= capacity);
    FUZZ_CHECK(buffer[capacity] == 0);
    if (status != BridgeStatus::ok)
        return;
    // On success the buffer must hold exactly what the source delivered, in order.
    FUZZ_CHECK(received == source.sent.size());
    FUZZ_CHECK(std::equal(source.sent.begin(), source.sent.end(), buffer.begin()));
    // Nothing at all: exactly the first-byte timeout.
    if (received == 0)
        FUZZ_CHECK(clock.now() - start == timing.firstByteTimeout);
}

std::unique_ptr<Project> SmallProject()
{
    auto project = std::make_unique<Project>();
    project->structureFile.assign(23, 0x5A);
    // The project has two blocks, at addresses 5 and 2, with code lengths 10 and 20.
    const std::pair<std::uint8_t, std::uint16_t> images[] = {{5, 10}, {2, 20}};
    for (std::size_t i = 0; i < std::size(images); ++i) {
        BlockRecord& block = project->blocks[i];
        block.name = u"Блок";
        block.address = images[i].first;
        block.codeLength = images[i].second;
    }
    return project;
}

void CheckTransfer(FuzzedDataProvider& input)
{
    // The project and its frame sequence are built on the first call and kept for every later
    // input.
    static const std::unique_ptr<Project> project = SmallProject();
    static const FrameSequence sequence = BuildFrameSequence(*project);
    SimulatedControlBlock bridge;
    FuzzDialogs dialogs;
    // Two bytes give up to 16 Yes/No answers; every later question is answered No.
    dialogs.answers = input.ConsumeBytesAsString(2);
    std::size_t progress = 0;
    TransferCallbacks callbacks;
    callbacks.advanceProgress = [&progress] { ++progress; };
    Transfer transfer(sequence, bridge, dialogs, callbacks);
    FUZZ_CHECK(transfer.start() == Transfer::Next::readReply);

    std::size_t replies = 0;
    // The loop feeds replies while the transfer asks for them. The count check stops a transfer
    // that would ask for more replies than there are frames.
    for (Transfer::Next next = Transfer::Next::readReply; next == Transfer::Next::readReply;) {
        FUZZ_CHECK(++replies <= sequence.frameCount);
        const std::size_t before = transfer.cursor();
        const std::size_t questions = dialogs.questions;
        const std::vector<std::uint8_t> reply =
            input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, kReplyCapacity));
        next = transfer.HandleReply(reply.data(), reply.size());
        FUZZ_CHECK(transfer.cursor() >= before && transfer.cursor() <= sequence.total());
        // A checksum message appears exactly when the reply's checksum fails.
        const bool checksumMessage =
            !dialogs.messages.empty() && dialogs.messages.back().starts_with(kChecksumErrorMessage);
        FUZZ_CHECK(checksumMessage == !ReplyChecksumHolds(reply.data(), reply.size()));
        // Silence, and only silence, is told as such.
        if (checksumMessage)
            FUZZ_CHECK((dialogs.messages.back() == kChecksumErrorMessage + u"\n" + kNoReplyMessage) == reply.empty());
        // One question is asked for each error reply whose checksum holds, and none otherwise.
        FUZZ_CHECK(dialogs.questions == questions + (!checksumMessage && IsErrorReply(reply.data(), reply.size())));
        // Asking for another reply means the cursor advanced and nothing was shown.
        if (next == Transfer::Next::readReply)
            FUZZ_CHECK(transfer.cursor() > before && dialogs.messages.empty());
    }
    // However the transfer ended, progress stays within the frame count and at most one message
    // was shown.
    FUZZ_CHECK(progress <= sequence.frameCount);
    FUZZ_CHECK(dialogs.messages.size() <= 1);
    const bool finished = !dialogs.messages.empty() && dialogs.messages.back() == kWriteFinishedMessage;
    FUZZ_CHECK(!finished || transfer.cursor() == sequence.total());
    // A skip is never called finished.
    FUZZ_CHECK(!finished || transfer.record().skippedAfter.empty());
    // Every end closes the port before its message.
    FUZZ_CHECK(!bridge.isOpen());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The same bytes serve three checks: the whole input as a raw reply, then the receiver, which
    // consumes from the provider first, and the transfer, which gets what is left.
    CheckReplyTests(data, size);
    FuzzedDataProvider input(data, size);
    CheckReceiver(input);
    CheckTransfer(input);
    return 0;
}
