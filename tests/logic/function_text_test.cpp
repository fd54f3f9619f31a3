/*
 * Tests the text helpers. A function text is split into its name and definition, lookups go by
 * name, and the arguments of a definition are counted, ordered and read out. A breaker-failure
 * definition is split into its T and M inputs and its number.
 */
#include "logic/argument_text.h"
#include "logic/function_text.h"

#include <gtest/gtest.h>

namespace {

TEST(FunctionText, NameAndDefinition)
{
    struct Case {
        const char16_t* text;
        const char16_t* name;
        const char16_t* definition;
    };
    // The name is what precedes "{", and the definition runs from after "{" (or from the start
    // when there is none) up to, but not including, the last character; "no brace" therefore loses
    // its final "e".
    const Case cases[] = {
        {u"A000{A(ВОД 001,ВОД 002)}", u"A000", u"A(ВОД 001,ВОД 002)"},
        {u"U002{(T(A000),M(ЗМН 003))УРОВ1}", u"U002", u"(T(A000),M(ЗМН 003))УРОВ1"},
        {u"A1000{A(x,y)}", u"A1000", u"A(x,y)"},
        {u"no brace", u"", u"no brac"},
        {u"", u"", u""},
        {u"{}", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FunctionNameOf(c.text), c.name) << ToUtf8(c.text);
        EXPECT_EQ(FunctionDefinitionOf(c.text), c.definition) << ToUtf8(c.text);
    }
}

TEST(FunctionText, LookupsTakeTheFirstEntryOfAName)
{
    Project project;
    // Two entries share the name A000; every lookup must return the first.
    project.functions = {{u"A000{A(X,Y)}", {u"first"}}, {u"A000{O(X,Z)}", {u"second"}}};
    // Only the name of the text passed in is used; its definition part is ignored.
    EXPECT_EQ(FindFunctionDefinition(project, u"A000{anything}"), u"A(X,Y)");
    EXPECT_EQ(FindFunctionDefinition(project, u"A001{A(X,Y)}"), u"");
    ASSERT_NE(FindFunctionProgram(project, u"A000"), nullptr);
    EXPECT_EQ(*FindFunctionProgram(project, u"A000"), std::vector<Text>{u"first"});
    // "A00" is a prefix of A000 but finds nothing, so names are compared whole.
    EXPECT_EQ(FindFunctionProgram(project, u"A00"), nullptr);
}

TEST(ArgumentText, CountIgnoresACommaInTheLastCharacter)
{
    // The count is the number of commas plus one, except that a comma in the last character does
    // not count, so "(x," gives 1.
    EXPECT_EQ(CountArguments(u"(A000,O001,ВОД 003)"), 3u);
    EXPECT_EQ(CountArguments(u"(ВОД 001,ВОД 002)"), 2u);
    EXPECT_EQ(CountArguments(u"(x,"), 1u);
}

// One expected reading of ArgumentAt: the position asked for, the argument returned, and whether
// the next position also holds a function.
struct ArgumentCase {
    std::size_t position;
    const char16_t* argument;
    bool nextIsFunction;
};

TEST(ArgumentText, FunctionsFromTheLastToTheFirstThenTheOthersInOrder)
{
    const Text arguments = u"(A000,O001,U004,ВОД 003,МТЗ 001)";
    // Functions come first, last to first (U004, O001, A000), then the other arguments in their
    // written order; nextIsFunction turns false at A000 because ВОД 003 follows, and position 5 is
    // past the end and gives an empty argument.
    const ArgumentCase cases[] = {{0, u"U004", true},     {1, u"O001", true},     {2, u"A000", false},
                                  {3, u"ВОД 003", false}, {4, u"МТЗ 001", false}, {5, u"", false}};
    for (const ArgumentCase& c : cases) {
        const ArgumentAtPosition at = ArgumentAt(arguments, c.position);
        EXPECT_EQ(at.argument, c.argument) << c.position;
        EXPECT_EQ(at.nextIsFunction, c.nextIsFunction) << c.position;
    }
}

TEST(ArgumentText, OrderOfTheWorkedExample)
{
    const Text arguments = u"(A000,O001,ВОД 003)";
    EXPECT_EQ(ArgumentAt(arguments, 0).argument, u"O001");
    EXPECT_TRUE(ArgumentAt(arguments, 0).nextIsFunction);
    EXPECT_EQ(ArgumentAt(arguments, 1).argument, u"A000");
    EXPECT_FALSE(ArgumentAt(arguments, 1).nextIsFunction);
    EXPECT_EQ(ArgumentAt(arguments, 2).argument, u"ВОД 003");
    // ArgumentsInDefinitionOrder ignores that ordering and returns the arguments as written.
    EXPECT_EQ(ArgumentsInDefinitionOrder(arguments), (std::vector<Text>{u"A000", u"O001", u"ВОД 003"}));
}

TEST(ArgumentText, BreakerFailureInputsAndNumber)
{
    // The text starts at "T(", without the definition's opening parenthesis; the number after УРОВ
    // is read as a decimal, so "10" gives 10.
    const BreakerFailureInputs first = SplitBreakerFailureDefinition(u"T(A000),M(C001))УРОВ1");
    EXPECT_EQ(first.tInput, u"A000");
    EXPECT_EQ(first.mInput, u"C001");
    EXPECT_EQ(first.number, 1);
    const BreakerFailureInputs tenth = SplitBreakerFailureDefinition(u"T(ВОД 001),M(ЗМН 003))УРОВ10");
    EXPECT_EQ(tenth.tInput, u"ВОД 001");
    EXPECT_EQ(tenth.mInput, u"ЗМН 003");
    EXPECT_EQ(tenth.number, 10);
    // A missing number or one with a non-digit in it throws std::invalid_argument instead of
    // yielding a number.
    for (const char16_t* bad : {u"T(A000),M(C001))УРОВ", u"T(A000),M(C001))УРОВx1"})
        EXPECT_THROW(SplitBreakerFailureDefinition(bad), std::invalid_argument) << ToUtf8(bad);
}

} // namespace
