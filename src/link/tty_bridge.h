// A bridge through a serial device of the kernel: /dev/ttyUSB0 (the FTDI
// bridge under its own kernel driver) or a pseudo-terminal. While open, the
// port is this bridge's alone: an advisory lock (flock) and the terminal's
// exclusive mode keep a second write, of this program or another, away.
#pragma once

#include "link/bridge.h"
#include "link/clock.h"
#include "link/reply_receiver.h"

#include <string>

class TtyBridge final : public Bridge {
public:
    // `origin` says where the path came from in the messages, e.g.
    // "заданный в MINI_TARVEL_PORT"; empty for nothing.
    explicit TtyBridge(std::string devicePath, Clock& clock = SystemClock(),
                       const ReceiveTiming& timing = SerialReceiveTiming(kLinkBaudRate), Text origin = {});
    ~TtyBridge() override;
    TtyBridge(const TtyBridge&) = delete;
    TtyBridge& operator=(const TtyBridge&) = delete;

    // One device when the path is a terminal, none otherwise.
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
    Text notFoundDetail() const override { return notFound_; }
    Text openFailureDetail() const override { return openFailure_; }
    BridgeIdentity identity() const override { return {u"tty", FromUtf8(devicePath_), {}, {}}; }

    bool isOpen() const { return fd_ >= 0; }
    const std::string& devicePath() const { return devicePath_; }

private:
    BridgeStatus refuse(BridgeStatus status, Text detail);
    // "Порт P, заданный …,"
    Text portName() const;

    std::string devicePath_;
    Clock& clock_;
    ReceiveTiming timing_;
    Text origin_;
    Text notFound_;
    Text openFailure_;
    int fd_ = -1;
};
