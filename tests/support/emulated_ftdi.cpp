/*
 * Emulates a USB serial bridge chip behind Linux usbfs for tests under umockdev: EmulatedUsbBus
 * owns a testbed and, for each bridge, attaches an ioctl handler at a device node and adds a
 * device record carrying its descriptors. Every ioctl reaches EmulatedFt232r::handle under its
 * mutex. Control URBs are answered at once from the vendor and standard requests; bulk OUT bytes
 * are timed onto a line toward the SimulatedControlBlock; a single pending bulk IN URB is
 * completed on reap with two status bytes and whatever replies have arrived. Time is the real
 * steady clock, and advance moves each byte whose character time has passed. Claims, kernel-driver
 * binding, a failing vendor request and vanishing at a chosen write are modelled, and the
 * accessors let tests read what reached the line and when.
 */
#include "support/emulated_ftdi.h"

#include "link/usb_tty.h"

#include <umockdev.h>

#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Each IN packet begins with two status bytes, so a full packet carries at most 62 data bytes.
constexpr std::size_t kPacketSize = 64;
constexpr std::size_t kStatusBytes = 2;
// The chip's modem status (bits 0-3 always 0001) and line status (transmitter empty).
constexpr std::uint8_t kModemStatus = 0x01;
constexpr std::uint8_t kLineStatus = 0x60;
constexpr std::uint8_t kBulkIn = 0x81;
// The baud rate is this clock divided by the divisor set by the baud-rate request.
constexpr double kBaudClock = 3'000'000.0;

// The chip's vendor requests.
constexpr std::uint8_t kReset = 0x00;
constexpr std::uint8_t kSetFlowControl = 0x02;
constexpr std::uint8_t kSetBaudRate = 0x03;
constexpr std::uint8_t kSetData = 0x04;
constexpr std::uint8_t kPollModemStatus = 0x05;
constexpr std::uint8_t kSetLatencyTimer = 0x09;
constexpr std::uint8_t kGetLatencyTimer = 0x0A;
constexpr std::uint8_t kReadEeprom = 0x90;
// SIO_RESET's values: reset, empty the FIFO toward the line, empty the FIFO toward the host.
constexpr std::uint16_t kResetChip = 0;
constexpr std::uint16_t kPurgeToLine = 1;
constexpr std::uint16_t kPurgeToHost = 2;

// Multi-byte fields go low byte first; the serial string index is 3 when a serial is given and 0,
// meaning no string, otherwise.
std::vector<std::uint8_t> DeviceDescriptor(const EmulatedUsbIdentity& id)
{
    return {18,
            0x01,
            0x00,
            0x02,
            0x00,
            0x00,
            0x00,
            8,
            0x03,
            0x04,
            static_cast<std::uint8_t>(id.productId & 0xFF),
            static_cast<std::uint8_t>(id.productId >> 8),
            static_cast<std::uint8_t>(id.release & 0xFF),
            static_cast<std::uint8_t>(id.release >> 8),
            1,
            2,
            static_cast<std::uint8_t>(id.serial.empty() ? 0 : 3),
            1};
}

// One configuration, bus powered, 90 mA; one vendor-specific interface with
// a bulk IN and a bulk OUT endpoint of 64 bytes.
std::vector<std::uint8_t> ConfigurationDescriptor()
{
    return {9,    0x02, 32, 0,    1,    1,    0,    0xA0, 45,   9, 0x04, 0, 0,    2,    0xFF, 0xFF,
            0xFF, 2,    7,  0x05, 0x81, 0x02, 0x40, 0x00, 0x00, 7, 0x05, 2, 0x02, 0x40, 0x00, 0};
}

// Length is 2 plus two bytes per character; each char is widened with a zero high byte, so the
// text must be ASCII to come out as correct UTF-16.
std::vector<std::uint8_t> StringDescriptor(const std::string& text)
{
    std::vector<std::uint8_t> descriptor{static_cast<std::uint8_t>(2 + 2 * text.size()), 0x03};
    for (char c : text) {
        descriptor.push_back(static_cast<std::uint8_t>(c));
        descriptor.push_back(0);
    }
    return descriptor;
}

// Lowercase, two digits per byte, with no separators.
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// The data behind a pointer in an ioctl argument; owned by the caller.
UMockdevIoctlData* Resolve(UMockdevIoctlData* data, std::size_t offset, std::size_t length)
{
    return umockdev_ioctl_data_resolve(data, offset, length, nullptr);
}

// Owns one reference to resolved ioctl data and drops it on scope exit; copying is deleted so it
// is never dropped twice.
struct DataRef {
    UMockdevIoctlData* data;
    explicit DataRef(UMockdevIoctlData* resolved) : data(resolved) {}
    ~DataRef()
    {
        if (data)
            g_object_unref(data);
    }
    DataRef(const DataRef&) = delete;
    DataRef& operator=(const DataRef&) = delete;
};

void Complete(UMockdevIoctlClient* client, long result, int error = 0)
{
    umockdev_ioctl_client_complete(client, result, error);
}

// GLib trampolines from the testbed's signals to the bridge passed as user data; returning true
// marks the ioctl as handled.
gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer bridge)
{
    return static_cast<EmulatedFt232r*>(bridge)->handle(client);
}

void OnClientVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer bridge)
{
    static_cast<EmulatedFt232r*>(bridge)->clientVanished(client);
}

} // namespace

// A submitted URB; it owns a reference to the resolved struct, and urb() and buffer() read the
// client's struct and buffer through it.
struct EmulatedFt232r::Urb {
    UMockdevIoctlData* data = nullptr; // the struct usbdevfs_urb, resolved
    Instant submitted;

    usbdevfs_urb& urb() { return *reinterpret_cast<usbdevfs_urb*>(data->data); }
    std::uint8_t* buffer() { return static_cast<std::uint8_t*>(urb().buffer); }
    ~Urb()
    {
        if (data)
            g_object_unref(data);
    }
};

// block may be null: bytes are then still recorded in uart_, but nothing ever answers.
EmulatedFt232r::EmulatedFt232r(SimulatedControlBlock* block, EmulatedUsbIdentity identity)
    : block_(block), identity_(std::move(identity))
{
}

EmulatedFt232r::~EmulatedFt232r()
{
    if (claimedBy_)
        g_object_unref(claimedBy_);
}

// The given occurrence of that request code, counting from 1, fails as a stalled transfer.
void EmulatedFt232r::failVendorRequest(std::uint8_t request, int occurrence)
{
    const std::lock_guard lock(mutex_);
    failingRequests_.emplace_back(request, occurrence);
}

// Bulk writes are counted from 0; the write with this index fails with ENODEV and marks the device
// gone.
void EmulatedFt232r::vanishAtWrite(std::size_t frameIndex)
{
    const std::lock_guard lock(mutex_);
    vanishAtWrite_ = frameIndex;
}

std::string EmulatedFt232r::busPath() const
{
    return UsbDeviceName(identity_.bus, identity_.ports);
}

std::string EmulatedFt232r::deviceNode() const
{
    char node[64];
    // The device number is 2 plus the last port, so bus 1 with ports {3} gives
    // /dev/bus/usb/001/005; ports must not be empty.
    std::snprintf(node, sizeof node, "/dev/bus/usb/%03d/%03d", identity_.bus, 2 + identity_.ports.back());
    return node;
}

std::vector<std::uint8_t> EmulatedFt232r::uartBytes() const
{
    const std::lock_guard lock(mutex_);
    return uart_;
}

EmulatedFt232r::Line EmulatedFt232r::line() const
{
    const std::lock_guard lock(mutex_);
    return line_;
}

bool EmulatedFt232r::kernelDriverBound() const
{
    const std::lock_guard lock(mutex_);
    return driverBound_;
}

bool EmulatedFt232r::claimed() const
{
    const std::lock_guard lock(mutex_);
    // A claim held by a client whose connection has closed no longer counts.
    return claimedBy_ && umockdev_ioctl_client_get_connected(claimedBy_);
}

bool EmulatedFt232r::gone() const
{
    const std::lock_guard lock(mutex_);
    return gone_;
}

std::size_t EmulatedFt232r::purgeRequests() const
{
    const std::lock_guard lock(mutex_);
    return purges_;
}

std::size_t EmulatedFt232r::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t EmulatedFt232r::busyTransfers() const
{
    const std::lock_guard lock(mutex_);
    return busyTransfers_;
}

std::vector<std::pair<EmulatedFt232r::Instant, EmulatedFt232r::Instant>> EmulatedFt232r::turnarounds() const
{
    const std::lock_guard lock(mutex_);
    return turnarounds_;
}

// Start bit, data bits, a parity bit unless 'N', and stop bits: 8N1 at 115200 baud is 10 bits,
// 86805 ns; it reads line_ without locking, so callers hold the mutex.
std::chrono::nanoseconds EmulatedFt232r::characterTime() const
{
    const int bits = 1 + line_.dataBits + (line_.parity == 'N' ? 0 : 1) + line_.stopBits;
    return std::chrono::nanoseconds(static_cast<long long>(1e9 * bits / line_.baudRate));
}

// Each byte whose leave time has passed is logged in uart_ and fed to the block; the replies
// follow one character time apart from the later of the byte's time and the end of earlier
// replies, so a 2-byte reply to a byte leaving at t on a free line arrives at t + c and t + 2c.
// Then replies whose time has passed move to received_, where IN packets take them.
void EmulatedFt232r::advance(Instant now)
{
    const std::chrono::nanoseconds character = characterTime();
    std::size_t onLine = 0;
    for (; onLine < toLine_.size() && toLine_[onLine].first <= now; ++onLine) {
        const auto [leftAt, byte] = toLine_[onLine];
        uart_.push_back(byte);
        // After the block vanishes, bytes still reach uart_ but get no reply, and the device is
        // marked gone below.
        if (!block_ || block_->vanished())
            continue;
        const std::vector<std::uint8_t> reply = block_->receive(&byte, 1);
        Instant at = std::max(inLineFree_, leftAt);
        for (std::uint8_t answered : reply) {
            at += character;
            fromLine_.emplace_back(at, answered);
        }
        inLineFree_ = at;
    }
    toLine_.erase(toLine_.begin(), toLine_.begin() + static_cast<std::ptrdiff_t>(onLine));
    if (block_ && block_->vanished())
        gone_ = true;
    std::size_t arrived = 0;
    for (; arrived < fromLine_.size() && fromLine_[arrived].first <= now; ++arrived)
        received_.push_back(fromLine_[arrived].second);
    fromLine_.erase(fromLine_.begin(), fromLine_.begin() + static_cast<std::ptrdiff_t>(arrived));
}

void EmulatedFt232r::purgeReceived()
{
    received_.clear();
}

// Takes the new reference before dropping the old, so claiming again by the same client keeps it
// alive.
void EmulatedFt232r::setClaim(UMockdevIoctlClient* client)
{
    if (client)
        g_object_ref(client);
    if (claimedBy_)
        g_object_unref(claimedBy_);
    claimedBy_ = client;
}

UMockdevIoctlClient* EmulatedFt232r::holder()
{
    // A file closed is released at once by the kernel; the testbed may hear
    // of the close only after the next file's first request.
    if (claimedBy_ && !umockdev_ioctl_client_get_connected(claimedBy_))
        setClaim(nullptr);
    return claimedBy_;
}

bool EmulatedFt232r::handle(UMockdevIoctlClient* client)
{
    const std::lock_guard lock(mutex_);
    ++requests_;
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    // Reaping stays possible after the device is gone, so outstanding URBs can still be collected;
    // every other request then fails with ENODEV.
    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY)
        return reap(client, argument);
    if (gone_) {
        Complete(client, -1, ENODEV);
        return true;
    }
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        const DataRef capabilities(Resolve(argument, 0, sizeof(std::uint32_t)));
        *reinterpret_cast<std::uint32_t*>(capabilities.data->data) =
            USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT |
            USBDEVFS_CAP_ZERO_PACKET;
        Complete(client, 0);
        return true;
    }
    case USBDEVFS_SUBMITURB: return submit(client, argument);
    case USBDEVFS_DISCARDURB: {
        const unsigned long address = *reinterpret_cast<unsigned long*>(argument->data);
        // Only the pending IN URB can be discarded, matched by its address in the client; it
        // completes as cancelled with no data and waits in done_ to be reaped.
        if (pendingIn_ && pendingIn_->data->client_addr == address) {
            pendingIn_->urb().status = -ENOENT;
            pendingIn_->urb().actual_length = 0;
            done_.push_back(std::move(pendingIn_));
            Complete(client, 0);
        } else {
            Complete(client, -1, EINVAL);
        }
        return true;
    }
    case USBDEVFS_CLAIMINTERFACE:
        // Claiming fails with EBUSY while the kernel driver is bound or another open client holds
        // the interface.
        if (driverBound_ || (holder() && holder() != client)) {
            Complete(client, -1, EBUSY);
        } else {
            setClaim(client);
            Complete(client, 0);
        }
        return true;
    case USBDEVFS_RELEASEINTERFACE:
        if (holder() == client)
            setClaim(nullptr);
        Complete(client, 0);
        return true;
    // Unbinds the kernel driver and claims in one step, unless another client holds the interface.
    case USBDEVFS_DISCONNECT_CLAIM: {
        const DataRef claim(Resolve(argument, 0, sizeof(usbdevfs_disconnect_claim)));
        if (holder() && holder() != client) {
            Complete(client, -1, EBUSY);
            return true;
        }
        driverBound_ = false;
        setClaim(client);
        Complete(client, 0);
        return true;
    }
    case USBDEVFS_IOCTL: {
        const DataRef command(Resolve(argument, 0, sizeof(usbdevfs_ioctl)));
        const int code = reinterpret_cast<usbdevfs_ioctl*>(command.data->data)->ioctl_code;
        // Unbinding fails with ENODATA when no driver is bound; rebinding fails with EBUSY while
        // the interface is claimed.
        if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
            if (!driverBound_) {
                Complete(client, -1, ENODATA);
                return true;
            }
            driverBound_ = false;
        } else if (code == static_cast<int>(USBDEVFS_CONNECT)) {
            if (holder()) {
                Complete(client, -1, EBUSY);
                return true;
            }
            driverBound_ = true;
        } else {
            Complete(client, -1, ENOTTY);
            return true;
        }
        Complete(client, 0);
        return true;
    }
    case USBDEVFS_GETDRIVER: {
        const DataRef query(Resolve(argument, 0, sizeof(usbdevfs_getdriver)));
        auto* driver = reinterpret_cast<usbdevfs_getdriver*>(query.data->data);
        // The kernel serial driver's name while bound, usbfs while claimed, and ENODATA when
        // neither holds the interface.
        const char* name = driverBound_ ? "ftdi_sio" : holder() ? "usbfs" : nullptr;
        if (!name) {
            Complete(client, -1, ENODATA);
            return true;
        }
        std::snprintf(driver->driver, sizeof driver->driver, "%s", name);
        Complete(client, 0);
        return true;
    }
    // Accepted and completed without changing any state.
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_RESET:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP: Complete(client, 0); return true;
    default: Complete(client, -1, ENOTTY); return true;
    }
}

void EmulatedFt232r::clientVanished(UMockdevIoctlClient* client)
{
    const std::lock_guard lock(mutex_);
    // The kernel releases what a closed file held; it does not give the
    // interface back to its driver.
    if (claimedBy_ == client)
        setClaim(nullptr);
    pendingIn_.reset();
    done_.clear();
}

bool EmulatedFt232r::submit(UMockdevIoctlClient* client, void* argument)
{
    auto* data = static_cast<UMockdevIoctlData*>(argument);
    auto urb = std::make_unique<Urb>();
    urb->data = Resolve(data, 0, sizeof(usbdevfs_urb));
    const int length = urb->urb().buffer_length;
    {
        const DataRef buffer(Resolve(urb->data, offsetof(usbdevfs_urb, buffer), static_cast<std::size_t>(length)));
    }
    const Instant now = Clock::now();
    urb->submitted = now;
    // Brings the line up to the submit time first, so replies due by now are in received_.
    advance(now);
    usbdevfs_urb& request = urb->urb();
    if (request.type == USBDEVFS_URB_TYPE_CONTROL) {
        // A control URB's buffer is the 8-byte setup followed by room for data; control may
        // shorten answered, and a refusal completes the URB as a stall with no data.
        int answered = length - 8;
        const bool ok = control(urb->buffer(), urb->buffer() + 8, answered);
        request.status = ok ? 0 : -EPIPE;
        request.actual_length = ok ? answered : 0;
        ++busyTransfers_;
        done_.push_back(std::move(urb));
    } else if (request.type == USBDEVFS_URB_TYPE_BULK && request.endpoint == kBulkIn) {
        // Only one IN URB may wait at a time; a second is refused with EBUSY.
        if (pendingIn_) {
            Complete(client, -1, EBUSY);
            return true;
        }
        pendingIn_ = std::move(urb);
    } else if (request.type == USBDEVFS_URB_TYPE_BULK) {
        // Checked before counting, so index 0 makes the first write vanish.
        if (vanishAtWrite_ && *vanishAtWrite_ == bulkWrites_) {
            gone_ = true;
            Complete(client, -1, ENODEV);
            return true;
        }
        ++bulkWrites_;
        ++busyTransfers_;
        // A write after a delivered reply records the pair (reply delivered, next write) as one
        // turnaround.
        if (awaitingFrame_) {
            turnarounds_.emplace_back(replyDelivered_, now);
            awaitingFrame_ = false;
        }
        // Bytes leave back to back after the later of now and the end of the previous write: 3
        // bytes at 8N1, 115200 baud, on an idle line leave at now + c, now + 2c and now + 3c.
        Instant leaves = std::max(outLineFree_, now);
        for (int i = 0; i < length; ++i) {
            leaves += characterTime();
            toLine_.emplace_back(leaves, urb->buffer()[i]);
        }
        outLineFree_ = leaves;
        request.status = 0;
        request.actual_length = length;
        done_.push_back(std::move(urb));
    } else {
        Complete(client, -1, EINVAL);
        return true;
    }
    Complete(client, 0);
    return true;
}

bool EmulatedFt232r::reap(UMockdevIoctlClient* client, void* argument)
{
    const Instant now = Clock::now();
    if (!gone_)
        advance(now);
    std::unique_ptr<Urb> finished;
    // Finished URBs are handed out in submission order, before the pending IN URB is considered.
    if (!done_.empty()) {
        finished = std::move(done_.front());
        done_.erase(done_.begin());
    } else if (pendingIn_ && gone_) {
        finished = std::move(pendingIn_);
        finished->urb().status = -ESHUTDOWN;
        finished->urb().actual_length = 0;
    } else if (pendingIn_) {
        // The IN packet is due at the later of its submission and the latency timer since the last
        // packet, or earlier when a full packet has arrived: with 16 ms latency, a packet last
        // sent at t and 3 bytes waiting, the URB completes at t + 16 ms.
        const Instant due = std::max(pendingIn_->submitted, lastPacket_ + std::chrono::milliseconds(line_.latencyMs));
        const std::size_t room = std::min<std::size_t>(kPacketSize, pendingIn_->urb().buffer_length) - kStatusBytes;
        if (received_.size() >= room || now >= due) {
            finished = std::move(pendingIn_);
            std::size_t count = std::min(received_.size(), oneByteAPacket_ ? std::size_t{1} : room);
            std::uint8_t* packet = finished->buffer();
            packet[0] = kModemStatus;
            packet[1] = kLineStatus;
            std::copy(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(count), packet + kStatusBytes);
            received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(count));
            finished->urb().status = 0;
            finished->urb().actual_length = static_cast<int>(kStatusBytes + count);
            lastPacket_ = now;
            // A status-only packet neither counts as busy nor starts timing a turnaround.
            if (count > 0) {
                ++busyTransfers_;
                replyDelivered_ = now;
                awaitingFrame_ = true;
            }
        }
    }
    if (!finished) {
        // Nothing to hand back: EAGAIN while the device is there, ENODEV once gone.
        Complete(client, -1, gone_ ? ENODEV : EAGAIN);
        return true;
    }
    auto* data = static_cast<UMockdevIoctlData*>(argument);
    const DataRef pointer(Resolve(data, 0, sizeof(void*)));
    // The finished URB's address is written back through the reap argument so the client sees
    // which URB completed.
    umockdev_ioctl_data_set_ptr(pointer.data, 0, finished->data);
    Complete(client, 0);
    return true;
}

bool EmulatedFt232r::control(const std::uint8_t* setup, std::uint8_t* data, int& length)
{
    const std::uint8_t type = setup[0];
    const std::uint8_t request = setup[1];
    const auto value = static_cast<std::uint16_t>(setup[2] | setup[3] << 8);
    const auto index = static_cast<std::uint16_t>(setup[4] | setup[5] << 8);
    // Setup fields are little-endian, and the answer may not exceed the requested length in bytes
    // 6 and 7.
    length = std::min<int>(length, setup[6] | setup[7] << 8);
    // Bits 5 and 6 of the request type select the kind: vendor and standard requests are served,
    // any other kind stalls.
    if ((type & 0x60) == 0x40)
        return vendorRequest(request, value, index, data, length);
    if ((type & 0x60) == 0x00)
        return standardRequest(request, value, data, length);
    return false;
}

bool EmulatedFt232r::vendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index, std::uint8_t* data,
                                   int& length)
{
    // Counts occurrences per request code from 1, matching the numbering of failVendorRequest.
    const int seen = ++vendorRequestsSeen_[request];
    if (std::find(failingRequests_.begin(), failingRequests_.end(), std::pair{request, seen}) != failingRequests_.end())
        return false;
    switch (request) {
    case kReset:
        // A chip reset or a purge toward the line drops bytes not yet sent, and the line is free
        // at once for the next write.
        if (value == kResetChip || value == kPurgeToLine) {
            // Bytes not yet on the line are dropped.
            const Instant now = Clock::now();
            std::erase_if(toLine_, [now](const auto& byte) { return byte.first > now; });
            outLineFree_ = std::min(outLineFree_, now);
        }
        if (value == kResetChip || value == kPurgeToHost)
            purgeReceived();
        // Counts purge requests only, not chip resets; values above kPurgeToHost are refused.
        purges_ += value != kResetChip;
        length = 0;
        return value <= kPurgeToHost;
    case kSetBaudRate: {
        static constexpr int kEighths[8] = {0, 4, 2, 1, 3, 5, 6, 7};
        // The low 14 bits give the whole divisor; two value bits and index bit 0 pick the eighths
        // through kEighths; whole parts 0 and 1 with no fraction stand for divisors 1 and 1.5,
        // that is 3,000,000 and 2,000,000 baud.
        const int whole = value & 0x3FFF;
        const int eighths = kEighths[((value >> 14) & 3) | ((index & 1) << 2)];
        double divisor = whole + eighths / 8.0;
        if (whole == 0 && eighths == 0)
            divisor = 1;
        else if (whole == 1 && eighths == 0)
            divisor = 1.5;
        line_.divisor = divisor;
        line_.baudRate = kBaudClock / divisor;
        length = 0;
        return true;
    }
    case kSetData: {
        static constexpr char kParities[] = "NOEMS";
        // Bits 8–10 index "NOEMS" for parity and bits 11–13 give stop bits, where code 1 is
        // treated as one stop bit and code 2 as two.
        const int parity = (value >> 8) & 7;
        const int stop = (value >> 11) & 7;
        if (parity > 4 || stop > 2)
            return false;
        line_.dataBits = value & 0xFF;
        line_.parity = kParities[parity];
        line_.stopBits = stop == 2 ? 2 : 1;
        length = 0;
        return true;
    }
    case kSetFlowControl:
        // Flow control counts as off when the index's high byte is zero.
        line_.flowControlOff = (index >> 8) == 0;
        length = 0;
        return true;
    case kSetLatencyTimer:
        // A zero latency is refused and leaves the timer unchanged.
        if ((value & 0xFF) == 0)
            return false;
        line_.latencyMs = value & 0xFF;
        length = 0;
        return true;
    case kGetLatencyTimer:
        length = std::min(length, 1);
        if (length > 0)
            data[0] = static_cast<std::uint8_t>(line_.latencyMs);
        return true;
    case kPollModemStatus:
        length = std::min(length, 2);
        if (length > 0)
            data[0] = kModemStatus;
        if (length > 1)
            data[1] = kLineStatus;
        return true;
    // Every byte read reads as 0xFF.
    case kReadEeprom: std::fill(data, data + length, std::uint8_t{0xFF}); return true;
    // Accepted with no data and no effect on the emulation.
    case 0x01: // modem control
    case 0x06: // event character
    case 0x07: // error character
    case 0x0B: // bit mode
        length = 0;
        return true;
    default: return false;
    }
}

bool EmulatedFt232r::standardRequest(std::uint8_t request, std::uint16_t value, std::uint8_t* data, int& length) const
{
    constexpr std::uint8_t kGetStatus = 0x00;
    constexpr std::uint8_t kGetDescriptor = 0x06;
    constexpr std::uint8_t kGetConfiguration = 0x08;
    std::vector<std::uint8_t> answer;
    if (request == kGetStatus) {
        answer = {0, 0};
    } else if (request == kGetConfiguration) {
        answer = {1};
    } else if (request == kGetDescriptor) {
        const int kind = value >> 8;
        const int which = value & 0xFF;
        if (kind == 1)
            answer = DeviceDescriptor(identity_);
        else if (kind == 2)
            answer = ConfigurationDescriptor();
        else if (kind == 3 && which == 0)
            answer = {4, 0x03, 0x09, 0x04};
        else if (kind == 3 && which == 1)
            answer = StringDescriptor(identity_.manufacturer);
        else if (kind == 3 && which == 2)
            answer = StringDescriptor(identity_.product);
        else if (kind == 3 && which == 3 && !identity_.serial.empty())
            answer = StringDescriptor(identity_.serial);
        else
            return false;
    } else {
        return false;
    }
    // Answers are cut to the requested length; string index 0 answers the fixed language list.
    length = std::min(length, static_cast<int>(answer.size()));
    std::copy(answer.begin(), answer.begin() + length, data);
    return true;
}

EmulatedUsbBus::EmulatedUsbBus() : testbed_(umockdev_testbed_new())
{
    // Without the wrapper's preload the testbed cannot intercept device access, so construction
    // fails.
    if (!available())
        throw std::runtime_error("the emulated USB bus needs umockdev-wrapper");
}

EmulatedUsbBus::~EmulatedUsbBus()
{
    g_object_unref(testbed_);
    for (UMockdevIoctlBase* handler : handlers_)
        g_object_unref(handler);
}

bool EmulatedUsbBus::available()
{
    // umockdev_in_mock_environment() does not see umockdev-wrapper's preload.
    const char* preload = std::getenv("LD_PRELOAD");
    // Checks LD_PRELOAD for the umockdev preload library directly.
    return preload && std::strstr(preload, "libumockdev-preload") != nullptr;
}

EmulatedFt232r& EmulatedUsbBus::addBridge(SimulatedControlBlock* block, EmulatedUsbIdentity identity)
{
    // Each bridge lives in its own heap object, so the address given to the signal handlers stays
    // valid as the list grows.
    bridges_.push_back(std::make_unique<EmulatedFt232r>(block, std::move(identity)));
    EmulatedFt232r& bridge = *bridges_.back();
    const EmulatedUsbIdentity& id = bridge.identity();

    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    handlers_.push_back(handler);
    g_signal_connect_after(handler, "handle-ioctl", G_CALLBACK(OnIoctl), &bridge);
    g_signal_connect_after(handler, "client-vanished", G_CALLBACK(OnClientVanished), &bridge);
    const std::string node = bridge.deviceNode();
    GError* error = nullptr;
    // The handler first, so that the device can be opened as soon as it is seen.
    if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), handler, &error)) {
        const std::string why = error ? error->message : "unknown";
        g_clear_error(&error);
        throw std::runtime_error("cannot attach the emulated chip to " + node + ": " + why);
    }
    char ids[64];
    // Attribute lines carry an escaped newline at the end of each value, as sysfs attribute files
    // do.
    std::snprintf(ids, sizeof ids, "A: idVendor=0403\\n\nA: idProduct=%04x\\n\nA: bcdDevice=%04x\\n\n", id.productId,
                  id.release);
    const std::vector<std::uint8_t> descriptors = [&] {
        std::vector<std::uint8_t> all = DeviceDescriptor(id);
        const std::vector<std::uint8_t> configuration = ConfigurationDescriptor();
        all.insert(all.end(), configuration.begin(), configuration.end());
        return all;
    }();
    // The device number is read back from the node's last three digits.
    const std::string devnum = node.substr(node.size() - 3);
    char bus[8];
    std::snprintf(bus, sizeof bus, "%03d", id.bus);
    // P gives the sysfs path, N the node without "/dev/", E the udev properties, A the attributes,
    // and H the descriptors as hex.
    std::string text =
        "P: /devices/pci0000:00/0000:00:14.0/usb" + std::to_string(id.bus) + "/" + bridge.busPath() +
        "\nN: " + node.substr(5) + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: BUSNUM=" + bus +
        "\nE: DEVNUM=" + devnum + "\nE: DEVNAME=" + node + "\nA: busnum=" + std::to_string(id.bus) +
        "\\n\nA: devnum=" + std::to_string(std::stoi(devnum)) + "\\n\nA: speed=12\\n\nA: bConfigurationValue=1\\n\n" +
        ids + "A: manufacturer=" + id.manufacturer + "\\n\nA: product=" + id.product + "\\n\n" +
        (id.serial.empty() ? "" : "A: serial=" + id.serial + "\\n\n") + "H: descriptors=" + Hex(descriptors) + "\n";
    if (!umockdev_testbed_add_from_string(testbed_, text.c_str(), &error)) {
        const std::string why = error ? error->message : "unknown";
        g_clear_error(&error);
        throw std::runtime_error("cannot add the emulated bridge: " + why);
    }
    return bridge;
}

// Returns at once when already under the wrapper; otherwise re-executes the same command line
// under umockdev-wrapper and, if that exec fails, reports it and exits with 127.
void RerunUnderUmockdev(int argc, char** argv)
{
    if (EmulatedUsbBus::available())
        return;
    // AddressSanitizer, when built in, is then no longer the first library loaded.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The preload now comes before the sanitizer library, so its link-order check is turned off,
    // appended to any options already set.
    const std::string options = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    std::vector<char*> arguments{const_cast<char*>("umockdev-wrapper")};
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    std::perror("umockdev-wrapper");
    std::exit(127);
}
