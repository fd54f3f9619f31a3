#include "link/ftdi_bridge.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// The chip sends what it holds after this many milliseconds of quiet; the
// default of 16 would hold every short reply back that long.
constexpr unsigned char kLatencyTimerMs = 2;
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

// USB packets arrive at most every latency period, so the quiet spells that
// end a reply are longer than on a plain UART.
ReceiveTiming FtdiReceiveTiming()
{
    ReceiveTiming timing;
    timing.completeReplyGap = std::chrono::milliseconds(kLatencyTimerMs + 2);
    timing.interByteGap = std::chrono::milliseconds(20);
    return timing;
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
    if (!context_)
        return BridgeStatus::failed;
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(context_, &list, 0, 0) <= 0 || list == nullptr) {
        ftdi_list_free(&list);
        return BridgeStatus::failed;
    }
    context_->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    const int opened = ftdi_usb_open_dev(context_, list->dev);
    const bool denied = opened < 0 && MayNotOpen(list->dev);
    ftdi_list_free(&list);
    if (opened < 0)
        return denied ? BridgeStatus::permissionDenied : BridgeStatus::failed;
    open_ = true;
    context_->usb_read_timeout = kUsbTimeoutMs;
    context_->usb_write_timeout = kUsbTimeoutMs;
    if (ftdi_set_latency_timer(context_, kLatencyTimerMs) < 0) {
        close();
        return BridgeStatus::failed;
    }
    return BridgeStatus::ok;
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

Text FtdiBridge::accessHint() const
{
    return u"Нет прав доступа к USB устройству. Установите правило udev: "
           u"sudo cp packaging/99-mini-tarvel-ftdi.rules /etc/udev/rules.d/ && "
           u"sudo udevadm control --reload-rules && sudo udevadm trigger, "
           u"затем отключите и снова подключите КЦУ.";
}
