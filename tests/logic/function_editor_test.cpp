/*
 * Tests the function editor. It covers committing a new function from a kind and argument lists,
 * refusals and their messages, and numbering of new entries. It also covers changing an existing
 * entry and the sorted argument lists. Commit adds an entry straight from lists, while
 * CommitFunction works from the editor state and a selection. ChangeFunction loads an entry into
 * the editor and sets editMode, and the next CommitFunction replaces that entry instead of adding
 * one. Each test starts from SmallLogicProject, with RecordingDialogs collecting messages so a
 * test can require silence or one exact refusal.
 */
#include "logic/function_editor.h"
#include "logic/function_text.h"
#include "logic_fixture.h"

#include <gtest/gtest.h>

TEST(CommitFunction, RefusalsInTheirOrderWithTheirMessages)
{
    struct Case {
        FunctionKind kind;
        std::vector<Text> arguments;
        std::vector<Text> mInputs;
        const char16_t* message;
    };
    // Each case runs on a project already holding A000{A(ВОД 001,ВОД 002)}, and each triggers only
    // the first failing check. For example, no T-input with two M-inputs reports the missing
    // T-input, so T is checked before M. The last case lists the same arguments in another order
    // and is still a duplicate, because arguments are compared after sorting.
    const Case cases[] = {
        {FunctionKind::AND, {}, {}, u"Ошибка! Не указаны аргументы функции!"},
        {FunctionKind::OR, {u"ВОД 001"}, {}, u"Ошибка! Функция должна содержать более одного аргумента!"},
        {FunctionKind::breakerFailure, {}, {u"ВОД 001", u"ВОД 002"}, u"Ошибка! Не указаны аргументы Т-входа!"},
        {FunctionKind::breakerFailure, {u"ВОД 001", u"ВОД 002"}, {}, u"Ошибка! Слишком много аргументов Т-входа!"},
        {FunctionKind::breakerFailure, {u"ВОД 001"}, {}, u"Ошибка! Не указаны аргументы М-входа!"},
        {FunctionKind::breakerFailure,
         {u"ВОД 001"},
         {u"ВОД 002", u"ВОД 003"},
         u"Ошибка! Слишком много аргументов М-входа!"},
        {FunctionKind::AND, {u"ВОД 002", u"ВОД 001"}, {}, u"Ошибка! Дублирование! Функция уже определена как A000"},
    };
    for (const Case& c : cases) {
        Project project = SmallLogicProject();
        RecordingDialogs dialogs;
        ASSERT_EQ(Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 002"}).outcome, CommitOutcome::added);
        EXPECT_EQ(Commit(project, dialogs, c.kind, c.arguments, c.mInputs).outcome, CommitOutcome::refused);
        EXPECT_EQ(dialogs.texts(), (std::vector<Text>{c.message})) << ToUtf8(c.message);
        // A refusal leaves only the first function in the list.
        EXPECT_EQ(project.functions.size(), 1u);
    }
}

TEST(CommitFunction, NumbersFollowTheLastEntryWhateverItsKind)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    // Numbers run on from the list across all kinds, giving A000, U001, O002 and A003.
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 002", u"ВОД 001"});
    // The first breaker-failure function gets УРОВ1 and raises breakerFailureCount to 1.
    Commit(project, dialogs, FunctionKind::breakerFailure, {u"A000"}, {u"МТЗ 001"});
    Commit(project, dialogs, FunctionKind::OR, {u"ВОД 001", u"ВОД 002"});
    // Latin names sort before Cyrillic, so A000, O002 and U001 precede ВОД 003 in the text.
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 003", u"O002", u"A000", u"U001"});
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(FunctionTexts(project),
              (std::vector<Text>{u"A000{A(ВОД 001,ВОД 002)}", u"U001{(T(A000),M(МТЗ 001))УРОВ1}",
                                 u"O002{O(ВОД 001,ВОД 002)}", u"A003{A(A000,O002,U001,ВОД 003)}"}));
    // An AND program starts with ST1, ANDs each argument in text order, and saves into the
    // function's name.
    EXPECT_EQ(project.functions[0].program, (std::vector<Text>{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV A000"}));
    EXPECT_EQ(project.breakerFailureCount, 1);

    // Removing A003 makes O002 the last entry again, so the next new entry is numbered from it.
    project.functions.pop_back();
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 003", u"ВОД 004"});
    EXPECT_EQ(FunctionNameOf(project.functions.back().text), u"A003"); // the deleted number is given again
}

TEST(CommitFunction, SameArgumentTwiceAndTheMainSelection)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    // Repeated arguments are kept as two arguments, not merged.
    EXPECT_EQ(Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 001"}).outcome, CommitOutcome::added);
    EXPECT_EQ(project.functions[0].text, u"A000{A(ВОД 001,ВОД 001)}");

    FunctionEditorState editor;
    editor.kind = FunctionKind::OR;
    LogicSelection selection;
    // Selections are indexes into each list. The result shows sensor index 2 is ВОД 003, and the
    // three selected names are sorted into A000, ВОД 003, ЗМН 002. The entry is second in the
    // list, hence O001.
    selection.sensors.selected = {2};
    selection.discreteInputs.selected = {0}; // ЗМН 002
    selection.functions.selected = {0};
    const CommitResult result = CommitFunction(project, editor, selection, dialogs);
    EXPECT_EQ(result.outcome, CommitOutcome::added);
    EXPECT_TRUE(result.tookMainSelection);
    EXPECT_EQ(project.functions[1].text, u"O001{O(A000,ВОД 003,ЗМН 002)}");
    EXPECT_TRUE(editor.arguments.empty());
}

TEST(CommitFunction, EleventhBreakerFailureFunctionIsRefusedEvenAfterDeletions)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    // Ten breaker-failure functions take УРОВ1 to УРОВ10 under the names U000 to U009. Deleting
    // the tenth does not give its number back, so an eleventh is refused.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Commit(project, dialogs, FunctionKind::breakerFailure, {u"ВОД 001"}, {u"ВОД 002"}).outcome,
                  CommitOutcome::added);
    EXPECT_EQ(project.functions.back().text, u"U009{(T(ВОД 001),M(ВОД 002))УРОВ10}");
    project.functions.pop_back();
    EXPECT_EQ(Commit(project, dialogs, FunctionKind::breakerFailure, {u"ВОД 003"}, {u"ВОД 002"}).outcome,
              CommitOutcome::refused);
    EXPECT_EQ(dialogs.texts().back(), u"Ошибка! Превышено число УРОВ!");
}

TEST(ChangeFunction, FillsTheEditorAndTheCommitReplacesTheEntry)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 002"});
    Commit(project, dialogs, FunctionKind::OR, {u"A000", u"МТЗ 001"});
    Commit(project, dialogs, FunctionKind::breakerFailure, {u"O001"}, {u"ЗМН 002"});

    FunctionEditorState editor;
    // The breaker-failure entry is split into its T-input as arguments and its M-input as mInputs.
    ChangeFunction(project, editor, 2);
    EXPECT_EQ(editor.kind, FunctionKind::breakerFailure);
    EXPECT_EQ(editor.arguments, (std::vector<Text>{u"O001"}));
    EXPECT_EQ(editor.mInputs, (std::vector<Text>{u"ЗМН 002"}));
    EXPECT_TRUE(editor.editMode);

    // Unchanged: a duplicate of itself.
    EXPECT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::refused);
    // The duplicate check does not exclude the entry being changed, so committing it unchanged is
    // refused.
    EXPECT_EQ(dialogs.texts().back(), u"Ошибка! Дублирование! Функция уже определена как U002");

    // A changed breaker-failure function keeps its number and its registers.
    editor.mInputs = {u"МТЗ 001"};
    // The replacement keeps the name U002 and УРОВ1 and does not raise breakerFailureCount. A
    // successful replace ends edit mode.
    EXPECT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::replaced);
    EXPECT_EQ(project.functions[2].text, u"U002{(T(O001),M(МТЗ 001))УРОВ1}");
    EXPECT_EQ(project.breakerFailureCount, 1);
    EXPECT_FALSE(editor.editMode);

    // Changing A000 rebuilds the programs of the functions that use it.
    ChangeFunction(project, editor, 0);
    EXPECT_EQ(editor.arguments, (std::vector<Text>{u"ВОД 001", u"ВОД 002"}));
    // AddArguments inserts in sorted order, so ВОД 003 lands after ВОД 002.
    AddArguments(editor.arguments, {u"ВОД 003"});
    ASSERT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::replaced);
    EXPECT_EQ(project.functions[0].text, u"A000{A(ВОД 001,ВОД 002,ВОД 003)}");
    // O001 uses A000, and its program now contains A000's new step, so dependent programs are
    // rebuilt on replace.
    const auto& program = project.functions[1].program;
    EXPECT_NE(std::find(program.begin(), program.end(), Text(u"AND ВОД 003")), program.end());
}

TEST(ChangeFunction, RefusesWhatWouldBreakReferences)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 002"});
    Commit(project, dialogs, FunctionKind::OR, {u"A000", u"МТЗ 001"});
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 003", u"ВОД 004"});
    const std::vector<Text> before = FunctionTexts(project);

    struct Case {
        const char* name;
        std::size_t index;
        FunctionKind kind;
        std::vector<Text> arguments;
    };
    // Three refusals: changing the kind of A000, which O001 uses; A002 naming itself; and A000
    // naming O001, which comes after it. Each must leave every text as it was.
    const Case cases[] = {
        {"kind of a used function", 0, FunctionKind::OR, {u"ВОД 001", u"ВОД 002"}},
        {"itself as argument", 2, FunctionKind::AND, {u"A002", u"ВОД 003"}},
        {"a later function as argument", 0, FunctionKind::AND, {u"O001", u"ВОД 003"}},
    };
    for (const Case& c : cases) {
        FunctionEditorState editor;
        ChangeFunction(project, editor, c.index);
        editor.kind = c.kind;
        editor.arguments.clear();
        AddArguments(editor.arguments, c.arguments);
        EXPECT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::refused) << c.name;
        EXPECT_EQ(FunctionTexts(project), before) << c.name;
    }

    // An unused function may change its kind: it keeps its number.
    FunctionEditorState editor;
    ChangeFunction(project, editor, 2);
    // A002 is used by no other entry, so its kind may change. The name becomes O002 with the same
    // number.
    editor.kind = FunctionKind::OR;
    EXPECT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::replaced);
    EXPECT_EQ(project.functions[2].text, u"O002{O(ВОД 003,ВОД 004)}");
}

TEST(ChangeFunction, BreakerFailureWithConstantInput)
{
    Project project = SmallLogicProject();
    project.functions.push_back({u"A000{A(ВОД 001,ВОД 002)}", {}});
    // Entries pushed directly carry empty programs. U002's M-input is the constant C001, which
    // ChangeFunction takes into mInputs like any other argument.
    project.functions.push_back({u"U002{(T(A000),M(C001))УРОВ1}", {}});
    FunctionEditorState editor;
    ChangeFunction(project, editor, 1);
    EXPECT_EQ(editor.kind, FunctionKind::breakerFailure);
    EXPECT_EQ(editor.arguments, (std::vector<Text>{u"A000"}));
    EXPECT_EQ(editor.mInputs, (std::vector<Text>{u"C001"}));

    project.functions.push_back({u"U003{(T(A000),M(C001))УРОВx}", {}});
    FunctionEditorState broken;
    // An unreadable number after УРОВ makes ChangeFunction throw, and the editor is left out of
    // edit mode with no arguments.
    EXPECT_THROW(ChangeFunction(project, broken, 2), std::invalid_argument);
    EXPECT_FALSE(broken.editMode);
    EXPECT_TRUE(broken.arguments.empty());
}

TEST(ArgumentLists, SortCaseInsensitivelyLatinFirstAndKeepDuplicates)
{
    std::vector<Text> list;
    // Sorting ignores case and puts Latin before Cyrillic, so вод 001 precedes ВОД 002. The
    // duplicate ВОД 002 stays beside its twin.
    AddArguments(list, {u"ВОД 002", u"O001", u"вод 001", u"A010", u"ВОД 002", u"МТЗ 001"});
    EXPECT_EQ(list, (std::vector<Text>{u"A010", u"O001", u"вод 001", u"ВОД 002", u"ВОД 002", u"МТЗ 001"}));
    // Indexes refer to positions before removal, and index 9 lies past the end and removes
    // nothing. Indexes 3 and 0 drop one ВОД 002 and A010.
    RemoveArguments(list, {3, 0, 9});
    EXPECT_EQ(list, (std::vector<Text>{u"O001", u"вод 001", u"ВОД 002", u"МТЗ 001"}));
}

TEST(CommitFunction, NewBreakerFailureNumberSkipsNumbersAnImportBrought)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    // Entries pushed directly leave breakerFailureCount at 0 while УРОВ1 and УРОВ2 are in use. The
    // commit still takes УРОВ3 and sets the count to 3.
    project.functions.push_back({u"A000{A(ВОД 001,ВОД 002)}", {}});
    project.functions.push_back({u"U001{(T(A000),M(C001))УРОВ1}", {}});
    project.functions.push_back({u"U002{(T(A000),M(ВОД 003))УРОВ2}", {}});
    ASSERT_EQ(project.breakerFailureCount, 0); // as a Tarvel import leaves it
    ASSERT_EQ(Commit(project, dialogs, FunctionKind::breakerFailure, {u"ВОД 003"}, {u"ВОД 004"}).outcome,
              CommitOutcome::added);
    EXPECT_EQ(project.functions.back().text, u"U003{(T(ВОД 003),M(ВОД 004))УРОВ3}");
    EXPECT_EQ(project.breakerFailureCount, 3);
}

TEST(CommitFunction, NeverGivesANameOrNumberThatIsTaken)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    // Numbers out of order, as a Tarvel logic file may bring them.
    project.functions.push_back({u"A004{A(ВОД 001,ВОД 002)}", {}});
    project.functions.push_back({u"O002{O(ВОД 003,ВОД 004)}", {}});
    project.functions.push_back({u"U003{(T(ВОД 001),M(C001))УРОВ01}", {}});
    // The free numbers 0 and 1 are not reused, and 4 belongs to A004, so the new entry is A005.
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 003"});
    EXPECT_EQ(project.functions.back().text, u"A005{A(ВОД 001,ВОД 003)}");

    // УРОВ01 holds register 0 already: the next new breaker-failure function is the second.
    Commit(project, dialogs, FunctionKind::breakerFailure, {u"ВОД 002"}, {u"ВОД 004"});
    EXPECT_EQ(project.functions.back().text, u"U006{(T(ВОД 002),M(ВОД 004))УРОВ2}");

    // A kind change that would give the name of another entry is refused.
    project.functions.push_back({u"O005{O(ВОД 002,ВОД 003)}", {}});
    FunctionEditorState editor;
    // As an OR function, A005 would be named O005, which the pushed entry already holds, so the
    // kind change is refused.
    ChangeFunction(project, editor, 3); // A005, used by nothing
    editor.kind = FunctionKind::OR;
    EXPECT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::refused);
    EXPECT_EQ(dialogs.texts().back(), u"Ошибка! Имя O005 уже занято другой функцией! Тип функции изменить нельзя.");
}

TEST(ChangeFunction, TheChangedEntryIsFoundByNameAfterTheListChanged)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 002"});
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 002", u"ВОД 003"});
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 003", u"ВОД 004"});

    FunctionEditorState editor;
    ChangeFunction(project, editor, 1);                 // A001
    // The editor remembers the changed entry by name. After A000 is erased, A001 is found at index
    // 0 and replaced there.
    project.functions.erase(project.functions.begin()); // A000 deleted meanwhile
    editor.arguments = {u"ВОД 001", u"ВОД 004"};
    ASSERT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::replaced);
    EXPECT_EQ(FunctionTexts(project), (std::vector<Text>{u"A001{A(ВОД 001,ВОД 004)}", u"A002{A(ВОД 003,ВОД 004)}"}));

    ChangeFunction(project, editor, 1); // A002
    project.functions.pop_back();       // and A002 itself deleted
    editor.arguments = {u"ВОД 001", u"ВОД 002"};
    // When the remembered name is gone, the commit is refused, edit mode ends, and the list stays
    // as it was.
    EXPECT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::refused);
    EXPECT_EQ(dialogs.texts().back(), u"Ошибка! Изменяемая функция A002 удалена из списка! Изменение не выполнено.");
    EXPECT_FALSE(editor.editMode);
    EXPECT_EQ(FunctionTexts(project), (std::vector<Text>{u"A001{A(ВОД 001,ВОД 004)}"}));
}

TEST(ChangeFunction, AnEntryThatCannotBeBuiltDoesNotStopTheCommit)
{
    Project project = SmallLogicProject();
    RecordingDialogs dialogs;
    Commit(project, dialogs, FunctionKind::AND, {u"ВОД 001", u"ВОД 002"});
    // U001 has no number after УРОВ, so its program cannot be built. The replace still succeeds,
    // U001's program stays empty, and a closing error lists U001.
    project.functions.push_back({u"U001{(T(A000),M(C001))УРОВ}", {}}); // brought without a number
    FunctionEditorState editor;
    ChangeFunction(project, editor, 0);
    editor.arguments = {u"ВОД 001", u"ВОД 003"};
    ASSERT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::replaced);
    EXPECT_EQ(project.functions[0].program, (std::vector<Text>{u"ST1", u"AND ВОД 001", u"AND ВОД 003", u"SAV A000"}));
    EXPECT_TRUE(project.functions[1].program.empty());
    EXPECT_TRUE(dialogs.texts().back().starts_with(u"Ошибка! Для функций ниже программы не построены:\nU001: "));
}
