// write INPUT [--tarvel] [--port PATH] [--log FILE]: generates and writes into
// the device, the progress on standard error. SIGINT and SIGTERM stop the
// write between two frames; what the device then holds is said, and the exit
// code is not 0.
#include "cli/command_table.h"
#include "cli/input.h"
#include "cli/outputs.h"
#include "cli/stop_signals.h"
#include "link/transfer_log.h"
#include "link/write_configuration.h"
#include "mt_version.h"
#include "review/write_history.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

struct WriteOptions {
    InputOptions input;
    std::optional<std::string> port;
    std::optional<std::string> log;
};

void Write(CommandContext& context, const WriteOptions& options)
{
    // A log asked for must be possible before anything is sent, and never
    // lands on an input; nothing is created or emptied until the write.
    if (options.log) {
        if (RefuseOutputOverInput(context, {*options.log}, options.input))
            return;
        if (const std::optional<Text> problem = OutputFileProblem(*options.log)) {
            context.dialogs.error(u"Ошибка! Журнал обмена не создан: " + *problem);
            return;
        }
    }
    LoadAndGenerate(context, options.input);
    std::unique_ptr<Bridge> bridge = context.makeBridge(options.port);
    std::size_t total = 0;
    std::size_t sent = 0;
    WriteCallbacks callbacks;
    callbacks.startProgress = [&](std::size_t frameCount) { total = frameCount; };
    callbacks.transfer.advanceProgress = [&] {
        ++sent;
        if (sent == total || sent % 50 == 0)
            context.err << "Запись: " << sent << " из " << total << " кадров\n";
    };
    if (options.log)
        callbacks.logPath = [&options] { return std::filesystem::path(*options.log); };
    const StopOnSignals signals;
    callbacks.transfer.stopRequested = [&signals] { return signals.stopRequested(); };
    const std::optional<WriteOutcome> outcome =
        WriteConfiguration(context.project, *bridge, context.dialogs, callbacks);
    if (!outcome)
        return;
    if (const auto problem = KeepWriteRecord(context.project, std::filesystem::path(options.input.input), *outcome,
                                             bridge->identity(), options.log.value_or(""), FromUtf8(kProgramVersion)))
        context.dialogs.warning(*problem);
}

} // namespace

CommandAction DeclareWrite(CLI::App& command)
{
    auto options = std::make_shared<WriteOptions>();
    DeclareInput(command, options->input);
    command.add_option_function<std::string>("--port", [options](const std::string& port) { options->port = port; })
        ->type_name("PATH");
    command.add_option_function<std::string>("--log", [options](const std::string& log) { options->log = log; })
        ->type_name("FILE");
    return [options](CommandContext& context) { Write(context, *options); };
}
