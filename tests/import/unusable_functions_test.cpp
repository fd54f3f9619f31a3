// A Tarvel project whose U002 takes the breaker-failure number U001 holds,
// A003 and O004 over U002, and a one-argument A005: the same functions are
// unusable after the import, after a save and an open, and after an edit,
// until the engineer gives U002 a number of its own.
#include "codegen/generate_configuration.h"
#include "codegen/image_gate.h"
#include "import/tarvel_import.h"
#include "logic/function_editor.h"
#include "logic/function_rules.h"
#include "model/generation_record.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const Path kSharedNumber = Path(MT_FIXTURES) / "shared_number" / "sn.txt";

const Text kUnusableLines = u"U002: номер УРОВ1 уже занят функцией U001\n"
                            u"A003: использует непригодную функцию U002\n"
                            u"O004: использует непригодную функцию U002";

std::vector<Text> UnusableNames(const Project& project)
{
    std::vector<Text> names;
    for (const UnusableFunction& function : FindUnusableFunctions(project))
        names.push_back(function.name);
    return names;
}

Project Imported(RecordingDialogs& dialogs)
{
    Project project;
    EXPECT_FALSE(ImportTarvelFile(project, kSharedNumber, dialogs));
    return project;
}

// The generation is unclean, names the three functions once, leaves both
// relay blocks without an image, and the write is refused.
void ExpectRefusedGeneration(Project& project)
{
    RecordingDialogs dialogs;
    EXPECT_FALSE(GenerateConfiguration(project, dialogs));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], u"Ошибка! Функции, которые нельзя использовать:\n" + kUnusableLines +
                                      u"\nБлоки, связанные с ними, остались без программы: «КРЛ-1 Ввод Q1», "
                                      u"«КРЛ-1 Линия Q2».\nИсправьте или удалите эти функции; до этого запись в "
                                      u"устройство невозможна.");
    EXPECT_TRUE(project.generatedBlocks.empty());
    for (const BlockRecord& block : project.blocks)
        EXPECT_EQ(block.codeLength, 0) << ToUtf8(block.name);
    EXPECT_TRUE(StaleGenerationReason(project).has_value());
}

Path Saved(const Project& project, const std::string& name)
{
    const Path folder = Path(testing::TempDir()) / ("mini_tarvel_" + name);
    std::filesystem::remove_all(folder);
    SaveProjectFiles(project, folder, u"sn");
    return folder / "sn.uul";
}

} // namespace

TEST(UnusableFunctions, TheImportNamesEachOnceAndBuildsTheOneArgumentFunction)
{
    RecordingDialogs dialogs;
    Project project = Imported(dialogs);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0],
              u"Ошибка! Проект Tarvel импортирован не полностью:\n"
              u"строка 2 «U002{(T(ВОД 003),M(МТЗ 004))УРОВ1}»: номер УРОВ1 уже занят функцией U001 — функция "
              u"добавлена без программы\n"
              u"строка 3 «A003{A(U001,U002,ВОД 005)}»: использует непригодную функцию U002 — функция добавлена без "
              u"программы\n"
              u"строка 4 «O004{O(U002,ВОД 001)}»: использует непригодную функцию U002 — функция добавлена без "
              u"программы\n"
              u"Исправьте или удалите эти функции и связи: пока они есть, генерация сообщает об ошибке и запись в "
              u"устройство невозможна.");
    for (std::size_t i : {1, 2, 3})
        EXPECT_TRUE(project.functions[i].program.empty()) << i;
    EXPECT_EQ(project.functions[4].program, (std::vector<Text>{u"ST1", u"AND ВОД 001", u"SAV A005"}));
    ExpectRefusedGeneration(project);
}

TEST(UnusableFunctions, SaveAndOpenKeepThemUnusable)
{
    RecordingDialogs importing;
    const Path saved = Saved(Imported(importing), "unusable_saved");
    RecordingDialogs dialogs;
    auto opened = ReadProjectFiles(saved, dialogs);
    ASSERT_TRUE(opened);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], u"Ошибка! Для функций ниже программы не построены:\n" + kUnusableLines +
                                      u"\nИсправьте или удалите эти функции: пока они есть, генерация сообщает об "
                                      u"ошибке и запись в устройство невозможна.");
    EXPECT_EQ(opened->functions[4].program, (std::vector<Text>{u"ST1", u"AND ВОД 001", u"SAV A005"}));
    ExpectRefusedGeneration(*opened);
}

TEST(UnusableFunctions, AnEditRebuildsByTheSameRules)
{
    RecordingDialogs importing;
    Project project = Imported(importing);
    FunctionEditorState editor;
    editor.kind = FunctionKind::OR;
    AddArguments(editor.arguments, {u"ВОД 002", u"ВОД 005"});
    RecordingDialogs dialogs;
    ASSERT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::added);
    EXPECT_TRUE(dialogs.shown.empty()); // the new function is usable; the others were reported before
    EXPECT_EQ(UnusableNames(project), (std::vector<Text>{u"U002", u"A003", u"O004"}));
    ExpectRefusedGeneration(project);
}

// «Изменить» on U002 and "OK" without a change: U002 takes a free number and
// says so, and everything over it becomes usable and generates clean.
TEST(UnusableFunctions, ChangingTheFunctionThatSharesANumberGivesItAFreeOne)
{
    RecordingDialogs importing;
    Project project = Imported(importing);
    FunctionEditorState editor;
    ChangeFunction(project, editor, 1);
    RecordingDialogs dialogs;
    ASSERT_EQ(CommitFunction(project, editor, {}, dialogs).outcome, CommitOutcome::replaced);
    EXPECT_EQ(dialogs.texts(),
              std::vector<Text>{u"Функции U002 дан свободный номер УРОВ2: номер УРОВ1 занят функцией U001."});
    EXPECT_EQ(project.functions[1].text, u"U002{(T(ВОД 003),M(МТЗ 004))УРОВ2}");
    EXPECT_TRUE(UnusableNames(project).empty());
    for (const FunctionEntry& entry : project.functions)
        EXPECT_FALSE(entry.program.empty()) << ToUtf8(entry.text);

    RecordingDialogs generating;
    EXPECT_TRUE(GenerateConfiguration(project, generating)) << ToUtf8(generating.texts().front());
    EXPECT_EQ(project.generatedBlocks, (std::vector<Text>{u"КРЛ-1 Ввод Q1", u"КРЛ-1 Линия Q2"}));
    EXPECT_TRUE(VerifyBlockImages(project).empty());

    // Its number is its own now: a second change keeps it and is a
    // duplicate of itself, as for any other function.
    ChangeFunction(project, editor, 1);
    RecordingDialogs again;
    EXPECT_EQ(CommitFunction(project, editor, {}, again).outcome, CommitOutcome::refused);
    EXPECT_EQ(again.texts(), std::vector<Text>{u"Ошибка! Дублирование! Функция уже определена как U002"});
}

// A project an import left part-way is never generated, nor saved as if whole.
TEST(UnusableFunctions, AnImportStoppedPartWayCannotBeGenerated)
{
    const Path folder = Path(testing::TempDir()) / "mini_tarvel_partial";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kSharedNumber, folder / "sn.txt");
    Project project;
    RecordingDialogs dialogs;
    EXPECT_THROW(ImportTarvelFile(project, folder / "sn.txt", dialogs), std::exception); // no companions
    EXPECT_EQ(project.blockCount, 5);
    EXPECT_TRUE(project.loadIncomplete);
    RecordingDialogs generating;
    EXPECT_FALSE(GenerateConfiguration(project, generating));
    EXPECT_EQ(generating.texts(), std::vector<Text>{kIncompleteProjectMessage});
    EXPECT_TRUE(project.structureFile.empty());
    EXPECT_TRUE(StaleGenerationReason(project).has_value());

    RecordingDialogs saving;
    saving.projectToSave = folder / "partial.uul";
    EXPECT_FALSE(SaveProject(project, saving));
    EXPECT_EQ(saving.texts(), std::vector<Text>{kIncompleteProjectNotSavedMessage});
    EXPECT_FALSE(std::filesystem::exists(folder / "partial"));
}
