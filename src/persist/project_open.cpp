#include "persist/project_open.h"

#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "logic/signal_name_check.h"
#include "model/structure_page.h"
#include "persist/project_names.h"
#include "persist/tree_file.h"
#include "persist/uul_file.h"
#include "text/file_error.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Project files are small; anything larger is not one of ours.
constexpr std::size_t kMaxProjectFileBytes = 16u << 20;

bool Exists(const Path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The described message of a missing file, followed by a line naming it.
void ReportMissingFile(const Text& message, const Path& path, MessageSink& dialogs)
{
    dialogs.error(message + u"\nФайл " + QuotedPath(path));
}

std::optional<Lines> ReadCompanion(const Path& folder, const Text& base, const Text& suffix,
                                   const ProjectFileSources& sources, MessageSink& dialogs)
{
    const Path path = ProjectFile(folder, base, suffix);
    if (!Exists(sources(path))) {
        ReportMissingFile(u"Ошибка! Файла *" + suffix + u" явно не хватает!", path, dialogs);
        return std::nullopt;
    }
    return ReadTextLines(sources(path), kMaxProjectFileBytes);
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
    const Path temporary = TemporaryFileOf(path);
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
void RebuildStoredFunctionPrograms(Project& project, MessageSink& dialogs)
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
        dialogs.information(u"Программы функций " + changed +
                            u" в файлах проекта отличались от построенных по тексту функций и построены заново.");
    ReportUnusableFunctions(unusable, dialogs);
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
                                            MessageSink& dialogs)
{
    const Path folder = chosenFile.parent_path();
    const Text base = ProjectBaseName(chosenFile);
    Project project;
    ResetProject(project);

    const Path treePath = ProjectFile(folder, base, u".tv1");
    if (!Exists(sources(treePath))) {
        ReportMissingFile(u"Ошибка! Файла *.tv1 явно не хватает!", treePath, dialogs);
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
        const auto lines = ReadCompanion(folder, base, suffix, sources, dialogs);
        if (!lines)
            return std::nullopt;
        for (const Text& line : *lines)
            list->add(line);
    }
    const auto functionTexts = ReadCompanion(folder, base, u".lb3", sources, dialogs);
    if (!functionTexts)
        return std::nullopt;
    const auto outputs = ReadCompanion(folder, base, u".lb4", sources, dialogs);
    if (!outputs)
        return std::nullopt;
    for (const Text& line : *outputs)
        project.outputs.add(line);
    const auto generated = ReadCompanion(folder, base, u".lb5", sources, dialogs);
    if (!generated)
        return std::nullopt;
    project.generatedBlocks = *generated;

    for (std::size_t i = 0; i < functionTexts->size(); ++i) {
        const Path path = FunctionProgramFile(folder, base, i);
        if (!Exists(sources(path))) {
            ReportMissingFile(u"Ошибка! Файла " + FunctionProgramFileName(base, i) + u" явно не хватает!", path,
                              dialogs);
            return std::nullopt;
        }
        project.functions.push_back({(*functionTexts)[i], ReadTextLines(sources(path), kMaxProjectFileBytes)});
    }

    const Path uulPath = ProjectFile(folder, base, u".uul");
    const Lines uulLines = ReadTextLines(sources(uulPath), kMaxProjectFileBytes);
    NamingTheFile(uulPath, [&] { ReadUulFileLines(uulLines, project); });
    if (RefuseReservedSignalNames(project, uulPath, dialogs, &UulLineOfSignalName))
        return std::nullopt;
    project.tree = TreeOfBlockTable(std::move(tree), treeError, treeLines, project);
    RestoreBlockNodeTexts(project.tree, project);
    RebuildAddressList(project);
    SetTreeExpanded(project.tree, true);
    RebuildStoredFunctionPrograms(project, dialogs);
    return project;
}

} // namespace

std::optional<Project> ReadProjectFiles(const Path& chosenFile, MessageSink& dialogs)
{
    const ProjectFileSources sources =
        SettleInterruptedSave(chosenFile.parent_path(), ProjectBaseName(chosenFile), FolderAccess::readOnly, dialogs);
    return ReadProjectFilesFrom(chosenFile, sources, dialogs);
}

std::optional<Project> OpenProjectFiles(const Path& chosenFile, MessageSink& dialogs, FolderAccess access)
{
    if (access == FolderAccess::readOnly)
        return ReadProjectFiles(chosenFile, dialogs);
    const Path folder = chosenFile.parent_path();
    const Text base = ProjectBaseName(chosenFile);
    const ProjectFileSources sources = SettleInterruptedSave(folder, base, FolderAccess::repair, dialogs);
    auto opened = ReadProjectFilesFrom(chosenFile, sources, dialogs);
    const Path treePath = ProjectFile(folder, base, u".tv1");
    if (opened && sources(treePath) == treePath)
        MarkTreeFile(treePath);
    return opened;
}

bool OpenProjectFile(Project& project, const Path& chosenFile, MessageSink& dialogs, FolderAccess access)
{
    auto opened = OpenProjectFiles(chosenFile, dialogs, access);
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
