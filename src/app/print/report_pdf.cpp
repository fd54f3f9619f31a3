/*
 * Writes the report as an A4 PDF without leaving a half-written file at the target path. A
 * temporary name beside the target is claimed with an exclusive create, painted into by a
 * QPdfWriter, checked for being non-empty, then renamed over the target. RenderPdf only sets up
 * the writer and hands it to PaintConfigurationReport, while WriteConfigurationReportPdf owns the
 * file steps and their order.
 */
#include "app/print/report_pdf.h"

#include "app/print/report_document.h"
#include "text/file_error.h"
#include "text/text_file.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace {

void RenderPdf(const ConfigurationReport& report, const std::filesystem::path& path)
{
    // The writer lives only inside RenderPdf, so the PDF is finished by the time the caller checks
    // its size.
    QPdfWriter writer(QString::fromStdString(path.string()));
    writer.setCreator(QStringLiteral("mini_Tarvel"));
    writer.setTitle(QString::fromStdU16String(report.title));
    // 600 dpi with A4 portrait and margins of 15 mm on the left and 12 mm elsewhere, the same
    // layout the print preview gives its QPrinter.
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 12, 12),
                                     QPageLayout::Millimeter));
    PaintConfigurationReport(report, writer);
}

} // namespace

void WriteConfigurationReportPdf(const ConfigurationReport& report, const std::filesystem::path& path)
{
    std::error_code error;
    // With an error_code, a path that does not exist yet gives false instead of throwing, so a new
    // file goes on.
    if (std::filesystem::is_directory(path, error))
        throw std::runtime_error(ToUtf8(u"Не удалось записать файл " + QuotedPath(path) + u": это папка."));
    const std::filesystem::path temporary = UniqueTemporaryOf(path, ".writing");
    // O_EXCL makes the create fail if a file of that name already exists, so nothing there is
    // overwritten. The descriptor is closed at once because it only claims the name for
    // QPdfWriter.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw FileError(u"создать файл", path, errno);
    ::close(fd);
    RenderPdf(report, temporary);
    // QPdfWriter reports no failure of its own: a file that is empty was not written.
    if (std::filesystem::file_size(temporary, error) == 0 || error) {
        ::unlink(temporary.c_str());
        throw std::runtime_error(ToUtf8(u"Не удалось записать файл " + QuotedPath(path) +
                                        u": документ не записан целиком (возможно, на диске нет места)."));
    }
    // The temporary is in the target's own folder, so rename replaces the target in one step;
    // errno is saved first because unlink may change it.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        throw FileError(u"записать файл", path, code);
    }
}
