#include "link/transfer.h"

#include "link/link_messages.h"
#include "link/reply.h"
#include "link/skip_question.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kReadTimeout{1000};
constexpr std::chrono::milliseconds kWriteTimeout{0};
// While a window waits for a reply, it is let through its events this often.
constexpr std::chrono::milliseconds kEventSlice{10};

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
                   const TransferCallbacks& callbacks, Clock& clock)
    : sequence_(sequence), bridge_(bridge), dialogs_(dialogs), callbacks_(callbacks), clock_(clock)
{
}

Transfer::Next Transfer::start()
{
    const FrameView first = FrameAt(sequence_, 0);
    if (first.isTerminator())
        return end(TransferEnd::nothingToSend);
    cursor_ = first.position;
    cursorIndex_ = 0;
    if (stopRequested())
        return stopBeforeCursor();

    const BridgeStatus opened = bridge_.open();
    if (opened != BridgeStatus::ok) {
        const Text detail = bridge_.openFailureDetail();
        const Next next = end(TransferEnd::openFailed);
        dialogs_.error(kOpenFailedMessage + u"\n" + kNothingSentMessage + (detail.empty() ? u"" : u"\n" + detail));
        return next;
    }
    if (bridge_.setSpeed(kLinkBaudRate) != BridgeStatus::ok ||
        bridge_.setCharacterFormat(kLinkCharacterFormat) != BridgeStatus::ok ||
        bridge_.setFlowControlOff() != BridgeStatus::ok)
        return failDevice();
    bridge_.purge();
    return sendFrame(first);
}

Transfer::Next Transfer::readReply()
{
    std::size_t received = 0;
    const BridgeStatus status = receiveReply(received);
    // A stop or a close asked for while the device answered is seen before
    // the next frame goes out.
    Call(callbacks_.processPendingEvents);
    // A failed read means the bridge is gone (unplugged); an empty or short
    // reply is left to the checksum test.
    if (status != BridgeStatus::ok) {
        finishFrameInFlight(FrameResult::usb, reply_.data(), received);
        return failDevice();
    }
    return HandleReply(reply_.data(), received);
}

BridgeStatus Transfer::receiveReply(std::size_t& received)
{
    // Without events to let through, one read waits the whole time. With
    // them the reads are short, and the wait ends after kReadTimeout of
    // reading: time spent in the window's own questions does not count, and
    // a reply that came in meanwhile waits in the bridge's buffer.
    const std::chrono::milliseconds slice = callbacks_.processPendingEvents ? kEventSlice : kReadTimeout;
    for (std::chrono::milliseconds waited{0};;) {
        Call(callbacks_.processPendingEvents);
        const std::chrono::milliseconds wait = std::min(slice, kReadTimeout - waited);
        bridge_.setTimeouts(wait, kWriteTimeout);
        const BridgeStatus status = bridge_.read(reply_.data(), reply_.size(), received);
        waited += wait;
        if (status != BridgeStatus::ok || received > 0 || waited >= kReadTimeout)
            return status;
    }
}

Transfer::Next Transfer::HandleReply(const std::uint8_t* reply, std::size_t length)
{
    if (!ReplyChecksumHolds(reply, length)) {
        finishFrameInFlight(FrameResult::checksum, reply, length);
        return failChecksum(length);
    }
    if (IsErrorReply(reply, length)) {
        finishFrameInFlight(FrameResult::error, reply, length);
        // Whoever asked for the stop is not asked to skip as well.
        if (stopRequested())
            return stopBeforeCursor();
        const bool skip = askToSkip(reply[1]);
        // A stop asked for while the question was open (Ctrl+C at the
        // prompt, the window's close) is a stop, whatever the answer.
        if (stopRequested())
            return stopBeforeCursor();
        if (!skip)
            return end(TransferEnd::refused);
        record_.skippedAfter.push_back(lastSentIndex_);
        const std::optional<std::size_t> next = SkipBlockFrames(sequence_, cursor_, FrameAt(sequence_, lastSent_));
        for (FrameView frame = FrameAt(sequence_, cursor_); !frame.isTerminator() && frame.position != next;
             frame = FrameAt(sequence_, frame.next()))
            recordUnsent(frame, FrameResult::skipped);
        if (!next)
            return end(TransferEnd::nothingLeft);
        cursor_ = *next;
    } else {
        finishFrameInFlight(FrameResult::ok, reply, length);
    }
    return sendNextFrame();
}

Transfer::Next Transfer::sendNextFrame()
{
    if (cursor_ >= sequence_.total()) {
        bridge_.purge();
        return Next::stop;
    }
    const FrameView frame = FrameAt(sequence_, cursor_);
    if (frame.isTerminator()) {
        Call(callbacks_.advanceProgress);
        bridge_.purge();
        cursor_ = frame.next();
        const Next next = end(TransferEnd::terminatorSent);
        // A write with a skipped frame is not finished: what it left in the
        // device is said by the write itself.
        if (record_.skippedAfter.empty())
            dialogs_.information(kWriteFinishedMessage);
        return next;
    }
    if (stopRequested())
        return stopBeforeCursor();
    bridge_.purge();
    const Next next = sendFrame(frame);
    // After the write, so that a window's repaint overlaps the frame's time on the line.
    if (next == Next::readReply)
        Call(callbacks_.advanceProgress);
    return next;
}

Transfer::Next Transfer::sendFrame(const FrameView& frame)
{
    std::size_t written = 0;
    // A short write leaves a partial frame on the line: as bad as a failed one.
    const bool sent = bridge_.write(frame.payload.data(), frame.payload.size(), written) == BridgeStatus::ok &&
                      written == frame.payload.size();
    const std::span<const std::uint8_t> out = frame.payload.first(std::min(written, frame.payload.size()));
    FrameRecord record{cursorIndex_, frame.destination(), {out.begin(), out.end()}, {}, {}, FrameResult::usb};
    lastSent_ = frame.position;
    lastSentIndex_ = cursorIndex_;
    cursor_ = frame.next();
    ++cursorIndex_;
    if (!sent) {
        publish(std::move(record));
        return failDevice();
    }
    sentAt_ = clock_.now();
    inFlight_ = std::move(record);
    return Next::readReply;
}

void Transfer::finishFrameInFlight(FrameResult result, const std::uint8_t* reply, std::size_t length)
{
    if (!inFlight_)
        return;
    FrameRecord record = std::move(*inFlight_);
    inFlight_.reset();
    record.reply.assign(reply, reply + length);
    record.replyTime = std::chrono::duration_cast<std::chrono::microseconds>(clock_.now() - sentAt_);
    record.result = result;
    publish(std::move(record));
}

void Transfer::recordUnsent(const FrameView& frame, FrameResult result)
{
    publish({cursorIndex_, frame.destination(), {}, {}, {}, result});
    ++cursorIndex_;
}

void Transfer::publish(FrameRecord record)
{
    if (callbacks_.frameRecorded)
        callbacks_.frameRecorded(record);
    record_.frames.push_back(std::move(record));
}

bool Transfer::stopRequested() const
{
    return callbacks_.stopRequested && callbacks_.stopRequested();
}

Transfer::Next Transfer::stopBeforeCursor()
{
    if (cursor_ < sequence_.total()) {
        const FrameView frame = FrameAt(sequence_, cursor_);
        if (!frame.isTerminator())
            recordUnsent(frame, FrameResult::stopped);
    }
    return end(TransferEnd::stopped);
}

bool Transfer::askToSkip(std::uint8_t errorCode)
{
    const FrameView failed = FrameAt(sequence_, lastSent_);
    const std::optional<std::size_t> next = SkipBlockFrames(sequence_, cursor_, failed);
    RefusedFrame refused;
    refused.structureFile = !failed.isProgramFrame();
    if (!refused.structureFile) {
        const Text name = callbacks_.blockOfFrame ? callbacks_.blockOfFrame(lastSentIndex_) : Text();
        refused.image = u"блок " + (name.empty() ? u"с адресом " + ZeroPadded(failed.destination(), 3) : name);
    }
    for (FrameView frame = FrameAt(sequence_, cursor_); !frame.isTerminator() && frame.position != next;
         frame = FrameAt(sequence_, frame.next()))
        ++refused.framesSkipped;
    refused.framesAfter = next.has_value();
    return dialogs_.askYesNo(SkipQuestion(errorCode, refused));
}

Transfer::Next Transfer::end(TransferEnd how)
{
    record_.end = how;
    bridge_.close();
    return Next::stop;
}

Transfer::Next Transfer::failDevice()
{
    const Next next = end(TransferEnd::deviceFailed);
    dialogs_.error(kDeviceErrorMessage);
    return next;
}

Transfer::Next Transfer::failChecksum(std::size_t replyLength)
{
    const Next next = end(TransferEnd::noValidReply);
    dialogs_.error(replyLength == 0 ? kChecksumErrorMessage + u"\n" + kNoReplyMessage : kChecksumErrorMessage);
    return next;
}

TransferRecord RunTransfer(const FrameSequence& sequence, Bridge& bridge, UserDialogs& dialogs,
                           const TransferCallbacks& callbacks, Clock& clock)
{
    CloseOnExit closer(bridge);
    Transfer transfer(sequence, bridge, dialogs, callbacks, clock);
    // Every reply either stops the transfer or moves the cursor forward.
    for (Transfer::Next next = transfer.start(); next == Transfer::Next::readReply;)
        next = transfer.readReply();
    return transfer.record();
}
