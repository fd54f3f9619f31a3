/*
 * Lists every USB device with the FTDI vendor id through libusb, reads each one's product and
 * serial text from sysfs, marks the ones libftdi1 can drive, and sorts them by bus path. The label
 * functions turn that list into messages: one naming all bridges, one naming only the ones the
 * program cannot drive.
 */
#include "link/ftdi_devices.h"

#include "link/usb_tty.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <fstream>

namespace {

constexpr std::uint16_t kFtdiVendor = 0x0403;
// The bridges libftdi1 finds with vendor and product 0: FT232R/FT245R and
// earlier, FT2232, FT4232H, FT232H, FT-X.
constexpr std::array<std::uint16_t, 5> kDrivableProducts{0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

// One attribute of a USB device in sysfs, without its line end.
Text SysfsAttribute(const std::string& busPath, const char* name)
{
    // A missing attribute file leaves the stream failed and the value empty, which reads as no
    // product or serial.
    std::ifstream in("/sys/bus/usb/devices/" + busPath + "/" + name);
    std::string value;
    std::getline(in, value);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' '))
        value.pop_back();
    return FromUtf8(value);
}

Text Hex4(std::uint16_t value)
{
    static const char16_t digits[] = u"0123456789abcdef";
    Text text;
    // Four lower-case digits with leading zeros: 0x403 becomes 0403.
    for (int shift = 12; shift >= 0; shift -= 4)
        text += digits[(value >> shift) & 0x0F];
    return text;
}

Text Joined(const std::vector<FtdiDevice>& devices, bool onlyUndrivable)
{
    Text text;
    for (const FtdiDevice& device : devices) {
        if (onlyUndrivable && device.drivable)
            continue;
        text += (text.empty() ? u"" : u"; ") + FtdiDeviceLabel(device);
    }
    return text;
}

} // namespace

std::string UsbBusPath(libusb_device* device)
{
    // Holds a port chain up to eight deep; a negative result (an error) is clamped to zero ports
    // below.
    std::array<std::uint8_t, 8> ports{};
    const int depth = libusb_get_port_numbers(device, ports.data(), static_cast<int>(ports.size()));
    return UsbDeviceName(libusb_get_bus_number(device),
                         std::span<const std::uint8_t>(ports.data(), static_cast<std::size_t>(std::max(depth, 0))));
}

std::vector<FtdiDevice> ListFtdiDevices(libusb_context* usb)
{
    std::vector<FtdiDevice> found;
    libusb_device** list = nullptr;
    // A negative count (an error) skips the loop; the list is then freed only if libusb set it.
    const ssize_t count = libusb_get_device_list(usb, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0 || descriptor.idVendor != kFtdiVendor)
            continue;
        FtdiDevice device;
        device.productId = descriptor.idProduct;
        device.busPath = UsbBusPath(list[i]);
        device.description = SysfsAttribute(device.busPath, "product");
        device.serial = SysfsAttribute(device.busPath, "serial");
        device.drivable = std::find(kDrivableProducts.begin(), kDrivableProducts.end(), descriptor.idProduct) !=
                          kDrivableProducts.end();
        found.push_back(std::move(device));
    }
    if (list)
        libusb_free_device_list(list, 1);
    // Compared as strings, so "1-10" sorts before "1-2".
    std::sort(found.begin(), found.end(),
              [](const FtdiDevice& a, const FtdiDevice& b) { return a.busPath < b.busPath; });
    return found;
}

Text FtdiDeviceLabel(const FtdiDevice& device)
{
    // Without a product text the label falls back to the ids, for example «0403:6001».
    Text label = u"«" + (device.description.empty() ? u"0403:" + Hex4(device.productId) : device.description) + u"» (";
    label += device.serial.empty() ? Text(u"без серийного номера") : u"серийный номер " + device.serial;
    label += u", USB " + FromUtf8(device.busPath) + u")";
    if (!device.drivable)
        label += u" — мост с кодом изделия " + Hex4(device.productId) + u", с которым программа не работает";
    return label;
}

Text SeveralBridgesDetail(const std::vector<FtdiDevice>& devices)
{
    // An empty list gives an empty text, so the caller adds nothing.
    if (devices.empty())
        return {};
    return u"Найдены мосты FTDI: " + Joined(devices, false) +
           u". Оставьте подключённым только мост КЦУ: отключите остальные и повторите запись.";
}

Text UndrivableBridgesNote(const std::vector<FtdiDevice>& devices)
{
    const Text undrivable = Joined(devices, true);
    // Empty when every listed bridge is drivable or none is listed.
    return undrivable.empty() ? Text() : u"На USB есть " + undrivable + u".";
}
