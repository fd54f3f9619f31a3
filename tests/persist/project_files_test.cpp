/*
 * Tests reading and writing the project files of the hand-written pump fixture. The fixture is
 * copied into a fresh temporary folder first so that the tests can change it. Covered are file
 * naming, a byte-exact round trip, the choice of save folder and the removal of stale function
 * files. Failed saves and opens must keep both the earlier files and the project already open. A
 * read-only folder must still open, and function programs must be rebuilt from their texts.
 * OpenPump records a failed open as a test failure and still returns the project.
 */
#include "persist/project_names.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "persist/uul_file.h"
#include "persist_fixture.h"
#include "support/ordinary_user.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every file a save of the pump project writes; the round-trip test compares each one with the
// fixture.
const char* const kPumpFiles[] = {"pump.tv1", "pump.lb1",       "pump.lb2",       "pump.lb3", "pump.lb4",
                                  "pump.lb5", "pump_part0.ob3", "pump_part1.ob3", "pump.uul"};

Project OpenPump(const Path& folder, RecordingDialogs& dialogs)
{
    Project project;
    EXPECT_TRUE(OpenProjectFile(project, folder / "pump.uul", dialogs));
    return project;
}

} // namespace

TEST(ProjectNames, BaseNameIsUpToTheFirstDot)
{
    // Only the part before the first dot counts, so "pump.rev.uul" gives "pump", and a name with
    // no dot gives an empty base.
    EXPECT_EQ(ProjectBaseName("/w/pump.uul"), u"pump");
    EXPECT_EQ(ProjectBaseName("/w/pump.rev.uul"), u"pump");
    EXPECT_EQ(ProjectBaseName("/w/pump"), u"");
    // The function index is written without padding: 10 becomes "_part10".
    EXPECT_EQ(FunctionProgramFileName(u"pump", 10), u"pump_part10.ob3");
}

TEST(ProjectFiles, HandWrittenProjectOpens)
{
    const Path folder = CopyPumpProject("open");
    RecordingDialogs dialogs;
    const Project project = OpenPump(folder, dialogs);
    // A clean fixture opens without any dialog.
    EXPECT_TRUE(dialogs.shown.empty());

    EXPECT_EQ(project.blockCount, 3);
    EXPECT_EQ(project.addressedCount, 2);
    EXPECT_EQ(project.blocks[0].inputs[1].signalName, u"ВОД 002");
    EXPECT_EQ(project.blocks[1].outputSources[0], u"O001");
    EXPECT_TRUE(project.blocks[1].programList.has_value());
    EXPECT_FALSE(project.blocks[0].programList.has_value());
    // Record 5 lies past the three counted blocks and still keeps its stored type code.
    EXPECT_EQ(CodeOf(project.blocks[5].type), 255);
    // Rows in address order whatever the order of the records.
    ASSERT_EQ(project.addressList.size(), 2u);
    EXPECT_EQ(project.addressList[0].blockName, u"КРЛ-1 Ввод Q1");
    EXPECT_EQ(project.addressList[1].address, u"002");
    // Output entries keep their stored text, with or without an "O001=" prefix.
    EXPECT_EQ(project.outputs.items(), (std::vector<Text>{u"O001=Откл Q1", u"Запрет АПВ Q1"}));
    ASSERT_EQ(project.functions.size(), 2u);
    EXPECT_EQ(project.functions[1].program.back(), u"SAV O001");
    ASSERT_EQ(project.tree.size(), 1u);
    EXPECT_EQ(project.tree[0].children.size(), 3u);
    EXPECT_TRUE(project.tree[0].children[2].expanded);
    // Every record, used or not, opens with a code length of 0.
    for (const BlockRecord& block : project.blocks)
        EXPECT_EQ(block.codeLength, 0);

    // Opening rewrites the tree file with its byte-order mark; it opens again the same.
    EXPECT_TRUE(Bytes(folder / "pump.tv1").starts_with("\xFF\xFE"));
    // The rewrite only adds the mark, and the rest of the file matches the fixture.
    EXPECT_EQ(Bytes(folder / "pump.tv1").substr(2), Bytes(Path(MT_FIXTURES) / "pump" / "pump.tv1"));
    const Project again = OpenPump(folder, dialogs);
    // The rewritten tree reads back with the same captions.
    EXPECT_EQ(again.tree[0].children[1].children[3].text, u"Выход2: Запрет АПВ Q1");
}

TEST(ProjectFiles, SaveWritesByteForByteWhatTheRulesSay)
{
    const Path folder = CopyPumpProject("round_trip");
    RecordingDialogs dialogs;
    const Project project = OpenPump(folder, dialogs);

    const Path target = FreshFolder("round_trip_saved");
    // A save of the opened project must reproduce each fixture file exactly.
    SaveProjectFiles(project, target, u"pump");
    for (const char* name : kPumpFiles)
        EXPECT_EQ(Bytes(target / name), Bytes(Path(MT_FIXTURES) / "pump" / name)) << name;
    // The .uul always has the fixed line count.
    EXPECT_EQ(UulFileLines(project).size(), kUulLineCount);
}

TEST(ProjectFiles, NewFileGoesIntoASubfolderExistingFileIntoItsFolder)
{
    const Path work = FreshFolder("subfolder");
    // A new file is put in a subfolder named after its base name.
    EXPECT_EQ(SaveFolderFor(work / "pump.uul"), work / "pump");
    RecordingDialogs dialogs;
    dialogs.projectToSave = work / "pump.uul";
    Project project;
    ResetProject(project);
    ASSERT_EQ(SaveProject(project, dialogs), work / "pump" / "pump.uul");
    dialogs.projectToSave = work / "pump" / "pump.uul";
    // Saving again to the file already inside that subfolder does not nest a second folder.
    ASSERT_EQ(SaveProject(project, dialogs), work / "pump" / "pump.uul");
    EXPECT_FALSE(fs::exists(work / "pump" / "pump"));
    EXPECT_EQ(ReadTextLines(work / "pump" / "pump.uul").size(), kUulLineCount);
}

TEST(ProjectFiles, EmptyStartProjectStoresTypeZero)
{
    const Path folder = FreshFolder("empty");
    // An empty start project writes empty tree and function files.
    SaveProjectFiles(MakeStartProject(), folder, u"e");
    EXPECT_EQ(Bytes(folder / "e.tv1"), "");
    EXPECT_EQ(Bytes(folder / "e.lb3"), "");
    const Lines uul = ReadTextLines(folder / "e.uul");
    ASSERT_EQ(uul.size(), kUulLineCount);
    EXPECT_EQ(uul[4], u"0"); // type of record 0
    EXPECT_EQ(uul[3 + 21 + 1], u"0");
}

TEST(ProjectFiles, ResavingRemovesFunctionFilesBeyondTheList)
{
    const Path folder = CopyPumpProject("stale");
    RecordingDialogs dialogs;
    Project project = OpenPump(folder, dialogs);
    // Function files beyond the list are stale, and files that do not belong to the project are
    // left alone.
    WriteFileBytes(folder / "pump_part7.ob3", "x\r\n");
    WriteFileBytes(folder / "notes.txt", "keep\r\n");
    project.functions.pop_back();
    SaveProjectFiles(project, folder, u"pump");
    EXPECT_TRUE(fs::exists(folder / "pump_part0.ob3"));
    EXPECT_FALSE(fs::exists(folder / "pump_part1.ob3"));
    EXPECT_FALSE(fs::exists(folder / "pump_part7.ob3"));
    // After dropping the second function, a resave removes part1 and the stray part7 and keeps
    // notes.txt.
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
}

TEST(ProjectFiles, FailedSaveLeavesTheEarlierSaveWhole)
{
    const Path folder = CopyPumpProject("failed_save");
    RecordingDialogs dialogs;
    Project project = OpenPump(folder, dialogs);
    const std::string uulBefore = Bytes(folder / "pump.uul");
    const std::string lb3Before = Bytes(folder / "pump.lb3");

    // A text Windows-1251 cannot hold: refused before any file is touched.
    project.functions[0].text = u"A000{A(ВОД 001,ВОД 002)} ✓";
    project.blocks[0].name = u"Ячейка ✓";
    try {
        SaveProjectFiles(project, folder, u"pump");
        FAIL() << "saved";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Список функций"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("✓"), std::string::npos);
    }
    // The function file keeps its earlier bytes.
    EXPECT_EQ(Bytes(folder / "pump.lb3"), lb3Before);

    // A file that cannot be written part-way: a folder stands where the .lb4 goes.
    project = OpenPump(folder, dialogs);
    // The changed count makes the new .uul differ from the one on disk.
    project.blockCount = 99;
    fs::create_directory(folder / "pump.lb4.saving");
    EXPECT_THROW(SaveProjectFiles(project, folder, u"pump"), std::exception);
    EXPECT_EQ(Bytes(folder / "pump.uul"), uulBefore);
    // The folder already at that temporary's name is the only temporary left, so the save removed
    // its own.
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{"pump.lb4.saving"}); // only what was there before
}

TEST(ProjectFiles, MissingCompanionsShowTheirMessagesAndKeepTheOpenProject)
{
    struct Case {
        const char* removed;
        const char16_t* message;
    };
    const Case cases[] = {
        {"pump.tv1", u"Ошибка! Файла *.tv1 явно не хватает!"},
        {"pump.lb1", u"Ошибка! Файла *.lb1 явно не хватает!"},
        {"pump.lb2", u"Ошибка! Файла *.lb2 явно не хватает!"},
        {"pump.lb3", u"Ошибка! Файла *.lb3 явно не хватает!"},
        {"pump.lb4", u"Ошибка! Файла *.lb4 явно не хватает!"},
        {"pump.lb5", u"Ошибка! Файла *.lb5 явно не хватает!"},
        {"pump_part1.ob3", u"Ошибка! Файла pump_part1.ob3 явно не хватает!"},
    };
    // Each case starts from a fresh copy with one file removed, and uses a named project as the
    // one already open.
    for (const Case& c : cases) {
        const Path folder = CopyPumpProject("missing");
        fs::remove(folder / c.removed);
        RecordingDialogs dialogs;
        Project project;
        ResetProject(project);
        project.blocks[0].name = u"открытый проект";
        // The open returns false and shows one message. Its text is the case's own text, a newline
        // and the missing file's full path. The open project is left as it was.
        EXPECT_FALSE(OpenProjectFile(project, folder / "pump.uul", dialogs)) << c.removed;
        const Text named = Text(c.message) + u"\nФайл «" + FromUtf8((folder / c.removed).string()) + u"»";
        EXPECT_EQ(dialogs.shown, (std::vector<RecordingDialogs::Shown>{{"message", u"mini_Tarvel", named}}));
        EXPECT_EQ(project.blocks[0].name, u"открытый проект") << c.removed;
    }
}

TEST(ProjectFiles, BrokenFilesThrowAndKeepTheOpenProject)
{
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* inMessage;
    };
    const Case cases[] = {
        {"not a number", "pump.uul", "0\r\nтри\r\n", "не является числом"},
        {"does not fit 8 bits", "pump.uul", "0\r\n300\r\n", "не является числом"},
        {"too short", "pump.uul", "0\r\n3\r\n2\r\nКСД\r\n", "обрывается"},
        {"tree too deep", "pump.tv1", std::string("r\0\r\0\n\0\t\0\t\0x\0", 12), "глубже"},
        {"no .uul", "pump.uul", "", "Не удалось открыть файл «"},
    };
    for (const Case& c : cases) {
        const Path folder = CopyPumpProject("broken");
        // The missing-.uul case deletes the file instead of writing bytes.
        if (std::string(c.name) == "no .uul")
            fs::remove(folder / c.file);
        else
            WriteFileBytes(folder / c.file, c.bytes);
        RecordingDialogs dialogs;
        Project project;
        ResetProject(project);
        project.blocks[0].name = u"открытый проект";
        try {
            OpenProjectFile(project, folder / "pump.uul", dialogs);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.inMessage), std::string::npos) << c.name << ": " << error.what();
        }
        // Each broken file throws before the open project is changed.
        EXPECT_EQ(project.blocks[0].name, u"открытый проект") << c.name;
    }
}

TEST(ProjectFiles, BlockCountBeyondTheTableIsABrokenFile)
{
    // Line 2 holds the block count, line 3 the count of addressed blocks.
    for (const std::size_t line : {1u, 2u}) {
        const Path folder = CopyPumpProject("counts");
        // Each pass sets one count to 112, one above the limit of 111 that the error text names.
        Lines uul = ReadTextLines(folder / "pump.uul");
        uul[line] = u"112";
        WriteFileBytes(folder / "pump.uul", EncodeCp1251Lines(uul));
        RecordingDialogs dialogs;
        Project project;
        try {
            OpenProjectFile(project, folder / "pump.uul", dialogs);
            ADD_FAILURE() << "opened with " << int(project.blockCount) << " blocks, " << int(project.addressedCount)
                          << " addressed";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("число блоков 112 больше 111"), std::string::npos) << error.what();
        }
    }
}

TEST(ProjectFiles, ReadOnlyFolderStillOpensAsOrdinaryUser)
{
    const OrdinaryUserFolder scratch("read_only_open");
    SKIP_UNLESS_ORDINARY_USER_CAN_RUN(scratch);
    const Path folder = scratch.path() / "pump";
    fs::copy(Path(MT_FIXTURES) / "pump", folder, fs::copy_options::recursive);
    scratch.openToOthersForReading();
    // The files become read-only and the folder readable and searchable only, so the open can read
    // but cannot rewrite the tree file.
    for (const auto& entry : fs::directory_iterator(folder))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    RecordingDialogs dialogs;
    Project project;
    bool opened = false;
    std::string tree;
    {
        const OrdinaryUserScope user; // root writes anywhere
        opened = OpenProjectFile(project, folder / "pump.uul", dialogs);
        tree = Bytes(folder / "pump.tv1");
    }
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(opened);
    EXPECT_EQ(project.blockCount, 3);
    // The tree file still lacks the mark, so the failed rewrite did not stop the open.
    EXPECT_FALSE(tree.starts_with("\xFF\xFE")); // it could not be rewritten, and that is fine
}

TEST(ProjectFiles, StoredFunctionProgramsAreRebuiltFromTheirTexts)
{
    const Path folder = CopyPumpProject("stored_programs");
    // A program saved by an earlier version that loses the condition МТЗ 001.
    WriteFileBytes(folder / "pump_part1.ob3", EncodeCp1251Lines({u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV O001"}));
    RecordingDialogs dialogs;
    const Project project = OpenPump(folder, dialogs);
    // The open replaces it with the program built from the text.
    EXPECT_EQ(project.functions[1].program,
              (std::vector<Text>{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"#SAV A000", u"ORL МТЗ 001", u"SAV O001"}));
    // One dialog names the rebuilt function.
    EXPECT_EQ(
        dialogs.texts(),
        (std::vector<Text>{u"Программы функций O001 в файлах проекта отличались от построенных по тексту функций и "
                           u"построены заново."}));
}

TEST(ProjectFiles, FunctionThatCannotBeBuiltOpensWithoutAProgram)
{
    const Path folder = CopyPumpProject("unbuildable");
    // O001 uses A009, which no earlier function defines.
    WriteFileBytes(folder / "pump.lb3", EncodeCp1251Lines({u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A009,МТЗ 001)}"}));
    RecordingDialogs dialogs;
    const Project project = OpenPump(folder, dialogs);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], u"Ошибка! Для функций ниже программы не построены:\nO001: функция A009 не задана "
                                  u"выше в списке функций\nИсправьте или удалите эти функции: пока они есть, генерация "
                                  u"сообщает об ошибке и запись в устройство невозможна.");
    EXPECT_FALSE(project.functions[0].program.empty());
    // A000 still gets its program, and only O001 is left without one.
    EXPECT_TRUE(project.functions[1].program.empty());
}

TEST(ProjectFiles, ProjectWithAFunctionThatCannotBeBuiltStillOpens)
{
    const Path folder = CopyPumpProject("unparseable");
    // U001 cannot be built, and the open still keeps both functions and reports U001 in one
    // dialog.
    WriteFileBytes(folder / "pump.lb3",
                   EncodeCp1251Lines({u"A000{A(ВОД 001,ВОД 002)}", u"U001{(T(A000),M(C001))УРОВ}"}));
    RecordingDialogs dialogs;
    const Project project = OpenPump(folder, dialogs);
    EXPECT_EQ(project.functions.size(), 2u);
    EXPECT_TRUE(project.functions[1].program.empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.starts_with(u"Ошибка! Для функций ниже программы не построены:\nU001: "));
}

TEST(ProjectFiles, TreeFileWithItsMarkIsNotWrittenAgain)
{
    const Path folder = CopyPumpProject("marked_tree");
    RecordingDialogs dialogs;
    OpenPump(folder, dialogs);
    // The first open added the mark. Moving the file time back an hour and reopening shows whether
    // the file was written again.
    const auto written = fs::last_write_time(folder / "pump.tv1");
    fs::last_write_time(folder / "pump.tv1", written - std::chrono::hours(1));
    OpenPump(folder, dialogs);
    EXPECT_EQ(fs::last_write_time(folder / "pump.tv1"), written - std::chrono::hours(1));
    // No temporaries are left behind either.
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
}
