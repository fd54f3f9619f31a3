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

// The sample project with names that tell the blocks apart: frames 0-3 carry
// the structure file, 4-5 the block at address 5, 6-12 the block at address 2.
std::unique_ptr<Project> NamedSample()
{
    auto project = SampleProject();
    project->blocks[0].name = u"Ввод";
    project->blocks[1].name = u"Отходящая";
    project->lastGeneration = GenerationRecord{CaptureGenerationInputs(*project), {}, {}};
    return project;
}

const Text kInput = u"«Ввод» (адрес 005)";
const Text kFeeder = u"«Отходящая» (адрес 002)";
using Labels = std::vector<Text>;

struct EndCase {
    const char* name;
    std::function<void(SimulatedControlBlock&, bool& stop)> arrange;
    std::deque<bool> answers; // to the skip question
    TransferEnd end;
    ImageState structureFile;
    Labels written;
    Labels untouched;
    Labels mixed;
};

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
         b.setFault(6, {Kind::errorCode, 0, {}});
     },
     {true},
     TransferEnd::nothingLeft,
     ImageState::written,
     {kInput},
     {kFeeder},
     {}},
    {"RefusedLaterFrameOfABlockSkipped",
     [](auto& b, bool&) {
         b.setFault(5, {Kind::errorCode, 1, {}});
     },
     {true},
     TransferEnd::terminatorSent,
     ImageState::written,
     {kFeeder},
     {},
     {kInput}},
    {"RefusedAndNotSkipped",
     [](auto& b, bool&) {
         b.setFault(2, {Kind::errorCode, 3, {}});
     },
     {false},
     TransferEnd::refused,
     ImageState::mixed,
     {},
     {kInput, kFeeder},
     {}},
    // A frame without a good reply may be held or not: its image counts as mixed.
    {"Silent",
     [](auto& b, bool&) {
         b.setFault(4, {Kind::silent, 0, {}});
     },
     {},
     TransferEnd::noValidReply,
     ImageState::written,
     {},
     {kFeeder},
     {kInput}},
    {"CorruptReplyToTheFirstFrame",
     [](auto& b, bool&) {
         b.setFault(0, {Kind::corruptChecksum, 0, {}});
     },
     {},
     TransferEnd::noValidReply,
     ImageState::mixed,
     {},
     {kInput, kFeeder},
     {}},
    {"Unplugged",
     [](auto& b, bool&) {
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
         b.setFault(0, {Kind::failWrite, 0, {}});
     },
     {},
     TransferEnd::deviceFailed,
     ImageState::untouched,
     {},
     {kInput, kFeeder},
     {}},
    {"OpenFails",
     [](auto& b, bool&) { b.setOpenResult(BridgeStatus::failed); },
     {},
     TransferEnd::openFailed,
     ImageState::untouched,
     {},
     {kInput, kFeeder},
     {}},
};

class WriteEnd : public testing::TestWithParam<EndCase> {};

TEST_P(WriteEnd, SaysWhatTheDeviceHolds)
{
    const EndCase& c = GetParam();
    auto project = NamedSample();
    SimulatedControlBlock block;
    RecordingDialogs dialogs;
    dialogs.yesNoAnswers = c.answers;
    bool stop = false;
    c.arrange(block, stop);
    WriteCallbacks callbacks;
    callbacks.transfer.stopRequested = [&stop] { return stop; };
    const std::optional<WriteOutcome> outcome = WriteConfiguration(*project, block, dialogs, callbacks);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->complete);
    EXPECT_EQ(outcome->end, c.end);
    EXPECT_EQ(outcome->structureFile, c.structureFile);
    EXPECT_EQ(outcome->writtenBlocks, c.written);
    EXPECT_EQ(outcome->untouchedBlocks, c.untouched);
    EXPECT_EQ(outcome->mixedBlocks, c.mixed);
    // The outcome is the last message, an error, and says to write again.
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, WriteOutcomeMessage(*outcome));
    EXPECT_EQ(dialogs.shown.back().severity, Severity::error);
    EXPECT_TRUE(dialogs.shown.back().text.ends_with(u"\nКонфигурацию необходимо записать заново."));
    const bool nothingWritten = c.structureFile == ImageState::untouched && c.written.empty() && c.mixed.empty();
    EXPECT_EQ(dialogs.shown.back().text.find(u"\nВ устройство ничего не записано: в нём прежняя конфигурация.\n") !=
                  Text::npos,
              nothingWritten);
    for (const Labels* labels : {&c.written, &c.untouched, &c.mixed})
        for (const Text& label : *labels)
            EXPECT_EQ(dialogs.shown.back().text.find(label) != Text::npos, !nothingWritten) << ToUtf8(label);
}

INSTANTIATE_TEST_SUITE_P(Ends, WriteEnd, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<EndCase>& param) { return param.param.name; });

TEST(WriteOutcome, AfterASkipTheFinishedMessageIsFollowedByTheOutcome)
{
    auto project = NamedSample();
    SimulatedControlBlock block;
    block.setFault(4, {Kind::errorCode, 5, {}});
    RecordingDialogs dialogs;
    dialogs.yesNoAnswers = {true};
    WriteConfiguration(*project, block, dialogs);
    EXPECT_EQ(dialogs.texts(),
              (std::vector<Text>{u"Превышено время ожидания ответа! Пропустить блок?", kWriteFinishedMessage,
                                 u"Запись выполнена не полностью: часть кадров пропущена.\n"
                                 u"Сейчас в устройстве:\n"
                                 u"– файл конфигурации записан полностью;\n"
                                 u"– программы записаны полностью: «Отходящая» (адрес 002);\n"
                                 u"– программы не тронуты, в блоках прежние: «Ввод» (адрес 005).\n"
                                 u"Конфигурацию необходимо записать заново."}));
}

TEST(WriteOutcome, AStopInsideABlockNamesItAsAMixture)
{
    auto project = NamedSample();
    SimulatedControlBlock block;
    bool stop = false;
    block.setFrameArrived([&stop](std::size_t i) { stop = stop || i == 8; });
    RecordingDialogs dialogs;
    WriteCallbacks callbacks;
    callbacks.transfer.stopRequested = [&stop] { return stop; };
    WriteConfiguration(*project, block, dialogs, callbacks);
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{u"Запись остановлена.\n"
                                                 u"Сейчас в устройстве:\n"
                                                 u"– файл конфигурации записан полностью;\n"
                                                 u"– программы записаны полностью: «Ввод» (адрес 005);\n"
                                                 u"– программы записаны частично, в блоках теперь смесь прежней и "
                                                 u"новой программы: «Отходящая» (адрес 002).\n"
                                                 u"Конфигурацию необходимо записать заново."});
    EXPECT_EQ(block.framesReceived(), 9u);
}

TEST(WriteOutcome, NothingSentLeavesTheEarlierConfiguration)
{
    auto project = NamedSample();
    SimulatedControlBlock block;
    block.setOpenResult(BridgeStatus::permissionDenied);
    RecordingDialogs dialogs;
    WriteConfiguration(*project, block, dialogs);
    EXPECT_EQ(dialogs.texts(), (std::vector<Text>{kOpenFailedMessage + u"\nНет прав доступа к имитатору КЦУ.",
                                                  u"Запись не начата.\n"
                                                  u"В устройство ничего не записано: в нём прежняя конфигурация.\n"
                                                  u"Конфигурацию необходимо записать заново."}));
}

TEST(WriteOutcome, ACompleteWriteNamesTheConfigurationWritten)
{
    auto project = NamedSample();
    SimulatedControlBlock block;
    RecordingDialogs dialogs;
    const std::optional<WriteOutcome> outcome = WriteConfiguration(*project, block, dialogs);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->complete);
    EXPECT_EQ(outcome->writtenBlocks, (Labels{kInput, kFeeder}));
    const Text fingerprint = ConfigurationFingerprint(*project);
    ASSERT_EQ(fingerprint.size(), 8u);
    EXPECT_EQ(dialogs.shown, (std::vector<RecordingDialogs::Shown>{
                                 {"message", u"mini_Tarvel", kWriteFinishedMessage, Severity::information},
                                 {"message", u"mini_Tarvel", u"В устройство записана конфигурация " + fingerprint,
                                  Severity::information}}));
}

} // namespace
