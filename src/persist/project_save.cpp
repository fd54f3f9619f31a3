/*
 * Saves a project into one folder as a set of encoded files, all or nothing. EncodeProjectFiles
 * turns the tree, the lists, each function program and the block table into bytes before the
 * folder is touched. SaveProjectFiles then creates the folder, takes the exclusive project lock,
 * settles any interrupted earlier save, writes every file to a temporary named after this save,
 * and writes the journal with each file's size and checksum. Only after that does it rename the
 * temporaries into place, remove stale function files and remove the journal. SaveProject and
 * SaveProjectInPlace refuse a project an import left incomplete, choose folder and base name, and
 * show the lock's notice as a warning.
 */
#include "persist/project_save.h"

#include "persist/interrupted_save.h"
#include "persist/project_lock.h"
#include "persist/project_names.h"
#include "persist/save_journal.h"
#include "persist/tree_file.h"
#include "persist/uul_file.h"
#include "text/cp1251.h"
#include "text/file_error.h"
#include "text/regular_file.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A file of this save, already encoded: its final path and the exact bytes that go to its
// temporary and whose size and CRC-32 go into the journal.
struct PendingFile {
    Path path;
    std::string bytes;
};

Lines ListLines(const std::vector<Text>& items)
{
    return Lines(items.begin(), items.end());
}

// Names the list and its file when Windows-1251 cannot hold one of its texts.
std::string EncodeList(const Lines& lines, const char16_t* what, const Path& file)
{
    // EncodeCp1251Lines throws NotInCodePage for a text the code page lacks; the rethrow adds the
    // list and the file, and can say nothing was changed because encoding runs before CreateFolder
    // and before the lock.
    try {
        return EncodeCp1251Lines(lines);
    } catch (const NotInCodePage& error) {
        throw std::runtime_error(ToUtf8(Text(what) + u", файл " + QuotedPath(file) + u": ") + error.what() +
                                 ". Проект не сохранён, файлы в папке не изменены.");
    }
}

std::vector<PendingFile> EncodeProjectFiles(const Project& project, const Path& folder, const Text& base)
{
    std::vector<PendingFile> files;
    auto add = [&](TextView suffix, const char16_t* what, const Lines& lines) {
        const Path path = ProjectFile(folder, base, suffix);
        files.push_back({path, EncodeList(lines, what, path)});
    };
    // The tree does not go through EncodeList, so unlike the other files it cannot stop the save
    // on the code page.
    files.push_back({ProjectFile(folder, base, u".tv1"), EncodeUtf16LeLines(TreeFileLines(project.tree), false)});
    add(u".lb1", u"Список ВОД", project.sensors.items());
    add(u".lb2", u"Список дискретных входов", project.discreteInputs.items());
    add(u".lb3", u"Список функций", FunctionTexts(project));
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        const Path path = FunctionProgramFile(folder, base, i);
        files.push_back({path, EncodeList(ListLines(project.functions[i].program), u"Программа функции", path)});
    }
    add(u".lb4", u"Список дискретных выходов", project.outputs.items());
    add(u".lb5", u"Список сгенерированных блоков", ListLines(project.generatedBlocks));
    add(u".uul", u"Таблица блоков", UulFileLines(project)); // written last
    return files;
}

// Function files of an earlier save numbered beyond the function list: no
// open would read them.
std::vector<Text> FunctionFilesBeyond(const Path& folder, const Text& base, std::size_t count)
{
    // A folder that cannot be listed gives an empty list, so nothing is removed and the save goes
    // on. Example: with 3 functions and files of index 0 to 4 from before, indexes 3 and 4 are
    // listed; 0 to 2 are overwritten by this save.
    std::vector<Text> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const Text name = FromUtf8(entry.path().filename().string());
        const auto index = FunctionProgramIndex(name, base);
        if (index && *index >= count)
            names.push_back(name);
    }
    return names;
}

// One sentence for the failure, then what the folder holds now, so each stage of the save can tell
// the user a different state of the folder.
std::runtime_error SaveError(const std::exception& error, const Text& whatTheFolderHolds)
{
    return std::runtime_error(ToUtf8(Sentence(FromUtf8(error.what())) + u" " + whatTheFolderHolds));
}

void CreateFolder(const Path& folder)
{
    std::error_code error;
    // An existing folder is no error; only a real failure stops the save, before the lock is taken
    // and before any file is written.
    fs::create_directories(folder, error);
    if (error)
        throw SaveError(FileError(u"создать папку", folder, error.value()), u"Проект не сохранён.");
}

// One save a project folder at a time: a second one waits briefly, then stops.
ProjectLock TakeSaveLock(const Path& folder, const Text& base)
{
    try {
        return ProjectLock::take(folder, base, LockMode::exclusive);
    } catch (const std::runtime_error& error) {
        throw SaveError(error, u"Проект не сохранён, файлы в папке не изменены.");
    }
}

// Used in cleanup after a failure, where a second error must not hide the first one being
// reported.
void RemoveQuietly(const Path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

} // namespace

const Text kIncompleteProjectNotSavedMessage =
    u"Ошибка! Проект загружен не полностью: импорт остановился на ошибке. Сохранение невозможно — повторите импорт "
    u"исправленного файла.";

// Example: choosing an existing /a/plan.uul saves into /a; choosing a new /a/plan.uul saves into
// /a/plan, so a new project gets a folder of its own.
Path SaveFolderFor(const Path& chosenFile)
{
    if (fs::exists(chosenFile))
        return chosenFile.parent_path();
    return chosenFile.parent_path() / ToUtf8(ProjectBaseName(chosenFile));
}

Text SaveProjectFiles(const Project& project, const Path& folder, const Text& base)
{
    return SaveProjectFiles(project, folder, base, SystemFolderOperations());
}

Text SaveProjectFiles(const Project& project, const Path& folder, const Text& base, FolderOperations& operations)
{
    if (project.loadIncomplete)
        throw std::runtime_error(ToUtf8(kIncompleteProjectNotSavedMessage));
    // Encoding comes before CreateFolder: a text the code page cannot hold leaves even a new
    // folder uncreated.
    const std::vector<PendingFile> files = EncodeProjectFiles(project, folder, base);
    CreateFolder(folder);
    // The lock lives until the function returns, so the repair of an earlier save and every write,
    // rename and removal below run under it.
    const ProjectLock lock = TakeSaveLock(folder, base);
    try {
        for (const PendingFile& file : files)
            RefuseUnlessRegularOrMissing(file.path);
    } catch (const std::runtime_error& error) {
        throw SaveError(error, u"Проект не сохранён, файлы в папке не изменены.");
    }
    try {
        // The message here does not claim the folder is unchanged, since completing or discarding
        // an earlier interrupted save may already have moved files.
        RepairProjectFolder(folder, base, operations);
    } catch (const std::runtime_error& error) {
        throw SaveError(error, u"Проект не сохранён.");
    }

    // The .uul is moved into place first: a first save cut off after its
    // journal then has a file the open dialog can pick.
    std::vector<const PendingFile*> moves = {&files.back()};
    // Example: for tv1, lb1, lb2, lb3, part0, lb4, lb5, uul, moves becomes uul, tv1, lb1, lb2,
    // lb3, part0, lb4, lb5.
    for (std::size_t i = 0; i + 1 < files.size(); ++i)
        moves.push_back(&files[i]);
    SaveJournal journal;
    // A fresh name for each save keeps its temporaries apart from those of any other save.
    journal.saveName = NewSaveName();
    const auto temporaryOf = [&journal](const Path& file) { return TemporaryFileOf(file, journal.saveName); };
    for (const PendingFile* file : moves)
        journal.files.push_back(JournalEntry(FromUtf8(file->path.filename().string()), file->bytes));
    // Listed under the lock and before any write, from the new function count.
    journal.removals = FunctionFilesBeyond(folder, base, project.functions.size());
    const Path journalFile = SaveJournalFile(folder, base);

    try {
        // The journal gets its real name only after every temporary and its own temporary are
        // written durably and the folder is synced, so a journal under its real name lists files
        // already on disk.
        for (const PendingFile& file : files)
            operations.writeDurably(temporaryOf(file.path), file.bytes);
        operations.writeDurably(temporaryOf(journalFile), SaveJournalText(journal));
        operations.syncFolder(folder);
        operations.rename(temporaryOf(journalFile), journalFile);
    } catch (const std::runtime_error& error) {
        RemoveQuietly(journalFile); // in case its step failed after placing it
        // Only this save's temporaries are removed; no project file was touched before the journal
        // was in place.
        RemoveQuietly(temporaryOf(journalFile));
        for (const PendingFile& file : files)
            RemoveQuietly(temporaryOf(file.path));
        throw SaveError(error, u"Проект не сохранён: файлы проекта в папке " + QuotedPath(folder) +
                                   u" остались такими, какими были до сохранения.");
    }

    // The journal is in place: from here on the save is completed, now or by
    // the next open.
    try {
        // The sync puts the journal's rename on disk before any project file is replaced.
        operations.syncFolder(folder);
        for (const PendingFile* file : moves)
            operations.rename(temporaryOf(file->path), file->path);
        // Stale function files are removed only after every new file is in place.
        for (const Text& name : journal.removals)
            operations.remove(folder / ToUtf8(name));
        operations.syncFolder(folder);
        // The journal goes last, after a sync, so it outlives every rename and removal it lists; a
        // cut-off here leaves it for the next open.
        operations.remove(journalFile);
        operations.syncFolder(folder);
    } catch (const std::runtime_error& error) {
        throw SaveError(error,
                        u"Сохранение не завершено: все новые файлы проекта записаны целиком и перечислены в журнале " +
                            QuotedPath(journalFile) + u", но в папке " + QuotedPath(folder) +
                            u" часть файлов проекта пока прежняя. Сохранение будет завершено при следующем "
                            u"открытии проекта.");
    }
    return lock.notice();
}

namespace {

// What a broken file left is no project to keep: saved, it would open as if
// it were whole.
bool RefuseIncompleteProject(const Project& project, MessageSink& messages)
{
    if (project.loadIncomplete)
        messages.error(kIncompleteProjectNotSavedMessage);
    return project.loadIncomplete;
}

// Does the folder hold a file that a save of project `base` would replace?
bool HoldsProject(const Path& folder, const Text& base)
{
    // A folder that cannot be listed, such as a subfolder not yet created, counts as holding
    // nothing, so no question is asked.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const Text name = FromUtf8(entry.path().filename().string());
        if (IsProjectFileName(name, base))
            return true;
    }
    return false;
}

Path SaveInto(const Project& project, const Path& folder, const Text& base, MessageSink& messages)
{
    if (const Text notice = SaveProjectFiles(project, folder, base); !notice.empty())
        messages.warning(notice);
    return ProjectFile(folder, base, u".uul");
}

} // namespace

std::optional<Path> SaveProject(const Project& project, UserDialogs& dialogs)
{
    // Checked before the dialog, so the user is not asked for a file the save would refuse.
    if (RefuseIncompleteProject(project, dialogs))
        return std::nullopt;
    const auto chosen = dialogs.chooseProjectToSave();
    if (!chosen)
        return std::nullopt;
    const Path folder = SaveFolderFor(*chosen);
    const Text base = ProjectBaseName(*chosen);
    // The save dialog asked about the chosen file only: a new name puts the
    // project into a subfolder, which may hold an earlier project of that name.
    if (folder != chosen->parent_path() && HoldsProject(folder, base) &&
        !dialogs.askReplaceProject(u"В папке " + QuotedPath(folder) + u" уже есть проект «" + base +
                                   u"». Заменить его?"))
        return std::nullopt;
    return SaveInto(project, folder, base, dialogs);
}

std::optional<Path> SaveProjectInPlace(const Project& project, const Path& projectFile, MessageSink& messages)
{
    if (RefuseIncompleteProject(project, messages))
        return std::nullopt;
    // Uses the file's own folder, not SaveFolderFor, so a project file that is missing now does
    // not send the save into a subfolder.
    return SaveInto(project, projectFile.parent_path(), ProjectBaseName(projectFile), messages);
}

Text SavedProjectStatus(const Path& uulFile)
{
    return u"Проект сохранён в папке " + QuotedPath(uulFile.parent_path()) + u": " +
           FromUtf8(uulFile.filename().string()) + u" и файлы проекта рядом с ним.";
}
