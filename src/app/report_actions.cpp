#include "app/report_actions.h"

#include "app/app_text.h"

#include "app/report/report_document.h"
#include "app/report/report_pdf.h"
#include "app/report/test_protocol_pdf.h"
#include "review/configuration_report.h"

#include "mt_version.h"

#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

namespace {

// The project file is the one the window shows (its window file path), when it has one.
ReportOrigin OriginOf(const QWidget& window)
{
    return {U(window.windowFilePath()), ReportDateTime(std::chrono::system_clock::now()), FromUtf8(kProgramVersion)};
}

} // namespace

ReportActions::ReportActions(CommandRunner& runner, QWidget& window) : QObject(&window), runner_(runner), window_(window)
{
}

std::optional<ConfigurationReport> ReportActions::configurationReport(const Project& project, UserDialogs& dialogs) const
{
    if (const auto reason = ReportUnavailableReason(project)) {
        dialogs.error(*reason);
        return std::nullopt;
    }
    return BuildConfigurationReport(project, OriginOf(window_));
}

std::optional<ConfigurationReport> ReportActions::testProtocol(const Project& project, UserDialogs& dialogs) const
{
    const TestPlan plan = BuildTestPlan(project);
    if (plan.refusal) {
        dialogs.error(*plan.refusal);
        return std::nullopt;
    }
    return BuildTestProtocol(plan, OriginOf(window_), resultsOf_ ? resultsOf_(plan.fingerprint) : StepResults());
}

void ReportActions::preview()
{
    previewDocument(QStringLiteral("Отчёт — предварительный просмотр"),
                    [this](const Project& project, UserDialogs& dialogs) { return configurationReport(project, dialogs); });
}

void ReportActions::savePdf()
{
    saveDocumentPdf(QStringLiteral("Сохранить отчёт"),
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
    saveDocumentPdf(QStringLiteral("Сохранить программу и протокол испытаний"),
                    [this](const Project& project, UserDialogs& dialogs) { return testProtocol(project, dialogs); },
                    WriteTestProtocolPdf);
}

void ReportActions::previewDocument(const QString& title, const Build& build)
{
    runner_.runCommand([this, &title, &build](Project& project, UserDialogs& dialogs) {
        const std::optional<ConfigurationReport> report = build(project, dialogs);
        if (!report)
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 12, 12),
                                          QPageLayout::Millimeter));
        printer.setDocName(Q(report->title));
        QPrintPreviewDialog dialog(&printer, &window_);
        dialog.setWindowTitle(title);
        // No exception may leave the dialog's handler: a failure is shown once the dialog closes.
        Text failure;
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

void ReportActions::saveDocumentPdf(const QString& title, const Build& build, Write write)
{
    runner_.runCommand([this, &title, &build, write](Project& project, UserDialogs& dialogs) {
        const std::optional<ConfigurationReport> report = build(project, dialogs);
        if (!report)
            return;
        std::optional<std::filesystem::path> path;
        if (choosePdfPath_) {
            path = choosePdfPath_();
        } else {
            const QString chosen =
                QFileDialog::getSaveFileName(&window_, title, QString(), QStringLiteral("PDF (*.pdf)"));
            if (!chosen.isEmpty())
                path = std::filesystem::path(chosen.toStdString());
        }
        if (!path)
            return;
        if (path->extension().empty())
            path->replace_extension(".pdf");
        write(*report, *path);
    });
}
