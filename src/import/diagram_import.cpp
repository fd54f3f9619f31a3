/*
 * Reads and checks a structure description before anything is parsed. It must exist and be a
 * regular file no larger than kMaxDescriptionBytes, with no control characters and no overlong
 * line, and it must start no more block groups than the block table holds. Each refusal shows an
 * error box and yields nothing. ImportDiagramFile resets the project, runs these checks, reads the
 * groups with the diagram rules and then vets the signal names. loadIncomplete stays set while
 * parsing, so an exception or a refusal leaves the project marked as partly loaded.
 */
#include "import/diagram_import.h"

#include "import/block_groups.h"
#include "logic/signal_name_check.h"
#include "model/structure_page.h"
#include "model/text_file_notice.h"
#include "text/control_characters.h"
#include "text/file_error.h"
#include "text/regular_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace {

// stat runs after the existence check, so this throw covers a file that cannot be examined, such
// as one removed in between.
struct stat StatusOf(const Path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        throw FileError(u"открыть файл", path, errno);
    return status;
}

} // namespace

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
    // The error_code overload does not throw; a path whose existence cannot be determined is
    // treated as missing.
    if (!std::filesystem::exists(path, error)) {
        ShowFileDoesNotExist(messages, path);
        return std::nullopt;
    }
    const struct stat status = StatusOf(path);
    if (const auto kind = NotRegularFileKind(status.st_mode)) {
        messages.errorBox(u"Ошибка", u"Файл " + QuotedPath(path) + u" не прочитан: " + *kind +
                                         u", а не обычный файл. Импорт не выполнен.");
        return std::nullopt;
    }
    // The size comes from stat, so an oversized file is refused before any of it is read.
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxDescriptionBytes) {
        messages.errorBox(u"Ошибка",
                          u"Файл " + QuotedPath(path) + u" слишком велик для описания структуры. Импорт не выполнен.");
        return std::nullopt;
    }
    Lines lines = ReadTextLinesNoting(path, messages, kMaxDescriptionBytes);
    if (RefuseUnlessTextFile(path, lines, messages))
        return std::nullopt;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > kMaxDescriptionLineLength) {
            messages.errorBox(
                u"Ошибка", u"Файл " + QuotedPath(path) + u", строка " + Decimal(static_cast<long long>(i + 1)) +
                               u": в ней " + Decimal(static_cast<long long>(lines[i].size())) +
                               u" символов, слишком много для строки описания структуры (не более " +
                               Decimal(static_cast<long long>(kMaxDescriptionLineLength)) + u"). Импорт не выполнен.");
            return std::nullopt;
        }
    const std::size_t groups = BlockGroupCount(lines);
    // ReadBlockGroups does not check the table size itself and relies on this refusal.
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
    // nextAddress is one past the last address handed out, so the box appears once the last
    // address reaches kBlockTableSize. The import itself goes on.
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
    // A short last group throws out of here with loadIncomplete still set.
    const unsigned nextAddress = ReadBlockGroups(project, *lines, DiagramRules(), path);
    SetTreeExpanded(project.tree, true);
    if (RefuseReservedSignalNames(project, path, messages, &DescriptionLineOfInput))
        return false;
    project.loadIncomplete = false;
    CheckAddressedBlockLimit(nextAddress, messages);
    ReportSignalNameClashes(project, messages);
    // Returns false after an address-limit message, even though the project holds everything that
    // was read.
    return nextAddress <= kBlockTableSize;
}

void ImportDiagram(Project& project, UserDialogs& dialogs)
{
    const auto path = dialogs.chooseTextFile();
    if (!path)
        return;
    // The result is not needed here: each failure has already shown its message through dialogs.
    ImportDiagramFile(project, *path, dialogs);
}
