// diff OLD NEW [--tarvel]: what the new version of a configuration changes
// against the old one, as JSON on standard output: the blocks, functions and
// bindings changed, every bound output of either version with its source and
// trip terms before and after and whether it behaves the same, and the steps
// of the new version's test plan to repeat. Exit code 0 when every output
// behaves the same, 1 when any does not, 2 when either version cannot be
// read or does not generate clean.
#include "cli/command_table.h"
#include "cli/diff_json.h"
#include "cli/input.h"
#include "cli/json.h"
#include "model/user_dialogs.h"
#include "review/configuration_report.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

namespace {

struct DiffOptions {
    std::string oldInput;
    std::string newInput;
    bool tarvel = false;
};

constexpr int kDiffError = 2;

// The version generated clean, or none after the message that says why not.
std::unique_ptr<Project> CleanVersion(CommandContext& context, const std::string& input, bool tarvel)
{
    if (!LoadAndGenerate(context, {input, tarvel}) || context.dialogs.showedError())
        return nullptr;
    if (const auto reason = ReportUnavailableReason(context.project)) {
        context.dialogs.error(*reason);
        return nullptr;
    }
    return std::make_unique<Project>(context.project);
}

void Diff(CommandContext& context, const DiffOptions& options)
{
    context.exitCode = kDiffError;
    const auto before = CleanVersion(context, options.oldInput, options.tarvel);
    if (!before)
        return;
    const auto after = CleanVersion(context, options.newInput, options.tarvel);
    if (!after)
        return;
    const ConfigurationChanges changes = CompareConfigurations(*before, *after);
    const std::vector<std::size_t> retest =
        RetestStepsOfNewVersion(*after, changes).value_or(std::vector<std::size_t>{});
    context.out << JsonText(
        ChangesJson({FromUtf8(options.oldInput), *before}, {FromUtf8(options.newInput), *after}, changes, retest));
    context.exitCode = changes.behavesTheSame() ? 0 : 1;
}

} // namespace

CommandAction DeclareDiff(CLI::App& command)
{
    auto options = std::make_shared<DiffOptions>();
    command.add_option("OLD", options->oldInput)->required();
    command.add_option("NEW", options->newInput)->required();
    command.add_flag("--tarvel", options->tarvel)->disable_flag_override();
    return [options](CommandContext& context) {
        try {
            Diff(context, *options);
        } catch (const std::exception& error) {
            ShowErrorReport(context.dialogs, FromUtf8(error.what()));
            context.exitCode = kDiffError;
        }
    };
}
