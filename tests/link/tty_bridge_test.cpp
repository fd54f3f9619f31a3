#include "link/tty_bridge.h"

#include "link/link_messages.h"
#include "link/pty_control_block.h"
#include "link/write_configuration.h"
#include "link_projects.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

namespace {

using Kind = SimulatedControlBlock::Fault::Kind;

// A write over a pseudo-terminal through the tty bridge; the block is read
// only after the server has stopped.
struct PtyWrite {
    std::unique_ptr<Project> project = SampleProject();
    SimulatedControlBlock block;
    RecordingDialogs dialogs;

    std::vector<Text> run()
    {
        PtyControlBlock server(block, false);
        TtyBridge bridge(server.devicePath());
        EXPECT_TRUE(WriteConfiguration(*project, bridge, dialogs));
        EXPECT_FALSE(bridge.isOpen());
        server.stop();
        return dialogs.texts();
    }
};

TEST(TtyBridge, WriteOverAPseudoTerminalFillsTheSimulatedMemory)
{
    PtyWrite w;
    // Every byte value, so a terminal not in raw mode would spoil some.
    w.project->structureFile = PatternBytes(256);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(w.run(), std::vector{kWriteFinishedMessage});
    // Reads that waited out their 1000 ms timeout would take 35 s here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    std::vector<std::uint8_t> stored;
    for (const auto& [address, byte] : w.block.structureMemory())
        stored.push_back(byte);
    EXPECT_EQ(stored, w.project->structureFile);
    EXPECT_EQ(w.block.programWords(5, 10),
              std::vector<std::optional<std::uint16_t>>(w.project->blocks[0].codeWords.begin(),
                                                        w.project->blocks[0].codeWords.begin() + 10));
    const auto& image = w.project->blocks[1].codeWords;
    EXPECT_EQ(w.block.programWords(2, 50),
              std::vector<std::optional<std::uint16_t>>(image.begin(), image.begin() + 50));
    EXPECT_EQ(w.block.framesReceived(), 26u + 2 + 7);
}

TEST(TtyBridge, UnpluggedMidWriteEndsWithTheDeviceError)
{
    PtyWrite w;
    w.block.setFault(4, {Kind::vanish, 0, {}});
    EXPECT_EQ(w.run(), std::vector{kDeviceErrorMessage});
    EXPECT_EQ(w.block.framesReceived(), 5u);
}

TEST(TtyBridge, CorruptReplyEndsWithTheChecksumError)
{
    PtyWrite w;
    w.block.setFault(2, {Kind::corruptChecksum, 0, {}});
    EXPECT_EQ(w.run(), std::vector{kChecksumErrorMessage});
    EXPECT_EQ(w.block.framesReceived(), 3u);
}

TEST(TtyBridge, ErrorReplyOverThePseudoTerminalAsksToSkip)
{
    PtyWrite w;
    w.block.setFault(4, {Kind::errorCode, 5, {}});
    w.dialogs.yesNoAnswers = {true};
    EXPECT_EQ(w.run(),
              (std::vector<Text>{u"Превышено время ожидания ответа! Пропустить блок?", kWriteFinishedMessage}));
    EXPECT_TRUE(w.block.programMemory(5).empty());
    EXPECT_EQ(w.block.programMemory(2).size(), 2 * 56u);
}

TEST(TtyBridge, MissingDeviceIsNotCountedAndDoesNotOpen)
{
    TtyBridge bridge("/nonexistent/ttyUSB9");
    std::size_t count = 7;
    EXPECT_EQ(bridge.countDevices(count), BridgeStatus::ok);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(bridge.open(), BridgeStatus::failed);
    EXPECT_FALSE(bridge.isOpen());
    std::size_t written = 0;
    const std::uint8_t byte = 0x01;
    EXPECT_EQ(bridge.write(&byte, 1, written), BridgeStatus::failed);
}

TEST(TtyBridge, ASettingOnSomethingNotATerminalFails)
{
    TtyBridge bridge("/dev/null");
    ASSERT_EQ(bridge.open(), BridgeStatus::ok);
    EXPECT_EQ(bridge.setSpeed(14400), BridgeStatus::failed);
    bridge.close();
    EXPECT_FALSE(bridge.isOpen());
}

} // namespace
