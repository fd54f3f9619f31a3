#include "persist/project_open.h"

#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "model/structure_page.h"
#include "persist/project_names.h"
#include "persist/tree_file.h"
#include "persist/uul_file.h"

#include <filesystem>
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

std::optional<Lines> ReadCompanion(const Path& folder, const Text& base, const Text& suffix, UserDialogs& dialogs)
{
    const Path path = ProjectFile(folder, base, suffix);
    if (!Exists(path)) {
        dialogs.message(u"Ошибка! Файла *" + suffix + u" явно не хватает!");
        return std::nullopt;
    }
    return ReadTextLines(path, kMaxProjectFileBytes);
}

// Writes the tree file back with its byte-order mark, as opening always has.
// A folder the user may not write into must not make the project unopenable.
void RewriteTreeFileWithMark(const Path& path, const std::string& bytes, const Lines& lines)
{
    if (bytes.starts_with("\xFF\xFE"))
        return;
    const Path temporary = Path(path.string() + ".saving");
    try {
        WriteFileBytes(temporary, EncodeUtf16LeLines(lines, true));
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
void RebuildStoredFunctionPrograms(Project& project, UserDialogs& dialogs)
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
        dialogs.message(u"Программы функций " + changed +
                        u" в файлах проекта отличались от построенных по тексту функций и построены заново.");
    ReportUnusableFunctions(unusable, dialogs);
}

} // namespace

std::optional<Project> ReadProjectFiles(const Path& chosenFile, UserDialogs& dialogs)
{
    const Path folder = chosenFile.parent_path();
    const Text base = ProjectBaseName(chosenFile);
    Project project;
    ResetProject(project);

    const Path treePath = ProjectFile(folder, base, u".tv1");
    if (!Exists(treePath)) {
        dialogs.message(u"Ошибка! Файла *.tv1 явно не хватает!");
        return std::nullopt;
    }
    const std::string treeBytes = ReadFileBytes(treePath, kMaxProjectFileBytes);
    const Lines treeLines = DecodeUtf16LeLines(treeBytes);
    project.tree = ParseTreeFileLines(treeLines);

    const std::pair<const char16_t*, SortedTextList*> sortedLists[] = {
        {u".lb1", &project.sensors}, {u".lb2", &project.discreteInputs}};
    for (const auto& [suffix, list] : sortedLists) {
        const auto lines = ReadCompanion(folder, base, suffix, dialogs);
        if (!lines)
            return std::nullopt;
        for (const Text& line : *lines)
            list->add(line);
    }
    const auto functionTexts = ReadCompanion(folder, base, u".lb3", dialogs);
    if (!functionTexts)
        return std::nullopt;
    const auto outputs = ReadCompanion(folder, base, u".lb4", dialogs);
    if (!outputs)
        return std::nullopt;
    for (const Text& line : *outputs)
        project.outputs.add(line);
    const auto generated = ReadCompanion(folder, base, u".lb5", dialogs);
    if (!generated)
        return std::nullopt;
    project.generatedBlocks = *generated;

    for (std::size_t i = 0; i < functionTexts->size(); ++i) {
        const Path path = FunctionProgramFile(folder, base, i);
        if (!Exists(path)) {
            dialogs.message(u"Ошибка! Файла " + FunctionProgramFileName(base, i) + u" явно не хватает!");
            return std::nullopt;
        }
        project.functions.push_back({(*functionTexts)[i], ReadTextLines(path, kMaxProjectFileBytes)});
    }

    const Path uulPath = ProjectFile(folder, base, u".uul");
    if (!Exists(uulPath))
        throw std::runtime_error("Cannot open file \"" + uulPath.string() + "\"");
    ReadUulFileLines(ReadTextLines(uulPath, kMaxProjectFileBytes), project);
    RebuildAddressList(project);
    SetTreeExpanded(project.tree, true);
    RebuildStoredFunctionPrograms(project, dialogs);

    RewriteTreeFileWithMark(treePath, treeBytes, treeLines);
    return project;
}

bool OpenProjectFile(Project& project, const Path& chosenFile, UserDialogs& dialogs)
{
    auto opened = ReadProjectFiles(chosenFile, dialogs);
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
