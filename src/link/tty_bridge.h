// A bridge through a serial device of the kernel: /dev/ttyUSB0 (the FTDI
// bridge under its own kernel driver) or a pseudo-terminal.
#pragma once

#include "link/bridge.h"
#include "link/clock.h"
#include "link/reply_receiver.h"

#include <string>

class TtyBridge final : public Bridge {
public:
    explicit TtyBridge(std::string devicePath, Clock& clock = SystemClock(),
                       const ReceiveTiming& timing = SerialReceiveTiming(kLinkBaudRate));
    ~TtyBridge() override;
    TtyBridge(const TtyBridge&) = delete;
    TtyBridge& operator=(const TtyBridge&) = delete;

    // One device when the path exists, none otherwise.
    BridgeStatus countDevices(std::size_t& count) override;
    BridgeStatus open() override;
    BridgeStatus setSpeed(unsigned baudRate) override;
    BridgeStatus setCharacterFormat(const CharacterFormat& format) override;
    BridgeStatus setFlowControlOff() override;
    BridgeStatus purge() override;
    BridgeStatus write(const std::uint8_t* bytes, std::size_t count, std::size_t& written) override;
    BridgeStatus setTimeouts(std::chrono::milliseconds read, std::chrono::milliseconds write) override;
    BridgeStatus read(std::uint8_t* buffer, std::size_t capacity, std::size_t& received) override;
    void close() override;
    Text accessHint() const override;

    bool isOpen() const { return fd_ >= 0; }

private:
    std::string devicePath_;
    Clock& clock_;
    ReceiveTiming timing_;
    int fd_ = -1;
};
