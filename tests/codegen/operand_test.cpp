/*
 * Checks ResolveOperand, which maps an operand name to its device code, or shows one not-found
 * dialog and gives none. A sensor input takes 2·(address−1)+input−1 from the first block that
 * carries the name. Function cells take 222 onward in order of first use through a
 * FunctionSlotTable of at most 100 slots. MUR, TUR, breaker-failure results and the cells POP1,
 * SOT1, POP2 and SOT2 follow in fixed ranges up to 355.
 */
#include "codegen/operand.h"
#include "support/described_blocks.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

namespace {

void PlaceBlock(Project& project, std::size_t index, std::uint8_t address, const Text& input1, const Text& input2)
{
    BlockRecord& block = project.blocks.at(index);
    block.name = u"Блок " + Decimal(address);
    block.address = address;
    block.inputs[0].signalName = input1;
    block.inputs[1].signalName = input2;
}

Project MakeProject()
{
    Project project;
    PlaceBlock(project, 0, 1, u"ВОД 001", u"ВОД 002");
    // Address 110 is the highest place, so its inputs get codes 2·109 = 218 and 219.
    PlaceBlock(project, 5, 110, u"МТЗ 003", u" ЗМН 004 ");
    PlaceBlock(project, 10, 111, u"ВОД 111", u"");      // no place in the structure file
    PlaceBlock(project, 7, 40, u"ВОД 001", u"ВОД 080"); // shares ВОД 001 with the first block
    PlaceBlock(project, 8, 0, u"ВОД 500", u"");         // no network address
    // U001 and U002 end in УРОВ1 and УРОВ10, which gives codes 341 + 1 = 342 and 341 + 10 = 351.
    // U003 has no number after УРОВ and resolves to nothing.
    project.functions = {{u"A000{A(ВОД 001,ВОД 002)}", {}},
                         {u"U001{(T(A000),M(C001))УРОВ1}", {}},
                         {u"U002{(T(A000),M(C000))УРОВ10}", {}},
                         {u"U003{(T(A000),M(C000))УРОВ}", {}}};
    // Blocks are described only after they are placed, so that resolution sees their signals.
    DescribeBlocks(project);
    return project;
}

struct OperandCase {
    const char* name;
    std::optional<std::uint16_t> code;
};

class ResolveOperandTable : public ::testing::TestWithParam<OperandCase> {};

TEST_P(ResolveOperandTable, GivesTheCodeOrReportsTheName)
{
    const Project project = MakeProject();
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    const Text name = FromUtf8(GetParam().name);
    EXPECT_EQ(ResolveOperand(project, name, slots, dialogs), GetParam().code);
    if (GetParam().code)
        EXPECT_TRUE(dialogs.shown.empty());
    else
        EXPECT_EQ(dialogs.texts(), std::vector<Text>{u"Ошибка! Переменная " + name + u" не найдена!"});
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ResolveOperandTable,
    ::testing::Values(OperandCase{"ВОД 001", 0}, // input 1 at address 1; the first block decides
                      OperandCase{"ВОД 002", 1}, OperandCase{"МТЗ 003", 218},
                      OperandCase{"ЗМН 004", 219},          // input 2 at address 110, signal name trimmed
                      OperandCase{"ВОД 111", std::nullopt}, // an address the structure file has no place for
                      OperandCase{"ВОД 080", 79}, OperandCase{" ВОД 001", std::nullopt}, // the operand is not trimmed
                      OperandCase{"ВОД 500", std::nullopt},                              // block without address
                      OperandCase{"A000", 222}, OperandCase{"O017", 222},                // first use takes slot 0
                      OperandCase{"MUR0", 322}, OperandCase{"MUR9", 331}, OperandCase{"TUR0", 332},
                      OperandCase{"TUR9", 341}, OperandCase{"TUR10", std::nullopt}, OperandCase{"TURx", std::nullopt},
                      OperandCase{"U001", 342}, OperandCase{"U002", 351}, OperandCase{"U003", std::nullopt},
                      OperandCase{"POP1", 352}, OperandCase{"SOT1", 353}, OperandCase{"POP2", 354},
                      OperandCase{"SOT2", 355}, OperandCase{"SOT12", std::nullopt}, OperandCase{"U077", std::nullopt},
                      OperandCase{"", std::nullopt}));

TEST(ResolveOperand, UnknownBreakerFailureNameIsLookedUpAsOutputAndSignal)
{
    Project project = MakeProject();
    // No function is named U999, so the name is found as input 1 at address 12, giving 2·11 = 22.
    PlaceBlock(project, 9, 12, u"U999", u"");
    DescribeBlocks(project);
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    EXPECT_EQ(ResolveOperand(project, u"U999", slots, dialogs), 22);
}

TEST(ResolveOperand, SlotsFollowFirstUseAndStopAtOneHundred)
{
    const Project project = MakeProject();
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    // A function-shaped name takes a slot even with no matching function text, and a repeated name
    // keeps its first slot.
    EXPECT_EQ(ResolveOperand(project, u"O005", slots, dialogs), 222);
    EXPECT_EQ(ResolveOperand(project, u"A001", slots, dialogs), 223);
    EXPECT_EQ(ResolveOperand(project, u"O005", slots, dialogs), 222);
    // Slots 2 to 99 fill codes 224 to 321, the last code before MUR0 at 322.
    for (int i = 2; i < 100; ++i)
        ASSERT_EQ(ResolveOperand(project, u"A1" + ZeroPadded(i, 3), slots, dialogs), 222 + i);
    EXPECT_EQ(ResolveOperand(project, u"A001", slots, dialogs), 223);
    EXPECT_TRUE(dialogs.shown.empty());
    // The 101st distinct name is refused, and the limit message is the only dialog.
    EXPECT_EQ(ResolveOperand(project, u"A200", slots, dialogs), std::nullopt);
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{u"Ошибка! Число вложенных функций превышает лимит 100!"});
}

} // namespace
