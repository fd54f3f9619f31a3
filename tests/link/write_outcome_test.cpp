/*
 * Drives WriteConfiguration through faults in the simulated control block and checks the
 * WriteOutcome and the final dialog. The sample project sends 13 frames. Each table case does one
 * of three things: it stops the write, makes one frame refused, silent, corrupted or lost, or
 * fails the port. It then states which of the structure file and the two blocks end up written,
 * untouched, mixed, possibly written in part, or skipped. A refusal asks a yes/no question, and
 * the answer chooses between skipping and ending the write, so answers are queued in the dialogs
 * before the call. An incomplete write ends with one error built by WriteOutcomeMessage; a
 * complete one ends with the finish message and the fingerprint.
 */
#include "link/write_outcome.h"

#include "link/fingerprint.h"
#include "link/link_messages.h"
#include "link/write_configuration.h"
#include "link_projects.h"
#include "support/recording_dialogs.h"
#include "support/simulated_control_block.h"

#include <gtest/gtest.h>

namespace {

using Kind = SimulatedControlBlock::Fault::Kind;

// The sample project: frames 0-3 carry the structure file, 4-5 the block at
// address 5, 6-12 the block at address 2; both blocks are «КРЛ», told apart
// by their addresses.
const Text kInput = u"«КРЛ» (адрес 005)";
const Text kFeeder = u"«КРЛ» (адрес 002)";
using Labels = std::vector<Text>;

// One incomplete write. arrange installs the fault or the stop trigger, and the label lists give
// the expected content of the matching WriteOutcome fields. The last three fields default to empty
// or false for cases that need none.
struct EndCase {
    const char* name;
    std::function<void(SimulatedControlBlock&, bool& stop)> arrange;
    std::deque<bool> answers; // to the skip question
    TransferEnd end;
    ImageState structureFile;
    Labels written;
    Labels untouched;
    Labels mixed;
    Labels maybePart = {};
    Labels skipped = {};
    bool nothingSent = false;
};

// setFrameArrived sees each frame index as it arrives, and stop || i == n keeps stop raised once
// set. The frame that raises it is still received. Stopping at 4 leaves the block at address 5
// with one of its two frames, a mixture; stopping at 5 leaves it whole.
const std::vector<EndCase> kEnds = {
    {"StoppedInTheFirstBlock",
     [](auto& b, bool& stop) { b.setFrameArrived([&stop](std::size_t i) { stop = stop || i == 4; }); },
     {},
     TransferEnd::stopped,
     ImageState::written,
     {},
     {kFeeder},
     {kInput}},
    {"StoppedInTheStructureFile",
     [](auto& b, bool& stop) { b.setFrameArrived([&stop](std::size_t i) { stop = stop || i == 1; }); },
     {},
     TransferEnd::stopped,
     ImageState::mixed,
     {},
     {kInput, kFeeder},
     {}},
    {"StoppedBetweenImages",
     [](auto& b, bool& stop) { b.setFrameArrived([&stop](std::size_t i) { stop = stop || i == 5; }); },
     {},
     TransferEnd::stopped,
     ImageState::written,
     {kInput},
     {kFeeder},
     {}},
    {"RefusedFirstFrameOfABlockSkipped",
     [](auto& b, bool&) {
         // Frame 6 is the first of the block at address 2. Skipped at once, that block gets none
         // of its frames and keeps its old program. Being the last image, it leaves nothing to
         // send, so the end is nothingLeft.
         b.setFault(6, {Kind::errorCode, 0, {}});
     },
     {true},
     TransferEnd::nothingLeft,
     ImageState::written,
     {kInput},
     {},
     {},
     {},
     {kFeeder + u" — в блоке прежняя программа"}},
    {"RefusedLaterFrameOfABlockSkipped",
     [](auto& b, bool&) {
         // Frame 5 is the second frame of the block at address 5, and frame 4 is already held, so
         // skipping the rest leaves a mixture. The block at address 2 is still written, and the
         // write ends with the terminator sent.
         b.setFault(5, {Kind::errorCode, 1, {}});
     },
     {true},
     TransferEnd::terminatorSent,
     ImageState::written,
     {kFeeder},
     {},
     {},
     {},
     {kInput + u" — в блоке смесь прежней и новой программы"}},
    {"RefusedAndNotSkipped",
     [](auto& b, bool&) {
         // Frame 2 is inside the structure file. Declining the skip ends the write as refused,
         // with the structure file mixed and neither block reached.
         b.setFault(2, {Kind::errorCode, 3, {}});
     },
     {false},
     TransferEnd::refused,
     ImageState::mixed,
     {},
     {kInput, kFeeder},
     {}},
    // A frame without a good reply may be held or not: its image may be written in part.
    {"Silent",
     [](auto& b, bool&) {
         // Frame 4, the first of the block at address 5, gets no reply. It may or may not be held,
         // so that block is only possibly written in part and the other block is untouched.
         b.setFault(4, {Kind::silent, 0, {}});
     },
     {},
     TransferEnd::noValidReply,
     ImageState::written,
     {},
     {kFeeder},
     {},
     {kInput}},
    {"SilentAtTheLastFrameOfABlock",
     [](auto& b, bool&) {
         // Even at the block's last frame, a frame without a reply keeps the block in maybePart
         // rather than written.
         b.setFault(5, {Kind::silent, 0, {}});
     },
     {},
     TransferEnd::noValidReply,
     ImageState::written,
     {},
     {kFeeder},
     {},
     {kInput}},
    // Frames acknowledged and frames never sent: certainly a mixture, whatever the unanswered one did.
    {"SilentInsideABlock",
     [](auto& b, bool&) {
         // Frame 8 is the third frame of the block at address 2. Frames 6 and 7 were acknowledged
         // and frames 9 to 12 were never sent.
         b.setFault(8, {Kind::silent, 0, {}});
     },
     {},
     TransferEnd::noValidReply,
     ImageState::written,
     {kInput},
     {},
     {kFeeder}},
    {"CorruptReplyToTheFirstFrame",
     [](auto& b, bool&) {
         // A bad checksum on the reply to frame 0 counts as no valid reply. The structure file may
         // be written in part, and nothingSent stays false because the frame did go out.
         b.setFault(0, {Kind::corruptChecksum, 0, {}});
     },
     {},
     TransferEnd::noValidReply,
     ImageState::maybePart,
     {},
     {kInput, kFeeder},
     {}},
    {"Unplugged",
     [](auto& b, bool&) {
         // The device vanishes at frame 9, inside the block at address 2, so the end is
         // deviceFailed and that block holds a mixture.
         b.setFault(9, {Kind::vanish, 0, {}});
     },
     {},
     TransferEnd::deviceFailed,
     ImageState::written,
     {kInput},
     {},
     {kFeeder}},
    {"FirstWriteFails",
     [](auto& b, bool&) {
         // The very first port write fails, so nothing reached the device: everything is untouched
         // and nothingSent is true.
         b.setFault(0, {Kind::failWrite, 0, {}});
     },
     {},
     TransferEnd::deviceFailed,
     ImageState::untouched,
     {},
     {kInput, kFeeder},
     {},
     {},
     {},
     true},
    {"StoppedBeforeTheFirstFrame",
     [](auto&, bool& stop) { stop = true; },
     {},
     TransferEnd::stopped,
     ImageState::untouched,
     {},
     {kInput, kFeeder},
     {},
     {},
     {},
     true},
};

class WriteEnd : public testing::TestWithParam<EndCase> {};

TEST_P(WriteEnd, SaysWhatTheDeviceHolds)
{
    const EndCase& c = GetParam();
    auto project = SampleProject();
    SimulatedControlBlock block;
    RecordingDialogs dialogs;
    dialogs.yesNoAnswers = c.answers;
    // stopRequested reads stop by reference, so both arrange and the frame callback can raise it
    // while the write runs.
    bool stop = false;
    c.arrange(block, stop);
    WriteCallbacks callbacks;
    callbacks.transfer.stopRequested = [&stop] { return stop; };
    const std::optional<WriteOutcome> outcome = WriteConfiguration(*project, block, dialogs, callbacks);
    // Every case here passes the pre-write checks, so an outcome is expected even though the write
    // is incomplete.
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->complete);
    EXPECT_EQ(outcome->end, c.end);
    EXPECT_EQ(outcome->structureFile, c.structureFile);
    EXPECT_EQ(outcome->writtenBlocks, c.written);
    EXPECT_EQ(outcome->untouchedBlocks, c.untouched);
    EXPECT_EQ(outcome->mixedBlocks, c.mixed);
    EXPECT_EQ(outcome->maybePartBlocks, c.maybePart);
    EXPECT_EQ(outcome->skippedBlocks, c.skipped);
    EXPECT_EQ(outcome->nothingSent, c.nothingSent);
    // The outcome is the last message, an error, and says to write again;
    // never "Запись завершена!".
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, WriteOutcomeMessage(*outcome));
    EXPECT_EQ(dialogs.shown.back().severity, Severity::error);
    EXPECT_TRUE(dialogs.shown.back().text.ends_with(u"\nКонфигурацию необходимо записать заново."));
    for (const RecordingDialogs::Shown& shown : dialogs.shown)
        EXPECT_NE(shown.text, kWriteFinishedMessage);
    // The "sent nothing" sentence must appear exactly when nothingSent is expected.
    EXPECT_EQ(dialogs.shown.back().text.find(u"\nЭта запись ничего не отправила в устройство.\n") != Text::npos,
              c.nothingSent);
    // nothingWritten means the structure file is untouched and no block is written, mixed,
    // possibly partial or skipped. The "nothing written, old configuration" sentence is expected
    // only when that holds and something was still sent. In the two cases that sent nothing, the
    // nothing-sent sentence replaces it.
    const bool nothingWritten = c.structureFile == ImageState::untouched && c.written.empty() && c.mixed.empty() &&
                                c.maybePart.empty() && c.skipped.empty();
    EXPECT_EQ(dialogs.shown.back().text.find(u"\nВ устройство ничего не записано: в нём прежняя конфигурация.\n") !=
                  Text::npos,
              nothingWritten && !c.nothingSent);
    // When anything was written, every block label must appear in the message. When nothing was,
    // no label appears, because the short form names no block.
    for (const Labels* labels : {&c.written, &c.untouched, &c.mixed, &c.maybePart, &c.skipped})
        for (const Text& label : *labels)
            EXPECT_EQ(dialogs.shown.back().text.find(label) != Text::npos, !nothingWritten) << ToUtf8(label);
}

INSTANTIATE_TEST_SUITE_P(Ends, WriteEnd, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<EndCase>& param) { return param.param.name; });

// A skip is never a success: the write ends with what the device holds
// and which images were skipped, never with "Запись завершена!".
struct SkipCase {
    const char* name;
    // Frame as counted by the block, which receives no skipped frame, and the error code.
    std::vector<std::pair<std::size_t, std::uint8_t>> refused;
    std::deque<bool> answers;
    std::vector<Text> questions; // their second lines
    // The full text expected in the final message.
    const char16_t* outcome;
};

// A refused frame counts as received and skipped frames do not. In TheStructureFileThenABlock,
// frames 0 and 1 arrive, 1 is refused, and the skip drops 2 and 3. The block's count 2 is
// therefore frame 4. In SkippedThenRefused, the skip after frame 0 makes counts 1, 2 and 3 the
// frames 4, 5 and 6.
const std::vector<SkipCase> kSkips = {
    {"FirstFrameOfABlock",
     {{4, 5}},
     {true},
     {u"КЦУ не принял кадр: блок «КРЛ» (адрес 005)."},
     u"Запись выполнена не полностью: часть кадров пропущена.\n"
     u"Сейчас в устройстве:\n"
     u"– файл конфигурации записан полностью;\n"
     u"– программы записаны полностью: «КРЛ» (адрес 002);\n"
     u"– программы пропущены после отказа КЦУ: «КРЛ» (адрес 005) — в блоке прежняя программа.\n"
     u"Конфигурацию необходимо записать заново."},
    {"InsideTheLastBlock",
     {{9, 1}},
     {true},
     {u"КЦУ не принял кадр: блок «КРЛ» (адрес 002)."},
     u"Запись выполнена не полностью: часть кадров пропущена.\n"
     u"Сейчас в устройстве:\n"
     u"– файл конфигурации записан полностью;\n"
     u"– программы записаны полностью: «КРЛ» (адрес 005);\n"
     u"– программы пропущены после отказа КЦУ: «КРЛ» (адрес 002) — в блоке смесь прежней и новой "
     u"программы.\n"
     u"Конфигурацию необходимо записать заново."},
    {"TheStructureFileThenABlock",
     {{1, 3}, {2, 3}}, // the second: frame 4, the first of the block at address 5
     {true, true},
     {u"КЦУ не принял кадр: файл структуры.", u"КЦУ не принял кадр: блок «КРЛ» (адрес 005)."},
     u"Запись выполнена не полностью: часть кадров пропущена.\n"
     u"Сейчас в устройстве:\n"
     u"– файл конфигурации пропущен после отказа КЦУ, записан частично: в нём смесь прежнего и нового;\n"
     u"– программы записаны полностью: «КРЛ» (адрес 002);\n"
     u"– программы пропущены после отказа КЦУ: «КРЛ» (адрес 005) — в блоке прежняя программа.\n"
     u"Конфигурацию необходимо записать заново."},
    {"SkippedThenRefused",
     {{0, 2}, {3, 2}}, // the second: frame 6, the first of the block at address 2
     {true, false},
     {u"КЦУ не принял кадр: файл структуры.", u"КЦУ не принял кадр: блок «КРЛ» (адрес 002)."},
     u"Запись прервана.\n"
     u"Сейчас в устройстве:\n"
     u"– файл конфигурации пропущен после отказа КЦУ, в устройстве прежний;\n"
     u"– программы записаны полностью: «КРЛ» (адрес 005);\n"
     u"– программы не тронуты, в блоках прежние: «КРЛ» (адрес 002).\n"
     u"Конфигурацию необходимо записать заново."},
};

class SkipOutcome : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipOutcome, NamesWhatWasWrittenAndWhatWasSkipped)
{
    const SkipCase& c = GetParam();
    auto project = SampleProject();
    SimulatedControlBlock block;
    for (const auto& [frame, code] : c.refused)
        block.setFault(frame, {Kind::errorCode, code, {}});
    RecordingDialogs dialogs;
    dialogs.yesNoAnswers = c.answers;
    // No callbacks are passed, so there is no stop request and only the faults and the queued
    // answers shape the write.
    WriteConfiguration(*project, block, dialogs);
    std::vector<Text> questions;
    for (const RecordingDialogs::Shown& shown : dialogs.shown)
        if (shown.kind == "askYesNo") {
            // The second line of each question lies between its first and second line breaks and
            // names the image whose frame was refused.
            const std::size_t second = shown.text.find(u'\n') + 1;
            questions.push_back(shown.text.substr(second, shown.text.find(u'\n', second) - second));
        }
    EXPECT_EQ(questions, c.questions);
    // Apart from the questions, exactly one dialog is shown, the outcome, so a skip never adds a
    // finish message.
    ASSERT_EQ(dialogs.shown.size(), c.questions.size() + 1);
    EXPECT_EQ(dialogs.shown.back().text, Text(c.outcome));
    EXPECT_EQ(dialogs.shown.back().severity, Severity::error);
}

INSTANTIATE_TEST_SUITE_P(Skips, SkipOutcome, testing::ValuesIn(kSkips),
                         [](const testing::TestParamInfo<SkipCase>& param) { return param.param.name; });

TEST(WriteOutcome, AStopInsideABlockNamesItAsAMixture)
{
    auto project = SampleProject();
    SimulatedControlBlock block;
    bool stop = false;
    // Stop is raised as frame 8 arrives. Frame 8 is still received, so 9 frames arrive in all (0
    // to 8), and 6 to 8 belong to the block at address 2, which therefore holds a mixture.
    block.setFrameArrived([&stop](std::size_t i) { stop = stop || i == 8; });
    RecordingDialogs dialogs;
    WriteCallbacks callbacks;
    callbacks.transfer.stopRequested = [&stop] { return stop; };
    WriteConfiguration(*project, block, dialogs, callbacks);
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{u"Запись остановлена.\n"
                                                 u"Сейчас в устройстве:\n"
                                                 u"– файл конфигурации записан полностью;\n"
                                                 u"– программы записаны полностью: «КРЛ» (адрес 005);\n"
                                                 u"– программы записаны частично, в блоках теперь смесь прежней и "
                                                 u"новой программы: «КРЛ» (адрес 002).\n"
                                                 u"Конфигурацию необходимо записать заново."});
    EXPECT_EQ(block.framesReceived(), 9u);
}

// Another program may be writing into the device right now: a write that
// could not open the port says only that it sent nothing, and why.
TEST(WriteOutcome, AWriteThatCannotOpenThePortSaysOnlyThatItSentNothing)
{
    // Both open failures give the openFailed outcome and the same message, differing only in the
    // detail the simulated block reports for its status.
    for (const BridgeStatus status : {BridgeStatus::busy, BridgeStatus::permissionDenied}) {
        auto project = SampleProject();
        SimulatedControlBlock block;
        block.setOpenResult(status);
        RecordingDialogs dialogs;
        const std::optional<WriteOutcome> outcome = WriteConfiguration(*project, block, dialogs);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->end, TransferEnd::openFailed);
        EXPECT_EQ(dialogs.texts(),
                  std::vector<Text>{kOpenFailedMessage + u"\nЭта запись ничего не отправила в устройство.\n" +
                                    block.openFailureDetail()});
    }
}

TEST(WriteOutcome, ARefusedFrameNotSkippedLeavesTheEarlierConfiguration)
{
    auto project = SampleProject();
    SimulatedControlBlock block;
    // Frame 0 is refused and not skipped, so no frame is held. Two dialogs result, the question
    // and the outcome, and the outcome takes the short form without any list.
    block.setFault(0, {Kind::errorCode, 4, {}});
    RecordingDialogs dialogs;
    WriteConfiguration(*project, block, dialogs);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown.back().text, u"Запись прервана.\n"
                                         u"В устройство ничего не записано: в нём прежняя конфигурация.\n"
                                         u"Конфигурацию необходимо записать заново.");
}

TEST(WriteOutcome, ACompleteWriteNamesTheConfigurationWritten)
{
    auto project = SampleProject();
    SimulatedControlBlock block;
    RecordingDialogs dialogs;
    const std::optional<WriteOutcome> outcome = WriteConfiguration(*project, block, dialogs);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->complete);
    EXPECT_EQ(outcome->writtenBlocks, (Labels{kInput, kFeeder}));
    // The fingerprint has eight characters, and the second information message ends with it.
    const Text fingerprint = ConfigurationFingerprint(*project);
    ASSERT_EQ(fingerprint.size(), 8u);
    EXPECT_EQ(dialogs.shown, (std::vector<RecordingDialogs::Shown>{
                                 {"message", u"mini_Tarvel", kWriteFinishedMessage, Severity::information},
                                 {"message", u"mini_Tarvel", u"В устройство записана конфигурация " + fingerprint,
                                  Severity::information}}));
}

} // namespace
