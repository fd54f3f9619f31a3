/*
 * Tests that SameWork counts every field the project files hold and ignores what generation
 * produces, and that ProjectHistory turns the projects seen by commandEnded into undo steps. A
 * step is recorded only when the work changed. The file path travels with each version, and only
 * the last hundred steps are kept. A restored version comes back without generated programs, and
 * isModified compares against the version last saved or opened. Each test starts from a copy of
 * SmallProject and drives the history only through commandEnded, undo, redo, clear and markSaved.
 */
#include "model/generation_record.h"
#include "model/project_history.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds two addressed blocks, a sensor input on the first and a trip output on the second. It
// adds a matching tree, sensor and output lists and one function with a stored program.
// RebuildAddressList runs after the addresses are set, so the address list agrees with the blocks.
Project SmallProject()
{
    Project project;
    ResetProject(project);
    project.blockCount = 2;
    project.addressedCount = 2;
    project.blocks[0].name = u"КСД-1 Ячейка 1";
    project.blocks[0].address = 1;
    project.blocks[0].inputs[0] = {u"ВОД 1-a", SignalKind::sensor, u"FOS002", u"ВОД 001"};
    project.blocks[1].name = u"КРЛ-1 Реле";
    project.blocks[1].address = 2;
    project.blocks[1].outputs[0] = {u"Откл Q1", SignalKind::trip, {}, {}};
    // Leaves the program list engaged but empty, so the "block program" change below can push_back
    // through the optional.
    project.blocks[1].programList.emplace();
    project.tree = {{u"ЛИРАН-Л", true, {{u"КСД-1 Ячейка 1", true, {}}, {u"КРЛ-1 Реле", true, {}}}}};
    RebuildAddressList(project);
    project.sensors.add(u"ВОД 001");
    project.outputs.add(u"Откл Q1");
    project.functions.push_back({u"A000{A(ВОД 001,ВОД 001)}", {u"ST1", u"AND ВОД 001", u"SAV A000"}});
    return project;
}

// Pairs a label, printed when an expectation fails, with a mutation applied to a copy of the
// project.
struct Change {
    const char* what;
    std::function<void(Project&)> make;
};

} // namespace

TEST(SameWork, EveryFieldTheFilesHoldCountsAndWhatGenerationMakesDoesNot)
{
    // Each mutation touches something SameWork must count as work, down to the loadIncomplete flag
    // set by an import that stopped part-way.
    const Change work[] = {
        {"binding", [](Project& p) { p.blocks[1].outputSources[0] = u"ВОД 001"; }},
        {"address", [](Project& p) { p.blocks[0].address = 2; }},
        {"signal code", [](Project& p) { p.blocks[0].inputs[0].code = u"FOS004"; }},
        {"function text", [](Project& p) { p.functions[0].text = u"O000{O(ВОД 001,ВОД 001)}"; }},
        {"function program", [](Project& p) { p.functions[0].program.pop_back(); }},
        {"tree text", [](Project& p) { p.tree[0].children[1].text = u"КРЛ-2"; }},
        {"breaker-failure count", [](Project& p) { p.breakerFailureCount = 1; }},
        {"output list", [](Project& p) { p.outputs.replaceAt(0, u"ВОД 001=Откл Q1"); }},
        {"sensor list", [](Project& p) { p.sensors.add(u"ВОД 002"); }},
        {"import stopped part-way", [](Project& p) { p.loadIncomplete = true; }},
    };
    // These touch only generation output or the tree's folding, so SameWork must ignore them.
    // Otherwise a generation or a collapse alone would become an undo step.
    const Change noWork[] = {
        {"generated blocks", [](Project& p) { p.generatedBlocks.push_back(u"КРЛ-1 Реле"); }},
        {"block program", [](Project& p) { p.blocks[1].programList->push_back(u"END"); }},
        {"code words",
         [](Project& p) {
             p.blocks[1].codeLength = 3;
             p.blocks[1].codeWords[0] = 7;
         }},
        {"structure file",
         [](Project& p) {
             p.structureFile = {1, 2};
         }},
        {"generation record", [](Project& p) { p.lastGeneration = GenerationRecord{}; }},
        {"tree folding",
         [](Project& p) {
             p.treeCollapsed = true;
             p.tree[0].expanded = false;
         }},
    };
    const Project original = SmallProject();
    for (const Change& change : work) {
        // A fresh copy per change keeps the mutations from piling up, so each failure belongs to
        // the one labelled change.
        Project changed = original;
        change.make(changed);
        EXPECT_FALSE(SameWork(original, changed)) << change.what;
    }
    for (const Change& change : noWork) {
        Project changed = original;
        change.make(changed);
        EXPECT_TRUE(SameWork(original, changed)) << change.what;
    }
}

TEST(ProjectHistory, UndoAndRedoWalkTheStepsAndANewStepDropsWhatCouldBeRedone)
{
    ProjectHistory history;
    Project project = SmallProject();
    std::optional<std::filesystem::path> file = "/work/plan/plan.uul";
    history.commandEnded(project, file); // an open: one step from the start project
    history.commandEnded(project, file); // a command that changed nothing: no step
    for (const char16_t* source : {u"ВОД 001", u"A000"}) {
        project.blocks[1].outputSources[0] = source;
        history.commandEnded(project, file);
    }
    project.functions.clear();
    file.reset(); // the last step also left the file, as an import does
    history.commandEnded(project, file);

    // The first undo restores the functions and also the file the version had before the
    // import-like step left it.
    history.undo(project, file);
    EXPECT_EQ(project.functions.size(), 1u);
    EXPECT_EQ(file, std::filesystem::path("/work/plan/plan.uul"));
    history.undo(project, file);
    EXPECT_EQ(project.blocks[1].outputSources[0], u"ВОД 001");
    EXPECT_TRUE(history.canRedo());
    history.redo(project, file);
    EXPECT_EQ(project.blocks[1].outputSources[0], u"A000");

    project.blocks[0].address = 2;
    history.commandEnded(project, file);
    EXPECT_FALSE(history.canRedo());
    // Three undos pass back over the address edit, the A000 binding and the ВОД 001 binding. They
    // land on the open, where the source was still empty and the address 1.
    for (int i = 0; i < 3; ++i)
        history.undo(project, file);
    EXPECT_EQ(project.blocks[1].outputSources[0], u"");
    EXPECT_EQ(project.blocks[0].address, 1);
    // One more undo reaches the history's first version, the start project; after that undo
    // returns false and leaves the project alone.
    history.undo(project, file);
    EXPECT_TRUE(SameWork(project, MakeStartProject()));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo(project, file)); // nothing left: nothing changes
    EXPECT_TRUE(SameWork(project, MakeStartProject()));
}

// "Сохранить как…" changes only the file: the version before the next step
// has the new file.
TEST(ProjectHistory, AFileTakenWithoutAChangeOfTheWorkIsNoStepButStaysWithTheVersion)
{
    ProjectHistory history;
    Project project = SmallProject();
    std::optional<std::filesystem::path> file;
    history.commandEnded(project, file);
    file = "/work/copy/copy.uul";
    // Only the file changed here, so no step is recorded, but the current version takes the new
    // file. The undo below therefore restores copy.uul, not the empty path.
    history.commandEnded(project, file);
    project.blocks[0].address = 2;
    history.commandEnded(project, file);
    history.undo(project, file);
    EXPECT_EQ(file, std::filesystem::path("/work/copy/copy.uul"));
    EXPECT_EQ(project.blocks[0].address, 1);
}

// Open A, change it, "Сохранить как…" B, then undo: the window stays with B,
// so that the next Ctrl+S cannot overwrite A. Undoing the open itself goes
// back to the project before it and its file; redoing it comes back to B's.
TEST(ProjectHistory, AnEditUndoneAfterSaveAsStaysWithTheNewFileAndAnOpenUndoneTakesTheFileBack)
{
    using Path = std::optional<std::filesystem::path>;
    const Path a = "/work/a/a.uul";
    const Path b = "/work/b/b.uul";
    ProjectHistory history;
    Project project;
    ResetProject(project);
    Path file;
    // Before the open the window holds a reset project with no file, which the undo at the open
    // returns to.
    history.commandEnded(project, file);
    project = SmallProject();
    file = a;
    history.commandEnded(project, file); // the open of A
    project.blocks[0].address = 2;
    history.commandEnded(project, file); // an edit
    file = b;
    history.commandEnded(project, file); // "Сохранить как…" B

    // Undoing the edit keeps b rather than the a the edit was made under.
    ASSERT_TRUE(history.undo(project, file));
    EXPECT_EQ(project.blocks[0].address, 1);
    EXPECT_EQ(file, b);
    // Undoing the open itself returns the reset project, with blockCount 0, and its empty file.
    ASSERT_TRUE(history.undo(project, file));
    EXPECT_EQ(project.blockCount, 0);
    EXPECT_EQ(file, Path());
    // Redoing the open comes back with b, the file that "Сохранить как…" attached after it.
    ASSERT_TRUE(history.redo(project, file));
    EXPECT_EQ(project.blockCount, 2);
    EXPECT_EQ(file, b);
    ASSERT_TRUE(history.redo(project, file));
    EXPECT_EQ(project.blocks[0].address, 2);
    EXPECT_EQ(file, b);
}

TEST(ProjectHistory, KeepsTheLastHundredSteps)
{
    ProjectHistory history;
    Project project = SmallProject();
    std::optional<std::filesystem::path> file;
    // Each of the 130 commands changes breakerFailureCount, a field counted as work, so each one
    // makes a step. With the hundred newest kept, undoing all of them stops at step 130 − 100 =
    // 30.
    for (int step = 1; step <= 130; ++step) {
        project.breakerFailureCount = static_cast<std::uint8_t>(step);
        history.commandEnded(project, file);
    }
    int undone = 0;
    while (history.canUndo()) {
        history.undo(project, file);
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(project.breakerFailureCount, 30);
}

// Images generated for one version must not be written after undo or redo
// puts another in place: a version comes back as an open leaves it, its
// generated-block list without programs, and has to be generated again.
TEST(ProjectHistory, UndoAndRedoLeaveNoGenerationToWrite)
{
    ProjectHistory history;
    Project project = SmallProject();
    std::optional<std::filesystem::path> file;
    history.commandEnded(project, file);
    // After clear the current version is the base, so the generation below must leave canUndo
    // false by itself.
    history.clear(); // the history begins here
    const auto generate = [](Project& p) {
        p.generatedBlocks = {u"КРЛ-1 Реле"};
        p.blocks[1].programList = std::vector<Text>{u"ST1", u"END"};
        p.blocks[1].codeLength = 3;
        p.structureFile = {1, 2, 3};
        // Recording the inputs captured from this very project makes StaleGenerationReason report
        // nothing.
        p.lastGeneration = GenerationRecord{CaptureGenerationInputs(p), {}, {}};
    };
    generate(project);
    history.commandEnded(project, file); // a generation is no step
    EXPECT_FALSE(history.canUndo());
    ASSERT_FALSE(StaleGenerationReason(project));

    project.blocks[1].outputSources[0] = u"ВОД 001";
    history.commandEnded(project, file);
    generate(project);
    history.commandEnded(project, file);
    // The loop undoes once, then redoes once, and both versions must come back the same way. The
    // generated-block list is kept. The program list is engaged but empty, since the comparison
    // with an empty vector needs an engaged optional. The code length is 0, the structure file is
    // empty, and the stale reason reports that programs were not generated.
    for (bool undo : {true, false}) {
        undo ? history.undo(project, file) : history.redo(project, file);
        EXPECT_EQ(StaleGenerationReason(project), Text(u"Ошибка! Программы не сгенерированны!"));
        EXPECT_EQ(project.generatedBlocks, std::vector<Text>{u"КРЛ-1 Реле"});
        EXPECT_EQ(project.blocks[1].programList, std::vector<Text>{});
        EXPECT_EQ(project.blocks[1].codeLength, 0);
        EXPECT_TRUE(project.structureFile.empty());
    }
}

TEST(ProjectHistory, ModifiedAgainstTheVersionLastSavedOrOpened)
{
    ProjectHistory history;
    Project project = MakeStartProject();
    std::optional<std::filesystem::path> file;
    EXPECT_FALSE(history.isModified(project, file)); // the start project

    project = SmallProject();
    history.commandEnded(project, file);
    EXPECT_TRUE(history.isModified(project, file));
    // The generated block is added before markSaved and is not work, so the commandEnded that
    // follows still finds nothing modified.
    project.generatedBlocks.push_back(u"КРЛ-1 Реле");
    file = "/work/plan/plan.uul";
    history.markSaved(project, file);
    history.commandEnded(project, file);
    EXPECT_FALSE(history.isModified(project, file));

    project.blocks[0].address = 2;
    history.commandEnded(project, file);
    EXPECT_TRUE(history.isModified(project, file));
    history.undo(project, file);
    EXPECT_FALSE(history.isModified(project, file)); // back to what the file holds
    // The same project under another path counts as modified: the path is part of the comparison.
    EXPECT_TRUE(history.isModified(project, std::filesystem::path("/work/other/other.uul")));
    history.undo(project, file);
    EXPECT_TRUE(history.isModified(project, file)); // the start project is not what plan.uul holds
}
