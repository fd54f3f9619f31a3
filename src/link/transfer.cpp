#include "link/transfer.h"

#include "link/link_messages.h"
#include "link/reply.h"

namespace {

constexpr std::chrono::milliseconds kReadTimeout{1000};
constexpr std::chrono::milliseconds kWriteTimeout{0};

bool SameImage(const FrameView& frame, const FrameView& failed)
{
    return !frame.isTerminator() && !frame.startsImage() && frame.destination() == failed.destination() &&
           frame.isProgramFrame() == failed.isProgramFrame();
}

void Call(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

// Closes the bridge however the transfer ends, exceptions included.
class CloseOnExit {
public:
    explicit CloseOnExit(Bridge& bridge) : bridge_(bridge) {}
    ~CloseOnExit() { bridge_.close(); }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    Bridge& bridge_;
};

} // namespace

std::optional<std::size_t> SkipBlockFrames(const FrameSequence& sequence, std::size_t cursor, const FrameView& failed)
{
    FrameView frame = FrameAt(sequence, cursor);
    while (SameImage(frame, failed))
        frame = FrameAt(sequence, frame.next());
    if (frame.isTerminator())
        return std::nullopt;
    return frame.position;
}

Transfer::Transfer(const FrameSequence& sequence, Bridge& bridge, UserDialogs& dialogs,
                   const TransferCallbacks& callbacks)
    : sequence_(sequence), bridge_(bridge), dialogs_(dialogs), callbacks_(callbacks)
{
}

Transfer::Next Transfer::start()
{
    const FrameView first = FrameAt(sequence_, 0);
    if (first.isTerminator())
        return Next::stop;
    cursor_ = first.next();

    const BridgeStatus opened = bridge_.open();
    if (opened != BridgeStatus::ok) {
        dialogs_.error(kOpenFailedMessage);
        if (opened == BridgeStatus::permissionDenied)
            dialogs_.error(bridge_.accessHint());
        return Next::stop;
    }
    if (bridge_.setSpeed(kLinkBaudRate) != BridgeStatus::ok ||
        bridge_.setCharacterFormat(kLinkCharacterFormat) != BridgeStatus::ok ||
        bridge_.setFlowControlOff() != BridgeStatus::ok)
        return failDevice();
    bridge_.purge();
    if (!writeFrame(first))
        return failDevice();
    lastSent_ = first.position;
    return Next::readReply;
}

Transfer::Next Transfer::readReply()
{
    Call(callbacks_.processPendingEvents);
    bridge_.setTimeouts(kReadTimeout, kWriteTimeout);
    std::size_t received = 0;
    // A failed read means the bridge is gone (unplugged); an empty or short
    // reply is left to the checksum test.
    if (bridge_.read(reply_.data(), reply_.size(), received) != BridgeStatus::ok)
        return failDevice();
    return HandleReply(reply_.data(), received);
}

Transfer::Next Transfer::HandleReply(const std::uint8_t* reply, std::size_t length)
{
    if (!ReplyChecksumHolds(reply, length)) {
        dialogs_.error(kChecksumErrorMessage);
        return Next::stop;
    }
    if (IsErrorReply(reply, length)) {
        if (!dialogs_.askYesNo(SkipBlockQuestion(reply[1])))
            return Next::stop;
        const std::optional<std::size_t> next = SkipBlockFrames(sequence_, cursor_, FrameAt(sequence_, lastSent_));
        if (!next)
            return Next::stop;
        cursor_ = *next;
    }
    return sendNextFrame();
}

Transfer::Next Transfer::sendNextFrame()
{
    if (cursor_ >= sequence_.total()) {
        bridge_.purge();
        return Next::stop;
    }
    Call(callbacks_.advanceProgress);
    bridge_.purge();
    const FrameView frame = FrameAt(sequence_, cursor_);
    if (!frame.isTerminator() && !writeFrame(frame))
        return failDevice();
    lastSent_ = frame.position;
    cursor_ = frame.next();
    if (cursor_ < sequence_.total())
        return Next::readReply;
    bridge_.purge();
    dialogs_.information(kWriteFinishedMessage);
    return Next::stop;
}

bool Transfer::writeFrame(const FrameView& frame)
{
    std::size_t written = 0;
    // A short write leaves a partial frame on the line: as bad as a failed one.
    return bridge_.write(frame.payload.data(), frame.payload.size(), written) == BridgeStatus::ok &&
           written == frame.payload.size();
}

Transfer::Next Transfer::failDevice()
{
    dialogs_.error(kDeviceErrorMessage);
    return Next::stop;
}

void RunTransfer(const FrameSequence& sequence, Bridge& bridge, UserDialogs& dialogs,
                 const TransferCallbacks& callbacks)
{
    CloseOnExit closer(bridge);
    Transfer transfer(sequence, bridge, dialogs, callbacks);
    // Every reply either stops the transfer or moves the cursor forward.
    for (Transfer::Next next = transfer.start(); next == Transfer::Next::readReply;)
        next = transfer.readReply();
}
