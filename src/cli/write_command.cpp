// write INPUT [--tarvel] [--port PATH]: generates and writes into the device,
// the progress on standard error.
#include "cli/command_table.h"
#include "cli/input.h"
#include "link/write_configuration.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

struct WriteOptions {
    InputOptions input;
    std::optional<std::string> port;
};

void Write(CommandContext& context, const WriteOptions& options)
{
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
    WriteConfiguration(context.project, *bridge, context.dialogs, callbacks);
}

} // namespace

CommandAction DeclareWrite(CLI::App& command)
{
    auto options = std::make_shared<WriteOptions>();
    DeclareInput(command, options->input);
    command.add_option_function<std::string>("--port", [options](const std::string& port) { options->port = port; })
        ->type_name("PATH");
    return [options](CommandContext& context) { Write(context, *options); };
}
