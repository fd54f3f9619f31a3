// Serves a SimulatedControlBlock on the master side of a pseudo-terminal from
// a thread of its own; a TtyBridge opens devicePath() as the control block's
// serial line. With wire time held, every byte in either direction takes the
// time it would need on the real line (14400 baud, 11 bits a character) and a
// reply goes out only after the last byte of its frame has arrived.
//
// The block must not be touched while the server runs; stop() (or the
// destructor) joins the thread.
#pragma once

#include "link/clock.h"
#include "support/simulated_control_block.h"

#include <string>
#include <thread>

class PtyControlBlock {
public:
    PtyControlBlock(SimulatedControlBlock& block, bool holdWireTime, Clock& clock = SystemClock());
    ~PtyControlBlock();
    PtyControlBlock(const PtyControlBlock&) = delete;
    PtyControlBlock& operator=(const PtyControlBlock&) = delete;

    const std::string& devicePath() const { return devicePath_; }
    void stop();

private:
    void serve();
    // Feeds the bytes to the block as they come off the line; sends its replies.
    bool deliver(const std::uint8_t* bytes, std::size_t count);
    bool send(const std::vector<std::uint8_t>& reply);
    void closeMaster();

    SimulatedControlBlock& block_;
    bool holdWireTime_;
    Clock& clock_;
    int master_ = -1;
    int slave_ = -1;    // held open so the master never sees a hang-up between bridge sessions
    int wakeRead_ = -1; // stop() writes here to end the poll
    int wakeWrite_ = -1;
    std::string devicePath_;
    Clock::Instant lineFree_{};
    std::thread thread_;
};
