#include "app/report_actions.h"

#include "app/app_text.h"

#include "app/report/report_document.h"
#include "app/report/report_pdf.h"
#include "link/fingerprint.h"
#include "review/configuration_report.h"
#include "review/write_history.h"

#include "mt_version.h"

#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

namespace {

// The project file is the one the window shows (its window file path), when it has one.
ConfigurationReport ReportOf(const Project& project, const QWidget& window)
{
    ConfigurationReport report =
        BuildConfigurationReport(project, {U(window.windowFilePath()), ReportDateTime(std::chrono::system_clock::now()),
                                           FromUtf8(kProgramVersion)});
    const std::filesystem::path file = window.windowFilePath().toStdString();
    AddLastCompleteWrite(report, FindLastCompleteWrite(file, ConfigurationFingerprint(project)));
    return report;
}

} // namespace

ReportActions::ReportActions(CommandRunner& runner, QWidget& window)
    : QObject(&window), runner_(runner), window_(window)
{
}

void ReportActions::preview()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        if (const auto reason = ReportUnavailableReason(project)) {
            dialogs.error(*reason);
            return;
        }
        const ConfigurationReport report = ReportOf(project, window_);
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
        std::optional<std::filesystem::path> path;
        if (choosePdfPath_) {
            path = choosePdfPath_();
        } else {
            const QString chosen = QFileDialog::getSaveFileName(&window_, QStringLiteral("Сохранить отчёт"), QString(),
                                                                QStringLiteral("PDF (*.pdf)"));
            if (!chosen.isEmpty())
                path = std::filesystem::path(chosen.toStdString());
        }
        if (!path)
            return;
        if (path->extension().empty())
            path->replace_extension(".pdf");
        WriteConfigurationReportPdf(ReportOf(project, window_), *path);
    });
}
