/*
 * Parameterised tests of the Tarvel name rules and of the logic-line rewrite. The rewrite pads
 * numbers after МТЗ and ЗМН, removes the dash after УРОВ, and turns a delay into a breaker-failure
 * form.
 */
#include "import/tarvel_logic_rewrite.h"
#include "import/tarvel_names.h"

#include <gtest/gtest.h>

struct RuleCase {
    const char16_t* input;
    const char16_t* output;
};

class TarvelSensorNameTest : public testing::TestWithParam<RuleCase> {};
TEST_P(TarvelSensorNameTest, Rule)
{
    EXPECT_EQ(TarvelSensorName(GetParam().input), GetParam().output);
}
// The number between the dash and the dot is padded: "ВОД-5.1" gives "ВОД 005", and "ВОД_1-5.x"
// uses the part after its dash. The case without a dot pins " 00".
INSTANTIATE_TEST_SUITE_P(Examples, TarvelSensorNameTest,
                         testing::Values(RuleCase{u"ВОД-5.1", u"ВОД 005"}, RuleCase{u"ВОД_1-5.x", u"ВОД 005"},
                                         RuleCase{u"ВОД-12.x", u"ВОД 012"}, RuleCase{u"ВОД-123.x", u"ВОД 123"},
                                         RuleCase{u"Датчик ВОД-7.2", u"ВОД 007"}, RuleCase{u"ВОД-5", u" 00"}));

class TarvelTripInputNameTest : public testing::TestWithParam<RuleCase> {};
TEST_P(TarvelTripInputNameTest, Rule)
{
    EXPECT_EQ(TarvelTripInputName(GetParam().input), GetParam().output);
}
// Surrounding blanks are trimmed; the number runs from the blank to the parenthesis.
INSTANTIATE_TEST_SUITE_P(Examples, TarvelTripInputNameTest,
                         testing::Values(RuleCase{u"МТЗ 3 (Ввод 1)", u"МТЗ 003"},
                                         RuleCase{u"ЗМН 12 (1 с.ш.)", u"ЗМН 012"}, RuleCase{u"МТЗ 3", u"МТЗ 00"},
                                         RuleCase{u"  МТЗ 45 (Q)  ", u"МТЗ 045"}));

class TarvelRewriteTest : public testing::TestWithParam<RuleCase> {};
TEST_P(TarvelRewriteTest, FourSteps)
{
    EXPECT_EQ(RewriteTarvelLogicLine(GetParam().input), GetParam().output);
}
// Each МТЗ or ЗМН number gains exactly one leading zero whatever its width, so "МТЗ 1" becomes
// "МТЗ 01" and "МТЗ 123" becomes "МТЗ 0123". "X(...)Задержка-2" becomes "T(...),M(C001)" with
// УРОВ2. Without the dash, "Задержка2" is kept after УРОВ.
INSTANTIATE_TEST_SUITE_P(
    Examples, TarvelRewriteTest,
    testing::Values(RuleCase{u"O002{O(МТЗ 01,ЗМН 02,МТЗ 13)}", u"O002{O(МТЗ 001,ЗМН 002,МТЗ 013)}"},
                    RuleCase{u"A001{A(МТЗ 123)}", u"A001{A(МТЗ 0123)}"}, RuleCase{u"A001{A(МТЗ 1}", u"A001{A(МТЗ 01}"},
                    RuleCase{u"U001{(T(A001),M(МТЗ 05))УРОВ-1}", u"U001{(T(A001),M(МТЗ 005))УРОВ1}"},
                    RuleCase{u"U002{(X(A001))Задержка-2}", u"U002{(T(A001),M(C001))УРОВ2}"},
                    RuleCase{u"U003{(X(A001))Задержка2}", u"U003{(T(A001),M(C001))УРОВЗадержка2}"},
                    RuleCase{u"A000{A(ВОД 001,ВОД 002)}", u"A000{A(ВОД 001,ВОД 002)}"}, RuleCase{u"", u""}));

// When the line ends right after УРОВ or Задержка, the rewrite throws this exact text, which the
// import later extends with the file and line.
TEST(TarvelRewrite, LineEndingRightAfterTheWordIsARangeError)
{
    for (const char16_t* line : {u"U001{(T(A001),M(C001))УРОВ", u"U002{(X(A001))Задержка"}) {
        try {
            RewriteTarvelLogicLine(line);
            ADD_FAILURE() << ToUtf8(line);
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Range check error");
        }
    }
}

// All 150 occurrences each gain a zero, so renumbering does not stop after any fixed count.
TEST(TarvelRewrite, EveryOccurrenceIsRenumberedEvenPast100)
{
    Text line = u"O000{O(";
    Text expected = line;
    for (int i = 0; i < 150; ++i) {
        line += u"МТЗ 07,";
        expected += u"МТЗ 007,";
    }
    EXPECT_EQ(RenumberAfter(line, u"МТЗ"), expected);
}
