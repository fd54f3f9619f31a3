// The transfer: sends the frames of a frame sequence one at a time over a
// bridge, checks the reply to each before the next goes out, puts every error
// reply to the user as a skip question, and closes the bridge at every end.
//
// It runs on the caller's thread. Before every read it calls
// processPendingEvents once, so a window stays live and repaints; it calls
// advanceProgress once for every frame after the first and once for the
// terminator, one step per frame in all.
#pragma once

#include "link/bridge.h"
#include "link/frame_sequence.h"
#include "model/user_dialogs.h"

#include <array>
#include <functional>
#include <optional>

struct TransferCallbacks {
    std::function<void()> advanceProgress;
    std::function<void()> processPendingEvents;
};

// Where to go on after the user chose to skip: past the frames at `cursor`
// that belong to the same image (structure file or one block's program) as
// the frame that drew the error reply, `failed`. None when the terminator is
// reached.
std::optional<std::size_t> SkipBlockFrames(const FrameSequence& sequence, std::size_t cursor, const FrameView& failed);

class Transfer {
public:
    enum class Next { readReply, stop };

    Transfer(const FrameSequence& sequence, Bridge& bridge, UserDialogs& dialogs, const TransferCallbacks& callbacks);

    // Opens and sets up the bridge and sends the first frame.
    Next start();
    // Reads the reply to the frame last sent and handles it.
    Next readReply();
    // Tests the reply to the frame last sent; sends the next frame when the
    // transfer goes on.
    Next HandleReply(const std::uint8_t* reply, std::size_t length);

    // Position of the length byte of the next frame to send.
    std::size_t cursor() const { return cursor_; }

private:
    Next sendNextFrame();
    Next failDevice();
    bool writeFrame(const FrameView& frame);

    const FrameSequence& sequence_;
    Bridge& bridge_;
    UserDialogs& dialogs_;
    const TransferCallbacks& callbacks_;
    std::size_t cursor_ = 0;
    std::size_t lastSent_ = 0;
    std::array<std::uint8_t, kReplyCapacity> reply_{};
};

// Runs one transfer to its end. The bridge is closed whatever the end.
void RunTransfer(const FrameSequence& sequence, Bridge& bridge, UserDialogs& dialogs,
                 const TransferCallbacks& callbacks = {});
