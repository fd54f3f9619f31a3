// report INPUT [--tarvel] --out FILE.pdf: the printed configuration of a
// clean generation, rendered without a display.
#include "app/print/offscreen_gui.h"
#include "app/print/report_pdf.h"
#include "cli/command_table.h"
#include "cli/input.h"
#include "cli/outputs.h"
#include "link/fingerprint.h"
#include "mt_version.h"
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

// Filled by CLI11 during parsing and read by Report afterwards.
struct ReportOptions {
    InputOptions input;
    std::string out;
};

// The checks run from cheapest to most costly: output over input, then whether the PDF path can be
// written, then load and generation, then whether a report is possible. Each failure shows one
// error and writes nothing.
void Report(CommandContext& context, const ReportOptions& options)
{
    if (RefuseOutputOverInput(context, {options.out}, options.input))
        return;
    if (const std::optional<Text> problem = OutputFileProblem(options.out)) {
        context.dialogs.error(u"Ошибка! Отчёт не записан: " + *problem);
        return;
    }
    // A generation that showed any error message stops the report, even when LoadAndGenerate
    // itself succeeded.
    if (!LoadAndGenerate(context, options.input) || context.dialogs.showedError())
        return;
    if (const auto reason = ReportUnavailableReason(context.project)) {
        context.dialogs.error(*reason);
        return;
    }
    std::error_code error;
    // When the absolute path cannot be formed, the report names the input exactly as given.
    const std::filesystem::path input = std::filesystem::absolute(options.input.input, error);
    const ReportOrigin origin{FromUtf8((error ? std::filesystem::path(options.input.input) : input).string()),
                              ReportDateTime(std::chrono::system_clock::now()), FromUtf8(kProgramVersion)};
    ConfigurationReport report = BuildConfigurationReport(context.project, origin);
    // The last complete write is looked up by the input path and by the fingerprint of the
    // configuration just generated.
    AddLastCompleteWrite(report, FindLastCompleteWrite(std::filesystem::path(options.input.input),
                                                       ConfigurationFingerprint(context.project)));
    // The GUI application is set up only after every check has passed, just before rendering.
    EnsureGuiApplication();
    WriteConfigurationReportPdf(report, options.out);
    context.out << options.out << '\n';
}

} // namespace

CommandAction DeclareReport(CLI::App& command)
{
    // The options live in a shared_ptr, so the action returned here, which runs after parsing,
    // sees the values CLI11 stored into them.
    auto options = std::make_shared<ReportOptions>();
    DeclareInput(command, options->input);
    // Without --out, parsing fails, and RunCli exits with 2.
    command.add_option("--out", options->out)->required()->type_name("FILE.pdf");
    return [options](CommandContext& context) { Report(context, *options); };
}
