// The libftdi1 bridge against FT232R chips emulated at the USB level: what
// goes out on the chip's UART, how the line is set up, and every way a write
// through it ends.
#include "link/ftdi_bridge.h"

#include "link/link_messages.h"
#include "link/transfer_log.h"
#include "link/write_configuration.h"
#include "link_projects.h"
#include "support/emulated_ftdi.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using Kind = SimulatedControlBlock::Fault::Kind;

const Text kIdentity = u"КЦУ через мост FTDI, серийный номер A10KXYZ9 («FT232R USB UART», USB 1-2)";

// The payloads of the frames with these indices, one after the other, as
// they go out on the line.
std::vector<std::uint8_t> FrameBytes(const FrameSequence& sequence, const std::vector<std::size_t>& indices)
{
    std::vector<std::uint8_t> bytes;
    std::size_t index = 0;
    for (FrameView frame = FrameAt(sequence, 0); !frame.isTerminator();
         frame = FrameAt(sequence, frame.next()), ++index)
        if (std::find(indices.begin(), indices.end(), index) != indices.end())
            bytes.insert(bytes.end(), frame.payload.begin(), frame.payload.end());
    return bytes;
}

std::vector<std::size_t> Frames(std::size_t from, std::size_t to)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = from; i <= to; ++i)
        indices.push_back(i);
    return indices;
}

std::vector<std::string> FileLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A write of the sample project through the libftdi1 bridge into the control
// block behind an emulated FT232R. The chip is read after the bridge closed.
struct FtdiWrite {
    EmulatedUsbBus bus;
    SimulatedControlBlock block;
    EmulatedFt232r& chip = bus.addBridge(&block);
    std::unique_ptr<Project> project = SampleProject();
    FrameSequence sequence = BuildFrameSequence(*project);
    RecordingDialogs dialogs;
    std::optional<WriteOutcome> outcome;

    std::vector<Text> run(const WriteCallbacks& callbacks = {})
    {
        {
            FtdiBridge bridge;
            outcome = WriteConfiguration(*project, bridge, dialogs, callbacks);
        }
        // Whatever the end, the kernel's serial driver has the bridge back
        // (unless it was unplugged).
        if (!chip.gone()) {
            EXPECT_TRUE(chip.kernelDriverBound());
            EXPECT_FALSE(chip.claimed());
        }
        return dialogs.texts();
    }
};

TEST(FtdiBridge, AWriteSendsExactlyTheFramesInOrderOnTheLineItSetUp)
{
    FtdiWrite w;
    const std::filesystem::path log = std::filesystem::path(testing::TempDir()) / "mini_tarvel_ftdi_write.jsonl";
    WriteCallbacks callbacks;
    callbacks.logPath = [&log] { return log; };
    const std::vector<Text> texts = w.run(callbacks);

    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], kWriteFinishedMessage);
    EXPECT_TRUE(texts[1].starts_with(kConfigurationWrittenMessage));
    EXPECT_TRUE(texts[1].ends_with(u"\n" + kIdentity)) << ToUtf8(texts[1]);
    ASSERT_TRUE(w.outcome);
    EXPECT_TRUE(w.outcome->complete);
    EXPECT_EQ(w.outcome->bridge, kIdentity);
    EXPECT_EQ(w.chip.uartBytes(), FrameBytes(w.sequence, Frames(0, kSampleFrameCount - 1)));
    EXPECT_EQ(w.block.framesReceived(), kSampleFrameCount);
    const auto& image = w.project->blocks[1].codeWords;
    EXPECT_EQ(w.block.programWords(2, 50),
              std::vector<std::optional<std::uint16_t>>(image.begin(), image.begin() + 50));

    // 14400 baud within 0.1 %, 8 data bits, 2 stop bits, no parity, no flow
    // control, and the chip passes bytes on after 1 ms rather than 16.
    const EmulatedFt232r::Line line = w.chip.line();
    EXPECT_LT(std::abs(line.baudRate - 14400) / 14400, 0.001) << line.baudRate;
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.stopBits, 2);
    EXPECT_EQ(line.parity, 'N');
    EXPECT_TRUE(line.flowControlOff);
    EXPECT_EQ(line.latencyMs, 1u);
    // Both buffers emptied once, before the first frame; after a clean reply
    // there is nothing to empty.
    EXPECT_EQ(w.chip.purgeRequests(), 2u);

    const std::vector<std::string> lines = FileLines(log);
    ASSERT_EQ(lines.size(), 1 + kSampleFrameCount);
    EXPECT_EQ(lines[0], TransferLogBridgeLine(kIdentity));
    EXPECT_EQ(lines[0], "{\"bridge\":\"" + ToUtf8(kIdentity) + "\"}");
    EXPECT_EQ(lines[1].rfind("{\"index\":0,", 0), 0u);
}

TEST(FtdiBridge, ARepliesBytesOneAPacketAreGatheredIntoOneReply)
{
    FtdiWrite w;
    w.chip.sendOneByteAPacket();
    const std::vector<Text> texts = w.run();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], kWriteFinishedMessage);
    EXPECT_TRUE(w.outcome->complete);
    EXPECT_EQ(w.chip.uartBytes(), FrameBytes(w.sequence, Frames(0, kSampleFrameCount - 1)));
}

// A reply followed by bytes that belong to nothing: they are never taken for
// the next frame's reply.
TEST(FtdiBridge, BytesAfterAReplyAreNotReadAsTheNextReply)
{
    FtdiWrite w;
    for (std::size_t frame : {1u, 6u})
        w.block.setFault(frame, {Kind::reply, 0, {0x00, 0x00, 0xB0, 0x01, 0x55, 0xAA, 0x00}});
    const std::vector<Text> texts = w.run();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], kWriteFinishedMessage);
    EXPECT_TRUE(w.outcome->complete);
    EXPECT_EQ(w.chip.uartBytes(), FrameBytes(w.sequence, Frames(0, kSampleFrameCount - 1)));
}

TEST(FtdiBridge, AnErrorReplyIsPutToTheUserAndEachAnswerIsFollowed)
{
    struct Case {
        bool skip;
        std::vector<std::size_t> framesSent;
        TransferEnd end;
    };
    // Frame 4 opens the image of the block at address 5 (frames 4 and 5).
    for (const Case& c : {Case{true, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}, TransferEnd::terminatorSent},
                          Case{false, {0, 1, 2, 3, 4}, TransferEnd::refused}}) {
        FtdiWrite w;
        w.block.setFault(4, {Kind::errorCode, 5, {}});
        w.dialogs.yesNoAnswers = {c.skip};
        const std::vector<Text> texts = w.run();
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(texts[0].starts_with(u"Превышено время ожидания ответа! Пропустить блок?\n"));
        EXPECT_EQ(w.chip.uartBytes(), FrameBytes(w.sequence, c.framesSent)) << c.skip;
        EXPECT_TRUE(w.block.programMemory(5).empty());
        EXPECT_EQ(w.block.programMemory(2).size(), c.skip ? 2 * 56u : 0u);
        EXPECT_EQ(w.outcome->end, c.end);
        EXPECT_FALSE(w.outcome->complete);
        EXPECT_EQ(w.outcome->bridge, kIdentity);
    }
}

TEST(FtdiBridge, SilenceEndsTheWriteWithTheChecksumError)
{
    FtdiWrite w;
    w.block.setFault(2, {Kind::silent, 0, {}});
    const std::vector<Text> texts = w.run();
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(texts[0].starts_with(kChecksumErrorMessage)) << ToUtf8(texts[0]);
    EXPECT_EQ(w.chip.uartBytes(), FrameBytes(w.sequence, Frames(0, 2)));
    EXPECT_EQ(w.outcome->end, TransferEnd::noValidReply);
}

TEST(FtdiBridge, ABridgeUnpluggedAsAFrameIsWrittenEndsWithTheDeviceError)
{
    FtdiWrite w;
    w.chip.vanishAtWrite(4);
    const std::vector<Text> texts = w.run();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], kDeviceErrorMessage);
    EXPECT_TRUE(w.chip.gone());
    EXPECT_EQ(w.chip.uartBytes(), FrameBytes(w.sequence, Frames(0, 3)));
    EXPECT_EQ(w.outcome->end, TransferEnd::deviceFailed);
}

TEST(FtdiBridge, ABridgeUnpluggedWhileAReplyIsAwaitedEndsWithTheDeviceError)
{
    EmulatedUsbBus bus;
    SimulatedControlBlock block;
    EmulatedFt232r& chip = bus.addBridge(&block);
    block.setFault(4, {Kind::vanish, 0, {}});
    auto project = SampleProject();
    RecordingDialogs dialogs;
    std::optional<WriteOutcome> outcome;
    {
        FtdiBridge bridge;
        outcome = WriteConfiguration(*project, bridge, dialogs);
    }
    ASSERT_FALSE(dialogs.texts().empty());
    EXPECT_EQ(dialogs.texts()[0], kDeviceErrorMessage);
    EXPECT_TRUE(chip.gone());
    EXPECT_EQ(chip.uartBytes(), FrameBytes(BuildFrameSequence(*project), Frames(0, 4)));
    EXPECT_EQ(outcome->end, TransferEnd::deviceFailed);
}

// Opening takes the bridge from the kernel's serial driver; whichever of the
// chip's requests fails, during the open or setting up the line, the driver
// gets it back and /dev/ttyUSB* returns.
TEST(FtdiBridge, AFailingRequestWhileSettingUpGivesTheBridgeBackToTheKernel)
{
    struct Case {
        const char* what;
        std::uint8_t request;
        int occurrence;
        Text message;
    };
    constexpr std::uint8_t kReset = 0x00, kFlowControl = 0x02, kBaudRate = 0x03, kData = 0x04, kLatency = 0x09;
    for (const Case& c :
         {Case{"reset in open", kReset, 1, kOpenFailedMessage},
          Case{"9600 baud in open", kBaudRate, 1, kOpenFailedMessage},
          Case{"latency timer", kLatency, 1, kOpenFailedMessage}, Case{"speed", kBaudRate, 2, kDeviceErrorMessage},
          Case{"character format", kData, 1, kDeviceErrorMessage},
          Case{"flow control", kFlowControl, 1, kDeviceErrorMessage}}) {
        FtdiWrite w;
        w.chip.failVendorRequest(c.request, c.occurrence);
        const std::vector<Text> texts = w.run();
        ASSERT_FALSE(texts.empty()) << c.what;
        EXPECT_TRUE(texts[0].starts_with(c.message)) << c.what << ": " << ToUtf8(texts[0]);
        EXPECT_TRUE(w.chip.uartBytes().empty()) << c.what;
        EXPECT_EQ(w.block.framesReceived(), 0u) << c.what;
        EXPECT_TRUE(w.chip.kernelDriverBound()) << c.what;
    }
}

TEST(FtdiBridge, AStopSendsNothingAfterTheFrameInFlight)
{
    FtdiWrite w;
    std::size_t recorded = 0;
    WriteCallbacks callbacks;
    callbacks.transfer.frameRecorded = [&recorded](const FrameRecord&) { ++recorded; };
    callbacks.transfer.stopRequested = [&recorded] { return recorded >= 3; };
    w.run(callbacks);
    EXPECT_EQ(w.chip.uartBytes(), FrameBytes(w.sequence, Frames(0, 2)));
    EXPECT_EQ(w.outcome->end, TransferEnd::stopped);
    EXPECT_EQ(w.outcome->bridge, kIdentity);
}

TEST(FtdiBridge, WithoutABridgeNothingIsOpened)
{
    EmulatedUsbBus bus;
    auto project = SampleProject();
    RecordingDialogs dialogs;
    FtdiBridge bridge;
    EXPECT_FALSE(WriteConfiguration(*project, bridge, dialogs));
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_TRUE(dialogs.texts()[0].starts_with(kNoControlBlockMessage + u"\nНе найден ни один мост FTDI на USB"))
        << ToUtf8(dialogs.texts()[0]);
}

// A bridge of FTDI's that the program does not drive is no control block,
// and the message says it is there.
TEST(FtdiBridge, ABridgeThatCannotBeDrivenIsNamedAsSuch)
{
    EmulatedUsbBus bus;
    bus.addBridge(nullptr, {0x6048, 0x3600, "FTDI", "FT4233HP", "", 1, {4}});
    auto project = SampleProject();
    RecordingDialogs dialogs;
    FtdiBridge bridge;
    EXPECT_FALSE(WriteConfiguration(*project, bridge, dialogs));
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_TRUE(dialogs.texts()[0].starts_with(kNoControlBlockMessage + u"\n")) << ToUtf8(dialogs.texts()[0]);
    EXPECT_TRUE(dialogs.texts()[0].ends_with(u" На USB есть «FT4233HP» (без серийного номера, USB 1-4) — мост с кодом "
                                             u"изделия 6048, с которым программа не работает."))
        << ToUtf8(dialogs.texts()[0]);
}

// An FT-X cable on the same computer is a second bridge: nothing is sent,
// and the message names every bridge found and what to unplug.
TEST(FtdiBridge, SeveralBridgesAreEachNamedAndNothingIsSent)
{
    EmulatedUsbBus bus;
    SimulatedControlBlock block;
    EmulatedFt232r& controlBlock = bus.addBridge(&block);
    EmulatedFt232r& cable = bus.addBridge(nullptr, {0x6015, 0x1000, "FTDI", "FT230X Basic UART", "DK0AB1CD", 1, {3}});
    bus.addBridge(nullptr, {0x6048, 0x3600, "FTDI", "FT4233HP", "", 1, {4}});
    auto project = SampleProject();
    RecordingDialogs dialogs;
    {
        FtdiBridge bridge;
        EXPECT_FALSE(WriteConfiguration(*project, bridge, dialogs));
    }
    EXPECT_EQ(dialogs.texts(),
              std::vector<Text>{kSeveralControlBlocksMessage +
                                u"\nНайдены мосты FTDI: «FT232R USB UART» (серийный номер A10KXYZ9, USB 1-2); "
                                u"«FT230X Basic UART» (серийный номер DK0AB1CD, USB 1-3); «FT4233HP» (без серийного "
                                u"номера, USB 1-4) — мост с кодом изделия 6048, с которым программа не работает. "
                                u"Оставьте подключённым только мост КЦУ: отключите остальные и повторите запись."});
    for (EmulatedFt232r* chip : {&controlBlock, &cable}) {
        EXPECT_TRUE(chip->uartBytes().empty());
        EXPECT_EQ(chip->requests(), 0u);
        EXPECT_TRUE(chip->kernelDriverBound());
    }
}

} // namespace
