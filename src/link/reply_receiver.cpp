#include "link/reply_receiver.h"

#include "link/reply.h"

#include <algorithm>

using std::chrono::duration_cast;
using std::chrono::microseconds;

ReceiveTiming SerialReceiveTiming(unsigned baudRate)
{
    ReceiveTiming timing;
    timing.completeReplyGap = duration_cast<microseconds>(CharacterTime(baudRate) * 3 / 2);
    timing.interByteGap = std::max(microseconds(20'000), duration_cast<microseconds>(CharacterTime(baudRate) * 4));
    return timing;
}

BridgeStatus ReceiveReply(ByteSource& source, Clock& clock, const ReceiveTiming& timing, std::uint8_t* buffer,
                          std::size_t capacity, std::size_t& received)
{
    received = 0;
    Clock::Instant until = clock.now() + timing.firstByteTimeout;
    while (received < capacity) {
        const Clock::Instant now = clock.now();
        if (now >= until)
            break;
        // Up to the shortest reply first, so that a bridge that fills whatever
        // it is asked for (libftdi1) returns as soon as that much is in.
        const std::size_t wanted =
            received < kShortestReply ? std::min(capacity, kShortestReply) - received : capacity - received;
        std::size_t got = 0;
        const BridgeStatus status =
            source.readSome(buffer + received, wanted, duration_cast<microseconds>(until - now), got);
        if (status != BridgeStatus::ok)
            return status;
        if (got == 0)
            continue;
        received += got;
        // Two bytes FF FF hold as well: the first half of a reply is not yet one.
        const bool complete = received >= kShortestReply && ReplyChecksumHolds(buffer, received);
        until = clock.now() + (complete ? timing.completeReplyGap : timing.interByteGap);
    }
    return BridgeStatus::ok;
}
