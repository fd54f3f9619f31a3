// The kernel's serial device for a USB-to-serial bridge: the ttyUSB that its
// driver made for the bridge's first interface, found in sysfs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

// The kernel's name of a USB device: bus, then the port path ("1-2.4").
std::string UsbDeviceName(int bus, std::span<const std::uint8_t> ports);

// "/dev/ttyUSB0" when the driver holds interface 0 of `device`; `usbDevices`
// is /sys/bus/usb/devices.
std::optional<std::string> KernelTtyOfUsbDevice(const std::filesystem::path& usbDevices, const std::string& device);
