// A control block in software: it parses the frames it receives, checks their
// checksums, stores their data into its memory (the structure area from
// 0x0800, a program area per block address) and answers with a good reply
// (00 00 and the CRC) or an error reply (80, the code and the CRC).
//
// It is a Bridge for use in process, and the far side of a pseudo-terminal
// through PtyControlBlock. Faults can be set for chosen frames (counted from 0
// in the order received) to reach every failure path of the transfer.
#pragma once

#include "link/bridge.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class SimulatedControlBlock final : public Bridge {
public:
    struct Fault {
        enum class Kind {
            silent,          // stores the frame but sends no reply
            corruptChecksum, // stores the frame, the reply's CRC is wrong
            errorCode,       // stores nothing, answers with error `code`
            reply,           // stores the frame, answers with `bytes` as they are
            vanish,          // unplugged as the frame arrives: nothing stored, no reply, every later call fails
            failWrite,       // in process: the write of the frame fails
            shortWrite,      // in process: the write of the frame takes one byte less
        };
        Kind kind = Kind::silent;
        std::uint8_t code = 0;
        std::vector<std::uint8_t> bytes;
    };

    void setFault(std::size_t frameIndex, Fault fault) { faults_[frameIndex] = std::move(fault); }
    // Called with the frame's index as each whole frame comes in, before its
    // reply goes out; over a pseudo-terminal, on the server's thread.
    void setFrameArrived(std::function<void(std::size_t frameIndex)> arrived) { frameArrived_ = std::move(arrived); }
    void setDeviceCount(std::size_t count) { deviceCount_ = count; }
    void setCountFails() { countFails_ = true; }
    void setOpenResult(BridgeStatus result) { openResult_ = result; }
    enum class Setting { none, speed, characterFormat, flowControl };
    void setRejectedSetting(Setting setting) { rejectedSetting_ = setting; }

    // The far side of the line: takes bytes as they arrive and returns the
    // reply bytes to send back once a frame is complete.
    std::vector<std::uint8_t> receive(const std::uint8_t* bytes, std::size_t count);
    bool vanished() const { return vanished_; }

    // What has been stored, by device address.
    const std::map<std::uint16_t, std::uint8_t>& structureMemory() const { return structureMemory_; }
    const std::map<std::uint16_t, std::uint8_t>& programMemory(std::uint8_t blockAddress) const;
    // The words stored from 0x0020 on in a block's program area; nullopt for a
    // word never written.
    std::vector<std::optional<std::uint16_t>> programWords(std::uint8_t blockAddress, std::size_t count) const;
    std::size_t framesReceived() const { return framesReceived_; }
    // Bytes of a frame begun but not finished: a frame cut on the line.
    std::size_t partialFrameBytes() const { return incoming_.size(); }

    // Bridge, in process.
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
    Text openFailureDetail() const override;
    BridgeIdentity identity() const override { return {u"simulated", {}, {}, {}}; }

    bool isOpen() const { return open_; }
    std::size_t openCount() const { return openCount_; }
    unsigned speed() const { return speed_; }

private:
    std::vector<std::uint8_t> handleFrame();
    std::vector<std::uint8_t> answer(std::uint8_t status, std::uint8_t code) const;
    void store(const std::vector<std::uint8_t>& frame);
    const Fault* faultForNextFrame() const;

    std::map<std::size_t, Fault> faults_;
    std::function<void(std::size_t)> frameArrived_;
    std::size_t deviceCount_ = 1;
    bool countFails_ = false;
    BridgeStatus openResult_ = BridgeStatus::ok;
    Setting rejectedSetting_ = Setting::none;

    std::vector<std::uint8_t> incoming_;
    std::size_t framesReceived_ = 0;
    bool vanished_ = false;
    std::map<std::uint16_t, std::uint8_t> structureMemory_;
    std::map<std::uint8_t, std::map<std::uint16_t, std::uint8_t>> programMemory_;

    bool open_ = false;
    std::size_t openCount_ = 0;
    unsigned speed_ = 0;
    std::deque<std::uint8_t> outgoing_;
};
