// The USB-to-serial bridge that carries frames to the control block: the
// operations of the device link, each answering with a status. The transfer
// talks only to this interface; FtdiBridge, TtyBridge and
// SimulatedControlBlock are the ways to reach a control block.
#pragma once

#include "link/bridge_identity.h"

#include "text/text.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

enum class BridgeStatus {
    ok,
    failed,
    permissionDenied, // only from open(): the device exists but this user may not use it
    busy,             // only from open(): another program holds the device
};

enum class Parity { none, odd, even };

struct CharacterFormat {
    int dataBits = 8;
    int stopBits = 2;
    Parity parity = Parity::none;
};

// The serial line of the control block: 14400 baud, 8 data bits, 2 stop bits,
// no parity, no flow control.
constexpr unsigned kLinkBaudRate = 14400;
constexpr CharacterFormat kLinkCharacterFormat{8, 2, Parity::none};
// Start bit, 8 data bits, 2 stop bits.
constexpr unsigned kBitsPerCharacter = 11;
// The longest reply the transfer reads.
constexpr std::size_t kReplyCapacity = 8;

// Time one character takes on a line of the given speed.
constexpr std::chrono::nanoseconds CharacterTime(unsigned baudRate)
{
    return std::chrono::nanoseconds(1'000'000'000LL * kBitsPerCharacter / baudRate);
}

class Bridge {
public:
    virtual ~Bridge() = default;

    // How many bridges of this kind are connected.
    virtual BridgeStatus countDevices(std::size_t& count) = 0;
    // Opens the first bridge (index 0).
    virtual BridgeStatus open() = 0;
    virtual BridgeStatus setSpeed(unsigned baudRate) = 0;
    virtual BridgeStatus setCharacterFormat(const CharacterFormat& format) = 0;
    virtual BridgeStatus setFlowControlOff() = 0;
    // Empties the receive and the transmit buffers.
    virtual BridgeStatus purge() = 0;
    virtual BridgeStatus write(const std::uint8_t* bytes, std::size_t count, std::size_t& written) = 0;
    // The read timeout is the longest wait for the first byte of a reply; a
    // write timeout of 0 leaves the bridge's own bound on a stuck write.
    virtual BridgeStatus setTimeouts(std::chrono::milliseconds read, std::chrono::milliseconds write) = 0;
    // Reads one reply of at most `capacity` bytes: returns as soon as the reply
    // is complete, with what arrived (possibly nothing) when the read timeout
    // passes without a first byte. `failed` means the device is gone.
    virtual BridgeStatus read(std::uint8_t* buffer, std::size_t capacity, std::size_t& received) = 0;
    // Safe to call when not open, and more than once.
    virtual void close() = 0;

    // After countDevices() found none: what was looked for and what to check.
    virtual Text notFoundDetail() const = 0;
    // After open() failed: why, and what the user can do about it.
    virtual Text openFailureDetail() const = 0;
    // After countDevices() found more than one: which were found and which
    // to unplug; empty when the bridge cannot tell.
    virtual Text severalFoundDetail() const { return {}; }
    // After open(): the device the transfer talks to, for the transfer log,
    // the write's outcome and its record.
    virtual BridgeIdentity identity() const { return {u"other", {}, {}, {}}; }
};
