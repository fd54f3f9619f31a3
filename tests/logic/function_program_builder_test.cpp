/*
 * Tests how function texts become one-bit programs. RebuildFunctionPrograms fills each entry's
 * program in list order and returns the functions it could not use. BuildMergedFunctionProgram
 * applies the merging rules alone, and CheckFunctionProgram judges a program against the closure
 * of its function. The expected listings show the order of nested functions, the "#" marks on
 * tentative lines and breaker-failure register stores. The MergingRuleFaults cases first show that
 * a merged program is wrong, then that the rebuild puts a plain program in its place.
 */
#include "logic/function_closure.h"
#include "logic/function_program_builder.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "logic/merged_program.h"
#include "logic/program_check.h"
#include "support/recording_dialogs.h"
#include "support/signal_lists.h"

#include <gtest/gtest.h>

namespace {

// Each entry starts with an empty program, and ListSignalsOf runs once after every text is in, so
// it sees the whole list.
Project ProjectOf(std::initializer_list<const char16_t*> texts)
{
    Project project;
    for (const char16_t* text : texts)
        project.functions.push_back({text, {}});
    ListSignalsOf(project);
    return project;
}

// The result of FindFunctionProgram is dereferenced without a check, so name must belong to an
// entry; for an unknown name the lookup returns nullptr.
const ProgramText& ProgramOf(const Project& project, const Text& name)
{
    return *FindFunctionProgram(project, name);
}

// Every program as the merging rules alone build it, wrong ones included.
void BuildAllByMergingRules(Project& project)
{
    // A merge that yields nothing leaves an empty program rather than the entry's earlier one, and
    // later entries merge over whatever earlier entries now hold.
    for (FunctionEntry& entry : project.functions)
        entry.program = BuildMergedFunctionProgram(project, entry.text).value_or(ProgramText{});
}

// True only when the merging rules produce a program and the check calls it right against the
// closure of name.
bool MergedProgramIsRight(const Project& project, const Text& name)
{
    // The closure is dereferenced below and at() is used on the found entry, so name must be in
    // the list and its closure must be collectable.
    const auto closure = CollectFunctionClosure(project.functions, name).closure;
    const auto text = project.functions.at(*FindFunctionEntry(project.functions, name)).text;
    const auto merged = BuildMergedFunctionProgram(project, text);
    return merged && CheckFunctionProgram(*closure, *merged) == ProgramVerdict::right;
}

TEST(FunctionProgramBuilder, SensorsOnly)
{
    // AND starts with ST1 and OR with ST0, sensors keep their written order, and the repeated ВОД
    // 001 of A000 gives only one AND line.
    Project project = ProjectOf({u"A000{A(ВОД 001,ВОД 002,ВОД 001)}", u"O001{O(ВОД 003,МТЗ 001)}"});
    // An empty list means no function was found unusable.
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    EXPECT_EQ(ProgramOf(project, u"A000"), (ProgramText{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV A000"}));
    EXPECT_EQ(ProgramOf(project, u"O001"), (ProgramText{u"ST0", u"ORL ВОД 003", u"ORL МТЗ 001", u"SAV O001"}));
}

TEST(FunctionProgramBuilder, NestedFunctionBeforeAnotherKeepsItsStoreTheLastGetsATentativeOne)
{
    Project project =
        ProjectOf({u"A000{A(ВОД 001,ВОД 002)}", u"A001{A(ВОД 003,ВОД 004)}", u"O002{O(A000,A001,МТЗ 001)}"});
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    // The functions are taken from the last to the first: A001 is built first and keeps a real
    // SAV, and A000, built last, gets a tentative "#SAV" because its value is still in the
    // accumulator; МТЗ 001 is ORed onto it and A001 is read back from its cell.
    EXPECT_EQ(ProgramOf(project, u"O002"),
              (ProgramText{u"ST1", u"AND ВОД 003", u"AND ВОД 004", u"SAV A001", u"ST1", u"AND ВОД 001", u"AND ВОД 002",
                           u"#SAV A000", u"ORL МТЗ 001", u"ORL A001", u"SAV O002"}));
}

TEST(FunctionProgramBuilder, BreakerFailureStoresItsInputsIntoItsRegisters)
{
    Project project = ProjectOf({u"U000{(T(ВОД 001),M(C000))УРОВ1}", u"U001{(T(C001),M(МТЗ 002))УРОВ10}"});
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    // A signal input is loaded with "#ST0, RED" and a constant input with a plain ST0 or ST1; the
    // register suffix is the УРОВ number minus one, so УРОВ1 stores TUR0/MUR0 and УРОВ10 stores
    // TUR9/MUR9.
    EXPECT_EQ(ProgramOf(project, u"U000"), (ProgramText{u"#ST0", u"RED ВОД 001", u"SAV TUR0", u"ST0", u"SAV MUR0"}));
    EXPECT_EQ(ProgramOf(project, u"U001"), (ProgramText{u"ST1", u"SAV TUR9", u"#ST0", u"RED МТЗ 002", u"SAV MUR9"}));
}

TEST(FunctionProgramBuilder, NestedBreakerFailureAsFirstArgument)
{
    Project project = ProjectOf({u"U000{(T(ВОД 001),M(ВОД 002))УРОВ1}", u"A001{A(U000,ВОД 003)}"});
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    // The nested breaker failure's lines come first, filling its registers, and the outer AND
    // reads U000 last, after its sensor argument.
    EXPECT_EQ(ProgramOf(project, u"A001"),
              (ProgramText{u"#ST0", u"RED ВОД 001", u"SAV TUR0", u"#ST0", u"RED ВОД 002", u"SAV MUR0", u"ST1",
                           u"AND ВОД 003", u"AND U000", u"SAV A001"}));
}

TEST(FunctionProgramBuilder, RebuildGivesLaterFunctionsTheNewLines)
{
    Project project = ProjectOf({u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A000,МТЗ 001)}"});
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    // Only the text is changed; the old programs of both entries are still in place.
    project.functions[0].text = u"A000{A(ВОД 005,ВОД 006)}";
    ListSignalsOf(project);
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    // O001 is rebuilt from A000's new lines instead of keeping the ones it was built from before.
    EXPECT_EQ(ProgramOf(project, u"O001"),
              (ProgramText{u"ST1", u"AND ВОД 005", u"AND ВОД 006", u"#SAV A000", u"ORL МТЗ 001", u"SAV O001"}));
}

// A function naming nothing, a later function or itself is unusable, and so
// is every function over it; the others keep their programs.
TEST(FunctionProgramBuilder, UnusableFunctionsGetNoProgramAndNeitherDoFunctionsOverThem)
{
    // The three broken texts name an unknown function, a later one and the function itself; each
    // must be reported the same way.
    for (const char16_t* broken : {u"O001{O(A009,МТЗ 001)}", u"O001{O(A002,МТЗ 001)}", u"O001{O(O001,МТЗ 001)}"}) {
        Project project = ProjectOf({u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A000,МТЗ 001)}", u"A002{A(O001,ВОД 003)}"});
        ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
        project.functions[1].text = broken;
        // The list comes in entry order: O001 for its own text, then A002 only because it uses
        // O001.
        const std::vector<UnusableFunction> unusable = RebuildFunctionPrograms(project);
        ASSERT_EQ(unusable.size(), 2u);
        EXPECT_EQ(unusable[0].name, u"O001");
        // Copy(broken, 8, 4) takes the name of the first argument out of each broken text: A009,
        // A002 or O001.
        EXPECT_EQ(unusable[0].reason, u"функция " + Copy(broken, 8, 4) + u" не задана выше в списке функций");
        EXPECT_EQ(unusable[1].name, u"A002");
        EXPECT_EQ(unusable[1].reason, u"использует непригодную функцию O001");
        EXPECT_FALSE(project.functions[0].program.empty());
        // Both unusable entries lose the programs they had after the first rebuild, while A000
        // keeps its own.
        EXPECT_TRUE(project.functions[1].program.empty());
        EXPECT_TRUE(project.functions[2].program.empty());
    }
}

TEST(FunctionProgramBuilder, BreakerFailureNumberThatIsNoNumberLeavesNoOldProgram)
{
    Project project = ProjectOf({u"A000{A(ВОД 001,ВОД 002)}", u"A001{A(A000,ВОД 003)}"});
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    project.functions[0].text = u"U000{(T(ВОД 001),M(ВОД 002))УРОВ}";
    project.functions[1].text = u"A001{A(U000,ВОД 003)}";
    // The УРОВ with no number makes U000 unusable, and A001 becomes unusable with it.
    EXPECT_EQ(RebuildFunctionPrograms(project).size(), 2u);
    // Neither entry may keep the program it had while the list held A000.
    EXPECT_TRUE(project.functions[0].program.empty());
    EXPECT_TRUE(project.functions[1].program.empty());
}

TEST(FunctionProgramBuilder, TextWithoutEntryIsReported)
{
    const Project project = ProjectOf({u"A000{A(ВОД 001,ВОД 002)}"});
    RecordingDialogs dialogs;
    // A005 has no entry, so the build fails and shows exactly one error naming the variable.
    EXPECT_FALSE(BuildFunctionProgram(project, u"A005{A(ВОД 001,ВОД 002)}", dialogs));
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{u"Ошибка! Переменная A005 не найдена!"});
}

// The four faults of the merging rules, each mended by the plain program.

// Duplicate removal drops the second «AND ВОД 003» of A002 although an ORL
// stands between it and the first: A002 would lose the condition ВОД 003.
TEST(MergingRuleFaults, DuplicateAcrossAnOrChain)
{
    Project project = ProjectOf(
        {u"A000{A(ВОД 002,ВОД 003)}", u"O001{O(A000,ЗМН 002,МТЗ 001)}", u"A002{A(O001,ВОД 001,ВОД 003,МТЗ 001)}"});
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    const auto merged = BuildMergedFunctionProgram(project, project.functions[2].text);
    ASSERT_TRUE(merged);
    // The duplicate removal has dropped the second "AND ВОД 003", so A002 no longer requires ВОД
    // 003.
    EXPECT_EQ(*merged, (ProgramText{u"ST1", u"AND ВОД 002", u"AND ВОД 003", u"#SAV A000", u"ORL ЗМН 002",
                                    u"ORL МТЗ 001", u"#SAV O001", u"AND ВОД 001", u"AND МТЗ 001", u"SAV A002"}));
    EXPECT_FALSE(MergedProgramIsRight(project, u"A002"));
    // The plain program computes each nested function in full, stores it with a real SAV and reads
    // it back by name, so no condition can be lost to a merge.
    EXPECT_EQ(ProgramOf(project, u"A002"),
              (ProgramText{u"ST1", u"AND ВОД 002", u"AND ВОД 003", u"SAV A000", u"ST0", u"ORL A000", u"ORL ЗМН 002",
                           u"ORL МТЗ 001", u"SAV O001", u"ST1", u"AND O001", u"AND ВОД 001", u"AND ВОД 003",
                           u"AND МТЗ 001", u"SAV A002"}));
}

// A003 stores O001 and A003 after one start line; merged as the second
// nested function of A005, only its first segment is carried over.
TEST(MergingRuleFaults, MergeDropsTheLinesAfterTheLastSegment)
{
    Project project =
        ProjectOf({u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A000,МТЗ 001)}", u"A002{A(ВОД 004,ВОД 006)}",
                   u"A003{A(A000,O001,ВОД 003)}", u"A004{A(A002,ВОД 005)}", u"A005{A(A003,A004,ВОД 005)}"});
    // A005 is merged over the merged programs of A003 and A004, so the fault in A003's carried
    // segment reaches it.
    BuildAllByMergingRules(project);
    EXPECT_FALSE(MergedProgramIsRight(project, u"A005"));
    // After the rebuild, the checked build of A005 must say it replaced a wrong merged program.
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    RecordingDialogs dialogs;
    const auto build = BuildCheckedFunctionProgram(project, project.functions[5].text, dialogs);
    ASSERT_TRUE(build);
    EXPECT_EQ(build->shape, ProgramShape::plainInsteadOfWrong);
}

// U011's merge meets «#SAV A002» that the target stores and a next line that
// is itself a store: it builds «SAV A002» and overwrites A002.
TEST(MergingRuleFaults, ReloadBuiltFromAStoreOverwritesTheValue)
{
    Project project = ProjectOf({u"O001{O(ВОД 026,ВОД 084,ВОД 152,ВОД 191)}", u"A002{A(O001,ВОД 026,ВОД 084,ВОД 152)}",
                                 u"O004{O(A002,ВОД 084,ВОД 152)}", u"U008{(T(O001),M(ВОД 191))УРОВ1}",
                                 u"U009{(T(A002),M(C001))УРОВ2}", u"U011{(T(A002),M(O004))УРОВ3}"});
    BuildAllByMergingRules(project);
    const ProgramText& merged = ProgramOf(project, u"U011");
    // The merging rules put a real store to A002 inside U011, which changes a value that is used
    // later.
    EXPECT_NE(std::find(merged.begin(), merged.end(), u"SAV A002"), merged.end());
    EXPECT_FALSE(MergedProgramIsRight(project, u"U011"));
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    const ProgramText& program = ProgramOf(project, u"U011");
    // The rebuilt U011 writes A002 only once.
    EXPECT_EQ(std::count(program.begin(), program.end(), u"SAV A002"), 1);
}

TEST(MergingRuleFaults, BreakerFailureReloadsAValueWhoseStoreWasTentative)
{
    Project project = ProjectOf({u"A000{A(ВОД 001,ВОД 002)}", u"U002{(T(A000),M(C001))УРОВ1}"});
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    const auto merged = BuildMergedFunctionProgram(project, project.functions[1].text);
    ASSERT_TRUE(merged);
    // After the tentative "#SAV A000" the merge reloads A000 and stores TUR0 twice, once from a
    // "#RED" line.
    EXPECT_EQ(*merged, (ProgramText{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"#SAV A000", u"#RED A000", u"SAV TUR0",
                                    u"#ST0", u"RED A000", u"SAV TUR0", u"ST1", u"SAV MUR0"}));
    EXPECT_FALSE(MergedProgramIsRight(project, u"U002"));
}

TEST(ProgramCheck, RefusesWhatLaterMergesCannotUse)
{
    Project project = ProjectOf({u"A000{A(ВОД 001,ВОД 002)}"});
    // A closure of one AND function over two sensors, used as the reference for every case below.
    const auto closure = CollectFunctionClosure(project.functions, u"A000").closure;
    ASSERT_TRUE(closure);
    const std::pair<ProgramText, ProgramVerdict> cases[] = {
        {{u"ST1", u"AND ВОД 002", u"AND ВОД 001", u"SAV A000"}, ProgramVerdict::right},
        {{u"ST1", u"AND ВОД 001", u"SAV A000"}, ProgramVerdict::wrong},                              // wrong value
        {{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV A000", u"ST0"}, ProgramVerdict::wrong},      // open segment
        {{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"#SAV A000"}, ProgramVerdict::wrong},             // no final store
        {{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV O001", u"SAV A000"}, ProgramVerdict::wrong}, // foreign cell
    };
    // On failure the last line of the program names the case.
    for (const auto& [program, verdict] : cases)
        EXPECT_EQ(CheckFunctionProgram(*closure, program), verdict) << ToUtf8(program.back());
    // With 3 as the limit, the same right program is reported too large to check instead of being
    // judged.
    EXPECT_EQ(CheckFunctionProgram(*closure, cases[0].first, 3), ProgramVerdict::tooLarge);
}

} // namespace
