/*
 * Parameterised tests pin how SensorName, TripInputName and NormaliseSignalWidth turn raw signal
 * text into names padded to three digits, including exact results for input with no dash or no
 * blank.
 */
#include "import/signal_names.h"

#include <gtest/gtest.h>

struct NameCase {
    const char16_t* input;
    const char16_t* name;
};

class SensorNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SensorNameTest, FromVodToTheFirstDash)
{
    EXPECT_EQ(SensorName(GetParam().input), GetParam().name);
}

// Text before ВОД and anything after the first dash is dropped, so "  ВОД 9-отсек-2 " gives "ВОД
// 009". Four digits stay unpadded.
INSTANTIATE_TEST_SUITE_P(Rules, SensorNameTest,
                         testing::Values(NameCase{u"ВОД 7-Ячейка 5", u"ВОД 007"}, NameCase{u"ВОД 12-x", u"ВОД 012"},
                                         NameCase{u"ВОД 123-x", u"ВОД 123"}, NameCase{u"Датчик ВОД 3-КРУ", u"ВОД 003"},
                                         NameCase{u"ВОД 5", u"00"}, NameCase{u"ВОД1-x", u"ВОД100"},
                                         NameCase{u"  ВОД 9-отсек-2 ", u"ВОД 009"},
                                         NameCase{u"ВОД 1234-x", u"ВОД 1234"}));

class TripInputNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(TripInputNameTest, NumberBetweenDashAndParenthesis)
{
    EXPECT_EQ(TripInputName(GetParam().input), GetParam().name);
}

// Blanks around the dash are allowed, as in "ЗМН - 4 (x)", which gives "ЗМН 004". The number ends
// at the parenthesis.
INSTANTIATE_TEST_SUITE_P(Rules, TripInputNameTest,
                         testing::Values(NameCase{u"МТЗ-3 (Q5)", u"МТЗ 003"},
                                         NameCase{u"Пуск ЗМН-12 (1 с.ш.)", u"ЗМН 012"}, NameCase{u"МТЗ-3", u"МТЗ 00"},
                                         NameCase{u"МТЗ 7 (Q1)", u"МТЗ МТЗ 7"}, NameCase{u"ЗМН - 4 (x)", u"ЗМН 004"},
                                         NameCase{u"МТЗ-123 (Q)", u"МТЗ 123"}));

// Pads the number after the blank to three digits; an empty string gives "00".
TEST(SignalWidth, PadsToThreeDigits)
{
    EXPECT_EQ(NormaliseSignalWidth(u"ВОД 7"), u"ВОД 007");
    EXPECT_EQ(NormaliseSignalWidth(u"ВОД 12"), u"ВОД 012");
    EXPECT_EQ(NormaliseSignalWidth(u""), u"00");
    EXPECT_EQ(NormaliseSignalWidth(u"ВОД 123"), u"ВОД 123");
}
