// simulate INPUT [--tarvel] [--set NAME=0|1]...: the generated images run on
// the one-bit machine for one combination of the inputs (names not set are
// 0); every bound output of every generated block and every function's value
// as JSON on standard output.
#include "cli/command_table.h"
#include "cli/input.h"
#include "cli/json.h"
#include "codegen/simulation.h"
#include "model/generation_record.h"
#include "review/offline_check.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

namespace {

struct SimulateOptions {
    InputOptions input;
    std::vector<std::string> settings;
};

// NAME=0 or NAME=1, split at the last "=", since names hold blanks but no "=".
std::optional<std::pair<Text, bool>> ParseSetting(const std::string& setting)
{
    const std::size_t equals = setting.rfind('=');
    if (equals == std::string::npos)
        return std::nullopt;
    const std::string value = setting.substr(equals + 1);
    if (value != "0" && value != "1")
        return std::nullopt;
    return std::pair{FromUtf8(setting.substr(0, equals)), value == "1"};
}

// The values set, or none after an error naming the first setting that is
// not a known input.
std::optional<std::map<Text, bool>> InputValues(CommandContext& context, const SimulateOptions& options)
{
    const std::vector<Text> names = SimulationInputs(context.project);
    std::map<Text, bool> values;
    for (const std::string& setting : options.settings) {
        const auto parsed = ParseSetting(setting);
        if (!parsed) {
            context.dialogs.error(u"Ошибка! Значение входа задаётся как ИМЯ=0 или ИМЯ=1, а не «" + FromUtf8(setting) +
                                  u"».");
            return std::nullopt;
        }
        if (std::find(names.begin(), names.end(), parsed->first) == names.end()) {
            context.dialogs.error(u"Ошибка! Вход «" + parsed->first +
                                  u"» не найден: задать можно ВОД, дискретный вход или функцию УРОВ проекта.");
            return std::nullopt;
        }
        values.insert_or_assign(parsed->first, parsed->second);
    }
    return values;
}

void Simulate(CommandContext& context, const SimulateOptions& options)
{
    if (!LoadAndGenerate(context, options.input) || context.dialogs.showedError())
        return;
    const Project& project = context.project;
    if (const auto reason = StaleGenerationReason(project)) {
        context.dialogs.error(*reason);
        return;
    }
    const auto values = InputValues(context, options);
    if (!values)
        return;
    const OfflineCheck check = PrepareOfflineCheck(project);
    const CheckValues result = RunOfflineCheck(project, check, [&](const Text& name) {
        const auto value = values->find(name);
        return value != values->end() && value->second;
    });

    nlohmann::ordered_json outputs = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < check.outputs.size(); ++i) {
        const CheckOutputRow& row = check.outputs[i];
        nlohmann::ordered_json output;
        output["block"] = row.blockName;
        output["address"] = row.address;
        output["output"] = row.output + 1;
        output["text"] = project.blocks[row.blockIndex].outputs[row.output].text;
        output["source"] = row.source;
        output["value"] = result.outputs[i] ? 1 : 0;
        outputs.push_back(std::move(output));
    }
    nlohmann::ordered_json functions = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < check.functions.size(); ++i)
        functions[ToUtf8(check.functions[i])] = result.functions[i] ? 1 : 0;
    nlohmann::ordered_json json;
    json["outputs"] = std::move(outputs);
    json["functions"] = std::move(functions);
    context.out << JsonText(json);
}

} // namespace

CommandAction DeclareSimulate(CLI::App& command)
{
    auto options = std::make_shared<SimulateOptions>();
    DeclareInput(command, options->input);
    // One value a time, as often as given.
    command.add_option("--set", options->settings)
        ->type_name("NAME=0|1")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    return [options](CommandContext& context) { Simulate(context, *options); };
}
