// A bridge that passes every call on to a simulated control block the test
// keeps, so the code under test can own "its" bridge while the test reads
// the block afterwards.
#pragma once

#include "support/simulated_control_block.h"

#include <functional>

struct LentBridge : Bridge {
    SimulatedControlBlock& block;
    std::function<void()> beforeRead; // runs inside the transfer, before each read

    explicit LentBridge(SimulatedControlBlock& b) : block(b) {}

    BridgeStatus countDevices(std::size_t& count) override { return block.countDevices(count); }
    BridgeStatus open() override { return block.open(); }
    BridgeStatus setSpeed(unsigned baud) override { return block.setSpeed(baud); }
    BridgeStatus setCharacterFormat(const CharacterFormat& f) override { return block.setCharacterFormat(f); }
    BridgeStatus setFlowControlOff() override { return block.setFlowControlOff(); }
    BridgeStatus purge() override { return block.purge(); }
    BridgeStatus write(const std::uint8_t* b, std::size_t n, std::size_t& w) override { return block.write(b, n, w); }
    BridgeStatus setTimeouts(std::chrono::milliseconds r, std::chrono::milliseconds w) override
    {
        return block.setTimeouts(r, w);
    }
    BridgeStatus read(std::uint8_t* b, std::size_t c, std::size_t& r) override
    {
        if (beforeRead)
            beforeRead();
        return block.read(b, c, r);
    }
    void close() override { block.close(); }
    Text notFoundDetail() const override { return block.notFoundDetail(); }
    Text openFailureDetail() const override { return block.openFailureDetail(); }
};
