#include "cli/run_cli.h"

#include "cli/command_table.h"
#include "model/error_report.h"
#include "mt_version.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

std::string ParseFailure(const CLI::App& app, const CLI::ParseError& error)
{
    if (!dynamic_cast<const CLI::ExtrasError*>(&error))
        return error.what();
    // CLI11 2.1 names the arguments it did not expect last first.
    const std::vector<std::string> extras = app.remaining(true);
    std::string text =
        extras.size() > 1 ? "The following arguments were not expected:" : "The following argument was not expected:";
    for (const std::string& extra : extras)
        text += " " + extra;
    return text;
}

} // namespace

std::string CliVersion()
{
    return std::string("mini_tarvel-cli ") + kProgramVersion;
}

std::string CliUsage()
{
    std::string usage = "usage:\n";
    for (const CliCommand& command : CliCommands())
        usage += std::string("  mini_tarvel-cli ") + command.synopsis + "\n";
    return usage + "  mini_tarvel-cli --help | --version\n"
                   "INPUT is a project file (*.uul) or a structure description (*.txt).\n"
                   "Only save writes a project; no command changes a file of INPUT.\n";
}

int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
           const BridgeFactory& makeBridge)
{
    CLI::App app("", "mini_tarvel-cli");
    // --help and --version answer on standard output (and every subcommand
    // takes --help too); CLI11's own texts are not used.
    app.set_help_flag("--help");
    app.set_version_flag("--version", CliVersion());
    app.require_subcommand(1);
    // An option given twice takes the later value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::vector<std::pair<CLI::App*, CommandAction>> commands;
    for (const CliCommand& command : CliCommands()) {
        CLI::App* subcommand = app.add_subcommand(command.name);
        commands.emplace_back(subcommand, command.declare(*subcommand));
    }
    try {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend()); // as CLI11 takes them
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << CliUsage();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << CliVersion() << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "mini_tarvel-cli: " << ParseFailure(app, error) << '\n' << CliUsage();
        return 2;
    }

    CliDialogs dialogs(in, err);
    auto project = std::make_unique<Project>();
    CommandContext context{in, out, err, dialogs, *project, makeBridge, std::nullopt};
    try {
        for (const auto& [subcommand, action] : commands)
            if (subcommand->parsed())
                action(context);
    } catch (const std::exception& error) {
        ShowErrorReport(dialogs, FromUtf8(error.what()));
    }
    return context.exitCode.value_or(dialogs.showedError() ? 1 : 0);
}
