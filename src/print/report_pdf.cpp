/*
 * Renders a configuration report to a PDF at the given path through QPdfWriter: A4 portrait, 600
 * dpi, margins in millimetres. Afterwards it checks that a non-empty file exists.
 */
#include "print/report_pdf.h"

#include "print/report_document.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <stdexcept>

void WriteConfigurationReportPdf(const ConfigurationReport& report, const std::filesystem::path& path)
{
    const QString file = QString::fromStdString(path.string());
    {
        QPdfWriter writer(file);
        writer.setCreator(QStringLiteral("mini_Tarvel"));
        writer.setTitle(QString::fromStdU16String(report.title));
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 12, 12),
                                         QPageLayout::Millimeter));
        PaintConfigurationReport(report, writer);
    }
    // QPdfWriter reports no failure of its own: a file that is not there, or empty, was not written.
    std::error_code error;
    // file_size returns -1 converted to uintmax_t when it fails, so the error has to be checked
    // alongside the zero size.
    if (std::filesystem::file_size(path, error) == 0 || error)
        throw std::runtime_error("Cannot write the report «" + path.string() + "»");
}
