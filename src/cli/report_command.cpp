// report INPUT [--tarvel] --out FILE.pdf: the printed configuration of a
// clean generation, rendered without a display.
#include "cli/command_table.h"
#include "cli/input.h"
#include "cli/outputs.h"
#include "link/fingerprint.h"
#include "mt_version.h"
#include "print/offscreen_gui.h"
#include "print/report_pdf.h"
#include "review/configuration_report.h"
#include "review/write_history.h"
#include "text/file_error.h"
#include "text/text_file.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ostream>

namespace {

struct ReportOptions {
    InputOptions input;
    std::string out;
};

// The PDF rendered into a temporary beside the file, then moved into place:
// a failed write leaves the earlier file, or none, never a broken one.
void WriteReportFile(const ConfigurationReport& report, const std::filesystem::path& path)
{
    const std::filesystem::path temporary = UniqueTemporaryOf(path, ".writing");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw FileError(u"создать файл отчёта", path, errno);
    ::close(fd);
    try {
        WriteConfigurationReportPdf(report, temporary);
    } catch (const std::exception&) {
        ::unlink(temporary.c_str());
        throw std::runtime_error(ToUtf8(u"Не удалось записать файл отчёта " + QuotedPath(path) +
                                        u": отчёт не записан целиком (возможно, на диске нет места)"));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        throw FileError(u"записать файл отчёта", path, code);
    }
}

void Report(CommandContext& context, const ReportOptions& options)
{
    if (RefuseOutputOverInput(context, {options.out}, options.input))
        return;
    if (const std::optional<Text> problem = OutputFileProblem(options.out)) {
        context.dialogs.error(u"Ошибка! Отчёт не записан: " + *problem);
        return;
    }
    if (!LoadAndGenerate(context, options.input) || context.dialogs.showedError())
        return;
    if (const auto reason = ReportUnavailableReason(context.project)) {
        context.dialogs.error(*reason);
        return;
    }
    std::error_code error;
    const std::filesystem::path input = std::filesystem::absolute(options.input.input, error);
    const ReportOrigin origin{FromUtf8((error ? std::filesystem::path(options.input.input) : input).string()),
                              ReportDateTime(std::chrono::system_clock::now()), FromUtf8(kProgramVersion)};
    ConfigurationReport report = BuildConfigurationReport(context.project, origin);
    AddLastCompleteWrite(report, FindLastCompleteWrite(std::filesystem::path(options.input.input),
                                                       ConfigurationFingerprint(context.project)));
    EnsureGuiApplication();
    WriteReportFile(report, options.out);
    context.out << options.out << '\n';
}

} // namespace

CommandAction DeclareReport(CLI::App& command)
{
    auto options = std::make_shared<ReportOptions>();
    DeclareInput(command, options->input);
    command.add_option("--out", options->out)->required()->type_name("FILE.pdf");
    return [options](CommandContext& context) { Report(context, *options); };
}
