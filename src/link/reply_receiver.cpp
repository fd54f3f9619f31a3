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
        std::size_t got = 0;
        const BridgeStatus status =
            source.readSome(buffer + received, capacity - received, duration_cast<microseconds>(until - now), got);
        if (status != BridgeStatus::ok)
            return status;
        if (got == 0)
            continue;
        received += got;
        until = clock.now() + (ReplyChecksumHolds(buffer, received) ? timing.completeReplyGap : timing.interByteGap);
    }
    return BridgeStatus::ok;
}
