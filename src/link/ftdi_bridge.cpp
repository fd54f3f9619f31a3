#include "link/ftdi_bridge.h"

#include "link/ftdi_devices.h"
#include "link/port_holders.h"
#include "link/reply.h"
#include "link/udev_rule.h"
#include "link/usb_tty.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace {

// The chip sends what it holds after this many milliseconds; the default of
// 16 would hold every short reply back that long.
constexpr unsigned char kLatencyTimerMs = 1;
// Where the package installs the rule that gives the user the bridge.
constexpr const char* kUdevRulePath = "/usr/lib/udev/rules.d/70-mini-tarvel-ftdi.rules";
// libusb's bound on one bulk transfer; a write stuck longer has failed.
constexpr int kUsbTimeoutMs = 1000;

BridgeStatus StatusOf(int result)
{
    return result >= 0 ? BridgeStatus::ok : BridgeStatus::failed;
}

// libftdi1 reports only that libusb_open failed; the device node tells why.
bool MayNotOpen(libusb_device* device)
{
    char path[64];
    std::snprintf(path, sizeof path, "/dev/bus/usb/%03u/%03u", unsigned{libusb_get_bus_number(device)},
                  unsigned{libusb_get_device_address(device)});
    return access(path, R_OK | W_OK) != 0 && errno == EACCES;
}

class FtdiByteSource final : public ByteSource {
public:
    FtdiByteSource(ftdi_context* context, Clock& clock, Clock::Instant earliestReply)
        : context_(context), clock_(clock), earliestReply_(earliestReply)
    {
    }

    BridgeStatus readSome(std::uint8_t* buffer, std::size_t capacity, std::chrono::microseconds waitAtMost,
                          std::size_t& received) override
    {
        received = 0;
        const Clock::Instant deadline = clock_.now() + waitAtMost;
        for (;;) {
            // Returns with the chip's next packet: as soon as it holds data,
            // otherwise with its two status bytes alone (nothing for us) once
            // its latency timer has run out. It never waits for `capacity` bytes.
            const int n = ftdi_read_data(context_, buffer, static_cast<int>(capacity));
            if (n < 0)
                return BridgeStatus::failed;
            const Clock::Instant now = clock_.now();
            // Before the frame could have been answered: left over from the
            // exchange before it, never part of this reply.
            if (n > 0 && now < earliestReply_)
                continue;
            if (n > 0) {
                received = static_cast<std::size_t>(n);
                return BridgeStatus::ok;
            }
            if (now >= deadline)
                return BridgeStatus::ok;
        }
    }

private:
    ftdi_context* context_;
    Clock& clock_;
    Clock::Instant earliestReply_;
};

// A reply whose checksum holds is whole as soon as it is in: each read asks
// for no more than the shortest reply still lacks, and a byte that follows
// it is dealt with by purge() and read(). Bytes of a reply that does not yet
// hold are gathered until the line has been quiet for longer than the chip
// holds a byte (its latency timer) and a USB serial driver may.
ReceiveTiming FtdiReceiveTiming()
{
    ReceiveTiming timing;
    timing.completeReplyGap = std::chrono::microseconds(0);
    timing.interByteGap = std::chrono::milliseconds(20);
    return timing;
}

// When opening fails after libusb took the interface from the kernel's
// driver (a vendor request of the open fails), libftdi1 closes the device
// without giving it back: /dev/ttyUSB* would stay gone until the bridge is
// plugged in again.
void ReattachKernelDriver(libusb_device* device)
{
    libusb_device_handle* handle = nullptr;
    if (libusb_open(device, &handle) != 0)
        return;
    if (libusb_kernel_driver_active(handle, 0) == 0)
        libusb_attach_kernel_driver(handle, 0);
    libusb_close(handle);
}

// The bridge's kernel serial device, when the kernel's driver has one for it.
std::optional<std::string> KernelTty(libusb_device* device)
{
    return KernelTtyOfUsbDevice("/sys/bus/usb/devices", UsbBusPath(device));
}

} // namespace

FtdiBridge::FtdiBridge(Clock& clock) : clock_(clock), timing_(FtdiReceiveTiming()), context_(ftdi_new()) {}

FtdiBridge::~FtdiBridge()
{
    close();
    if (context_)
        ftdi_free(context_);
}

BridgeStatus FtdiBridge::countDevices(std::size_t& count)
{
    if (!context_)
        return BridgeStatus::failed;
    ftdi_device_list* list = nullptr;
    // Vendor 0 and product 0 stand for the default FTDI bridges.
    const int found = ftdi_usb_find_all(context_, &list, 0, 0);
    ftdi_list_free(&list);
    if (found < 0)
        return BridgeStatus::failed;
    count = static_cast<std::size_t>(found);
    return BridgeStatus::ok;
}

BridgeStatus FtdiBridge::open()
{
    close();
    openFailure_.clear();
    identity_ = {};
    clean_ = false;
    if (!context_)
        return BridgeStatus::failed;
    ftdi_device_list* list = nullptr;
    const int found = ftdi_usb_find_all(context_, &list, 0, 0);
    if (found <= 0 || list == nullptr) {
        openFailure_ = found < 0 ? libftdiError() : notFoundDetail();
        ftdi_list_free(&list);
        return BridgeStatus::failed;
    }
    libusb_device* device = list->dev;
    // Opening detaches the kernel's driver, even from under a program that
    // has the bridge open as /dev/ttyUSB*: leave such a bridge alone.
    if (const std::optional<std::string> tty = KernelTty(device)) {
        if (std::optional<Text> inUse = PortInUse(*tty)) {
            ftdi_list_free(&list);
            openFailure_ = u"Мост FTDI уже используется через драйвер ядра. " + *inUse;
            return BridgeStatus::busy;
        }
    }
    context_->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    const int opened = ftdi_usb_open_dev(context_, device);
    if (opened < 0) {
        const bool denied = MayNotOpen(device);
        openFailure_ = denied ? u"Нет прав доступа к USB устройству (" + libftdiError() + u"). " + FtdiAccessHint()
                              : libftdiError();
        ReattachKernelDriver(device);
        ftdi_list_free(&list);
        return denied ? BridgeStatus::permissionDenied : BridgeStatus::failed;
    }
    open_ = true;
    context_->usb_read_timeout = kUsbTimeoutMs;
    context_->usb_write_timeout = kUsbTimeoutMs;
    if (ftdi_set_latency_timer(context_, kLatencyTimerMs) < 0) {
        openFailure_ = libftdiError();
        ftdi_list_free(&list);
        // Closing gives the interface back to the kernel's driver.
        close();
        return BridgeStatus::failed;
    }
    identity_ = readIdentity(device);
    ftdi_list_free(&list);
    return BridgeStatus::ok;
}

BridgeIdentity FtdiBridge::readIdentity(libusb_device* device) const
{
    BridgeIdentity identity{u"ftdi", {}, {}, FromUtf8(UsbBusPath(device))};
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != 0)
        return identity;
    const auto read = [this](std::uint8_t index) {
        unsigned char value[128] = {};
        const int length =
            index == 0 ? 0 : libusb_get_string_descriptor_ascii(context_->usb_dev, index, value, sizeof value);
        return length > 0
                   ? FromUtf8(std::string(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length)))
                   : Text();
    };
    identity.description = read(descriptor.iProduct);
    identity.serial = read(descriptor.iSerialNumber);
    return identity;
}

Text FtdiBridge::libftdiError() const
{
    return u"libftdi: " + FromUtf8(ftdi_get_error_string(context_));
}

BridgeStatus FtdiBridge::setSpeed(unsigned baudRate)
{
    if (!open_ || baudRate == 0)
        return BridgeStatus::failed;
    speed_ = baudRate;
    return StatusOf(ftdi_set_baudrate(context_, static_cast<int>(baudRate)));
}

BridgeStatus FtdiBridge::setCharacterFormat(const CharacterFormat& format)
{
    if (!open_ || (format.dataBits != 7 && format.dataBits != 8) || format.stopBits < 1 || format.stopBits > 2)
        return BridgeStatus::failed;
    const ftdi_bits_type bits = format.dataBits == 8 ? BITS_8 : BITS_7;
    const ftdi_stopbits_type stop = format.stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1;
    const ftdi_parity_type parity = format.parity == Parity::odd ? ODD : format.parity == Parity::even ? EVEN : NONE;
    return StatusOf(ftdi_set_line_property(context_, bits, stop, parity));
}

BridgeStatus FtdiBridge::setFlowControlOff()
{
    return open_ ? StatusOf(ftdi_setflowctrl(context_, SIO_DISABLE_FLOW_CTRL)) : BridgeStatus::failed;
}

BridgeStatus FtdiBridge::purge()
{
    if (!open_)
        return BridgeStatus::failed;
    // Each purge is two USB control transfers, up to a millisecond each.
    if (std::exchange(clean_, false))
        return BridgeStatus::ok;
    return StatusOf(ftdi_tcioflush(context_));
}

BridgeStatus FtdiBridge::write(const std::uint8_t* bytes, std::size_t count, std::size_t& written)
{
    written = 0;
    if (!open_)
        return BridgeStatus::failed;
    clean_ = false;
    const Clock::Instant start = clock_.now();
    const int n = ftdi_write_data(context_, bytes, static_cast<int>(count));
    if (n < 0)
        return BridgeStatus::failed;
    // The chip puts the first byte on the line once it has it: the frame's
    // last byte leaves no sooner than this, and its reply follows it.
    earliestReply_ = start + std::chrono::duration_cast<Clock::Instant::duration>(CharacterTime(speed_) * n);
    written = static_cast<std::size_t>(n);
    return BridgeStatus::ok;
}

BridgeStatus FtdiBridge::setTimeouts(std::chrono::milliseconds read, std::chrono::milliseconds)
{
    timing_.firstByteTimeout = read;
    return open_ ? BridgeStatus::ok : BridgeStatus::failed;
}

BridgeStatus FtdiBridge::read(std::uint8_t* buffer, std::size_t capacity, std::size_t& received)
{
    received = 0;
    if (!open_)
        return BridgeStatus::failed;
    FtdiByteSource source(context_, clock_, earliestReply_);
    const BridgeStatus status = ReceiveReply(source, clock_, timing_, buffer, capacity, received);
    // Bytes past the reply that came with it are still in libftdi1's buffer.
    clean_ = status == BridgeStatus::ok && received >= kShortestReply && ReplyChecksumHolds(buffer, received) &&
             context_->readbuffer_remaining == 0;
    return status;
}

void FtdiBridge::close()
{
    if (open_)
        ftdi_usb_close(context_);
    open_ = false;
}

Text FtdiBridge::notFoundDetail() const
{
    Text detail = u"Не найден ни один мост FTDI на USB (производитель 0403). Проверьте кабель USB, питание КЦУ и "
                  u"правило udev " +
                  FromUtf8(kUdevRulePath) + u".";
    if (const Text note = context_ ? UndrivableBridgesNote(ListFtdiDevices(context_->usb_ctx)) : Text(); !note.empty())
        detail += u" " + note;
    return detail;
}

Text FtdiBridge::severalFoundDetail() const
{
    return context_ ? SeveralBridgesDetail(ListFtdiDevices(context_->usb_ctx)) : Text();
}
