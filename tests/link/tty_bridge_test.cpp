#include "link/tty_bridge.h"

#include "link/link_messages.h"
#include "link/write_configuration.h"
#include "link_projects.h"
#include "support/holding_process.h"
#include "support/pty_control_block.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Kind = SimulatedControlBlock::Fault::Kind;

// A write over a pseudo-terminal through the tty bridge; the block is read
// only after the server has stopped.
struct PtyWrite {
    std::unique_ptr<Project> project = SampleProject();
    SimulatedControlBlock block;
    RecordingDialogs dialogs;

    std::optional<WriteOutcome> outcome;

    // The messages of the write up to the last, which says what the device holds.
    std::vector<Text> run(const WriteCallbacks& callbacks = {})
    {
        PtyControlBlock server(block, false);
        TtyBridge bridge(server.devicePath());
        outcome = WriteConfiguration(*project, bridge, dialogs, callbacks);
        EXPECT_TRUE(outcome);
        EXPECT_FALSE(bridge.isOpen());
        server.stop();
        std::vector<Text> texts = dialogs.texts();
        if (!texts.empty())
            texts.pop_back();
        return texts;
    }
};

TEST(TtyBridge, WriteOverAPseudoTerminalFillsTheSimulatedMemory)
{
    PtyWrite w;
    // Every byte value after the description, so a terminal not in raw mode would spoil some.
    const std::vector<std::uint8_t> every = PatternBytes(256);
    w.project->structureFile.insert(w.project->structureFile.end(), every.begin(), every.end());
    EXPECT_EQ(w.run(), std::vector{kWriteFinishedMessage});
    EXPECT_TRUE(w.outcome->complete);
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
    EXPECT_EQ(w.block.framesReceived(), (w.project->structureFile.size() + 9) / 10 + 2 + 7);
}

TEST(TtyBridge, UnpluggedMidWriteEndsWithTheDeviceError)
{
    PtyWrite w;
    w.block.setFault(4, {Kind::vanish, 0, {}});
    EXPECT_EQ(w.run(), std::vector{kDeviceErrorMessage});
    EXPECT_EQ(w.block.framesReceived(), 5u);
    EXPECT_EQ(w.outcome->end, TransferEnd::deviceFailed);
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
    const std::vector<Text> texts = w.run();
    ASSERT_EQ(texts.size(), 1u); // the question, then only what the device holds
    EXPECT_TRUE(texts[0].starts_with(u"Превышено время ожидания ответа! Пропустить блок?\n")) << ToUtf8(texts[0]);
    EXPECT_TRUE(w.block.programMemory(5).empty());
    EXPECT_EQ(w.block.programMemory(2).size(), 2 * 56u);
    EXPECT_EQ(w.outcome->skippedBlocks, std::vector<Text>{u"«КРЛ» (адрес 005) — в блоке прежняя программа"});
}

// Only a terminal counts as the control block's port, and the message after
// "Ошибка! Нет подключеного КЦУ!" says which path was looked at and why it failed.
TEST(TtyBridge, APathThatIsNoTerminalIsNotCountedAndDoesNotOpen)
{
    struct Case {
        const char* path;
        Text detail;
    };
    const Text check = u" Проверьте путь к порту, кабель USB и питание КЦУ.";
    for (const Case& c : {Case{"/nonexistent/ttyUSB9", u"Порт /nonexistent/ttyUSB9, заданный в MINI_TARVEL_PORT, "
                                                       u"не найден." +
                                                           check},
                          Case{"/dev/null", u"Порт /dev/null, заданный в MINI_TARVEL_PORT, не является "
                                            u"последовательным портом (терминалом)." +
                                                check},
                          Case{"/tmp", u"Порт /tmp, заданный в MINI_TARVEL_PORT, не является последовательным портом "
                                       u"(терминалом)." +
                                           check}}) {
        TtyBridge bridge(c.path, SystemClock(), SerialReceiveTiming(kLinkBaudRate), u"заданный в MINI_TARVEL_PORT");
        std::size_t count = 7;
        EXPECT_EQ(bridge.countDevices(count), BridgeStatus::ok) << c.path;
        EXPECT_EQ(count, 0u) << c.path;
        EXPECT_EQ(bridge.notFoundDetail(), c.detail) << c.path;
        EXPECT_EQ(bridge.open(), BridgeStatus::failed) << c.path;
        EXPECT_FALSE(bridge.isOpen()) << c.path;
        EXPECT_FALSE(bridge.openFailureDetail().empty()) << c.path;
        std::size_t written = 0;
        const std::uint8_t byte = 0x01;
        EXPECT_EQ(bridge.write(&byte, 1, written), BridgeStatus::failed) << c.path;
    }
}

TEST(TtyBridge, WithoutATerminalTheWriteSaysWhatWasLookedFor)
{
    auto project = SampleProject();
    TtyBridge bridge("/nonexistent/ttyUSB9", SystemClock(), SerialReceiveTiming(kLinkBaudRate),
                     u"заданный параметром --port");
    RecordingDialogs dialogs;
    EXPECT_FALSE(WriteConfiguration(*project, bridge, dialogs));
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{u"Ошибка! Нет подключеного КЦУ!\nПорт /nonexistent/ttyUSB9, заданный "
                                                 u"параметром --port, не найден. Проверьте путь к порту, кабель USB и "
                                                 u"питание КЦУ."});
}

// The port is the write's alone: a second open of it, by this program or
// any other, fails at once and names who else holds it, never the program
// that asks (which, as root, gets the port open before the lock refuses it);
// the first goes on.
TEST(TtyBridge, ASecondOpenOfABusyPortFailsAndNamesWhoHoldsIt)
{
    SimulatedControlBlock block;
    PtyControlBlock server(block, false);
    std::optional<HoldingProcess> other(std::in_place, server.devicePath());
    TtyBridge first(server.devicePath());
    ASSERT_EQ(first.open(), BridgeStatus::ok);
    TtyBridge second(server.devicePath());
    std::size_t count = 0;
    EXPECT_EQ(second.countDevices(count), BridgeStatus::ok);
    EXPECT_EQ(count, 1u); // there, but taken
    EXPECT_EQ(second.open(), BridgeStatus::busy);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.openFailureDetail(), u"Порт " + FromUtf8(server.devicePath()) +
                                              u" занят: его держит открытым программа «sleep» (PID " +
                                              Decimal(other->pid) + u"). Закройте её и повторите запись.");
    other.reset();
    EXPECT_EQ(second.open(), BridgeStatus::busy);
    EXPECT_EQ(second.openFailureDetail(),
              u"Порт " + FromUtf8(server.devicePath()) + u" занят другой программой. Закройте её и повторите запись.");
    second.close(); // must not release the first's hold
    TtyBridge third(server.devicePath());
    EXPECT_EQ(third.open(), BridgeStatus::busy);
    first.close();
    // Free again once the first lets go.
    EXPECT_EQ(third.open(), BridgeStatus::ok);
    third.close();
}

TEST(TtyBridge, ASecondWriteOnABusyPortFailsAtOnceAndLeavesTheFirstIntact)
{
    PtyWrite w;
    std::optional<WriteOutcome> second;
    RecordingDialogs secondDialogs;
    int round = 0;
    WriteCallbacks callbacks;
    std::string path;
    callbacks.transfer.processPendingEvents = [&] {
        if (++round != 5)
            return;
        TtyBridge bridge(path);
        auto project = SampleProject();
        second = WriteConfiguration(*project, bridge, secondDialogs);
    };
    PtyControlBlock server(w.block, false);
    path = server.devicePath();
    TtyBridge bridge(path);
    w.outcome = WriteConfiguration(*w.project, bridge, w.dialogs, callbacks);
    server.stop();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->end, TransferEnd::openFailed);
    // What the device holds now is the first write's business: the second
    // says only that it sent nothing, and who holds the port.
    EXPECT_EQ(secondDialogs.texts(),
              std::vector<Text>{kOpenFailedMessage + u"\nЭта запись ничего не отправила в устройство.\nПорт " +
                                FromUtf8(path) + u" занят другой программой. Закройте её и повторите запись."});
    ASSERT_TRUE(w.outcome);
    EXPECT_TRUE(w.outcome->complete);
    EXPECT_EQ(w.block.framesReceived(), kSampleFrameCount);
    EXPECT_EQ(w.block.partialFrameBytes(), 0u);
}

} // namespace
