// The default bridge: the FTDI USB-to-serial bridge driven directly through
// libftdi1 (the kernel's ftdi_sio driver is detached while the bridge is open
// and attached again on close, or when opening fails, so /dev/ttyUSB* comes
// back afterwards). It does not take a bridge whose /dev/ttyUSB* another
// program holds open.
//
// Between frames it asks the chip for nothing it does not need: a reply is
// read as soon as it is whole, and the chip's buffers are emptied only when
// the last exchange may have left a byte behind (see purge()).
#pragma once

#include "link/bridge.h"
#include "link/clock.h"
#include "link/reply_receiver.h"

struct ftdi_context;
struct libusb_device;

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
    // Empties both of the chip's buffers when the bridge was just opened or
    // the last reply was not read whole and alone; after a clean reply there
    // is nothing to empty, and a byte that still comes after it reaches the
    // host before the next frame could have been answered: read() drops it.
    BridgeStatus purge() override;
    BridgeStatus write(const std::uint8_t* bytes, std::size_t count, std::size_t& written) override;
    BridgeStatus setTimeouts(std::chrono::milliseconds read, std::chrono::milliseconds write) override;
    BridgeStatus read(std::uint8_t* buffer, std::size_t capacity, std::size_t& received) override;
    void close() override;
    Text notFoundDetail() const override;
    Text openFailureDetail() const override { return openFailure_; }
    Text severalFoundDetail() const override;
    // «КЦУ через мост FTDI, серийный номер …», read from the bridge at open.
    BridgeIdentity identity() const override { return identity_; }

private:
    // libftdi's own text for its last error.
    Text libftdiError() const;
    // What the open bridge says of itself.
    BridgeIdentity readIdentity(libusb_device* device) const;

    Clock& clock_;
    ReceiveTiming timing_;
    ftdi_context* context_ = nullptr;
    bool open_ = false;
    unsigned speed_ = kLinkBaudRate;
    Text openFailure_;
    BridgeIdentity identity_;
    // The last exchange ended on a whole reply with nothing after it.
    bool clean_ = false;
    // Before this the frame last written cannot have been answered.
    Clock::Instant earliestReply_{};
};
