// The transfer: sends the frames of a frame sequence one at a time over a
// bridge, checks the reply to each before the next goes out, puts every error
// reply to the user as a skip question, and closes the bridge at every end.
// It keeps a record of what it did with every frame (TransferRecord).
//
// It runs on the caller's thread and never blocks it for long: the wait for a
// reply is cut into short reads with processPendingEvents between them, and
// the events are let through once more after the reply, so a window stays
// live, repaints, and sees a stop asked for while the device answered before
// the next frame goes out. It calls advanceProgress once for every frame
// after the first, just after writing it, and once for the terminator, one
// step per frame in all.
//
// A stop is asked for from outside (a button, a signal) and acted on only
// between frames: the frame in flight is finished and its reply read (or
// timed out) first, so no frame is ever cut on the line.
//
// The bridge is closed before the transfer's last message is shown, so the
// port is free again while the user reads it.
#pragma once

#include "link/bridge.h"
#include "link/clock.h"
#include "link/frame_sequence.h"
#include "link/transfer_record.h"
#include "model/user_dialogs.h"

#include <array>
#include <functional>
#include <optional>

struct TransferCallbacks {
    std::function<void()> advanceProgress;
    std::function<void()> processPendingEvents;
    // True once a stop has been asked for. Asked before the first frame, after
    // each reply and before the skip question; never while a frame is in flight.
    std::function<bool()> stopRequested;
    // Each frame's record as soon as it is final, in order.
    std::function<void(const FrameRecord&)> frameRecorded;
    // The block whose image the frame of the given index carries, as
    // «name» (адрес 005), for the skip question; by its address without it.
    std::function<Text(std::size_t frameIndex)> blockOfFrame;
};

// Where to go on after the user chose to skip: past the frames at `cursor`
// that belong to the same image (structure file or one block's program) as
// the frame that drew the error reply, `failed`. None when the terminator is
// reached.
std::optional<std::size_t> SkipBlockFrames(const FrameSequence& sequence, std::size_t cursor, const FrameView& failed);

class Transfer {
public:
    enum class Next { readReply, stop };

    Transfer(const FrameSequence& sequence, Bridge& bridge, UserDialogs& dialogs, const TransferCallbacks& callbacks,
             Clock& clock = SystemClock());

    // Opens and sets up the bridge and sends the first frame.
    Next start();
    // Reads the reply to the frame last sent and handles it.
    Next readReply();
    // Tests the reply to the frame last sent; sends the next frame when the
    // transfer goes on.
    Next HandleReply(const std::uint8_t* reply, std::size_t length);

    // Position of the length byte of the next frame to send.
    std::size_t cursor() const { return cursor_; }
    const TransferRecord& record() const { return record_; }

private:
    // Waits for the reply to the frame in flight, letting events through.
    BridgeStatus receiveReply(std::size_t& received);
    // Asks whether to skip the rest of the image of the frame refused last.
    bool askToSkip(std::uint8_t errorCode);
    Next sendNextFrame();
    // Writes the frame at the cursor and moves the cursor past it.
    Next sendFrame(const FrameView& frame);
    // Records how the transfer ended and closes the bridge.
    Next end(TransferEnd end);
    Next failDevice();
    Next failChecksum(std::size_t replyLength);
    // Records the frame at the cursor as kept back by a stop.
    Next stopBeforeCursor();
    bool stopRequested() const;
    // Gives the frame in flight its reply and result.
    void finishFrameInFlight(FrameResult result, const std::uint8_t* reply, std::size_t length);
    // Records a frame that is not sent and moves the frame index past it.
    void recordUnsent(const FrameView& frame, FrameResult result);
    void publish(FrameRecord record);

    const FrameSequence& sequence_;
    Bridge& bridge_;
    UserDialogs& dialogs_;
    const TransferCallbacks& callbacks_;
    Clock& clock_;
    std::size_t cursor_ = 0;
    std::size_t cursorIndex_ = 0; // the frame index at the cursor
    std::size_t lastSent_ = 0;
    std::size_t lastSentIndex_ = 0;
    std::optional<FrameRecord> inFlight_;
    Clock::Instant sentAt_{};
    TransferRecord record_;
    std::array<std::uint8_t, kReplyCapacity> reply_{};
};

// Runs one transfer to its end. The bridge is closed whatever the end.
TransferRecord RunTransfer(const FrameSequence& sequence, Bridge& bridge, UserDialogs& dialogs,
                           const TransferCallbacks& callbacks = {}, Clock& clock = SystemClock());
