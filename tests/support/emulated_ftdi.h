// FTDI USB-to-serial bridges emulated at the USB level, for tests of the
// libftdi1 bridge: a umockdev testbed holds one USB device per bridge (its
// sysfs entry with the device and configuration descriptors, and a
// /dev/bus/usb node whose usbdevfs requests are answered here), so that
// libusb, and libftdi1 over it, talk to what looks like real hardware.
//
// An FT232R behaves as the chip does: two modem-status bytes head every
// 64-byte IN packet; with nothing to send it answers with those two bytes
// alone once its latency timer has run out; purge requests empty its buffers;
// bytes take their wire time at the baud rate set (11 bits a character at
// 8N2). Behind its UART sits a SimulatedControlBlock.
//
// The process must run under umockdev-wrapper. The block must not be touched
// while libusb has the bridge open; the chip is read after the bridge closed.
#pragma once

#include "link/simulated_control_block.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct _UMockdevTestbed;
struct _UMockdevIoctlBase;
struct _UMockdevIoctlClient;

// What the bridge tells the host about itself.
struct EmulatedUsbIdentity {
    std::uint16_t productId = 0x6001;
    std::uint16_t release = 0x0600; // bcdDevice: 0x0600 is an FT232R
    std::string manufacturer = "FTDI";
    std::string product = "FT232R USB UART";
    std::string serial = "A10KXYZ9";
    int bus = 1;
    std::vector<std::uint8_t> ports{2};
};

class EmulatedFt232r {
public:
    using Instant = std::chrono::steady_clock::time_point;

    // The line as the host set it up.
    struct Line {
        double baudRate = 9600;
        double divisor = 312.5; // of the 3 MHz baud clock
        int dataBits = 8;
        int stopBits = 1;
        char parity = 'N';
        bool flowControlOff = true;
        unsigned latencyMs = 16;
    };

    EmulatedFt232r(SimulatedControlBlock* block, EmulatedUsbIdentity identity);
    ~EmulatedFt232r();
    EmulatedFt232r(const EmulatedFt232r&) = delete;
    EmulatedFt232r& operator=(const EmulatedFt232r&) = delete;

    // The n-th (from 1) vendor request with this request code stalls.
    void failVendorRequest(std::uint8_t request, int occurrence = 1);
    // The device is unplugged as the host starts the bulk write that carries
    // frame `frameIndex` (counted from 0): that write and every later request
    // fail with ENODEV.
    void vanishAtWrite(std::size_t frameIndex);
    // At most one byte of data in each IN packet.
    void sendOneByteAPacket() { oneByteAPacket_ = true; }

    const EmulatedUsbIdentity& identity() const { return identity_; }
    std::string busPath() const;
    std::string deviceNode() const;

    // Everything that went out on the UART, in order.
    std::vector<std::uint8_t> uartBytes() const;
    Line line() const;
    // Whether the kernel's serial driver holds the interface now, and
    // whether a program has claimed it through usbdevfs.
    bool kernelDriverBound() const;
    bool claimed() const;
    bool gone() const;
    std::size_t purgeRequests() const;
    // Every usbdevfs request the host made.
    std::size_t requests() const;
    // The USB transfers that did something: control transfers, bulk writes
    // and bulk reads that brought data (not the chip's status-only packets).
    std::size_t busyTransfers() const;
    // The reply's last byte reached the host (first) and the next frame's
    // first byte reached the chip (second), frame by frame.
    std::vector<std::pair<Instant, Instant>> turnarounds() const;

    // Called from the testbed's thread.
    bool handle(_UMockdevIoctlClient* client);
    void clientVanished(_UMockdevIoctlClient* client);

private:
    struct Urb;
    bool submit(_UMockdevIoctlClient* client, void* argument);
    bool reap(_UMockdevIoctlClient* client, void* argument);
    // Answers a control request; false stalls it.
    bool control(const std::uint8_t* setup, std::uint8_t* data, int& length);
    bool vendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index, std::uint8_t* data, int& length);
    bool standardRequest(std::uint8_t request, std::uint16_t value, std::uint8_t* data, int& length) const;
    // Moves bytes along the wires up to `now`.
    void advance(Instant now);
    std::chrono::nanoseconds characterTime() const;
    void purgeReceived();
    void setClaim(_UMockdevIoctlClient* client);
    // The client that has the interface claimed, if it is still open.
    _UMockdevIoctlClient* holder();

    SimulatedControlBlock* block_;
    EmulatedUsbIdentity identity_;
    mutable std::mutex mutex_;

    std::vector<std::pair<std::uint8_t, int>> failingRequests_;
    std::vector<int> vendorRequestsSeen_ = std::vector<int>(256, 0);
    std::optional<std::size_t> vanishAtWrite_;
    bool oneByteAPacket_ = false;
    bool gone_ = false;

    Line line_;
    bool driverBound_ = true;
    _UMockdevIoctlClient* claimedBy_ = nullptr;
    std::size_t purges_ = 0;
    std::size_t requests_ = 0;
    std::size_t bulkWrites_ = 0;
    std::size_t busyTransfers_ = 0;

    // Host to line: each byte with the time its last stop bit leaves the chip.
    std::vector<std::pair<Instant, std::uint8_t>> toLine_;
    Instant outLineFree_{};
    // Line to host: reply bytes with the time they are in the chip.
    std::vector<std::pair<Instant, std::uint8_t>> fromLine_;
    Instant inLineFree_{};
    std::vector<std::uint8_t> received_; // in the chip, waiting for the host
    Instant lastPacket_{};
    std::vector<std::uint8_t> uart_;

    std::vector<std::unique_ptr<Urb>> done_;
    std::unique_ptr<Urb> pendingIn_;

    Instant replyDelivered_{};
    bool awaitingFrame_ = false;
    std::vector<std::pair<Instant, Instant>> turnarounds_;
};

// A umockdev testbed with FTDI bridges on its USB buses.
class EmulatedUsbBus {
public:
    EmulatedUsbBus();
    ~EmulatedUsbBus();
    EmulatedUsbBus(const EmulatedUsbBus&) = delete;
    EmulatedUsbBus& operator=(const EmulatedUsbBus&) = delete;

    // An FT232R with `block` behind its UART (none: nothing answers).
    EmulatedFt232r& addBridge(SimulatedControlBlock* block, EmulatedUsbIdentity identity = {});

    // True when the process runs under umockdev-wrapper.
    static bool available();

private:
    _UMockdevTestbed* testbed_;
    std::vector<std::unique_ptr<EmulatedFt232r>> bridges_;
    std::vector<_UMockdevIoctlBase*> handlers_;
};

// Runs the program again under umockdev-wrapper when it was started without
// it (by hand); returns when it already runs under it.
void RerunUnderUmockdev(int argc, char** argv);
