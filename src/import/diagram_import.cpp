#include "import/diagram_import.h"

#include "import/block_groups.h"
#include "logic/signal_name_check.h"
#include "model/structure_page.h"
#include "text/control_characters.h"
#include "text/file_error.h"

#include <filesystem>

bool RefuseUnlessTextFile(const Path& path, const Lines& lines, MessageSink& dialogs)
{
    const auto control = FindControlCharacter(lines);
    if (!control)
        return false;
    dialogs.errorBox(u"Ошибка", u"Файл " + QuotedPath(path) + u" не является текстовым: в строке " +
                                    Decimal(static_cast<long long>(control->line)) + u", позиция " +
                                    Decimal(static_cast<long long>(control->column)) +
                                    u", стоит управляющий символ с кодом " + Decimal(control->code) +
                                    u". Импорт не выполнен.");
    return true;
}

std::optional<Lines> ReadStructureDescription(const Path& path, MessageSink& dialogs)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error) || std::filesystem::is_directory(path, error)) {
        ShowFileDoesNotExist(dialogs, path);
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, error) > kMaxDescriptionBytes) {
        dialogs.errorBox(u"Ошибка",
                         u"Файл " + QuotedPath(path) + u" слишком велик для описания структуры. Импорт не выполнен.");
        return std::nullopt;
    }
    Lines lines = ReadTextLines(path, kMaxDescriptionBytes);
    if (RefuseUnlessTextFile(path, lines, dialogs))
        return std::nullopt;
    const std::size_t groups = BlockGroupCount(lines);
    if (groups > kBlockTableSize) {
        dialogs.errorBox(u"Ошибка", u"Число блоков превышает допустимый предел: блоков в файле — " +
                                        Decimal(static_cast<long long>(groups)) + u", в проекте помещается не более " +
                                        Decimal(static_cast<long long>(kBlockTableSize)) + u". Импорт не выполнен.");
        return std::nullopt;
    }
    return lines;
}

void CheckAddressedBlockLimit(unsigned nextAddress, MessageSink& dialogs)
{
    if (nextAddress > kBlockTableSize)
        dialogs.errorBox(u"Ошибка", u"Число блоков превышает допустимый предел");
}

bool ImportDiagramFile(Project& project, const Path& path, MessageSink& dialogs)
{
    ResetProject(project);
    const auto lines = ReadStructureDescription(path, dialogs);
    if (!lines)
        return false;
    // Left set when a broken file stops the import part-way.
    project.loadIncomplete = true;
    const unsigned nextAddress = ReadBlockGroups(project, *lines, DiagramRules(), path);
    SetTreeExpanded(project.tree, true);
    if (RefuseReservedSignalNames(project, path, dialogs, &DescriptionLineOfInput))
        return false;
    project.loadIncomplete = false;
    CheckAddressedBlockLimit(nextAddress, dialogs);
    ReportSignalNameClashes(project, dialogs);
    return nextAddress <= kBlockTableSize;
}

void ImportDiagram(Project& project, UserDialogs& dialogs)
{
    const auto path = dialogs.chooseTextFile();
    if (!path)
        return;
    ImportDiagramFile(project, *path, dialogs);
}
