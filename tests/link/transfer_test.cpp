/*
 * Runs whole transfers of the 13-frame sample project against the simulated control block on a
 * ManualClock, covering the good path, error replies, failures and stops. TransferRun builds the
 * project and its frame sequence and wires callbacks that count progress steps and event rounds,
 * read a stop flag and collect published records. Its checks read back what the simulator stored.
 * Faults are set on the simulator by frame index before run. The recording dialogs hold the
 * scripted yes/no answers and keep every message shown. Helper dialogs and bridges observe
 * ordering: whether the port is closed when a message appears, and the read timeout set before
 * each read.
 */
#include "link/transfer.h"

#include "link/link_messages.h"
#include "link/manual_clock.h"
#include "link_projects.h"
#include "support/lent_bridge.h"
#include "support/recording_dialogs.h"
#include "support/simulated_control_block.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Fault = SimulatedControlBlock::Fault;
using Kind = Fault::Kind;

// "4*ok error skipped" -> "ok ok ok ok error skipped"
std::string Results(const std::string& compact)
{
    // Each word may carry a count before '*': "2*ok usb" expands to "ok ok usb". A word without
    // '*' counts once, and an empty string gives an empty result.
    std::istringstream in(compact);
    std::string out;
    for (std::string word; in >> word;) {
        const std::size_t star = word.find('*');
        const int times = star == std::string::npos ? 1 : std::stoi(word.substr(0, star));
        for (int i = 0; i < times; ++i)
            out += (out.empty() ? "" : " ") + word.substr(star == std::string::npos ? 0 : star + 1);
    }
    return out;
}

// frameIndex is an ordinal, turned into a position by following next() from the first frame.
std::vector<std::uint8_t> PayloadOf(const FrameSequence& sequence, std::size_t frameIndex)
{
    FrameView frame = FrameAt(sequence, 0);
    for (std::size_t i = 0; i < frameIndex; ++i)
        frame = FrameAt(sequence, frame.next());
    return {frame.payload.begin(), frame.payload.end()};
}

// project is declared before sequence, so it is already built when the initialiser of sequence
// reads it.
struct TransferRun {
    std::unique_ptr<Project> project = SampleProject();
    FrameSequence sequence = BuildFrameSequence(*project);
    SimulatedControlBlock block;
    RecordingDialogs dialogs;
    ManualClock clock;
    int progressSteps = 0;
    int eventRounds = 0;
    bool stop = false;
    std::vector<FrameRecord> published;
    TransferRecord record;

    // The stop is asked for as frame `index` arrives, while it is in flight.
    void stopAtFrame(std::size_t index)
    {
        // The check ORs into stop, so once set it stays set for the rest of the transfer.
        block.setFrameArrived([this, index](std::size_t arrived) { stop = stop || arrived == index; });
    }

    void run()
    {
        // The callbacks are given by position: progress counter, event counter, stop flag, record
        // collector. The last field is left empty.
        TransferCallbacks callbacks{[this] { ++progressSteps; },
                                    [this] { ++eventRounds; },
                                    [this] { return stop; },
                                    [this](const FrameRecord& frame) { published.push_back(frame); },
                                    {}};
        record = RunTransfer(sequence, block, dialogs, callbacks, clock);
    }

    // The record's results in order; the records' indices run from 0 without a gap.
    std::string results() const
    {
        std::string out;
        for (std::size_t i = 0; i < record.frames.size(); ++i) {
            // Each record's index must equal its position, so a skipped or stopped frame still
            // takes its own slot.
            EXPECT_EQ(record.frames[i].index, i);
            out += (i ? " " : "") + std::string(FrameResultName(record.frames[i].result));
        }
        return out;
    }

    std::vector<std::uint8_t> structureStored() const
    {
        std::vector<std::uint8_t> bytes;
        for (const auto& [address, byte] : block.structureMemory()) {
            // The map is ordered by address, so any gap in the stored structure bytes shows as an
            // address mismatch.
            EXPECT_EQ(address, kStructureBaseAddress + bytes.size());
            bytes.push_back(byte);
        }
        return bytes;
    }

    // The block's image as stored, the padding words past it included.
    bool imageStored(const BlockRecord& unit) const
    {
        // Images are stored in whole groups of 8 words: 10 words become 16 and 50 become 56.
        // Memory must then hold 2 bytes per padded word, with zeros past codeLength.
        const std::size_t padded = (unit.codeLength + 7) / 8 * 8;
        if (block.programMemory(unit.address).size() != 2 * padded)
            return false;
        const auto words = block.programWords(unit.address, padded);
        for (std::size_t k = 0; k < padded; ++k)
            if (words[k] != (k < unit.codeLength ? unit.codeWords[k] : 0))
                return false;
        return true;
    }
};

// "Запись завершена!" is news, not an error.
RecordingDialogs::Shown Finished()
{
    // The expected single entry of a full write: kind "message", the program's title, the finished
    // text and information severity.
    return {"message", u"mini_Tarvel", kWriteFinishedMessage, Severity::information};
}

// Whether the block was open as each message was shown.
struct OpenWhenShown : RecordingDialogs {
    const SimulatedControlBlock* block = nullptr;
    std::vector<bool> open;
    void show(const Message& message) override
    {
        // Records the block's state before the message reaches the recording base, so the flag
        // matches the moment of showing.
        open.push_back(block->isOpen());
        RecordingDialogs::show(message);
    }
};

// Keeps the read timeout set before each read.
struct ReadTimeouts : LentBridge {
    using LentBridge::LentBridge;
    std::vector<std::chrono::milliseconds> reads;
    BridgeStatus setTimeouts(std::chrono::milliseconds read, std::chrono::milliseconds write) override
    {
        // Only the read timeout is kept; both timeouts still reach the lent bridge unchanged.
        reads.push_back(read);
        return LentBridge::setTimeouts(read, write);
    }
};

// The described first line of each skip question asked.
std::vector<Text> QuestionHeads(const RecordingDialogs& dialogs)
{
    std::vector<Text> heads;
    for (const RecordingDialogs::Shown& shown : dialogs.shown)
        if (shown.kind == "askYesNo")
            heads.push_back(shown.text.substr(0, shown.text.find(u'\n')));
    return heads;
}

TEST(Transfer, FullWriteStoresTheStructureFileAndEveryImage)
{
    TransferRun t;
    t.run();
    EXPECT_EQ(t.dialogs.shown, std::vector{Finished()});
    EXPECT_EQ(t.structureStored(), t.project->structureFile);
    EXPECT_TRUE(t.imageStored(t.project->blocks[0]));
    EXPECT_TRUE(t.imageStored(t.project->blocks[1]));
    // All 13 frames are received, including the last before the terminator.
    EXPECT_EQ(t.block.framesReceived(), kSampleFrameCount);
    EXPECT_EQ(t.progressSteps, static_cast<int>(kSampleFrameCount));   // at its maximum
    // Two event rounds per frame, 26 in all.
    EXPECT_EQ(t.eventRounds, static_cast<int>(2 * kSampleFrameCount)); // before every reply and after it
    // The transfer sets the line to 14400 baud.
    EXPECT_EQ(t.block.speed(), 14400u);
    EXPECT_FALSE(t.block.isOpen());
    EXPECT_EQ(t.record.end, TransferEnd::terminatorSent);
    EXPECT_EQ(t.results(), Results("13*ok"));
}

// Every frame's record holds what went on the line and what came back.
TEST(Transfer, RecordsTheBytesOfEveryFrameAndItsReply)
{
    TransferRun t;
    t.run();
    ASSERT_EQ(t.published.size(), kSampleFrameCount);
    for (std::size_t i = 0; i < kSampleFrameCount; ++i) {
        const FrameRecord& frame = t.published[i];
        EXPECT_EQ(frame.index, i);
        EXPECT_EQ(frame.sent, PayloadOf(t.sequence, i));
        // The second payload byte is the frame's destination address, and the record copies it.
        EXPECT_EQ(frame.address, frame.sent[1]);
        // Every reply is status 00 and code 00 with checksum B0 01.
        EXPECT_EQ(frame.reply, (std::vector<std::uint8_t>{0x00, 0x00, 0xB0, 0x01}));
    }
    EXPECT_EQ(t.published[4].address, 5);
    EXPECT_EQ(t.published[6].address, 2);
}

TEST(Transfer, OneFrameSequence)
{
    TransferRun t;
    auto project = std::make_unique<Project>();
    // Five bytes fit in one frame, so one progress step marks the end.
    project->structureFile = PatternBytes(5);
    t.sequence = BuildFrameSequence(*project);
    t.run();
    EXPECT_EQ(t.dialogs.shown, std::vector{Finished()});
    EXPECT_EQ(t.structureStored(), project->structureFile);
    EXPECT_EQ(t.progressSteps, 1);
    EXPECT_FALSE(t.block.isOpen());
}

TEST(Transfer, EmptySequenceOpensNothing)
{
    TransferRun t;
    // A sequence with nothing to send: the transfer returns before opening the block and shows no
    // message.
    t.sequence = FrameSequence{{0}, 0};
    t.run();
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_EQ(t.block.openCount(), 0u);
}

TEST(Transfer, StatusZeroWithAnyBytesBetweenAcknowledges)
{
    TransferRun t;
    // Status 00 followed by arbitrary bytes and a valid checksum is still an acknowledgement,
    // whatever its length.
    std::vector<std::uint8_t> reply = {0x00, 0x5A, 0xC3, 0x80, 0xFF};
    const std::uint16_t checkWord = ComputeCrc16(reply.data(), reply.size());
    reply.push_back(static_cast<std::uint8_t>(checkWord & 0xFF));
    reply.push_back(static_cast<std::uint8_t>(checkWord >> 8));
    t.block.setFault(3, {Kind::reply, 0, reply});
    t.run();
    EXPECT_EQ(t.dialogs.shown, std::vector{Finished()});
}

TEST(Transfer, ReplyFFFFIsAnErrorWithAnEmptyText)
{
    TransferRun t;
    // FF FF is treated as an error reply with no code text, so the question is just " Пропустить
    // блок?". With no scripted answer the transfer goes no further than frame 0.
    t.block.setFault(0, {Kind::reply, 0, {0xFF, 0xFF}});
    t.run();
    EXPECT_EQ(QuestionHeads(t.dialogs), std::vector<Text>{u" Пропустить блок?"});
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.block.framesReceived(), 1u);
    EXPECT_FALSE(t.block.isOpen());
}

TEST(Transfer, ErrorCodeThreeAndNoEndsTheTransfer)
{
    TransferRun t;
    // Frame 5 refused and the answer is «Нет»: frames 0 to 5 arrive, six in all, and the block is
    // closed.
    t.block.setFault(5, {Kind::errorCode, 3, {}});
    t.dialogs.yesNoAnswers = {false};
    t.run();
    EXPECT_EQ(QuestionHeads(t.dialogs), std::vector<Text>{u"Ошибка! Ошибка связи! Пропустить блок?"});
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.block.framesReceived(), 6u);
    EXPECT_FALSE(t.block.isOpen());
}

TEST(Transfer, ErrorCodeSevenAndYesSkipsTheRestOfThatBlock)
{
    TransferRun t;
    // Skipping the rest of the block removes frames 7 to 12, so the block receives frames 0 to 6
    // only: 7 frames.
    t.block.setFault(6, {Kind::errorCode, 7, {}}); // first frame of the block at address 2
    t.block.setFault(8, {Kind::errorCode, 7, {}}); // never sent: skipped
    t.dialogs.yesNoAnswers = {true};
    t.run();
    EXPECT_EQ(QuestionHeads(t.dialogs), std::vector<Text>{u"Ошибка! Пропустить блок?"});
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.block.framesReceived(), 7u);
    // Only the refused first frame of that block ever arrived, and it stored nothing.
    EXPECT_TRUE(t.block.programMemory(2).empty());
    EXPECT_TRUE(t.imageStored(t.project->blocks[0]));
    EXPECT_FALSE(t.block.isOpen());
}

TEST(Transfer, YesGoesOnWithTheNextBlock)
{
    TransferRun t;
    // Frame 5 is skipped, so 12 of the 13 frames are received.
    t.block.setFault(4, {Kind::errorCode, 1, {}}); // first of the two frames of the block at address 5
    t.dialogs.yesNoAnswers = {true};
    t.run();
    // A skip is no success: the write, not the transfer, says what the device holds.
    EXPECT_EQ(QuestionHeads(t.dialogs), std::vector<Text>{u"Ошибка! Данные не найдены Пропустить блок?"});
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    // A skip still ends with the terminator sent; whether the write counts as a success is decided
    // by the write, not here.
    EXPECT_EQ(t.record.end, TransferEnd::terminatorSent);
    EXPECT_TRUE(t.block.programMemory(5).empty());
    EXPECT_TRUE(t.imageStored(t.project->blocks[1]));
    EXPECT_EQ(t.structureStored(), t.project->structureFile);
    EXPECT_EQ(t.block.framesReceived(), kSampleFrameCount - 1);
    EXPECT_FALSE(t.block.isOpen());
}

TEST(Transfer, ErrorOnTheLastFrameOfAnImageSkipsNothingOfTheNext)
{
    // Frame 3 is the structure file's last; the block at address 5 follows and is still sent.
    TransferRun t;
    t.block.setFault(3, {Kind::errorCode, 4, {}});
    t.dialogs.yesNoAnswers = {true};
    t.run();
    EXPECT_EQ(QuestionHeads(t.dialogs), std::vector<Text>{u"Недопустимая операция! Пропустить блок?"});
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.imageStored(t.project->blocks[0]));
    EXPECT_TRUE(t.imageStored(t.project->blocks[1]));
    // The 40-byte structure file lost its last 10-byte frame, leaving 30 bytes stored.
    EXPECT_EQ(t.block.structureMemory().size(), 30u);
}

TEST(Transfer, ErrorOnTheLastFrameAndYesEndsWithoutTheFinishedMessage)
{
    TransferRun t;
    // Error code 0 on frame 12, answered «Да»: there is nothing left to send, and the question is
    // the only message shown.
    t.block.setFault(kSampleFrameCount - 1, {Kind::errorCode, 0, {}});
    t.dialogs.yesNoAnswers = {true};
    t.run();
    EXPECT_EQ(QuestionHeads(t.dialogs), std::vector<Text>{u"Ошибка! Блок не найден Пропустить блок?"});
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_FALSE(t.block.isOpen());
}

// One failure path: how the simulator is set up, the messages expected in order, the frames the
// block received, how the transfer ends and the per-frame results.
struct FailureCase {
    const char* name;
    std::function<void(SimulatedControlBlock&)> arrange;
    std::vector<Text> messages;
    std::size_t framesReceived;
    TransferEnd end;
    std::string results; // as Results() spells them
};

const Text kNoAccess = u"Нет прав доступа к имитатору КЦУ.";
// Every failure to open shows the open failure, that nothing was sent, and any added reason, one
// per line.
const Text kNotOpened = kOpenFailedMessage + u"\n" + kNothingSentMessage;

const std::vector<FailureCase> kFailures = {
    {"OpenFails", [](auto& b) { b.setOpenResult(BridgeStatus::failed); }, {kNotOpened}, 0, TransferEnd::openFailed, ""},
    {"OpenNotPermitted",
     [](auto& b) { b.setOpenResult(BridgeStatus::permissionDenied); },
     {kNotOpened + u"\n" + kNoAccess},
     0,
     TransferEnd::openFailed,
     ""},
    {"OpenBusy",
     [](auto& b) { b.setOpenResult(BridgeStatus::busy); },
     {kNotOpened + u"\nИмитатор КЦУ занят."},
     0,
     TransferEnd::openFailed,
     ""},
    {"SpeedRejected",
     [](auto& b) { b.setRejectedSetting(SimulatedControlBlock::Setting::speed); },
     {kDeviceErrorMessage},
     0,
     TransferEnd::deviceFailed,
     ""},
    {"FormatRejected",
     [](auto& b) { b.setRejectedSetting(SimulatedControlBlock::Setting::characterFormat); },
     {kDeviceErrorMessage},
     0,
     TransferEnd::deviceFailed,
     ""},
    {"FlowControlRejected",
     [](auto& b) { b.setRejectedSetting(SimulatedControlBlock::Setting::flowControl); },
     {kDeviceErrorMessage},
     0,
     TransferEnd::deviceFailed,
     ""},
    {"FirstWriteFails",
     [](auto& b) {
         // The very first write fails, so the single record is "usb" and no frame arrives.
         b.setFault(0, {Kind::failWrite, 0, {}});
     },
     {kDeviceErrorMessage},
     0,
     TransferEnd::deviceFailed,
     "usb"},
    {"LaterWriteFails",
     [](auto& b) {
         b.setFault(7, {Kind::failWrite, 0, {}});
     },
     {kDeviceErrorMessage},
     7,
     TransferEnd::deviceFailed,
     "7*ok usb"},
    {"ShortWrite",
     [](auto& b) {
         // The short write of frame 2 is never counted as received; frames 0 and 1 were
         // acknowledged.
         b.setFault(2, {Kind::shortWrite, 0, {}});
     },
     {kDeviceErrorMessage},
     2,
     TransferEnd::deviceFailed,
     "2*ok usb"},
    {"UnpluggedMidWrite",
     [](auto& b) {
         // The block counts frame 5 as received before it vanishes, so 6 frames arrived but only 5
         // were acknowledged.
         b.setFault(5, {Kind::vanish, 0, {}});
     },
     {kDeviceErrorMessage},
     6,
     TransferEnd::deviceFailed,
     "5*ok usb"},
    {"Silent",
     [](auto& b) {
         // Frame 2 arrives but gets no answer; after the 1 s wait its record is "checksum" and the
         // message adds the timeout hint.
         b.setFault(2, {Kind::silent, 0, {}});
     },
     {kChecksumErrorMessage + u"\nКЦУ не ответил за 1 с: проверьте кабель и питание КЦУ"},
     3,
     TransferEnd::noValidReply,
     "2*ok checksum"},
    {"CorruptChecksum",
     [](auto& b) {
         // Frame 9's reply fails its checksum after 10 frames have arrived, and no hint is added.
         b.setFault(9, {Kind::corruptChecksum, 0, {}});
     },
     {kChecksumErrorMessage},
     10,
     TransferEnd::noValidReply,
     "9*ok checksum"},
    {"OneByteReply",
     [](auto& b) {
         // A one-byte reply can't hold a checksum, so frame 1 ends the transfer as a checksum
         // failure.
         b.setFault(1, {Kind::reply, 0, {0x00}});
     },
     {kChecksumErrorMessage},
     2,
     TransferEnd::noValidReply,
     "ok checksum"},
};

class TransferFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(TransferFailure, ShowsItsMessageRecordsTheFramesAndClosesTheBridge)
{
    TransferRun t;
    GetParam().arrange(t.block);
    t.run();
    EXPECT_EQ(t.dialogs.texts(), GetParam().messages);
    EXPECT_EQ(t.block.framesReceived(), GetParam().framesReceived);
    EXPECT_FALSE(t.block.isOpen());
    EXPECT_EQ(t.record.end, GetParam().end);
    EXPECT_EQ(t.results(), Results(GetParam().results));
}

INSTANTIATE_TEST_SUITE_P(Paths, TransferFailure, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

// Every message that ends a transfer is shown with the port already closed,
// so that another write may start while the user reads it.
TEST_P(TransferFailure, ClosesTheBridgeBeforeItsLastMessage)
{
    TransferRun t;
    GetParam().arrange(t.block);
    OpenWhenShown dialogs;
    dialogs.block = &t.block;
    // Empty callbacks are enough here: only the dialogs watch the block's state.
    RunTransfer(t.sequence, t.block, dialogs, {}, t.clock);
    // One false per expected message: the bridge was closed before every message was shown.
    EXPECT_EQ(dialogs.open, std::vector<bool>(GetParam().messages.size(), false));
}

TEST(Transfer, ClosesTheBridgeBeforeTheFinishedMessage)
{
    TransferRun t;
    OpenWhenShown dialogs;
    dialogs.block = &t.block;
    RunTransfer(t.sequence, t.block, dialogs, {}, t.clock);
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{kWriteFinishedMessage});
    EXPECT_EQ(dialogs.open, std::vector<bool>{false});
}

// The wait for a reply lets events through in short reads, and a second of
// reading in all passes before silence is told.
TEST(Transfer, TheWaitForAReplyLetsEventsThrough)
{
    TransferRun t;
    t.block.setFault(1, {Kind::silent, 0, {}});
    // Wraps the block so every timeout set before a read is recorded on its way through.
    ReadTimeouts line(t.block);
    int rounds = 0;
    TransferCallbacks callbacks;
    callbacks.processPendingEvents = [&rounds] { ++rounds; };
    RunTransfer(t.sequence, line, t.dialogs, callbacks, t.clock);
    // The first frame's reply at once, then the silent second frame's whole wait.
    ASSERT_GT(line.reads.size(), 2u);
    // With an events callback each read waits at most 10 ms. The first frame's reply comes back
    // within that first read.
    EXPECT_EQ(line.reads[0], std::chrono::milliseconds(10));
    std::chrono::milliseconds waited{0};
    for (std::size_t i = 1; i < line.reads.size(); ++i) {
        EXPECT_LE(line.reads[i], std::chrono::milliseconds(10));
        waited += line.reads[i];
    }
    // The silent frame's reads add up to exactly the 1000 ms reply timeout.
    EXPECT_EQ(waited, std::chrono::milliseconds(1000));
    // Before every read, and once after each of the two replies.
    EXPECT_EQ(rounds, static_cast<int>(line.reads.size()) + 2);
    EXPECT_EQ(t.dialogs.texts(),
              std::vector<Text>{kChecksumErrorMessage + u"\nКЦУ не ответил за 1 с: проверьте кабель и питание КЦУ"});
}

// Without events to let through (the headless tool), one read waits the whole second.
TEST(Transfer, WithoutEventsOneReadWaitsTheWholeSecond)
{
    TransferRun t;
    t.block.setFault(1, {Kind::silent, 0, {}});
    ReadTimeouts line(t.block);
    RunTransfer(t.sequence, line, t.dialogs, {}, t.clock);
    // One read per frame, each with the full 1000 ms timeout: the first answered, the second
    // silent.
    EXPECT_EQ(line.reads, (std::vector<std::chrono::milliseconds>(2, std::chrono::milliseconds(1000))));
}

// A stop that comes in as an event while the device answers a frame (a click
// on "Остановить" during the wait) is seen before the next frame goes out.
TEST(Transfer, AStopArrivingDuringTheWaitKeepsTheNextFrameBack)
{
    for (const std::size_t stopAt : {std::size_t(0), std::size_t(3), std::size_t(4), std::size_t(11)}) {
        TransferRun t;
        LentBridge line(t.block);
        bool clicked = false;
        // The click reaches the event queue while the reply to frame stopAt is read.
        line.beforeRead = [&] { clicked = clicked || t.block.framesReceived() == stopAt + 1; };
        TransferCallbacks callbacks;
        // The stop is set only when events are processed, which is how a click would reach the
        // transfer.
        callbacks.processPendingEvents = [&] { t.stop = t.stop || clicked; };
        callbacks.stopRequested = [&t] { return t.stop; };
        t.record = RunTransfer(t.sequence, line, t.dialogs, callbacks, t.clock);
        EXPECT_EQ(t.block.framesReceived(), stopAt + 1) << stopAt;
        // Zero partial bytes means the frame after stopAt was not even begun.
        EXPECT_EQ(t.block.partialFrameBytes(), 0u) << stopAt;
        EXPECT_EQ(t.record.end, TransferEnd::stopped) << stopAt;
    }
}

TEST(Transfer, AShortWriteRecordsOnlyTheBytesThatWentOut)
{
    TransferRun t;
    t.block.setFault(2, {Kind::shortWrite, 0, {}});
    t.run();
    ASSERT_EQ(t.record.frames.size(), 3u);
    // Frame 2 is a structure frame of the same size as frame 0; one byte fewer went out.
    EXPECT_EQ(t.record.frames[2].sent.size(), FrameAt(t.sequence, 0).payload.size() - 1);
    EXPECT_TRUE(t.record.frames[2].reply.empty());
}

TEST(Transfer, SkippedFramesAreRecordedInOrder)
{
    TransferRun t;
    t.block.setFault(4, {Kind::errorCode, 2, {}}); // first of the two frames of the block at address 5
    t.dialogs.yesNoAnswers = {true};
    t.run();
    EXPECT_EQ(t.record.end, TransferEnd::terminatorSent);
    EXPECT_EQ(t.results(), Results("4*ok error skipped 7*ok"));
    EXPECT_EQ(t.record.frames[5].address, 5);
    // The skipped frame keeps its address from the sequence but records no bytes either way.
    EXPECT_TRUE(t.record.frames[5].sent.empty());
    EXPECT_TRUE(t.record.frames[5].reply.empty());
    EXPECT_EQ(t.record.frames[6].sent, PayloadOf(t.sequence, 6));
}

TEST(Transfer, AnErrorOnTheLastFrameSkippedEndsWithNothingLeft)
{
    TransferRun t;
    // Refusing frame 11 and skipping frame 12 leaves nothing to send, so the end is nothingLeft
    // rather than terminatorSent.
    t.block.setFault(11, {Kind::errorCode, 2, {}});
    t.dialogs.yesNoAnswers = {true};
    t.run();
    EXPECT_EQ(t.record.end, TransferEnd::nothingLeft);
    EXPECT_EQ(t.results(), Results("11*ok error skipped"));
}

// The reply time runs from the end of the write to the end of the read.
TEST(Transfer, RecordsHowLongEachReplyTook)
{
    TransferRun t;
    LentBridge line(t.block);
    std::chrono::microseconds wait{0};
    // Each read waits 1500 us longer than the one before, so frame i's reply time is 1500 × (i +
    // 1) us; frame 0 takes 1.5 ms and frame 12 takes 19.5 ms.
    line.beforeRead = [&] { t.clock.advance(wait += std::chrono::microseconds(1500)); };
    const TransferRecord record = RunTransfer(t.sequence, line, t.dialogs, {}, t.clock);
    ASSERT_EQ(record.frames.size(), kSampleFrameCount);
    for (std::size_t i = 0; i < kSampleFrameCount; ++i)
        EXPECT_EQ(record.frames[i].replyTime, std::chrono::microseconds(1500) * (i + 1)) << i;
}

// A stop asked for while a frame is in flight takes effect after its reply:
// that frame is acknowledged, the next is kept back, nothing else goes out.
TEST(Transfer, AStopEndsTheTransferAfterTheFrameInFlight)
{
    struct Case {
        std::size_t stopAt;
        std::string results;
    };
    for (const Case& c : {Case{0, "ok stopped"}, Case{5, "6*ok stopped"}, Case{11, "12*ok stopped"}}) {
        TransferRun t;
        t.stopAtFrame(c.stopAt);
        t.run();
        EXPECT_EQ(t.block.framesReceived(), c.stopAt + 1) << c.stopAt;
        EXPECT_EQ(t.record.end, TransferEnd::stopped) << c.stopAt;
        EXPECT_EQ(t.results(), Results(c.results)) << c.stopAt;
        EXPECT_TRUE(t.dialogs.shown.empty()) << c.stopAt; // the outcome is said by the write, not the transfer
        EXPECT_FALSE(t.block.isOpen()) << c.stopAt;
        // The frame in flight when the stop lands is acknowledged but adds no progress step: a
        // stop at 5 leaves 6 acknowledged frames and 5 steps.
        EXPECT_EQ(t.progressSteps, static_cast<int>(c.stopAt)) << c.stopAt;
    }
}

TEST(Transfer, AStopAfterTheLastFrameIsTooLateToMatter)
{
    TransferRun t;
    // Frame 12 is the last frame, so the stop comes too late to hold anything back and the
    // terminator still goes out.
    t.stopAtFrame(kSampleFrameCount - 1);
    t.run();
    EXPECT_EQ(t.record.end, TransferEnd::terminatorSent);
    EXPECT_EQ(t.dialogs.shown, std::vector{Finished()});
    EXPECT_EQ(t.results(), Results("13*ok"));
}

TEST(Transfer, AStopBeforeTheStartOpensNothing)
{
    TransferRun t;
    t.stop = true;
    t.run();
    EXPECT_EQ(t.block.openCount(), 0u);
    EXPECT_EQ(t.record.end, TransferEnd::stopped);
    // The stop is seen before the first frame: the block is never opened and the record holds a
    // single "stopped".
    EXPECT_EQ(t.results(), "stopped");
}

// Whoever stopped the write is not asked whether to skip a block.
TEST(Transfer, AStopDuringAnErrorReplyAsksNoQuestion)
{
    TransferRun t;
    // Frame 6 gets an error reply while the stop is already set, so the transfer records the error
    // and stops without asking.
    t.block.setFault(6, {Kind::errorCode, 1, {}});
    t.stopAtFrame(6);
    t.run();
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_EQ(t.record.end, TransferEnd::stopped);
    EXPECT_EQ(t.results(), Results("6*ok error stopped"));
}

// Ctrl+C at the skip question: whatever the answer, the write stops there.
TEST(Transfer, AStopWhileTheSkipQuestionIsOpenStops)
{
    struct StopAtTheQuestion : RecordingDialogs {
        bool* stop = nullptr;
        // The stop is set while the question is open. The recorded answer is still returned, and
        // the transfer must ignore it.
        bool askYesNo(const Text& text) override
        {
            *stop = true;
            return RecordingDialogs::askYesNo(text);
        }
    };
    for (const bool answer : {false, true}) {
        TransferRun t;
        t.block.setFault(6, {Kind::errorCode, 1, {}});
        StopAtTheQuestion dialogs;
        dialogs.stop = &t.stop;
        dialogs.yesNoAnswers = {answer};
        TransferCallbacks callbacks;
        callbacks.stopRequested = [&t] { return t.stop; };
        t.record = RunTransfer(t.sequence, t.block, dialogs, callbacks, t.clock);
        EXPECT_EQ(dialogs.shown.size(), 1u) << answer;
        EXPECT_EQ(t.record.end, TransferEnd::stopped) << answer;
        EXPECT_EQ(t.results(), Results("6*ok error stopped")) << answer;
        // Frames 0 to 6 arrived; neither answer lets frame 7 go out.
        EXPECT_EQ(t.block.framesReceived(), 7u) << answer;
    }
}

TEST(Transfer, HandleReplySendsTheNextFrameOnlyAfterAGoodReply)
{
    TransferRun t;
    TransferCallbacks callbacks;
    Transfer transfer(t.sequence, t.block, t.dialogs, callbacks, t.clock);
    // start sends frame 0 and moves the cursor to the next frame, then waits for the caller to
    // read the reply.
    ASSERT_EQ(transfer.start(), Transfer::Next::readReply);
    const std::size_t second = FrameAt(t.sequence, 0).next();
    EXPECT_EQ(transfer.cursor(), second);
    const std::uint8_t good[] = {0x00, 0x00, 0xB0, 0x01};
    // A good reply sends the frame at the cursor and moves the cursor past it.
    EXPECT_EQ(transfer.HandleReply(good, sizeof good), Transfer::Next::readReply);
    EXPECT_EQ(t.block.framesReceived(), 2u);
    const std::size_t third = FrameAt(t.sequence, second).next();
    EXPECT_EQ(transfer.cursor(), third);
    const std::uint8_t bad[] = {0x00, 0x00, 0x01, 0xB0};
    // A reply with swapped checksum bytes stops the transfer: nothing more is sent, the cursor
    // stays put and the block is closed.
    EXPECT_EQ(transfer.HandleReply(bad, sizeof bad), Transfer::Next::stop);
    EXPECT_EQ(t.block.framesReceived(), 2u);
    EXPECT_EQ(transfer.cursor(), third);
    EXPECT_FALSE(t.block.isOpen());
}

} // namespace
