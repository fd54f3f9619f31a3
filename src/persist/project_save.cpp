#include "persist/project_save.h"

#include "persist/project_names.h"
#include "persist/tree_file.h"
#include "persist/uul_file.h"
#include "text/cp1251.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace {

struct PendingFile {
    Path finalPath;
    Path temporaryPath;
    std::string bytes;
};

Lines ListLines(const std::vector<Text>& items)
{
    return Lines(items.begin(), items.end());
}

// Names the list a text came from when Windows-1251 cannot hold it.
std::string EncodeList(const Lines& lines, const char* what)
{
    try {
        return EncodeCp1251Lines(lines);
    } catch (const NotInCodePage& error) {
        throw std::runtime_error(std::string(what) + ": " + error.what() + ". Проект не сохранён");
    }
}

void RemoveQuietly(const Path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

void RemoveFunctionFilesBeyond(const Path& folder, const Text& base, std::size_t count)
{
    const Text prefix = base + u"_part";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const Text name = FromUtf8(entry.path().filename().string());
        if (!name.starts_with(prefix) || !name.ends_with(u".ob3"))
            continue;
        const Text number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (number.empty() || number.size() > 6 || number.find_first_not_of(u"0123456789") != Text::npos)
            continue;
        if (std::stoul(ToUtf8(number)) >= count && FunctionProgramFileName(base, std::stoul(ToUtf8(number))) == name)
            RemoveQuietly(entry.path());
    }
}

} // namespace

Path SaveFolderFor(const Path& chosenFile)
{
    if (fs::exists(chosenFile))
        return chosenFile.parent_path();
    return chosenFile.parent_path() / ToUtf8(ProjectBaseName(chosenFile));
}

void SaveProjectFiles(const Project& project, const Path& folder, const Text& base)
{
    std::vector<PendingFile> files;
    auto add = [&](TextView suffix, std::string bytes) {
        const Path path = ProjectFile(folder, base, suffix);
        files.push_back({path, Path(path.string() + ".saving"), std::move(bytes)});
    };
    add(u".tv1", EncodeUtf16LeLines(TreeFileLines(project.tree), false));
    add(u".lb1", EncodeList(project.sensors.items(), "Список ВОД"));
    add(u".lb2", EncodeList(project.discreteInputs.items(), "Список дискретных входов"));
    Lines functionTexts;
    for (const FunctionEntry& entry : project.functions)
        functionTexts.push_back(entry.text);
    add(u".lb3", EncodeList(functionTexts, "Список функций"));
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        const Path path = FunctionProgramFile(folder, base, i);
        files.push_back({path, Path(path.string() + ".saving"),
                         EncodeList(ListLines(project.functions[i].program), "Программа функции")});
    }
    add(u".lb4", EncodeList(project.outputs.items(), "Список дискретных выходов"));
    add(u".lb5", EncodeList(ListLines(project.generatedBlocks), "Список сгенерированных блоков"));
    add(u".uul", EncodeList(UulFileLines(project), "Таблица блоков"));

    fs::create_directories(folder);
    try {
        for (const PendingFile& file : files)
            WriteFileBytes(file.temporaryPath, file.bytes);
    } catch (...) {
        for (const PendingFile& file : files)
            RemoveQuietly(file.temporaryPath);
        throw;
    }
    for (const PendingFile& file : files)
        fs::rename(file.temporaryPath, file.finalPath);
    RemoveFunctionFilesBeyond(folder, base, project.functions.size());
}

std::optional<Path> SaveProject(const Project& project, UserDialogs& dialogs)
{
    const auto chosen = dialogs.chooseProjectToSave();
    if (!chosen)
        return std::nullopt;
    const Path folder = SaveFolderFor(*chosen);
    const Text base = ProjectBaseName(*chosen);
    SaveProjectFiles(project, folder, base);
    return ProjectFile(folder, base, u".uul");
}
