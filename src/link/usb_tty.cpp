/*
 * Builds the kernel's name of a USB device and searches sysfs for the ttyUSB node that a driver
 * made on its interface 0.
 */
#include "link/usb_tty.h"

namespace fs = std::filesystem;

std::string UsbDeviceName(int bus, std::span<const std::uint8_t> ports)
{
    // Bus 1 with ports {2, 4} gives "1-2.4"; with no ports the name is just "1".
    std::string name = std::to_string(bus);
    for (std::size_t i = 0; i < ports.size(); ++i)
        name += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
    return name;
}

std::optional<std::string> KernelTtyOfUsbDevice(const fs::path& usbDevices, const std::string& device)
{
    // If /sys/bus/usb/devices cannot be read, the loop sees no entries and the result is empty.
    std::error_code error;
    // Interface 0 in any configuration: "<device>:<configuration>.0".
    for (const fs::directory_entry& interface : fs::directory_iterator(usbDevices, error)) {
        const std::string name = interface.path().filename().string();
        // For device "1-2" this matches "1-2:1.0" but not "1-2.4:1.0" or "1-2:1.1".
        if (!name.starts_with(device + ":") || !name.ends_with(".0"))
            continue;
        std::error_code inner;
        // The first ttyUSB child found is returned; an unreadable interface folder is skipped.
        for (const fs::directory_entry& child : fs::directory_iterator(interface.path(), inner)) {
            const std::string port = child.path().filename().string();
            if (port.starts_with("ttyUSB"))
                return "/dev/" + port;
        }
    }
    return std::nullopt;
}
