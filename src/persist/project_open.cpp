#include "persist/project_open.h"

#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "logic/signal_name_check.h"
#include "model/structure_page.h"
#include "model/text_file_notice.h"
#include "persist/project_lock.h"
#include "persist/project_names.h"
#include "persist/tree_file.h"
#include "persist/uul_file.h"
#include "text/file_error.h"
#include "text/regular_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Project files are small; anything larger is not one of ours.
constexpr std::size_t kMaxProjectFileBytes = 16u << 20;

// Anything of that name: a file that is there but is no regular file is
// refused by its reader, naming what it is, rather than called missing.
bool Exists(const Path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// The described message of a missing file, followed by a line naming it.
void ReportMissingFile(const Text& message, const Path& path, MessageSink& messages)
{
    messages.error(message + u"\nФайл " + QuotedPath(path));
}

std::optional<Lines> ReadCompanion(const Path& folder, const Text& base, const Text& suffix,
                                   const ProjectFileSources& sources, MessageSink& messages)
{
    const Path path = ProjectFile(folder, base, suffix);
    if (!Exists(sources(path))) {
        ReportMissingFile(u"Ошибка! Файла *" + suffix + u" явно не хватает!", path, messages);
        return std::nullopt;
    }
    return ReadTextLinesNoting(sources(path), messages, kMaxProjectFileBytes);
}

// Runs a parser of a file's lines; its errors begin "строка N: ", and get the file's name in front.
template <typename Parse>
auto NamingTheFile(const Path& path, Parse parse)
{
    try {
        return parse();
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(ToUtf8(u"Файл " + QuotedPath(path) + u", ") + error.what());
    }
}

// Writes the tree file back with its byte-order mark, as opening in the
// window always has. A folder the user may not write into must not make the
// project unopenable.
void MarkTreeFile(const Path& path)
{
    const std::string bytes = ReadFileBytes(path, kMaxProjectFileBytes);
    if (bytes.starts_with("\xFF\xFE"))
        return;
    const Path temporary = TemporaryFileOf(path, NewSaveName());
    try {
        WriteFileBytes(temporary, EncodeUtf16LeLines(DecodeUtf16LeLines(bytes), true), true);
        fs::rename(temporary, path);
    } catch (const std::exception&) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
}

// Function programs are rebuilt from the function texts, never taken on
// trust: a program saved by an earlier version may compute something else.
// The user is told when a stored program differed, and which functions could
// not be built; the project opens either way.
void RebuildStoredFunctionPrograms(Project& project, MessageSink& messages)
{
    std::vector<std::vector<Text>> stored;
    for (const FunctionEntry& entry : project.functions)
        stored.push_back(entry.program);
    const std::vector<UnusableFunction> unusable = RebuildFunctionPrograms(project);
    Text changed;
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (!project.functions[i].program.empty() && stored[i] != project.functions[i].program)
            changed += (changed.empty() ? u"" : u", ") + FunctionNameOf(project.functions[i].text);
    if (!changed.empty())
        messages.information(u"Программы функций " + changed +
                             u" в файлах проекта отличались от построенных по тексту функций и построены заново.");
    ReportUnusableFunctions(unusable, messages);
}

// The tree as read, unless it does not fit the block table (or could not be
// read) while the same lines indented by tabs alone do: an earlier version
// wrote a block name beginning with blanks after the tabs of its level.
std::vector<TreeNode> TreeOfBlockTable(std::optional<std::vector<TreeNode>> tree, const std::exception_ptr& treeError,
                                       const Lines& treeLines, const Project& project)
{
    if (!tree || !TreeFitsBlockTable(*tree, project)) {
        try {
            std::vector<TreeNode> byTabs = ParseTreeFileLinesIndentedByTabs(treeLines);
            if (TreeFitsBlockTable(byTabs, project))
                return byTabs;
        } catch (const std::runtime_error&) {
        }
    }
    if (!tree)
        std::rethrow_exception(treeError);
    return std::move(*tree);
}

// Reads the project's files, each from where `sources` says it is.
std::optional<Project> ReadProjectFilesFrom(const Path& chosenFile, const ProjectFileSources& sources,
                                            MessageSink& messages)
{
    const Path folder = chosenFile.parent_path();
    const Text base = ProjectBaseName(chosenFile);
    Project project;
    ResetProject(project);

    const Path treePath = ProjectFile(folder, base, u".tv1");
    if (!Exists(sources(treePath))) {
        ReportMissingFile(u"Ошибка! Файла *.tv1 явно не хватает!", treePath, messages);
        return std::nullopt;
    }
    const std::string treeBytes = ReadFileBytes(sources(treePath), kMaxProjectFileBytes);
    const Lines treeLines = DecodeUtf16LeLines(treeBytes);
    // Read again below, against the block table, when it does not fit it.
    std::optional<std::vector<TreeNode>> tree;
    std::exception_ptr treeError;
    try {
        tree = NamingTheFile(treePath, [&] { return ParseTreeFileLines(treeLines); });
    } catch (const std::runtime_error&) {
        treeError = std::current_exception();
    }

    const std::pair<const char16_t*, SortedTextList*> sortedLists[] = {{u".lb1", &project.sensors},
                                                                       {u".lb2", &project.discreteInputs}};
    for (const auto& [suffix, list] : sortedLists) {
        const auto lines = ReadCompanion(folder, base, suffix, sources, messages);
        if (!lines)
            return std::nullopt;
        for (const Text& line : *lines)
            list->add(line);
    }
    const auto functionTexts = ReadCompanion(folder, base, u".lb3", sources, messages);
    if (!functionTexts)
        return std::nullopt;
    const auto outputs = ReadCompanion(folder, base, u".lb4", sources, messages);
    if (!outputs)
        return std::nullopt;
    for (const Text& line : *outputs)
        project.outputs.add(line);
    const auto generated = ReadCompanion(folder, base, u".lb5", sources, messages);
    if (!generated)
        return std::nullopt;
    project.generatedBlocks = *generated;

    for (std::size_t i = 0; i < functionTexts->size(); ++i) {
        const Path path = FunctionProgramFile(folder, base, i);
        if (!Exists(sources(path))) {
            ReportMissingFile(u"Ошибка! Файла " + FunctionProgramFileName(base, i) + u" явно не хватает!", path,
                              messages);
            return std::nullopt;
        }
        project.functions.push_back(
            {(*functionTexts)[i], ReadTextLinesNoting(sources(path), messages, kMaxProjectFileBytes)});
    }

    const Path uulPath = ProjectFile(folder, base, u".uul");
    const Lines uulLines = ReadTextLinesNoting(sources(uulPath), messages, kMaxProjectFileBytes);
    NamingTheFile(uulPath, [&] { ReadUulFileLines(uulLines, project); });
    if (RefuseReservedSignalNames(project, uulPath, messages, &UulLineOfSignalName))
        return std::nullopt;
    project.tree = TreeOfBlockTable(std::move(tree), treeError, treeLines, project);
    RestoreBlockNodeTexts(project.tree, project);
    RebuildAddressList(project);
    SetTreeExpanded(project.tree, true);
    RebuildStoredFunctionPrograms(project, messages);
    return project;
}

// What the folder holds of project `base` (its files, the journal and the
// temporaries of a save): names, inodes, sizes and times, so that a read
// can tell whether a save changed the folder while it read.
using FolderSignature = std::vector<std::tuple<std::string, ino_t, off_t, long long>>;

FolderSignature SignatureOf(const Path& folder, const Text& base)
{
    const std::string prefix = ToUtf8(base);
    const std::string lockName = ProjectLockFile(folder, base).filename().string();
    FolderSignature signature;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        struct stat status {};
        if (!name.starts_with(prefix) || name == lockName || ::lstat(entry.path().c_str(), &status) != 0)
            continue;
        signature.emplace_back(name, status.st_ino, status.st_size,
                               static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec);
    }
    std::sort(signature.begin(), signature.end());
    return signature;
}

const Text kNotOpenedWhileSaving = u" Проект не открыт: откройте его, когда сохранение закончится.";

// Reads without changing a file, again when a save changed the folder
// meanwhile (a project no save has locked yet, or a file system without
// locks), so that a read never gives a mixture of two saves nor takes a file
// being renamed for a missing one.
std::optional<Project> ReadUnchanged(const Path& chosenFile, MessageSink& messages)
{
    const Path folder = chosenFile.parent_path();
    const Text base = ProjectBaseName(chosenFile);
    const auto deadline = std::chrono::steady_clock::now() + ProjectLockWait();
    for (;;) {
        const FolderSignature before = SignatureOf(folder, base);
        MessageLog shown;
        std::optional<Project> project;
        std::exception_ptr failure;
        try {
            const ProjectFileSources sources = SettleInterruptedSave(folder, base, FolderAccess::readOnly, shown);
            project = ReadProjectFilesFrom(chosenFile, sources, shown);
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
        if (SignatureOf(folder, base) == before) {
            for (const Message& message : shown.messages())
                messages.show(message);
            if (failure)
                std::rethrow_exception(failure);
            return project;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            messages.error(u"Проект сейчас сохраняется другой программой: " +
                           QuotedPath(ProjectFile(folder, base, u".uul")) + u"." + kNotOpenedWhileSaving);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The lock a read takes: exclusive for an open that may repair the folder,
// shared for one that only reads (and for a repairing open while others read).
std::optional<ProjectLock> TakeReadLock(const Path& folder, const Text& base, FolderAccess& access,
                                        MessageSink& messages)
{
    std::optional<ProjectLock> lock;
    try {
        if (access == FolderAccess::repair) {
            try {
                lock = ProjectLock::take(folder, base, LockMode::exclusive);
            } catch (const ProjectBusy& busy) {
                if (busy.bySave())
                    throw;
                access = FolderAccess::readOnly; // others read it: read it alongside them
            }
        }
        if (!lock)
            lock = ProjectLock::take(folder, base, LockMode::shared);
    } catch (const ProjectBusy& busy) {
        messages.error(Sentence(FromUtf8(busy.what())) + kNotOpenedWhileSaving);
        return std::nullopt;
    }
    if (!lock->notice().empty())
        messages.warning(lock->notice());
    return lock;
}

} // namespace

std::optional<Project> ReadProjectFiles(const Path& chosenFile, MessageSink& messages)
{
    return OpenProjectFiles(chosenFile, messages, FolderAccess::readOnly);
}

std::optional<Project> OpenProjectFiles(const Path& chosenFile, MessageSink& messages, FolderAccess access)
{
    RefuseToReadUnlessRegularOrMissing(chosenFile);
    const Path folder = chosenFile.parent_path();
    const Text base = ProjectBaseName(chosenFile);
    const std::optional<ProjectLock> lock = TakeReadLock(folder, base, access, messages);
    if (!lock)
        return std::nullopt;
    if (access == FolderAccess::readOnly)
        return ReadUnchanged(chosenFile, messages);
    const ProjectFileSources sources = SettleInterruptedSave(folder, base, FolderAccess::repair, messages);
    auto opened = ReadProjectFilesFrom(chosenFile, sources, messages);
    const Path treePath = ProjectFile(folder, base, u".tv1");
    if (opened && sources(treePath) == treePath)
        MarkTreeFile(treePath);
    return opened;
}

bool OpenProjectFile(Project& project, const Path& chosenFile, MessageSink& messages, FolderAccess access)
{
    auto opened = OpenProjectFiles(chosenFile, messages, access);
    if (!opened)
        return false;
    project = std::move(*opened);
    return true;
}

bool OpenProject(Project& project, UserDialogs& dialogs)
{
    const auto chosen = dialogs.chooseProjectToOpen();
    if (!chosen)
        return false;
    return OpenProjectFile(project, *chosen, dialogs);
}
