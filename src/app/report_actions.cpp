#include "app/report_actions.h"

#include "app/app_text.h"

#include "print/report_document.h"
#include "print/report_pdf.h"
#include "review/configuration_report.h"

#include "mt_version.h"

#include <QDir>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>

namespace {

ConfigurationReport ReportOf(const Project& project, const std::optional<std::filesystem::path>& projectFile)
{
    return BuildConfigurationReport(project,
                                    {projectFile ? FromUtf8(projectFile->string()) : Text(),
                                     ReportDateTime(std::chrono::system_clock::now()), FromUtf8(kProgramVersion)});
}

} // namespace

ReportActions::ReportActions(CommandRunner& runner, QMainWindow& window, ProjectFileSource projectFile)
    : QObject(&window), runner_(runner), window_(window), projectFile_(std::move(projectFile))
{
}

void ReportActions::preview()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        if (const auto reason = ReportUnavailableReason(project)) {
            dialogs.error(*reason);
            return;
        }
        const ConfigurationReport report = ReportOf(project, projectFile_());
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 12, 12),
                                          QPageLayout::Millimeter));
        printer.setDocName(Q(report.title));
        QPrintPreviewDialog dialog(&printer, &window_);
        dialog.setWindowTitle(QStringLiteral("Отчёт — предварительный просмотр"));
        // No exception may leave the dialog's handler: a failure is shown once the dialog closes.
        Text failure;
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&report, &failure](QPrinter* target) {
            try {
                PaintConfigurationReport(report, *target);
            } catch (const std::exception& error) {
                failure = FromUtf8(error.what());
            }
        });
        dialog.exec();
        if (!failure.empty())
            ShowErrorReport(dialogs, failure);
    });
}

void ReportActions::savePdf()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        if (const auto reason = ReportUnavailableReason(project)) {
            dialogs.error(*reason);
            return;
        }
        const std::optional<std::filesystem::path> projectFile = projectFile_();
        const std::filesystem::path suggested = ReportPdfSuggestion(
            projectFile, std::chrono::system_clock::now(), std::filesystem::path(QDir::homePath().toStdString()));
        std::optional<std::filesystem::path> path = dialogs.chooseReportToSave(suggested);
        if (!path)
            return;
        if (path->extension().empty())
            path->replace_extension(".pdf");
        WriteConfigurationReportPdf(ReportOf(project, projectFile), *path);
        window_.statusBar()->showMessage(Q(ReportSavedStatus(*path)));
    });
}
