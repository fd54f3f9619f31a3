/*
 * Loads the older side of a comparison in one of two ways. A saved project file is opened
 * read-only and generated, and is handed back only if it passes the same clean-generation check
 * the printed report uses. Otherwise the last complete device write is found through the write
 * histories and resolved to the configuration copy kept in the write-log folder. Each failure path
 * posts one error to the sink and returns empty, so callers only need to test the result.
 */
#include "review/comparison_versions.h"

#include "codegen/generate_configuration.h"
#include "link/write_log_folder.h"
#include "persist/project_open.h"
#include "review/configuration_report.h"
#include "review/write_history.h"

std::unique_ptr<Project> OpenVersionForComparison(const std::filesystem::path& projectFile, MessageSink& messages)
{
    auto project = std::make_unique<Project>();
    MessageLog read;
    // A file that opens but still logs any error is refused too, so a partly read project is never
    // compared.
    if (!OpenProjectFile(*project, projectFile, read, FolderAccess::readOnly) || read.anyError()) {
        messages.error(u"Ошибка! Проект «" + FromUtf8(projectFile.string()) + u"» для сравнения не прочитан: " +
                       read.joined());
        return nullptr;
    }
    MessageLog generated;
    GenerateConfiguration(*project, generated);
    // Generation messages are not checked one by one. The project is refused whenever
    // ReportUnavailableReason finds a reason, which is the same rule the printed report keeps.
    if (const auto reason = ReportUnavailableReason(*project)) {
        messages.error(u"Ошибка! Проект «" + FromUtf8(projectFile.string()) +
                       u"» не генерируется без ошибок, сравнивать не с чем: " + generated.joined());
        return nullptr;
    }
    return project;
}

std::optional<std::filesystem::path> LastWrittenConfiguration(const std::optional<std::filesystem::path>& projectFile,
                                                              MessageSink& messages)
{
    const auto folder = WriteLogFolder();
    auto last = LastCompleteWrite(ProjectWriteHistory(projectFile).records);
    // The project's own history wins. The computer-wide history is consulted only when the
    // project's history yields no complete write.
    if (!last)
        last = LastCompleteWrite(ComputerWriteHistory().records);
    if (!last || !folder) {
        messages.error(u"С этого компьютера в устройство ещё не записано ни одной конфигурации полностью: сравнивать "
                       u"не с чем.");
        return std::nullopt;
    }
    const std::filesystem::path copy = WrittenConfigurationFile(*folder, last->fingerprint);
    std::error_code error;
    // The error-code overload keeps a filesystem failure from throwing. Such a failure makes
    // exists return false and is reported like a missing copy.
    if (!std::filesystem::exists(copy, error)) {
        messages.error(u"Ошибка! Копия записанной конфигурации " + last->fingerprint + u" не найдена: «" +
                       FromUtf8(copy.string()) + u"».");
        return std::nullopt;
    }
    return copy;
}
