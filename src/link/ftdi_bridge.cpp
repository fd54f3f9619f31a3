#include "link/ftdi_bridge.h"

#include "link/port_holders.h"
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

namespace {

// The chip sends what it holds after this many milliseconds; the default of
// 16 would hold every short reply back that long.
constexpr unsigned char kLatencyTimerMs = 1;
// Where the package installs the rule that gives the user the bridge.
constexpr const char* kUdevRulePath = "/usr/lib/udev/rules.d/70-mini-tarvel-ftdi.rules";
// libusb's bound on one bulk transfer; a write stuck longer has failed.
constexpr int kUsbTimeoutMs = 1000;
// Between two empty polls of the chip's buffer.
constexpr std::chrono::microseconds kPollPause{500};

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
    FtdiByteSource(ftdi_context* context, Clock& clock) : context_(context), clock_(clock) {}

    BridgeStatus readSome(std::uint8_t* buffer, std::size_t capacity, std::chrono::microseconds waitAtMost,
                          std::size_t& received) override
    {
        received = 0;
        const Clock::Instant deadline = clock_.now() + waitAtMost;
        for (;;) {
            // Returns what the chip has sent so far, often nothing; it does not
            // wait for `capacity` bytes.
            const int n = ftdi_read_data(context_, buffer, static_cast<int>(capacity));
            if (n < 0)
                return BridgeStatus::failed;
            if (n > 0) {
                received = static_cast<std::size_t>(n);
                return BridgeStatus::ok;
            }
            const Clock::Instant now = clock_.now();
            if (now >= deadline)
                return BridgeStatus::ok;
            clock_.sleepUntil(std::min(now + kPollPause, deadline));
        }
    }

private:
    ftdi_context* context_;
    Clock& clock_;
};

// A byte that follows on the line reaches the chip a character time later,
// the chip sends it on within its latency period and the next poll finds it:
// quiet for that long ends a reply whose checksum holds.
ReceiveTiming FtdiReceiveTiming()
{
    ReceiveTiming timing;
    timing.completeReplyGap = std::chrono::milliseconds(kLatencyTimerMs) +
                              std::chrono::duration_cast<std::chrono::microseconds>(CharacterTime(kLinkBaudRate)) +
                              kPollPause;
    timing.interByteGap = std::chrono::milliseconds(20);
    return timing;
}

// The bridge's kernel serial device, when the kernel's driver has one for it.
std::optional<std::string> KernelTty(libusb_device* device)
{
    std::array<std::uint8_t, 8> ports{};
    const int depth = libusb_get_port_numbers(device, ports.data(), static_cast<int>(ports.size()));
    if (depth <= 0)
        return std::nullopt;
    return KernelTtyOfUsbDevice(
        "/sys/bus/usb/devices",
        UsbDeviceName(libusb_get_bus_number(device),
                      std::span<const std::uint8_t>(ports.data(), static_cast<std::size_t>(depth))));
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
    if (!context_)
        return BridgeStatus::failed;
    ftdi_device_list* list = nullptr;
    const int found = ftdi_usb_find_all(context_, &list, 0, 0);
    if (found <= 0 || list == nullptr) {
        openFailure_ = found < 0 ? libftdiError() : notFoundDetail();
        ftdi_list_free(&list);
        return BridgeStatus::failed;
    }
    // Opening detaches the kernel's driver, even from under a program that
    // has the bridge open as /dev/ttyUSB*: leave such a bridge alone.
    if (const std::optional<std::string> tty = KernelTty(list->dev)) {
        if (std::optional<Text> inUse = PortInUse(*tty)) {
            ftdi_list_free(&list);
            openFailure_ = u"Мост FTDI уже используется через драйвер ядра. " + *inUse;
            return BridgeStatus::busy;
        }
    }
    context_->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    const int opened = ftdi_usb_open_dev(context_, list->dev);
    const bool denied = opened < 0 && MayNotOpen(list->dev);
    ftdi_list_free(&list);
    if (opened < 0) {
        openFailure_ = denied ? u"Нет прав доступа к USB устройству (" + libftdiError() + u"). " + FtdiAccessHint()
                              : libftdiError();
        return denied ? BridgeStatus::permissionDenied : BridgeStatus::failed;
    }
    open_ = true;
    context_->usb_read_timeout = kUsbTimeoutMs;
    context_->usb_write_timeout = kUsbTimeoutMs;
    if (ftdi_set_latency_timer(context_, kLatencyTimerMs) < 0) {
        openFailure_ = libftdiError();
        close();
        return BridgeStatus::failed;
    }
    return BridgeStatus::ok;
}

Text FtdiBridge::libftdiError() const
{
    return u"libftdi: " + FromUtf8(ftdi_get_error_string(context_));
}

BridgeStatus FtdiBridge::setSpeed(unsigned baudRate)
{
    return open_ ? StatusOf(ftdi_set_baudrate(context_, static_cast<int>(baudRate))) : BridgeStatus::failed;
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
    return open_ ? StatusOf(ftdi_tcioflush(context_)) : BridgeStatus::failed;
}

BridgeStatus FtdiBridge::write(const std::uint8_t* bytes, std::size_t count, std::size_t& written)
{
    written = 0;
    if (!open_)
        return BridgeStatus::failed;
    const int n = ftdi_write_data(context_, bytes, static_cast<int>(count));
    if (n < 0)
        return BridgeStatus::failed;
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
    FtdiByteSource source(context_, clock_);
    return ReceiveReply(source, clock_, timing_, buffer, capacity, received);
}

void FtdiBridge::close()
{
    if (open_)
        ftdi_usb_close(context_);
    open_ = false;
}

Text FtdiBridge::notFoundDetail() const
{
    return u"Не найден ни один мост FTDI на USB (производитель 0403). Проверьте кабель USB, питание КЦУ и правило "
           u"udev " +
           FromUtf8(kUdevRulePath) + u".";
}
