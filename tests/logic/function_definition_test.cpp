// Function texts are read once, by one reader: what it reads is what the
// builder, the closures and the editor use, and what it refuses every one of
// them refuses with the same reason in Russian.
#include "logic/function_definition.h"
#include "logic/function_editor.h"
#include "logic/function_rules.h"
#include "logic/merged_program.h"

#include <gtest/gtest.h>

namespace {

// A text ReadFunctionText must accept, with the kind, plain arguments and breaker-failure inputs
// it must yield. Arguments stay empty for breaker failure, and the inputs stay default for AND and
// OR.
struct Readable {
    const char16_t* text;
    FunctionKind kind;
    std::vector<Text> arguments;
    BreakerFailureInputs breakerFailure;
};

TEST(FunctionDefinition, ReadsEachKind)
{
    const Readable cases[] = {
        {u"A001{A(ВОД 001,ВОД 002)}", FunctionKind::AND, {u"ВОД 001", u"ВОД 002"}, {}},
        {u"O002{O(A000,O001,МТЗ 003)}", FunctionKind::OR, {u"A000", u"O001", u"МТЗ 003"}, {}},
        {u"A003{A(ВОД 001)}", FunctionKind::AND, {u"ВОД 001"}, {}},
        {u"U004{(T(O002),M(C001))УРОВ10}", FunctionKind::breakerFailure, {}, {u"O002", u"C001", 10}},
        // The number's range is the rules' to judge, not the reader's.
        {u"U005{(T(ВОД 001),M(ЗМН 003))УРОВ011}", FunctionKind::breakerFailure, {}, {u"ВОД 001", u"ЗМН 003", 11}},
    };
    for (const Readable& c : cases) {
        const FunctionTextReading reading = ReadFunctionText(c.text);
        ASSERT_TRUE(reading.definition) << ToUtf8(c.text) << ": " << ToUtf8(reading.problem);
        const FunctionDefinition& read = *reading.definition;
        // In each accepted case, the name is the text's first four characters.
        EXPECT_EQ(read.name, Text(c.text).substr(0, 4));
        EXPECT_EQ(read.kind, c.kind) << ToUtf8(c.text);
        EXPECT_EQ(read.arguments, c.arguments) << ToUtf8(c.text);
        EXPECT_EQ(read.breakerFailure.tInput, c.breakerFailure.tInput) << ToUtf8(c.text);
        EXPECT_EQ(read.breakerFailure.mInput, c.breakerFailure.mInput) << ToUtf8(c.text);
        EXPECT_EQ(read.breakerFailure.number, c.breakerFailure.number) << ToUtf8(c.text);
    }
}

// A refused text. name is what the reader still recovered, and it is empty when the name itself
// did not match.
struct Unreadable {
    const char16_t* text;
    const char16_t* name; // read even where the definition is not
    const char16_t* problem;
};

TEST(FunctionDefinition, RefusesWithTheReason)
{
    // The first three cases fail at the outer form: an unknown leading letter, a name without
    // digits, and a missing closing brace. No name is read there. The later cases fail inside the
    // body after the name is already known.
    const Unreadable cases[] = {
        {u"X001{A(ВОД 001)}", u"", u"запись функции не распознана (ожидается, например, A001{A(ВОД 001,ВОД 002)})"},
        {u"A{A(ВОД 001)}", u"", u"запись функции не распознана (ожидается, например, A001{A(ВОД 001,ВОД 002)})"},
        {u"A001{A(ВОД 001)", u"", u"запись функции не распознана (ожидается, например, A001{A(ВОД 001,ВОД 002)})"},
        {u"A001{O(ВОД 001)}", u"A001", u"определение функции A001 не распознано"},
        {u"A001{A(ВОД 001,)}", u"A001", u"аргумент «» не распознан"},
        {u"O001{O(ВОД 001,A(ВОД 002))}", u"O001", u"аргумент «A(ВОД 002)» не распознан"},
        {u"U003{(T(O002),M(ВОД 003))УРОВ1УРОВ2}", u"U003",
         u"номер УРОВ должен быть числом от 1 до 10, а после «))УРОВ» стоит «1УРОВ2»"},
        {u"U003{(T(O002),M(ВОД 003))УРОВ}", u"U003",
         u"номер УРОВ должен быть числом от 1 до 10, а после «))УРОВ» стоит «»"},
        {u"U003{(T(O002)M(ВОД 003))УРОВ1}", u"U003",
         u"определение функции УРОВ не распознано (ожидается (T(x),M(y))УРОВn)"},
        {u"U003{(T(),M(ВОД 003))УРОВ1}", u"U003", u"аргумент «» не распознан"},
    };
    for (const Unreadable& c : cases) {
        const FunctionTextReading reading = ReadFunctionText(c.text);
        EXPECT_FALSE(reading.definition) << ToUtf8(c.text);
        EXPECT_EQ(reading.name, c.name) << ToUtf8(c.text);
        EXPECT_EQ(reading.problem, c.problem) << ToUtf8(c.text);
    }
}

// «1УРОВ2» in a project: the rules, the builder, the editor's "Изменить"
// and the closures all refuse it, and the reason they give is the reader's.
TEST(FunctionDefinition, EveryReaderRefusesWithTheSameReason)
{
    Project project;
    project.sensors.add(u"ВОД 003");
    // O002 is readable and only U003 is not, so exactly one unusable function is expected.
    project.functions = {{u"O002{O(ВОД 003)}", {}}, {u"U003{(T(O002),M(ВОД 003))УРОВ1УРОВ2}", {}}};
    const Text reason = u"номер УРОВ должен быть числом от 1 до 10, а после «))УРОВ» стоит «1УРОВ2»";

    const std::vector<UnusableFunction> unusable = FindUnusableFunctions(project);
    ASSERT_EQ(unusable.size(), 1u);
    EXPECT_EQ(unusable[0].reason, reason);

    // The merged program builder and BreakerFailureNumber both return empty for the unreadable
    // text, rather than a partial program or a number.
    EXPECT_FALSE(BuildMergedFunctionProgram(project, project.functions[1].text));
    EXPECT_FALSE(BreakerFailureNumber(project.functions[1].text));

    FunctionEditorState editor;
    // The editor's refusal prefixes the function name to the reader's reason, and editMode must
    // stay off afterwards.
    try {
        ChangeFunction(project, editor, 1);
        ADD_FAILURE() << "the editor took an unreadable text";
    } catch (const FunctionTextError& error) {
        EXPECT_EQ(FromUtf8(error.what()), u"Функция U003: " + reason);
    }
    EXPECT_FALSE(editor.editMode);
}

} // namespace
