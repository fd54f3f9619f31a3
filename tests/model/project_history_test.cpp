#include "model/generation_record.h"
#include "model/project_history.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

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
    project.blocks[1].programList.emplace();
    project.tree = {{u"ЛИРАН-Л", true, {{u"КСД-1 Ячейка 1", true, {}}, {u"КРЛ-1 Реле", true, {}}}}};
    RebuildAddressList(project);
    project.sensors.add(u"ВОД 001");
    project.outputs.add(u"Откл Q1");
    project.functions.push_back({u"A000{A(ВОД 001,ВОД 001)}", {u"ST1", u"AND ВОД 001", u"SAV A000"}});
    return project;
}

struct Change {
    const char* what;
    std::function<void(Project&)> make;
};

} // namespace

TEST(SameWork, EveryFieldTheFilesHoldCountsAndWhatGenerationMakesDoesNot)
{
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
    EXPECT_FALSE(history.canUndo());

    for (const char16_t* source : {u"ВОД 001", u"A000"}) {
        history.recordStep({project, file});
        project.blocks[1].outputSources[0] = source;
    }
    file.reset(); // the last step also left the file, as an import does
    history.recordStep({project, std::filesystem::path("/work/plan/plan.uul")});
    project.functions.clear();

    history.undo(project, file);
    EXPECT_EQ(project.functions.size(), 1u);
    EXPECT_EQ(file, std::filesystem::path("/work/plan/plan.uul"));
    history.undo(project, file);
    EXPECT_EQ(project.blocks[1].outputSources[0], u"ВОД 001");
    EXPECT_TRUE(history.canRedo());
    history.redo(project, file);
    EXPECT_EQ(project.blocks[1].outputSources[0], u"A000");

    history.recordStep({project, file});
    project.blocks[0].address = 2;
    EXPECT_FALSE(history.canRedo());
    history.undo(project, file);
    history.undo(project, file);
    history.undo(project, file);
    EXPECT_EQ(project.blocks[1].outputSources[0], u"");
    EXPECT_FALSE(history.canUndo());
    history.undo(project, file); // nothing left: nothing changes
    EXPECT_EQ(project.blocks[1].outputSources[0], u"");
}

TEST(ProjectHistory, KeepsTheLastHundredSteps)
{
    ProjectHistory history;
    Project project = SmallProject();
    std::optional<std::filesystem::path> file;
    for (int step = 1; step <= 130; ++step) {
        history.recordStep({project, file});
        project.breakerFailureCount = static_cast<std::uint8_t>(step);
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
// puts another in place, even when its work equals what was generated.
TEST(ProjectHistory, UndoAndRedoMakeTheLastGenerationStale)
{
    ProjectHistory history;
    Project project = SmallProject();
    project.lastGeneration = GenerationRecord{CaptureGenerationInputs(project), {}, {}};
    ASSERT_FALSE(StaleGenerationReason(project));
    std::optional<std::filesystem::path> file;

    history.recordStep({project, file});
    project.blocks[1].outputSources[0] = u"ВОД 001";
    EXPECT_TRUE(StaleGenerationReason(project)); // any change
    history.undo(project, file);
    ASSERT_TRUE(StaleGenerationReason(project));
    EXPECT_EQ(*StaleGenerationReason(project), u"Ошибка! Проект изменён после генерации (адреса, функции или связи "
                                               u"выходов). Нажмите «Генерировать» перед записью.");
    project.lastGeneration = GenerationRecord{CaptureGenerationInputs(project), {}, {}};
    history.redo(project, file);
    history.undo(project, file);
    EXPECT_TRUE(StaleGenerationReason(project));
}

TEST(ProjectHistory, ModifiedAgainstTheVersionLastSavedOrOpened)
{
    ProjectHistory history;
    Project project = MakeStartProject();
    std::optional<std::filesystem::path> file;
    EXPECT_FALSE(history.isModified(project, file)); // the start project

    history.recordStep({project, file});
    project = SmallProject();
    EXPECT_TRUE(history.isModified(project, file));
    project.generatedBlocks.push_back(u"КРЛ-1 Реле");
    file = "/work/plan/plan.uul";
    history.markSaved(project, file);
    EXPECT_FALSE(history.isModified(project, file));

    history.recordStep({project, file});
    project.blocks[0].address = 2;
    EXPECT_TRUE(history.isModified(project, file));
    history.undo(project, file);
    EXPECT_FALSE(history.isModified(project, file)); // back to what the file holds
    EXPECT_TRUE(history.isModified(project, std::filesystem::path("/work/other/other.uul")));
    history.undo(project, file);
    EXPECT_TRUE(history.isModified(project, file)); // the start project is not what plan.uul holds
}
