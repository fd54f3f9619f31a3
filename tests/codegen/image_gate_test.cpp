// The last check before the device, one fault per case: each image below is
// encoded from its lines exactly as the generator would encode them, then
// judged by operand code.
#include "codegen/image_gate.h"
#include "codegen/program_image.h"
#include "logic/function_program_rebuild.h"
#include "program/program_text.h"
#include "support/described_blocks.h"
#include "support/recording_dialogs.h"
#include "support/signal_lists.h"

#include <gtest/gtest.h>

namespace {

// Block 0 (address 1) carries ВОД 001 and ВОД 002, block 1 (address 2)
// ВОД 003 and МТЗ 004; block 2 (address 3) is the relay block under test.
Project GateProject(const std::vector<Text>& functions, const Text& output1, const Text& output2)
{
    Project project;
    ResetProject(project);
    const Text signals[] = {u"ВОД 001", u"ВОД 002", u"ВОД 003", u"МТЗ 004"};
    for (std::size_t b = 0; b < 3; ++b) {
        BlockRecord& block = project.blocks[b];
        // Blocks are named «Блок 1» to «Блок 3», which is why every expected failure line begins
        // with «Блок «Блок 3»: ».
        block.name = u"Блок " + Decimal(static_cast<long long>(b + 1));
        block.address = static_cast<std::uint8_t>(b + 1);
        block.type = b < 2 ? BlockType::sensorBlock1 : BlockType::outputBlock1;
        if (b < 2)
            for (std::size_t i = 0; i < 2; ++i)
                block.inputs[i].signalName = signals[2 * b + i];
    }
    project.blocks[2].outputs[0] = {u"Откл Q1", SignalKind::trip, {}, {}};
    project.blocks[2].outputs[1] = {u"Запрет АПВ Q1", SignalKind::recloseBlock, {}, {}};
    project.blocks[2].outputSources = {output1, output2};
    for (const Text& text : functions)
        project.functions.push_back({text, {}});
    // Signal lists, function programs and block descriptions are derived only after every block,
    // binding and function text is in place.
    ListBlockSignals(project);
    RebuildFunctionPrograms(project);
    DescribeBlocks(project);
    return project;
}

// Each call uses a fresh slot table, so function codes start at 222 in order of first use in
// lines. The gate reads them back through table.names(), and only block index 2 is given an image.
std::vector<GateFailure> Judge(const Project& project, const ProgramText& lines)
{
    FunctionSlotTable table;
    RecordingDialogs dialogs;
    const ProgramImage image = EncodeProgram(project, lines, table, dialogs);
    // Every case's lines must resolve, so a reported failure comes from the gate and not from an
    // image the encoder left incomplete.
    EXPECT_TRUE(image.complete);
    return CheckBlockImages(project, table.names(), {{2, image.words}});
}

struct GateCase {
    const char* name;
    std::vector<Text> functions;
    Text output1;
    Text output2;
    ProgramText lines;
    Text failure; // GateFailureLine without «Блок «Блок 3»: », or "" for a right image
};

class GateCases : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateCases, JudgeTheImage)
{
    const GateCase& c = GetParam();
    const Project project = GateProject(c.functions, c.output1, c.output2);
    const std::vector<GateFailure> failures = Judge(project, c.lines);
    if (c.failure.empty()) {
        // gtest streams the message only when the expectation fails, so front() is reached only on
        // a non-empty list.
        EXPECT_TRUE(failures.empty()) << ToUtf8(GateFailureLine(failures.front()));
    } else {
        // Each case holds exactly one fault, so exactly one failure must come back.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(GateFailureLine(failures[0]), u"Блок «Блок 3»: " + c.failure);
    }
}

// In WrongOperator, ST0 followed by two ORL computes an OR, which first differs from the AND when
// ВОД 001 alone is 1. In GlitchOnTheOutput, the early SAV POP1 stores 1 while all inputs are 0.
const std::vector<Text> kAnd = {u"A000{A(ВОД 001,ВОД 002)}"};
// U000's T-input is ВОД 001 and its M-input is ВОД 002. The right image stores them into TUR0 and
// MUR0 before it reads U000, and RegisterFedTheWrongInput fails as soon as ВОД 001 alone is 1.
const std::vector<Text> kBreakerFailure = {u"U000{(T(ВОД 001),M(ВОД 002))УРОВ1}"};

INSTANTIATE_TEST_SUITE_P(
    Images, GateCases,
    ::testing::Values(
        GateCase{"RightAnd", kAnd, u"A000", u"", {u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV POP1", u"END"}, u""},
        GateCase{"WrongOperator",
                 kAnd,
                 u"A000",
                 u"",
                 {u"ST0", u"ORL ВОД 001", u"ORL ВОД 002", u"SAV POP1", u"END"},
                 u"выход 1 (POP1) даёт 1, а «A000» — 0 при ВОД 001=1, остальные входы 0"},
        GateCase{"OutputNeverStored",
                 kAnd,
                 u"A000",
                 u"ВОД 003",
                 {u"RED ВОД 003", u"SAV SOT2", u"END"},
                 u"выход 1 (POP1) не записывается, а должен получать «A000»"},
        GateCase{"UnboundOutputStored",
                 kAnd,
                 u"A000",
                 u"",
                 {u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV POP1", u"SAV SOT2", u"END"},
                 u"выход 2 (SOT2) записывается, хотя выход не связан"},
        GateCase{"GlitchOnTheOutput",
                 kAnd,
                 u"A000",
                 u"",
                 {u"ST1", u"SAV POP1", u"AND ВОД 001", u"AND ВОД 002", u"SAV POP1", u"END"},
                 u"выход 1 (POP1) даёт 1, а «A000» — 0 при всех входах 0"},
        GateCase{"ReadBeforeStore",
                 kAnd,
                 u"A000",
                 u"",
                 {u"RED A000", u"SAV POP1", u"END"},
                 u"команда 1: читает ячейку, в которую ничего не записано"},
        GateCase{"StoreIntoAnInput",
                 kAnd,
                 u"ВОД 001",
                 u"",
                 {u"ST1", u"SAV ВОД 002", u"END"},
                 u"команда 2: записывает во вход"},
        GateCase{"RightBreakerFailure",
                 kBreakerFailure,
                 u"U000",
                 u"",
                 {u"RED ВОД 001", u"SAV TUR0", u"RED ВОД 002", u"SAV MUR0", u"RED U000", u"SAV POP1", u"END"},
                 u""},
        GateCase{"RegisterNeverFed",
                 kBreakerFailure,
                 u"U000",
                 u"",
                 {u"RED ВОД 001", u"SAV TUR0", u"RED U000", u"SAV POP1", u"END"},
                 u"регистр MUR0 не записывается, а должен получать М-вход функции U000"},
        GateCase{"RegisterFedTheWrongInput",
                 kBreakerFailure,
                 u"U000",
                 u"",
                 {u"RED ВОД 002", u"SAV TUR0", u"SAV MUR0", u"RED U000", u"SAV POP1", u"END"},
                 u"регистр TUR0 даёт 0, а Т-вход функции U000 — 1 при ВОД 001=1, остальные входы 0"},
        GateCase{"RegisterOfNoFunction",
                 kAnd,
                 u"A000",
                 u"",
                 {u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV POP1", u"SAV TUR3", u"END"},
                 u"регистр TUR3 записывается, хотя ни одна функция УРОВ блока им не владеет"},
        GateCase{"UnusableFunction",
                 {u"U000{(T(ВОД 001),M(ВОД 002))УРОВ1}", u"U001{(T(ВОД 003),M(ВОД 002))УРОВ1}"},
                 u"U001",
                 u"",
                 {u"RED U001", u"SAV POP1", u"END"},
                 u"связан с функцией U001, которую нельзя использовать"},
        GateCase{"SensorOfABlockWithoutAddress",
                 {},
                 u"ВОД 009",
                 u"",
                 {u"END"},
                 u"переменная «ВОД 009» в файле структуры не найдена"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Images whose words are not what the encoder writes.
TEST(ImageGate, WordsThatAreNoProgram)
{
    const Project project = GateProject(kAnd, u"A000", u"");
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    // The five lines fill one group. ST1, AND ВОД 001 (operand 0), AND ВОД 002 (operand 1), SAV
    // POP1 and END sit at indexes 0 to 4, zeros fill up to index 8, and the check word is at 9.
    const std::vector<std::uint16_t> right =
        EncodeProgram(project, {u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV POP1", u"END"}, slots, dialogs).words;
    // An empty name table is enough here, because the right image touches no function cell.
    ASSERT_TRUE(CheckBlockImages(project, {}, {{2, right}}).empty());

    // Every word changed, its group's check word made to fit again.
    const struct {
        std::size_t index;
        std::uint16_t word;
        const char16_t* detail;
    } cases[] = {
        {1, 0x1000, u"слово 1 (1000) не является командой"},
        {4, 0x0E05, u"слово 4 (0e05) не является командой"},
        {1, 0x0164, u"слово 1 (0164): код операнда 356 вне диапазонов устройства"},
        {1, 0x00DE, u"слово 1 (00de): код 222 не принадлежит ни одной функции"},
        {6, 0x0800, u"слово 6 (0800) стоит после END"},
        {4, 0x0800, u"образ кончается без команды END"},
        {1, 0x0002, u"выход 1 (POP1) даёт 0, а «A000» — 1 при ВОД 001=1, ВОД 002=1, остальные входы 0"},
    };
    // Opcodes step by 0x200, with the operand code in the low bits. 0x1000 lies past END's 0x0E00,
    // 0x0E05 gives END an operand, and 0x0164 is AND on code 356, one past SOT2's 355. 0x00DE is
    // AND on 222 with an empty table. 0x0002 makes word 1 read input 1 at address 2. At index 6,
    // 0x0800 puts ST1 after END; at index 4, it replaces END.
    for (const auto& c : cases) {
        std::vector<std::uint16_t> words = right;
        words[c.index] = c.word;
        // The check word is recomputed over the group's nine words, so the only fault left is the
        // changed word.
        words[9] = GroupCheckWord(words.data());
        const auto failures = CheckBlockImages(project, {}, {{2, words}});
        ASSERT_EQ(failures.size(), 1u) << c.index;
        // substr(15) drops the 15 characters of «Блок «Блок 3»: ». Words are numbered by their
        // zero-based index.
        EXPECT_EQ(GateFailureLine(failures[0]).substr(15), c.detail);
    }

    std::vector<std::uint16_t> words = right;
    words[2] ^= 0x0001; // the check word no longer fits
    // Without a recomputed check word, the gate names the group by its check word's index.
    EXPECT_EQ(CheckBlockImages(project, {}, {{2, words}})[0].detail, u"неверное контрольное слово 9");
    words = right;
    words.push_back(0x0800); // a stray word past the image
    EXPECT_EQ(CheckBlockImages(project, {}, {{2, words}})[0].detail, u"слово 10 (0800) стоит после END");
}

// A function cell holds only its function's value, and only for a function
// the block's outputs need; code 222 + s is the run's slot s.
TEST(ImageGate, FunctionCellsFollowTheSlotTable)
{
    // O001 is built on A000, while A002 cannot be reached from the bound output O001.
    const std::vector<Text> functions = {u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A000,ВОД 003)}",
                                         u"A002{A(ВОД 003,МТЗ 004)}"};
    const Project project = GateProject(functions, u"O001", u"");
    // Only A000 is stored to a function cell; O001 is computed directly into POP1.
    const ProgramText right = {u"ST1",      u"AND ВОД 001", u"AND ВОД 002", u"SAV A000", u"ST0",
                               u"ORL A000", u"ORL ВОД 003", u"SAV POP1",    u"END"};
    EXPECT_TRUE(Judge(project, right).empty());
    // The same words read against a table where code 222 is A002.
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    const std::vector<std::uint16_t> words = EncodeProgram(project, right, slots, dialogs).words;
    // Encoding touched only A000, so the table holds a single slot, code 222.
    ASSERT_EQ(slots.names(), std::vector<Text>{u"A000"});
    const auto swapped = CheckBlockImages(project, {u"A002"}, {{2, words}});
    ASSERT_EQ(swapped.size(), 1u);
    EXPECT_EQ(GateFailureLine(swapped[0]),
              u"Блок «Блок 3»: ячейка функции A002 записывается, хотя выходам блока функция не нужна");

    ProgramText foreign = right;
    // SAV A002 goes right after SAV A000 and takes the next slot in Judge's fresh table. Output 1
    // does not need A002, so that store is the one failure.
    foreign.insert(foreign.begin() + 4, u"SAV A002");
    ASSERT_EQ(Judge(project, foreign).size(), 1u);
    EXPECT_EQ(Judge(project, foreign)[0].detail, u"записывается, хотя выходам блока функция не нужна");

    // With A000 listed under two codes, the table itself is refused, even against an empty image;
    // only the first failure is read.
    const std::vector<Text> table = {u"A000", u"A000"};
    EXPECT_EQ(CheckBlockImages(project, table, {{2, {}}})[0].detail,
              u"одна функция занимает в таблице функций два кода");
}

} // namespace
