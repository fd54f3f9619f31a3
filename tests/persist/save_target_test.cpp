// Where a save goes and what it asks first; block names that begin with
// blanks or tabs; the recent-projects list.
#include "import/tarvel_import.h"
#include "persist/project_names.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "persist/recent_projects.h"
#include "persist/tree_file.h"
#include "persist_fixture.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace fs = std::filesystem;

namespace {

Project PumpProject()
{
    Project project;
    RecordingDialogs dialogs;
    EXPECT_TRUE(OpenProjectFile(project, Path(MT_FIXTURES) / "pump" / "pump.uul", dialogs, FolderAccess::readOnly));
    return project;
}

// A Tarvel project of three blocks, the first and the third named as given,
// imported from files in the folder and saved into its subfolder "plan".
Project SavedTarvelProject(const Path& folder, const Text& firstBlock, const Text& thirdBlock)
{
    const Lines description = {firstBlock,       u"ВОД-1.1 отсек", u"Нет", u"Нет",     u"Нет",
                               u"КРЛ-1 Ввод Q1", u"Нет",           u"Нет", u"Откл Q1", u"Нет",
                               thirdBlock,       u"Нет",           u"Нет", u"Откл Q2", u"Нет"};
    WriteFileBytes(folder / "plan.txt", EncodeCp1251Lines(description));
    WriteFileBytes(folder / "plan.vyh", EncodeCp1251Lines({u"Откл Q1", u"Откл Q2"}));
    WriteFileBytes(folder / "plan.lgk", "");
    Project imported;
    RecordingDialogs dialogs;
    EXPECT_TRUE(ImportTarvelFile(imported, folder / "plan.txt", dialogs));
    SaveProjectFiles(imported, folder / "plan", u"plan");
    return imported;
}

} // namespace

TEST(SaveTarget, ANewNameWhoseSubfolderHoldsAProjectAsksBeforeReplacingIt)
{
    const Path work = FreshFolder("replace_question");
    const Project pump = PumpProject();
    Project empty;
    ResetProject(empty);
    SaveProjectFiles(pump, work / "pump", u"pump");
    const std::string earlier = Bytes(work / "pump" / "pump.uul");

    RecordingDialogs dialogs;
    dialogs.projectToSave = work / "pump.uul"; // a new name: the save goes into work/pump
    EXPECT_EQ(SaveProject(empty, dialogs), std::nullopt);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "askReplaceProject");
    EXPECT_EQ(dialogs.shown[0].text,
              u"В папке «" + FromUtf8((work / "pump").string()) + u"» уже есть проект «pump». Заменить его?");
    EXPECT_EQ(Bytes(work / "pump" / "pump.uul"), earlier);

    dialogs.replaceAnswers = {true};
    EXPECT_EQ(SaveProject(empty, dialogs), work / "pump" / "pump.uul");
    EXPECT_NE(Bytes(work / "pump" / "pump.uul"), earlier);
    EXPECT_FALSE(fs::exists(work / "pump" / "pump_part0.ob3"));

    // No question where nothing would be replaced: the chosen file itself
    // (the save dialog asked about it), or a subfolder without this project.
    dialogs.shown.clear();
    dialogs.projectToSave = work / "pump" / "pump.uul";
    EXPECT_EQ(SaveProject(pump, dialogs), work / "pump" / "pump.uul");
    fs::create_directories(work / "valve");
    WriteFileBytes(work / "valve" / "pump.uul", "not this project\r\n");
    dialogs.projectToSave = work / "valve.uul";
    EXPECT_EQ(SaveProject(pump, dialogs), work / "valve" / "valve.uul");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(SaveTarget, InPlaceWritesIntoTheFilesFolderWithoutAsking)
{
    const Path work = FreshFolder("in_place");
    RecordingDialogs dialogs;
    const Project pump = PumpProject();
    // The file is gone: the save still goes where the project was, not into a new subfolder.
    EXPECT_EQ(SaveProjectInPlace(pump, work / "pump.rev.uul", dialogs), work / "pump.uul");
    EXPECT_TRUE(fs::exists(work / "pump.tv1"));
    EXPECT_FALSE(fs::exists(work / "pump"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(SavedProjectStatus(work / "pump.uul"),
              u"Проект сохранён в папке «" + FromUtf8(work.string()) + u"»: pump.uul и файлы проекта рядом с ним.");

    Project broken = pump;
    broken.loadIncomplete = true;
    EXPECT_EQ(SaveProjectInPlace(broken, work / "pump.uul", dialogs), std::nullopt);
    EXPECT_EQ(dialogs.texts(), std::vector<Text>{kIncompleteProjectNotSavedMessage});
}

TEST(SaveTarget, QuestionAndNameOfAProjectWithAndWithoutAFile)
{
    EXPECT_EQ(SaveChangesQuestion(Path("/w/plan/plan.uul")), u"Сохранить изменения в проекте «plan»?");
    EXPECT_EQ(SaveChangesQuestion(std::nullopt), u"Сохранить изменения в проекте «Без имени»?");
    EXPECT_TRUE(IsProjectFile("/w/PLAN.UUL"));
    EXPECT_FALSE(IsProjectFile("/w/plan.txt"));
}

// The Tarvel import keeps a block line as it stands. A name that begins with
// tabs or blanks used to be written after the tree file's indentation, where
// it read as deeper levels: the first such block made the project
// impossible to open, a later one was moved under the block before it.
TEST(IndentedBlockNames, ATarvelProjectWithThemSavesAndOpensWithEveryNodeUnderItsParent)
{
    const Path folder = FreshFolder("indented_names");
    const Project imported = SavedTarvelProject(folder, u"\t\tКСД-1 Ячейка 1", u"  КРЛ-1 Линия Q2");
    ASSERT_EQ(imported.blocks[0].name, u"\t\tКСД-1 Ячейка 1");
    RecordingDialogs dialogs;

    const Lines treeLines = DecodeUtf16LeLines(Bytes(folder / "plan" / "plan.tv1"));
    EXPECT_EQ(treeLines[1], u"\tКСД-1 Ячейка 1"); // read by the indentation rules, a block under the root
    EXPECT_EQ(treeLines[11], u"\tКРЛ-1 Линия Q2");

    const auto opened = OpenProjectFiles(folder / "plan" / "plan.uul", dialogs, FolderAccess::repair);
    ASSERT_TRUE(opened);
    const std::vector<TreeNode>& blocks = opened->tree.at(0).children;
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].text, u"\t\tКСД-1 Ячейка 1"); // the name as imported, from the block table
    EXPECT_EQ(blocks[2].text, u"  КРЛ-1 Линия Q2");
    for (const TreeNode& block : blocks)
        EXPECT_EQ(block.children.size(), 4u) << ToUtf8(block.text);
}

// A tree file that an earlier version wrote, each name after the tabs of
// its level as it stands: read by the indentation rules the first block
// lies too deep and the third under the second; the block table tells how
// it reads right.
TEST(IndentedBlockNames, ATreeFileOfTheEarlierVersionOpensWithEveryBlockInItsPlace)
{
    const Path folder = FreshFolder("earlier_indented_names");
    const Project imported = SavedTarvelProject(folder, u"  КСД-1 Ячейка 1", u" КРЛ-1 Линия Q2");
    RecordingDialogs dialogs;
    Lines earlier;
    const std::function<void(const std::vector<TreeNode>&, std::size_t)> append = [&](const auto& nodes,
                                                                                      std::size_t depth) {
        for (const TreeNode& node : nodes) {
            earlier.push_back(Text(depth, u'\t') + node.text);
            append(node.children, depth + 1);
        }
    };
    append(imported.tree, 0);
    WriteFileBytes(folder / "plan" / "plan.tv1", EncodeUtf16LeLines(earlier, true));
    ASSERT_THROW(ParseTreeFileLines(earlier), std::runtime_error);

    const auto opened = OpenProjectFiles(folder / "plan" / "plan.uul", dialogs, FolderAccess::readOnly);
    ASSERT_TRUE(opened);
    const std::vector<TreeNode>& blocks = opened->tree.at(0).children;
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].text, u"  КСД-1 Ячейка 1");
    EXPECT_EQ(blocks[2].text, u" КРЛ-1 Линия Q2");
    for (const TreeNode& block : blocks)
        EXPECT_EQ(block.children.size(), 4u) << ToUtf8(block.text);
}

TEST(IndentedBlockNames, OnlyANodeThatIsItsBlocksNameWithoutTheBlanksGetsTheNameBack)
{
    Project project;
    ResetProject(project);
    project.blocks[0].name = u" \tA";
    project.blocks[1].name = u"  B";
    project.tree = {{u"ЛИРАН-Л", true, {{u"A", true, {}}, {u"C", true, {}}}}};
    RestoreBlockNodeTexts(project.tree, project);
    EXPECT_EQ(project.tree[0].children[0].text, u" \tA");
    EXPECT_EQ(project.tree[0].children[1].text, u"C");
}

TEST(RecentProjects, NewestFirstOnceAndAtMostEight)
{
    std::vector<Path> recent;
    for (int i = 1; i <= 10; ++i)
        RememberRecentProject(recent, "/w/p" + std::to_string(i) + "/p.uul");
    ASSERT_EQ(recent.size(), kRecentProjectCount);
    EXPECT_EQ(recent.front(), Path("/w/p10/p.uul"));
    EXPECT_EQ(recent.back(), Path("/w/p3/p.uul"));

    RememberRecentProject(recent, "/w/p5/../p5/p.uul"); // the same file, reached another way
    EXPECT_EQ(recent.front(), Path("/w/p5/p.uul"));
    EXPECT_EQ(std::count(recent.begin(), recent.end(), Path("/w/p5/p.uul")), 1);
    EXPECT_EQ(recent.size(), kRecentProjectCount);

    ForgetRecentProject(recent, "/w/p10/p.uul");
    EXPECT_EQ(recent.size(), kRecentProjectCount - 1);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), Path("/w/p10/p.uul")), 0);
}
