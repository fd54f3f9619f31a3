/*
 * Tests the logic page over SmallLogicProject. FunctionProgramView shows a function with its
 * program, and DeleteFunctions refuses functions that are still used or bound. BindOutput and
 * UnbindOutput join an output text to one argument and part them again. Select builds the
 * LogicSelection that these calls read.
 */
#include "logic/logic_page.h"
#include "logic_fixture.h"

#include <gtest/gtest.h>

namespace {

// An output index sets both the current row and the one selected row; without it both stay empty.
LogicSelection Select(std::vector<std::size_t> sensors, std::vector<std::size_t> inputs,
                      std::vector<std::size_t> functions, std::optional<std::size_t> output)
{
    LogicSelection s;
    s.sensors.selected = std::move(sensors);
    s.discreteInputs.selected = std::move(inputs);
    s.functions.selected = std::move(functions);
    s.outputs.current = output;
    if (output)
        s.outputs.selected = {*output};
    return s;
}

} // namespace

TEST(FunctionProgramView, TextRulesAndProgram)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 002"});
    // The view is the function text, a line of "=", the program lines, and a closing line of "*".
    EXPECT_EQ(FunctionProgramView(project, 0),
              (std::vector<Text>{u"A000{A(ВОД 001,ВОД 002)}", u"===============================================",
                                 u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV A000",
                                 u"***********************************************"}));
}

TEST(DeleteFunctions, FromTheLastEntryStoppingAtTheFirstRefusal)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 002"}); // A000
    Commit(project, dialogs, FunctionKind::OR, {u"A000", u"ВОД 003"});     // O001
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 003", u"ВОД 004"}); // A002

    // Entries are tried from the last: A002 goes, then A000 is refused because O001 uses it, and
    // deletion stops there; true means something was deleted.
    EXPECT_TRUE(DeleteFunctions(project, {0, 2}, dialogs)); // A002 goes, A000 is used by O001
    EXPECT_EQ(
        dialogs.texts(),
        (std::vector<Text>{u"Ошибка! Функция уже используется в логике! Удалите все функции где задействована A000"}));
    EXPECT_EQ(FunctionTexts(project), (std::vector<Text>{u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A000,ВОД 003)}"}));

    // O001 is deleted before A000, so A000 is no longer used by the time it comes up.
    EXPECT_TRUE(DeleteFunctions(project, {0, 1}, dialogs)); // the later one first: both go
    EXPECT_TRUE(project.functions.empty());
    // An empty selection deletes nothing and returns false.
    EXPECT_FALSE(DeleteFunctions(project, {}, dialogs));
}

TEST(DeleteFunctions, ANameInsideALongerNameBlocksTooAndABoundFunctionStays)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    project.functions.push_back({u"A100{A(ВОД 001,ВОД 002)}", {}});
    project.functions.push_back({u"O101{O(A1000,ВОД 003)}", {}});
    // A100 is refused although O101 uses A1000: the use test finds "A100" inside the longer name.
    EXPECT_FALSE(DeleteFunctions(project, {0}, dialogs));
    EXPECT_EQ(project.functions.size(), 2u);

    // Output row 0 is «Запрет АПВ Q1», as the message below shows.
    ASSERT_EQ(BindOutput(project, Select({}, {}, {1}, 0), dialogs).outcome, BindOutcome::bound);
    EXPECT_FALSE(DeleteFunctions(project, {1}, dialogs));
    EXPECT_EQ(dialogs.texts().back(),
              u"Ошибка! Функция O101 связана с дискретным выходом «O101=Запрет АПВ Q1»! Сначала развяжите выход.");
    EXPECT_EQ(project.functions.size(), 2u);
}

TEST(BindOutput, RefusalsAndWhichSelectionsClear)
{
    struct Case {
        LogicSelection selection;
        const char16_t* message;
        BindOutcome outcome;
    };
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 002"});
    // Two arguments, no argument and no output are each refused with their own message, and each
    // clears the selections.
    const Case cases[] = {
        {Select({0}, {}, {0}, 1), u"Ошибка! Выбрано более одного аргумента!", BindOutcome::refusedClearSelections},
        {Select({}, {}, {}, 1), u"Ошибка! Не выбрано ни одного аргумента!", BindOutcome::refusedClearSelections},
        {Select({1}, {}, {}, std::nullopt), u"Ошибка! Не выбрано ни одного выхода!",
         BindOutcome::refusedClearSelections},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        EXPECT_EQ(BindOutput(project, c.selection, dialogs).outcome, c.outcome);
        EXPECT_EQ(dialogs.texts(), (std::vector<Text>{c.message}));
    }
    const BindResult result = BindOutput(project, Select({}, {}, {0}, 2), dialogs); // «Откл Q1»
    ASSERT_EQ(result.outcome, BindOutcome::bound);
    const auto bound = project.outputs.indexOf(u"A000=Откл Q1");
    ASSERT_TRUE(bound.has_value());
    // The output list is re-sorted after binding, and boundRow is the new row of the bound text.
    EXPECT_EQ(result.boundRow, bound); // re-sorted: the window keeps it selected there
    dialogs.shown.clear();
    // An output that already carries a binding is refused, and the selections are kept.
    EXPECT_EQ(BindOutput(project, Select({0}, {}, {}, *bound), dialogs).outcome, BindOutcome::refusedKeepSelections);
    EXPECT_EQ(dialogs.texts(), (std::vector<Text>{u"Ошибка! Выход уже связан с функцией!"}));
}

TEST(BindOutput, EveryBlockOutputWithTheTextIsBoundAndUnbound)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    // «Откл Q1» is output 1 of the first block and output 2 of the second.
    const auto target = project.outputs.indexOf(u"Откл Q1");
    // Discrete input row 1 is МТЗ 001; every block output whose text is «Откл Q1» takes it as its
    // source.
    ASSERT_EQ(BindOutput(project, Select({}, {1}, {}, target), dialogs).outcome, BindOutcome::bound); // МТЗ 001
    EXPECT_TRUE(project.outputs.indexOf(u"МТЗ 001=Откл Q1").has_value());
    EXPECT_EQ(project.blocks[0].outputSources[0], u"МТЗ 001");
    EXPECT_EQ(project.blocks[1].outputSources[1], u"МТЗ 001");
    // Output 0 of the second block is «Откл Q2» and stays unbound.
    EXPECT_EQ(project.blocks[1].outputSources[0], u"");

    // The bound text goes back to the plain output text, and the row it lands on is returned.
    const auto unbound = UnbindOutput(project, project.outputs.indexOf(u"МТЗ 001=Откл Q1"));
    ASSERT_TRUE(unbound.has_value());
    EXPECT_EQ(project.outputs[*unbound], u"Откл Q1");
    EXPECT_EQ(project.blocks[0].outputSources[0], u"");
    EXPECT_EQ(project.blocks[1].outputSources[1], u"");
    // With no row given there is nothing to unbind, and no row is returned.
    EXPECT_FALSE(UnbindOutput(project, std::nullopt).has_value());
}

TEST(UnbindOutput, OutputTextWithSurroundingBlanksIsUnboundToo)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    // The block's text has a trailing blank, yet binding and unbinding must both still find this
    // output.
    project.blocks[0].outputs[1].text = u"Запрет АПВ Q1 "; // as a Tarvel import keeps it
    ASSERT_EQ(BindOutput(project, Select({0}, {}, {}, project.outputs.indexOf(u"Запрет АПВ Q1")), dialogs).outcome,
              BindOutcome::bound);
    EXPECT_EQ(project.blocks[0].outputSources[1], u"ВОД 001");
    UnbindOutput(project, project.outputs.indexOf(u"ВОД 001=Запрет АПВ Q1"));
    EXPECT_EQ(project.blocks[0].outputSources[1], u"");
}
