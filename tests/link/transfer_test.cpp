#include "link/transfer.h"

#include "link/link_messages.h"
#include "link/simulated_control_block.h"
#include "link_projects.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

namespace {

using Fault = SimulatedControlBlock::Fault;
using Kind = Fault::Kind;

struct TransferRun {
    std::unique_ptr<Project> project = SampleProject();
    FrameSequence sequence = BuildFrameSequence(*project);
    SimulatedControlBlock block;
    RecordingDialogs dialogs;
    int progressSteps = 0;
    int eventRounds = 0;

    void run()
    {
        TransferCallbacks callbacks{[this] { ++progressSteps; }, [this] { ++eventRounds; }};
        RunTransfer(sequence, block, dialogs, callbacks);
    }

    std::vector<std::uint8_t> structureStored() const
    {
        std::vector<std::uint8_t> bytes;
        for (const auto& [address, byte] : block.structureMemory()) {
            EXPECT_EQ(address, kStructureBaseAddress + bytes.size());
            bytes.push_back(byte);
        }
        return bytes;
    }

    // The block's image as stored, the padding words past it included.
    bool imageStored(const BlockRecord& unit) const
    {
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
    return {"message", u"mini_Tarvel", kWriteFinishedMessage, Severity::information};
}

RecordingDialogs::Shown Question(const Text& text)
{
    return {"askYesNo", u"mini_Tarvel", text};
}

TEST(Transfer, FullWriteStoresTheStructureFileAndEveryImage)
{
    TransferRun t;
    t.run();
    EXPECT_EQ(t.dialogs.shown, std::vector{Finished()});
    EXPECT_EQ(t.structureStored(), t.project->structureFile);
    EXPECT_TRUE(t.imageStored(t.project->blocks[0]));
    EXPECT_TRUE(t.imageStored(t.project->blocks[1]));
    EXPECT_EQ(t.block.framesReceived(), kSampleFrameCount);
    EXPECT_EQ(t.progressSteps, static_cast<int>(kSampleFrameCount)); // at its maximum
    EXPECT_EQ(t.eventRounds, static_cast<int>(kSampleFrameCount));   // once before every reply
    EXPECT_EQ(t.block.speed(), 14400u);
    EXPECT_FALSE(t.block.isOpen());
}

TEST(Transfer, OneFrameSequence)
{
    TransferRun t;
    auto project = std::make_unique<Project>();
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
    t.sequence = FrameSequence{{0}, 0};
    t.run();
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_EQ(t.block.openCount(), 0u);
}

TEST(Transfer, StatusZeroWithAnyBytesBetweenAcknowledges)
{
    TransferRun t;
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
    t.block.setFault(0, {Kind::reply, 0, {0xFF, 0xFF}});
    t.run();
    EXPECT_EQ(t.dialogs.shown, std::vector{Question(u" Пропустить блок?")});
    EXPECT_EQ(t.block.framesReceived(), 1u);
    EXPECT_FALSE(t.block.isOpen());
}

TEST(Transfer, ErrorCodeThreeAndNoEndsTheTransfer)
{
    TransferRun t;
    t.block.setFault(5, {Kind::errorCode, 3, {}});
    t.dialogs.yesNoAnswers = {false};
    t.run();
    EXPECT_EQ(t.dialogs.shown, std::vector{Question(u"Ошибка! Ошибка связи! Пропустить блок?")});
    EXPECT_EQ(t.block.framesReceived(), 6u);
    EXPECT_FALSE(t.block.isOpen());
}

TEST(Transfer, ErrorCodeSevenAndYesSkipsTheRestOfThatBlock)
{
    TransferRun t;
    t.block.setFault(6, {Kind::errorCode, 7, {}}); // first frame of the block at address 2
    t.block.setFault(8, {Kind::errorCode, 7, {}}); // never sent: skipped
    t.dialogs.yesNoAnswers = {true};
    t.run();
    EXPECT_EQ(t.dialogs.shown, std::vector{Question(u"Ошибка! Пропустить блок?")});
    EXPECT_EQ(t.block.framesReceived(), 7u);
    EXPECT_TRUE(t.block.programMemory(2).empty());
    EXPECT_TRUE(t.imageStored(t.project->blocks[0]));
    EXPECT_FALSE(t.block.isOpen());
}

TEST(Transfer, YesGoesOnWithTheNextBlock)
{
    TransferRun t;
    t.block.setFault(4, {Kind::errorCode, 1, {}}); // first of the two frames of the block at address 5
    t.dialogs.yesNoAnswers = {true};
    t.run();
    EXPECT_EQ(t.dialogs.shown, (std::vector{Question(u"Ошибка! Данные не найдены Пропустить блок?"), Finished()}));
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
    EXPECT_EQ(t.dialogs.shown, (std::vector{Question(u"Недопустимая операция! Пропустить блок?"), Finished()}));
    EXPECT_TRUE(t.imageStored(t.project->blocks[0]));
    EXPECT_TRUE(t.imageStored(t.project->blocks[1]));
    EXPECT_EQ(t.block.structureMemory().size(), 30u);
}

TEST(Transfer, ErrorOnTheLastFrameAndYesEndsWithoutTheFinishedMessage)
{
    TransferRun t;
    t.block.setFault(kSampleFrameCount - 1, {Kind::errorCode, 0, {}});
    t.dialogs.yesNoAnswers = {true};
    t.run();
    EXPECT_EQ(t.dialogs.shown, std::vector{Question(u"Ошибка! Блок не найден Пропустить блок?")});
    EXPECT_FALSE(t.block.isOpen());
}

struct FailureCase {
    const char* name;
    std::function<void(SimulatedControlBlock&)> arrange;
    std::vector<Text> messages;
    std::size_t framesReceived;
};

const Text kNoAccess = u"Нет прав доступа к имитатору КЦУ.";

const std::vector<FailureCase> kFailures = {
    {"OpenFails", [](auto& b) { b.setOpenResult(BridgeStatus::failed); }, {kOpenFailedMessage}, 0},
    {"OpenNotPermitted",
     [](auto& b) { b.setOpenResult(BridgeStatus::permissionDenied); },
     {kOpenFailedMessage, kNoAccess},
     0},
    {"SpeedRejected",
     [](auto& b) { b.setRejectedSetting(SimulatedControlBlock::Setting::speed); },
     {kDeviceErrorMessage},
     0},
    {"FormatRejected",
     [](auto& b) { b.setRejectedSetting(SimulatedControlBlock::Setting::characterFormat); },
     {kDeviceErrorMessage},
     0},
    {"FlowControlRejected",
     [](auto& b) { b.setRejectedSetting(SimulatedControlBlock::Setting::flowControl); },
     {kDeviceErrorMessage},
     0},
    {"FirstWriteFails",
     [](auto& b) {
         b.setFault(0, {Kind::failWrite, 0, {}});
     },
     {kDeviceErrorMessage},
     0},
    {"LaterWriteFails",
     [](auto& b) {
         b.setFault(7, {Kind::failWrite, 0, {}});
     },
     {kDeviceErrorMessage},
     7},
    {"ShortWrite",
     [](auto& b) {
         b.setFault(2, {Kind::shortWrite, 0, {}});
     },
     {kDeviceErrorMessage},
     2},
    {"UnpluggedMidWrite",
     [](auto& b) {
         b.setFault(5, {Kind::vanish, 0, {}});
     },
     {kDeviceErrorMessage},
     6},
    {"Silent",
     [](auto& b) {
         b.setFault(2, {Kind::silent, 0, {}});
     },
     {kChecksumErrorMessage},
     3},
    {"CorruptChecksum",
     [](auto& b) {
         b.setFault(9, {Kind::corruptChecksum, 0, {}});
     },
     {kChecksumErrorMessage},
     10},
    {"OneByteReply",
     [](auto& b) {
         b.setFault(1, {Kind::reply, 0, {0x00}});
     },
     {kChecksumErrorMessage},
     2},
};

class TransferFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(TransferFailure, ShowsItsMessageAndClosesTheBridge)
{
    TransferRun t;
    GetParam().arrange(t.block);
    t.run();
    EXPECT_EQ(t.dialogs.texts(), GetParam().messages);
    EXPECT_EQ(t.block.framesReceived(), GetParam().framesReceived);
    EXPECT_FALSE(t.block.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Paths, TransferFailure, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

TEST(Transfer, HandleReplySendsTheNextFrameOnlyAfterAGoodReply)
{
    TransferRun t;
    TransferCallbacks callbacks;
    Transfer transfer(t.sequence, t.block, t.dialogs, callbacks);
    ASSERT_EQ(transfer.start(), Transfer::Next::readReply);
    const std::size_t second = FrameAt(t.sequence, 0).next();
    EXPECT_EQ(transfer.cursor(), second);
    const std::uint8_t bad[] = {0x00, 0x00, 0x01, 0xB0};
    EXPECT_EQ(transfer.HandleReply(bad, sizeof bad), Transfer::Next::stop);
    EXPECT_EQ(t.block.framesReceived(), 1u);
    const std::uint8_t good[] = {0x00, 0x00, 0xB0, 0x01};
    EXPECT_EQ(transfer.HandleReply(good, sizeof good), Transfer::Next::readReply);
    EXPECT_EQ(t.block.framesReceived(), 2u);
    EXPECT_EQ(transfer.cursor(), FrameAt(t.sequence, second).next());
    t.block.close();
}

} // namespace
