// Receiving one reply from a serial line, shared by the bridges that read a
// byte stream: wait up to the first-byte timeout for the reply to begin, then
// take bytes until the line falls quiet. A reply whose checksum already holds
// is taken as whole after a short quiet spell; any other after a longer one,
// so that bytes split across USB packets are still gathered.
#pragma once

#include "link/bridge.h"
#include "link/clock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

// The bytes a bridge has received, and a way to wait for more.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Returns as soon as at least one byte is in (up to `capacity` of them), or
    // with 0 when `waitAtMost` passes first; `failed` when the device is gone.
    virtual BridgeStatus readSome(std::uint8_t* buffer, std::size_t capacity, std::chrono::microseconds waitAtMost,
                                  std::size_t& received) = 0;
};

// The control block's replies: status, error code and the CRC field.
constexpr std::size_t kShortestReply = 4;

struct ReceiveTiming {
    std::chrono::microseconds firstByteTimeout{1'000'000};
    // Quiet time that ends a reply of kShortestReply bytes or more whose checksum holds.
    std::chrono::microseconds completeReplyGap{};
    // Quiet time that ends any other reply.
    std::chrono::microseconds interByteGap{};
};

// For a UART seen through the kernel (a tty or a pseudo-terminal): one and a
// half character times after a complete reply (no sender pauses longer within
// a reply); 20 ms otherwise, more than the 16 ms a USB serial driver may hold
// bytes back.
ReceiveTiming SerialReceiveTiming(unsigned baudRate);

BridgeStatus ReceiveReply(ByteSource& source, Clock& clock, const ReceiveTiming& timing, std::uint8_t* buffer,
                          std::size_t capacity, std::size_t& received);
