#include "link/usb_tty.h"

#include "text/text_file.h"

#include <gtest/gtest.h>

#include <array>

namespace {

namespace fs = std::filesystem;

TEST(UsbTty, TheKernelNamesADeviceByBusAndPortPath)
{
    const std::array<std::uint8_t, 2> ports{2, 4};
    EXPECT_EQ(UsbDeviceName(1, ports), "1-2.4");
    EXPECT_EQ(UsbDeviceName(3, std::span<const std::uint8_t>(ports).first(1)), "3-2");
}

// A sysfs tree as ftdi_sio leaves it: the tty under interface 0 of the
// device, another device's tty beside it, and a second interface.
TEST(UsbTty, FindsTheTtyOfTheFirstInterfaceOfThatDeviceOnly)
{
    const fs::path devices = fs::path(testing::TempDir()) / "mini_tarvel_usb_tty";
    fs::remove_all(devices);
    fs::create_directories(devices / "1-2:1.0" / "ttyUSB1" / "tty" / "ttyUSB1");
    fs::create_directories(devices / "1-2:1.1" / "ttyUSB2");
    fs::create_directories(devices / "1-2.4:1.0" / "ttyUSB0");
    fs::create_directories(devices / "1-2.4:1.0" / "power");
    fs::create_directories(devices / "1-3:1.0" / "power"); // a device without a kernel tty
    EXPECT_EQ(KernelTtyOfUsbDevice(devices, "1-2.4"), "/dev/ttyUSB0");
    EXPECT_EQ(KernelTtyOfUsbDevice(devices, "1-2"), "/dev/ttyUSB1");
    EXPECT_EQ(KernelTtyOfUsbDevice(devices, "1-3"), std::nullopt);
    EXPECT_EQ(KernelTtyOfUsbDevice(devices, "2-1"), std::nullopt);
    EXPECT_EQ(KernelTtyOfUsbDevice(devices / "missing", "1-2"), std::nullopt);
}

} // namespace
