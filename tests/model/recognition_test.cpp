/*
 * Table-driven tests of RecogniseBlockType and RecogniseSignalKind. In each, the first designation
 * or word in table order found anywhere in the line decides. No match, an empty line or lower case
 * gives 255 for blocks and 0 for signals. Another test walks all 256 codes to check that only 1 to
 * 11 get addresses.
 */
#include "model/recognition.h"

#include <gtest/gtest.h>

// One case: the line to recognise and the numeric code expected from CodeOf.
struct RecognitionCase {
    const char16_t* line;
    int code;
};

class BlockTypeTest : public testing::TestWithParam<RecognitionCase> {};

TEST_P(BlockTypeTest, FirstDesignationInTableOrderDecides)
{
    EXPECT_EQ(CodeOf(RecogniseBlockType(GetParam().line)), GetParam().code);
}

// "блок КНП" shows that a designation is found inside the line, not only at its start.
INSTANTIATE_TEST_SUITE_P(Designations, BlockTypeTest,
                         testing::Values(RecognitionCase{u"КСД-1 Ячейка 1", 1}, RecognitionCase{u"КСД-4", 4},
                                         RecognitionCase{u"КСД-12", 1}, // "КСД-1" is tested first
                                         RecognitionCase{u"КВД-1 входы", 10}, RecognitionCase{u"КВД-2", 11},
                                         RecognitionCase{u"КРЛ-1 Q1", 5}, RecognitionCase{u"КРЛ-5", 9},
                                         RecognitionCase{u"КРЛ-3 и КСД-2", 2}, // КСД before КРЛ in the table
                                         RecognitionCase{u"КЦУ", 12}, RecognitionCase{u"блок КНП", 16},
                                         RecognitionCase{u"КПИ-1", 17}, RecognitionCase{u"ксд-1", 255},
                                         RecognitionCase{u"", 255}));

class SignalKindTest : public testing::TestWithParam<RecognitionCase> {};

TEST_P(SignalKindTest, FirstWordInTableOrderDecides)
{
    EXPECT_EQ(CodeOf(RecogniseSignalKind(GetParam().line)), GetParam().code);
}

// "ВОД 1 и МТЗ-2" gives 1 and "Откл и Запрет АПВ" gives 3: the earlier table word wins, not the
// later one.
INSTANTIATE_TEST_SUITE_P(Words, SignalKindTest,
                         testing::Values(RecognitionCase{u"ВОД 7-Ячейка 5", 1}, RecognitionCase{u"МТЗ-3 (Q5)", 2},
                                         RecognitionCase{u"Пуск ЗМН-12 (1 с.ш.)", 2},
                                         RecognitionCase{u"ВОД 1 и МТЗ-2", 1}, RecognitionCase{u"Откл Q1", 3},
                                         RecognitionCase{u"Запрет АПВ Q1", 5}, RecognitionCase{u"Запрет АВР Q2", 4},
                                         RecognitionCase{u"Откл и Запрет АПВ", 3}, RecognitionCase{u"Нет", 0},
                                         RecognitionCase{u"вод 1", 0}));

TEST(BlockTypes, OnlyCodesOneToElevenGetAddresses)
{
    // Every byte value is checked, so any code outside 1 to 11 that gets an address fails with its
    // number.
    for (int code = 0; code <= 255; ++code)
        EXPECT_EQ(BlockTypeGetsAddress(BlockType(code)), code >= 1 && code <= 11) << code;
}
