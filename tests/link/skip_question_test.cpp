/*
 * Checks the wording of the question asked when the control block refuses a frame, and that the
 * transfer passes the right image to it. Each table row gives an error code and a RefusedFrame.
 * That frame tells whether it belongs to the structure file, the image's name, how many of its
 * frames are still unsent, and whether any frames follow. SkipQuestion puts together the code's
 * text, the refused image and what «Да» would skip. The last check runs a real transfer with a
 * fault at frame 7 and compares the one question shown, with the block named by a callback and
 * without one.
 */
#include "link/skip_question.h"

#include "link/link_messages.h"
#include "link/transfer.h"
#include "link_projects.h"
#include "support/recording_dialogs.h"
#include "support/simulated_control_block.h"

#include <gtest/gtest.h>

namespace {

struct QuestionCase {
    const char* name;
    std::uint8_t code;
    RefusedFrame frame;
    const char16_t* question;
};

// Only the block rows use this name; the structure-file rows pass an empty name, and their text
// names the structure file instead.
const Text kBlock = u"блок «КРЛ-1 Ввод 1 Q1» (адрес 004)";

const std::vector<QuestionCase> kQuestions = {
    {"StructureFile",
     3,
     {true, {}, 2, true},
     u"Ошибка! Ошибка связи! Пропустить блок?\nКЦУ не принял кадр: файл структуры.\n"
     u"«Да» — не отправлять остальные кадры файла структуры (2) и перейти к программам блоков; «Нет» — остановить "
     u"запись."},
    {"LastFrameOfTheStructureFile",
     2,
     {true, {}, 0, true},
     u"Ошибка формата данных! Пропустить блок?\nКЦУ не принял кадр: файл структуры.\n"
     u"«Да» — перейти к программам блоков; «Нет» — остановить запись."},
    {"Block",
     0,
     {false, kBlock, 5, true},
     u"Ошибка! Блок не найден Пропустить блок?\nКЦУ не принял кадр: блок «КРЛ-1 Ввод 1 Q1» (адрес 004).\n"
     u"«Да» — не отправлять остальные кадры этого блока (5) и продолжить запись со следующего блока; «Нет» — "
     u"остановить запись."},
    {"LastFrameOfABlock",
     4,
     {false, kBlock, 0, true},
     u"Недопустимая операция! Пропустить блок?\nКЦУ не принял кадр: блок «КРЛ-1 Ввод 1 Q1» (адрес 004).\n"
     u"«Да» — продолжить запись со следующего блока; «Нет» — остановить запись."},
    {"LastBlock",
     7,
     {false, kBlock, 1, false},
     u"Ошибка! Пропустить блок?\nКЦУ не принял кадр: блок «КРЛ-1 Ввод 1 Q1» (адрес 004).\n"
     u"«Да» — не отправлять остальные кадры этого блока (1) и закончить запись: других кадров нет; «Нет» — "
     u"остановить запись."},
    {"LastFrameOfAll",
     0xFF,
     {false, kBlock, 0, false},
     u" Пропустить блок?\nКЦУ не принял кадр: блок «КРЛ-1 Ввод 1 Q1» (адрес 004).\n"
     u"«Да» — закончить запись: других кадров нет; «Нет» — остановить запись."},
};

class SkipQuestionText : public testing::TestWithParam<QuestionCase> {};

TEST_P(SkipQuestionText, NamesTheImageAndWhatYesSkips)
{
    EXPECT_EQ(SkipQuestion(GetParam().code, GetParam().frame), Text(GetParam().question));
}

INSTANTIATE_TEST_SUITE_P(Frames, SkipQuestionText, testing::ValuesIn(kQuestions),
                         [](const testing::TestParamInfo<QuestionCase>& param) { return param.param.name; });

// The transfer asks about the image of the frame refused, by the name the
// write gives it, or by its address.
TEST(SkipQuestion, TheTransferNamesTheBlockOfTheRefusedFrame)
{
    // The fault sits at frame 7, the second of the seven frames of the block at address 2. Five of
    // its frames remain (8 to 12), and no frame comes after them.
    const auto project = SampleProject(); // frames 0-3 structure, 4-5 address 5, 6-12 address 2
    const FrameSequence sequence = BuildFrameSequence(*project);
    for (const bool named : {true, false}) {
        SimulatedControlBlock block;
        // Error code 1 gives the text "Данные не найдены". The question text is built with the
        // same code so that only the image part can differ.
        block.setFault(7, {SimulatedControlBlock::Fault::Kind::errorCode, 1, {}});
        RecordingDialogs dialogs;
        std::vector<std::size_t> asked;
        TransferCallbacks callbacks;
        if (named)
            callbacks.blockOfFrame = [&asked](std::size_t index) {
                asked.push_back(index);
                return Text(u"«Отходящая» (адрес 002)");
            };
        RunTransfer(sequence, block, dialogs, callbacks);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text,
                  SkipQuestion(1, {false, named ? u"блок «Отходящая» (адрес 002)" : u"блок с адресом 002", 5, false}));
        EXPECT_EQ(asked, named ? std::vector<std::size_t>{7} : std::vector<std::size_t>{});
    }
}

} // namespace
