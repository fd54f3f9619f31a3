/*
 * Runs the four report commands through the CommandRunner. Each command builds its document from
 * the project, or stops after the builder has shown why it cannot, then shows it in a print
 * preview or writes it to a chosen PDF file. previewDocument and saveDocumentPdf share that path
 * and differ only in builder, title, kind and writer function. origin() stamps every document with
 * the project file, the current time and the program version.
 */
#include "app/report_actions.h"

#include "app/app_text.h"

#include "app/print/report_document.h"
#include "app/print/report_pdf.h"
#include "app/print/test_protocol_pdf.h"

#include "link/fingerprint.h"
#include "review/configuration_report.h"
#include "review/write_history.h"

#include "mt_version.h"

#include <QDir>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>

ReportActions::ReportActions(CommandRunner& runner, QMainWindow& window, ProjectFileSource projectFile)
    : QObject(&window), runner_(runner), window_(window), projectFile_(std::move(projectFile))
{
}

ReportOrigin ReportActions::origin() const
{
    // An unsaved project has no file, and the origin then names an empty text.
    const std::optional<std::filesystem::path> projectFile = projectFile_();
    return {projectFile ? FromUtf8(projectFile->string()) : Text(), ReportDateTime(std::chrono::system_clock::now()),
            FromUtf8(kProgramVersion)};
}

std::optional<ConfigurationReport> ReportActions::configurationReport(const Project& project,
                                                                      UserDialogs& dialogs) const
{
    if (const auto reason = ReportUnavailableReason(project)) {
        dialogs.error(*reason);
        return std::nullopt;
    }
    ConfigurationReport report = BuildConfigurationReport(project, origin());
    // The last complete write is looked up by the project file and the fingerprint of the
    // project's configuration.
    AddLastCompleteWrite(report, FindLastCompleteWrite(projectFile_(), ConfigurationFingerprint(project)));
    return report;
}

std::optional<ConfigurationReport> ReportActions::testProtocol(const Project& project, UserDialogs& dialogs) const
{
    const TestPlan plan = BuildTestPlan(project);
    if (plan.refusal) {
        dialogs.error(*plan.refusal);
        return std::nullopt;
    }
    // Without a results source set through setStepResults, the protocol carries empty StepResults.
    return BuildTestProtocol(plan, origin(), resultsOf_ ? resultsOf_(plan.fingerprint) : StepResults());
}

void ReportActions::preview()
{
    previewDocument(
        QStringLiteral("Отчёт — предварительный просмотр"),
        [this](const Project& project, UserDialogs& dialogs) { return configurationReport(project, dialogs); });
}

void ReportActions::savePdf()
{
    saveDocumentPdf(
        PrintedDocumentKind::report,
        [this](const Project& project, UserDialogs& dialogs) { return configurationReport(project, dialogs); },
        WriteConfigurationReportPdf);
}

void ReportActions::previewTestProtocol()
{
    previewDocument(QStringLiteral("Программа и протокол испытаний — предварительный просмотр"),
                    [this](const Project& project, UserDialogs& dialogs) { return testProtocol(project, dialogs); });
}

void ReportActions::saveTestProtocolPdf()
{
    saveDocumentPdf(
        PrintedDocumentKind::testProtocol,
        [this](const Project& project, UserDialogs& dialogs) { return testProtocol(project, dialogs); },
        WriteTestProtocolPdf);
}

void ReportActions::previewDocument(const QString& title, const Build& build)
{
    runner_.runCommand([this, &title, &build](Project& project, UserDialogs& dialogs) {
        const std::optional<ConfigurationReport> report = build(project, dialogs);
        if (!report)
            return;
        // The same A4 layout and margins as the PDF writer uses, so the preview and the saved file
        // are laid out alike.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 12, 12),
                                          QPageLayout::Millimeter));
        printer.setDocName(Q(report->title));
        QPrintPreviewDialog dialog(&printer, &window_);
        dialog.setWindowTitle(title);
        // No exception may leave the dialog's handler: a failure is shown once the dialog closes.
        Text failure;
        // Painting can be requested more than once while the preview is open; only the text of the
        // last failure is kept.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&report, &failure](QPrinter* target) {
            try {
                PaintConfigurationReport(*report, *target);
            } catch (const std::exception& error) {
                failure = FromUtf8(error.what());
            }
        });
        dialog.exec();
        if (!failure.empty())
            ShowErrorReport(dialogs, failure);
    });
}

void ReportActions::saveDocumentPdf(PrintedDocumentKind kind, const Build& build, Write write)
{
    runner_.runCommand([this, kind, &build, write](Project& project, UserDialogs& dialogs) {
        const std::optional<ConfigurationReport> report = build(project, dialogs);
        if (!report)
            return;
        // The suggestion is built from the project file, the current time, the home folder and the
        // document kind.
        const std::filesystem::path suggested =
            ReportPdfSuggestion(projectFile_(), std::chrono::system_clock::now(),
                                std::filesystem::path(QDir::homePath().toStdString()), kind);
        std::optional<std::filesystem::path> path = dialogs.chooseReportToSave(suggested);
        if (!path)
            return;
        // A name typed without an extension gets ".pdf", so "plan" becomes "plan.pdf", while
        // "plan.v2" keeps ".v2".
        if (path->extension().empty())
            path->replace_extension(".pdf");
        // write throws when the file cannot be written, and then the status line is left
        // unchanged.
        write(*report, *path);
        window_.statusBar()->showMessage(Q(ReportSavedStatus(*path, kind)));
    });
}
