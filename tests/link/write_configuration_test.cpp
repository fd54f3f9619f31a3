/*
 * Checks WriteConfiguration against a SimulatedControlBlock and RecordingDialogs. The first test
 * is driven by a table. Each case spoils the sample project or the simulated bridge in one way and
 * expects a false result, exactly one dialog text, no open of the port and no start of progress.
 * The second test lets a clean write run and watches the progress callbacks. startProgress
 * receives the frame count and advanceProgress counts frames. The position is read whenever a
 * message is shown, so every frame must already be counted when the finish is reported.
 */
#include "link/write_configuration.h"

#include "link/fingerprint.h"
#include "link/link_messages.h"
#include "link_projects.h"
#include "support/recording_dialogs.h"
#include "support/simulated_control_block.h"

#include <gtest/gtest.h>

namespace {

// One refused write. arrange changes the simulated block or the project before the call, and
// message is the single dialog text expected.
struct CheckCase {
    const char* name;
    std::function<void(SimulatedControlBlock&, Project&)> arrange;
    Text message;
};

// Every case starts from a fresh SampleProject and SimulatedControlBlock, so each case changes
// exactly one thing and the cases do not depend on their order.
const std::vector<CheckCase> kChecks = {
    {"CountFails", [](auto& b, auto&) { b.setCountFails(); }, kDeviceCountFailedMessage},
    // What was looked for follows the described message on a line of its own.
    {"NoBridge", [](auto& b, auto&) { b.setDeviceCount(0); }, kNoControlBlockMessage + u"\nИмитатор КЦУ не подключён."},
    {"TwoBridges", [](auto& b, auto&) { b.setDeviceCount(2); }, kSeveralControlBlocksMessage},
    {"NothingGenerated", [](auto&, auto& p) { p.generatedBlocks.clear(); }, kNotGeneratedMessage},
    {"ListedButNoImages", // as right after a project is opened
     [](auto&, Project& p) {
         // Clearing the structure file and zeroing every code length leaves the blocks listed but
         // without images. That must be reported as not generated, not as a changed project.
         p.structureFile.clear();
         for (BlockRecord& block : p.blocks)
             block.codeLength = 0;
     },
     kNotGeneratedMessage},
    {"NeverGenerated", [](auto&, Project& p) { p.lastGeneration.reset(); }, kNotGeneratedMessage},
    {"GenerationShowedAnError",
     [](auto&, Project& p) { p.lastGeneration->errors = {u"Ошибка! Переменная ВОД 009 не найдена!"}; },
     u"Ошибка! Запись невозможна: последняя генерация показала сообщение «Ошибка! Переменная ВОД 009 не найдена!». "
     u"Исправьте причину и снова нажмите «Генерировать»."},
    {"BindingChangedSinceGeneration", [](auto&, Project& p) { p.blocks[0].outputSources[1] = u"A000"; },
     u"Ошибка! Проект изменён после генерации (адреса, функции или связи выходов). Нажмите «Генерировать» перед "
     u"записью."},
    {"AddressChangedSinceGeneration", [](auto&, Project& p) { p.blocks[1].address = 3; },
     u"Ошибка! Проект изменён после генерации (адреса, функции или связи выходов). Нажмите «Генерировать» перед "
     u"записью."},
    // The words themselves are checked once more, as they will be sent.
    {"AWordChangedAfterGeneration",
     [](auto&, Project& p) {
         // The group check word at index 9 is recomputed after the change, so the image passes its
         // own check. Only the binding check can then catch the write to the unbound output 1.
         p.blocks[0].codeWords[3] = 0x0B60; // «SAV POP1», the output is not bound
         p.blocks[0].codeWords[9] = GroupCheckWord(p.blocks[0].codeWords.data());
     },
     u"Ошибка! Образы программ блоков не прошли проверку и в устройство записаны не будут:\nБлок «КРЛ»: выход 1 "
     u"(POP1) записывается, хотя выход не связан"},
    {"AWordChangedWithoutItsCheckWord", [](auto&, Project& p) { p.blocks[1].codeWords[12] ^= 0x0001; },
     u"Ошибка! Образы программ блоков не прошли проверку и в устройство записаны не будут:\nБлок «КРЛ»: неверное "
     u"контрольное слово 19"},
};

class WriteCheck : public testing::TestWithParam<CheckCase> {};

// Every refusal here happens before the port is opened: openCount stays zero and startProgress is
// never called.
TEST_P(WriteCheck, RefusesAndSendsNothing)
{
    auto project = SampleProject();
    SimulatedControlBlock block;
    RecordingDialogs dialogs;
    GetParam().arrange(block, *project);
    bool started = false;
    WriteCallbacks callbacks;
    callbacks.startProgress = [&](std::size_t) { started = true; };
    EXPECT_FALSE(WriteConfiguration(*project, block, dialogs, callbacks));
    EXPECT_EQ(dialogs.texts(), std::vector{GetParam().message});
    EXPECT_EQ(block.openCount(), 0u);
    EXPECT_FALSE(started);
}

// The name field becomes the test-name suffix, so each name must be unique and made of characters
// googletest accepts.
INSTANTIATE_TEST_SUITE_P(Checks, WriteCheck, testing::ValuesIn(kChecks),
                         [](const testing::TestParamInfo<CheckCase>& param) { return param.param.name; });

TEST(WriteConfiguration, ProgressRunsFromZeroToTheFrameCount)
{
    auto project = SampleProject();
    SimulatedControlBlock block;
    std::size_t maximum = 0;
    std::size_t position = 0;
    std::size_t positionAtFinish = 0;
    WriteCallbacks callbacks;
    // Resetting position here means any advance counted before startProgress would be discarded,
    // so the final position proves all advances came after the start.
    callbacks.startProgress = [&](std::size_t frameCount) {
        maximum = frameCount;
        position = 0;
    };
    callbacks.transfer.advanceProgress = [&] { ++position; };
    // A RecordingDialogs that runs a hook before recording each message. Both finish messages pass
    // through it, so positionAtFinish ends as the position at the last one.
    struct FinishWatch : RecordingDialogs {
        std::function<void()> onMessage;
        void show(const Message& message) override
        {
            onMessage();
            RecordingDialogs::show(message);
        }
    } watch;
    watch.onMessage = [&] { positionAtFinish = position; };
    EXPECT_TRUE(WriteConfiguration(*project, block, watch, callbacks));
    EXPECT_EQ(watch.texts(), (std::vector<Text>{kWriteFinishedMessage, u"В устройство записана конфигурация " +
                                                                           ConfigurationFingerprint(*project)}));
    EXPECT_EQ(maximum, kSampleFrameCount);
    EXPECT_EQ(positionAtFinish, kSampleFrameCount);
    // The simulated block's structure memory has the same size as the project's structure file,
    // and the port is closed again after a successful write.
    EXPECT_EQ(block.structureMemory().size(), project->structureFile.size());
    EXPECT_FALSE(block.isOpen());
}

} // namespace
