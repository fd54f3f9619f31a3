/*
 * Parses one command line with CLI11 into exactly one of the subcommands from CliCommands. Each
 * subcommand declares its options and hands back an action. After a clean parse, only the parsed
 * subcommand's action runs, against a fresh Project and a CliDialogs on the given streams. Parse
 * errors become Russian messages naming the offending option, followed by the usage text. The exit
 * code comes from the context when an action set one, otherwise from whether an error was shown.
 */
#include "cli/run_cli.h"

#include "cli/command_table.h"
#include "model/error_report.h"
#include "mt_version.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

std::string Quoted(const std::string& name)
{
    // Wraps the name in the guillemets used throughout the Russian messages.
    return "«" + name + "»";
}

// The option or argument a CLI11 message is about: the text before `marker`
// (or after it, when `after`), up to the end or the next blank.
std::string NameIn(const std::string& what, const std::string& marker, bool after = false)
{
    // A missing marker yields an empty name, which the callers treat as no match.
    const std::size_t at = what.find(marker);
    if (at == std::string::npos)
        return {};
    // For example, with what = "--out is required" and marker " is required", the result is
    // "--out".
    if (!after)
        return what.substr(0, at);
    const std::string rest = what.substr(at + marker.size());
    return rest.substr(0, rest.find(' '));
}

// CLI11's reasons, in Russian, naming the option or argument.
std::string ParseFailure(const CLI::App& app, const CLI::ParseError& error)
{
    const std::string what = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        // CLI11 2.1 names the arguments it did not expect last first.
        const std::vector<std::string> extras = app.remaining(true);
        std::string text = extras.size() > 1 ? "не ожидались аргументы" : "не ожидался аргумент";
        for (std::size_t i = 0; i < extras.size(); ++i)
            text += (i ? ", " : " ") + Quoted(extras[i]);
        return text;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        const std::string name = NameIn(what, " is required");
        // An empty name, or one with a blank, means the message is not about a single option but
        // about the missing subcommand. A leftover argument is then reported as an unknown
        // command.
        if (name.empty() || name.find(' ') != std::string::npos) {
            const std::vector<std::string> given = app.remaining(true);
            if (!given.empty())
                return "неизвестная команда " + Quoted(given.front());
            return "не задана команда (generate, verify, write, save, simulate или report)";
        }
        // A leading dash tells an option from a positional argument.
        return name.starts_with("-") ? "не задан обязательный параметр " + Quoted(name)
                                     : "не задан обязательный аргумент " + name;
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        if (const std::string name = NameIn(what, " was given a disallowed flag override"); !name.empty())
            return "параметр " + Quoted(name.starts_with("-") ? name : "--" + name) + " не принимает значения";
        if (const std::string name = NameIn(what, " arguments to ", true); !name.empty())
            return "параметру " + Quoted(name) + " задано неверное число значений";
        return "параметру " + Quoted(NameIn(what, ":")) + " не задано значение";
    }
    if (dynamic_cast<const CLI::ValidationError*>(&error)) {
        const std::string name = NameIn(what, ": ");
        // The name and the ": " after it are dropped, and CLI11's own reason follows as worded.
        return "недопустимое значение параметра " + Quoted(name) + ": " + what.substr(name.size() + 2);
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error))
        return "недопустимое значение в командной строке (" + what + ")";
    return "ошибка в командной строке (" + what + ")";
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
    // An empty command line therefore fails with RequiredError and reaches the missing-command
    // message.
    app.require_subcommand(1);
    // An option given twice takes the later value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Each action is kept with its subcommand, so that after parsing only the parsed one runs.
    std::vector<std::pair<CLI::App*, CommandAction>> commands;
    for (const CliCommand& command : CliCommands()) {
        CLI::App* subcommand = app.add_subcommand(command.name);
        commands.emplace_back(subcommand, command.declare(*subcommand));
    }
    try {
        // CLI11's vector overload consumes arguments from the back, so the vector is reversed to
        // keep the user's order.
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
        // Because exactly one subcommand is required, at most one action runs.
        for (const auto& [subcommand, action] : commands)
            if (subcommand->parsed())
                action(context);
    } catch (const std::exception& error) {
        // Any std::exception escaping an action is shown as an error report instead of ending the
        // process.
        ShowErrorReport(dialogs, FromUtf8(error.what()));
    }
    // An exit code set by the action wins. Otherwise the code is 1 when any error was shown, else
    // 0.
    return context.exitCode.value_or(dialogs.showedError() ? 1 : 0);
}
