// The FTDI bridges on the computer's USB buses (vendor 0403), named the way
// the messages about them name them: description, serial number and bus
// path, as the kernel read them when the bridge was plugged in, so that no
// bridge is opened to be named.
#pragma once

#include "text/text.h"

#include <cstdint>
#include <string>
#include <vector>

struct libusb_context;
struct libusb_device;

struct FtdiDevice {
    std::uint16_t productId = 0;
    std::string busPath; // "1-2.4"
    Text description;    // the product string, such as "FT232R USB UART"
    Text serial;
    // A product id that libftdi1 opens as one of its default bridges.
    bool drivable = false;
};

// The kernel's name of a USB device: bus, then the port path ("1-2.4").
std::string UsbBusPath(libusb_device* device);

// Every device with the FTDI vendor id, by bus path.
std::vector<FtdiDevice> ListFtdiDevices(libusb_context* usb);

// «FT232R USB UART» (серийный номер A10KXYZ9, USB 1-2), and for a product id
// the program does not drive, what that means.
Text FtdiDeviceLabel(const FtdiDevice& device);

// The line after "Ошибка! Подключено более одного КЦУ!": every bridge found
// and what to unplug.
Text SeveralBridgesDetail(const std::vector<FtdiDevice>& devices);

// For the message that no bridge was found: FTDI devices that are there but
// that the program does not drive; empty when there are none.
Text UndrivableBridgesNote(const std::vector<FtdiDevice>& devices);
