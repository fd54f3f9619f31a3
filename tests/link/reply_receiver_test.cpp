/*
 * Drives ReceiveReply through a scripted byte source on a ManualClock, so every wait and every
 * elapsed time is exact. ScriptedLine hands out each Arrival once its time, counted from
 * construction, is reached, and moves the clock forward in place of real waiting. Receive runs one
 * reply read into an 8-byte buffer and returns the status, the bytes and the time taken. The cases
 * pin the end rules: a reply whose checksum holds ends after 1.5 character times, an incomplete
 * one ends after a longer quiet gap, silence ends after the first-byte timeout, and a full buffer
 * ends at once.
 */
#include "link/reply_receiver.h"

#include "link/manual_clock.h"
#include "program/crc16.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Bytes that arrive at given times on a ManualClock; waiting moves the clock.
class ScriptedLine final : public ByteSource {
public:
    struct Arrival {
        microseconds at; // from the start of the read
        std::vector<std::uint8_t> bytes;
    };

    // start_ is taken here, so the line must be built at the instant the read begins; Receive
    // builds none itself and reads the clock right after.
    ScriptedLine(ManualClock& clock, std::deque<Arrival> arrivals, bool hangsUpAfter = false)
        : clock_(clock), start_(clock.now()), arrivals_(std::move(arrivals)), hangsUpAfter_(hangsUpAfter)
    {
    }

    BridgeStatus readSome(std::uint8_t* buffer, std::size_t capacity, microseconds waitAtMost,
                          std::size_t& received) override
    {
        // received is reset on every call, so a caller's stale count never leaks into a read that
        // returns nothing.
        received = 0;
        ++calls;
        // A hang-up is reported only once every scripted arrival has been handed out.
        if (arrivals_.empty() && hangsUpAfter_)
            return BridgeStatus::failed;
        const Clock::Instant giveUp = clock_.now() + waitAtMost;
        // Nothing due before the wait runs out: the clock jumps to the deadline and the read
        // succeeds with zero bytes, as a serial read timeout would.
        if (arrivals_.empty() || start_ + arrivals_.front().at > giveUp) {
            clock_.sleepUntil(giveUp);
            return BridgeStatus::ok;
        }
        // The clock moves to the arrival time, not to the deadline, so the receiver sees the bytes
        // as soon as they land.
        clock_.sleepUntil(start_ + arrivals_.front().at);
        std::vector<std::uint8_t>& bytes = arrivals_.front().bytes;
        // At most capacity bytes are copied; the rest stay at the front of the same arrival for
        // the next call, due at once because its time has passed.
        while (received < capacity && !bytes.empty()) {
            buffer[received++] = bytes.front();
            bytes.erase(bytes.begin());
        }
        if (bytes.empty())
            arrivals_.pop_front();
        return BridgeStatus::ok;
    }

    int calls = 0;

private:
    ManualClock& clock_;
    Clock::Instant start_;
    std::deque<Arrival> arrivals_;
    bool hangsUpAfter_;
};

// Status 00, code 00, then the two checksum bytes of 00 00.
const std::vector<std::uint8_t> kGoodReply = {0x00, 0x00, 0xB0, 0x01};
// 14400 baud is the speed the transfers use, and these tests take their expected times from it.
const ReceiveTiming kTiming = SerialReceiveTiming(14400);

struct Received {
    BridgeStatus status;
    std::vector<std::uint8_t> bytes;
    microseconds took;
};

// The duration covers only the ReceiveReply call, measured on the same ManualClock the line
// advances.
Received Receive(ManualClock& clock, ScriptedLine& line, const ReceiveTiming& timing = kTiming)
{
    std::uint8_t buffer[8] = {};
    std::size_t received = 0;
    const Clock::Instant start = clock.now();
    const BridgeStatus status = ReceiveReply(line, clock, timing, buffer, sizeof buffer, received);
    return {status, {buffer, buffer + received}, std::chrono::duration_cast<microseconds>(clock.now() - start)};
}

TEST(ReplyReceiver, CompleteReplyEndsAfterOneAndAHalfCharacterTimes)
{
    ManualClock clock;
    // The whole reply lands at 20 ms in one piece, so the only time added after it is the gap for
    // a complete reply.
    ScriptedLine line(clock, {{milliseconds(20), kGoodReply}});
    const Received r = Receive(clock, line);
    EXPECT_EQ(r.status, BridgeStatus::ok);
    EXPECT_EQ(r.bytes, kGoodReply);
    // 1.5 characters of 11 bits at 14400 baud: 1145 us.
    EXPECT_EQ(r.took, milliseconds(20) + microseconds(1145));
}

TEST(ReplyReceiver, BytesTricklingInAtLineSpeedAreGathered)
{
    ManualClock clock;
    // 764 us is one character time at 14400 baud (11 bits / 14400 ≈ 763.9 us), so the bytes come
    // back to back at line speed and no gap between them ends the read.
    ScriptedLine line(clock, {{microseconds(764), {0x00}},
                              {microseconds(1528), {0x00}},
                              {microseconds(2292), {0xB0}},
                              {microseconds(3056), {0x01}}});
    const Received r = Receive(clock, line);
    EXPECT_EQ(r.bytes, kGoodReply);
    // The last byte lands at 3.056 ms and the 1.145 ms gap follows, about 4.2 ms in all.
    EXPECT_LT(r.took, milliseconds(5));
}

TEST(ReplyReceiver, APauseInsideAReplyDoesNotCutIt)
{
    // A USB bridge may hand over a reply in two packets some milliseconds apart.
    ManualClock clock;
    // The second packet comes 12 ms after the first. That is longer than the 1.145 ms gap for a
    // complete reply, but 00 00 alone fails its checksum, so the longer quiet gap applies and the
    // read goes on.
    ScriptedLine line(clock, {{milliseconds(3), {0x00, 0x00}}, {milliseconds(15), {0xB0, 0x01}}});
    EXPECT_EQ(Receive(clock, line).bytes, kGoodReply);
}

TEST(ReplyReceiver, ABadReplyEndsWhenTheLineFallsQuiet)
{
    ManualClock clock;
    // 00 00 00 00 never passes the checksum, since the checksum of 00 00 is B0 01. The read
    // therefore waits for quiet: the bytes land at 2 ms and 20 ms of silence end the read at 22
    // ms, long before the 0x01 due at 500 ms.
    ScriptedLine line(clock, {{milliseconds(2), {0x00, 0x00, 0x00, 0x00}}, {milliseconds(500), {0x01}}});
    const Received r = Receive(clock, line);
    EXPECT_EQ(r.bytes, std::vector<std::uint8_t>(4, 0x00));
    EXPECT_EQ(r.took, milliseconds(22));
}

TEST(ReplyReceiver, NoReplyReturnsEmptyAfterTheFirstByteTimeout)
{
    ManualClock clock;
    // The reply is due at 1.5 s, after the 1 s wait for a first byte, so the read ends empty at
    // exactly 1000 ms with status ok.
    ScriptedLine line(clock, {{milliseconds(1500), kGoodReply}});
    const Received r = Receive(clock, line);
    EXPECT_EQ(r.status, BridgeStatus::ok);
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_EQ(r.took, milliseconds(1000));
}

TEST(ReplyReceiver, StopsAtTheCapacity)
{
    ManualClock clock;
    // Twelve bytes arrive together; the read stops the moment the 8-byte buffer is full, with no
    // gap waited.
    ScriptedLine line(clock, {{milliseconds(1), std::vector<std::uint8_t>(12, 0x55)}});
    const Received r = Receive(clock, line);
    EXPECT_EQ(r.bytes.size(), 8u);
    EXPECT_EQ(r.took, milliseconds(1));
}

// A bridge that takes a reply as whole at once (libftdi1's) is asked for no
// more than the shortest reply until that much is in: bytes that come in the
// same packet after it stay with the bridge.
TEST(ReplyReceiver, AWholeReplyIsTakenWithoutTheBytesThatCameWithIt)
{
    ManualClock clock;
    std::vector<std::uint8_t> packet = kGoodReply;
    packet.insert(packet.end(), {0x55, 0xAA});
    ScriptedLine line(clock, {{milliseconds(3), packet}});
    // A completeReplyGap of zero ends the read as soon as the checksum holds. The remaining 0x55
    // and 0xAA are never taken from the line.
    ReceiveTiming atOnce = kTiming;
    atOnce.completeReplyGap = microseconds(0);
    const Received r = Receive(clock, line, atOnce);
    EXPECT_EQ(r.bytes, kGoodReply);
    EXPECT_EQ(r.took, milliseconds(3));
}

// FF FF holds the CRC of nothing, but is only the first half of a reply.
TEST(ReplyReceiver, TwoBytesFFFFAreNotYetAWholeReply)
{
    ManualClock clock;
    // The four-byte reply FF FF plus its own checksum; the two FF bytes alone would already pass
    // the checksum test.
    const std::uint16_t check = ComputeCrc16(std::vector<std::uint8_t>{0xFF, 0xFF}.data(), 2);
    const std::vector<std::uint8_t> reply{0xFF, 0xFF, static_cast<std::uint8_t>(check & 0xFF),
                                          static_cast<std::uint8_t>(check >> 8)};
    // The first two bytes come at 3 ms and the checksum at 4 ms. Ending at 4 ms with all four
    // bytes shows that FF FF did not end the read, even with a zero gap.
    ScriptedLine line(clock, {{milliseconds(3), {0xFF, 0xFF}}, {milliseconds(4), {reply[2], reply[3]}}});
    ReceiveTiming atOnce = kTiming;
    atOnce.completeReplyGap = microseconds(0);
    const Received r = Receive(clock, line, atOnce);
    EXPECT_EQ(r.bytes, reply);
    EXPECT_EQ(r.took, milliseconds(4));
}

TEST(ReplyReceiver, AHangUpIsAFailure)
{
    ManualClock clock;
    // Two bytes arrive at 1 ms; the next read finds the script empty and hangs up, which ends the
    // whole receive with failed.
    ScriptedLine line(clock, {{milliseconds(1), {0x00, 0x00}}}, true);
    EXPECT_EQ(Receive(clock, line).status, BridgeStatus::failed);
}

TEST(ReplyReceiver, FirstByteTimeoutFollowsTheTimingGiven)
{
    ManualClock clock;
    ScriptedLine line(clock, {});
    ReceiveTiming timing = kTiming;
    timing.firstByteTimeout = milliseconds(250);
    std::uint8_t buffer[8];
    // received starts at 9 so the check below proves ReceiveReply sets it to zero.
    std::size_t received = 9;
    EXPECT_EQ(ReceiveReply(line, clock, timing, buffer, sizeof buffer, received), BridgeStatus::ok);
    EXPECT_EQ(received, 0u);
    // A default ManualClock starts at Instant{}, so the elapsed time is the whole 250 ms timeout
    // that was set.
    EXPECT_EQ(clock.now() - Clock::Instant{}, milliseconds(250));
}

} // namespace
