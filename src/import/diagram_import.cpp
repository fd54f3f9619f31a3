#include "import/diagram_import.h"

#include "import/block_groups.h"
#include "model/structure_page.h"
#include "text/control_characters.h"
#include "text/file_error.h"

#include <filesystem>

bool RefuseUnlessTextFile(const Path& path, const Lines& lines, MessageSink& messages)
{
    const auto control = FindControlCharacter(lines);
    if (!control)
        return false;
    messages.errorBox(u"Ошибка", u"Файл " + QuotedPath(path) + u" не является текстовым: в строке " +
                                     Decimal(static_cast<long long>(control->line)) + u", позиция " +
                                     Decimal(static_cast<long long>(control->column)) +
                                     u", стоит управляющий символ с кодом " + Decimal(control->code) +
                                     u". Импорт не выполнен.");
    return true;
}

std::optional<Lines> ReadStructureDescription(const Path& path, MessageSink& messages)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error) || std::filesystem::is_directory(path, error)) {
        ShowFileDoesNotExist(messages, path);
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, error) > kMaxDescriptionBytes) {
        messages.errorBox(u"Ошибка",
                          u"Файл " + QuotedPath(path) + u" слишком велик для описания структуры. Импорт не выполнен.");
        return std::nullopt;
    }
    Lines lines = ReadTextLines(path, kMaxDescriptionBytes);
    if (RefuseUnlessTextFile(path, lines, messages))
        return std::nullopt;
    const std::size_t groups = BlockGroupCount(lines);
    if (groups > kBlockTableSize) {
        messages.errorBox(u"Ошибка", u"Число блоков превышает допустимый предел: блоков в файле — " +
                                         Decimal(static_cast<long long>(groups)) + u", в проекте помещается не более " +
                                         Decimal(static_cast<long long>(kBlockTableSize)) + u". Импорт не выполнен.");
        return std::nullopt;
    }
    return lines;
}

void CheckAddressedBlockLimit(unsigned nextAddress, MessageSink& messages)
{
    if (nextAddress > kBlockTableSize)
        messages.errorBox(u"Ошибка", u"Число блоков превышает допустимый предел");
}

bool ImportDiagramFile(Project& project, const Path& path, MessageSink& messages)
{
    ResetProject(project);
    const auto lines = ReadStructureDescription(path, messages);
    if (!lines)
        return false;
    // Left set when a broken file stops the import part-way.
    project.loadIncomplete = true;
    const unsigned nextAddress = ReadBlockGroups(project, *lines, DiagramRules(), path);
    SetTreeExpanded(project.tree, true);
    project.loadIncomplete = false;
    CheckAddressedBlockLimit(nextAddress, messages);
    return nextAddress <= kBlockTableSize;
}

void ImportDiagram(Project& project, UserDialogs& dialogs)
{
    const auto path = dialogs.chooseTextFile();
    if (!path)
        return;
    ImportDiagramFile(project, *path, dialogs);
}
