// The default bridge: the FTDI USB-to-serial bridge driven directly through
// libftdi1 (the kernel's ftdi_sio driver is detached while the bridge is open
// and attached again on close, so /dev/ttyUSB* comes back afterwards). It
// does not take a bridge whose /dev/ttyUSB* another program holds open.
#pragma once

#include "link/bridge.h"
#include "link/clock.h"
#include "link/reply_receiver.h"

struct ftdi_context;

class FtdiBridge final : public Bridge {
public:
    explicit FtdiBridge(Clock& clock = SystemClock());
    ~FtdiBridge() override;
    FtdiBridge(const FtdiBridge&) = delete;
    FtdiBridge& operator=(const FtdiBridge&) = delete;

    // Counts the bridges with the default FTDI vendor and product ids.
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
    Text notFoundDetail() const override;
    Text openFailureDetail() const override { return openFailure_; }

private:
    // libftdi's own text for its last error.
    Text libftdiError() const;

    Clock& clock_;
    ReceiveTiming timing_;
    ftdi_context* context_ = nullptr;
    bool open_ = false;
    Text openFailure_;
};
