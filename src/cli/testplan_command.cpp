// testplan INPUT [--tarvel] [--out FILE.pdf]: the commissioning test plan of
// a clean generation as JSON on standard output; with --out, also the
// printed protocol, rendered without a display.
#include "app/print/offscreen_gui.h"
#include "app/print/test_protocol_pdf.h"
#include "cli/command_table.h"
#include "cli/input.h"
#include "cli/json.h"
#include "mt_version.h"
#include "review/test_protocol.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

// Filled by CLI11 during parsing, where an empty `out` means no PDF.
struct TestPlanOptions {
    InputOptions input;
    std::string out;
};

// Converts Text names into a JSON array of UTF-8 strings, keeping their order.
nlohmann::ordered_json Names(const std::vector<Text>& names)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Text& name : names)
        list.push_back(ToUtf8(name));
    return list;
}

// Each step lists the inputs it sets, the outputs expected on (resolved from row indices into
// plan.outputs) and its purposes. Each purpose names an output, its term and the state expected.
nlohmann::ordered_json PlanJson(const TestPlan& plan)
{
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (const TestStep& step : plan.steps) {
        nlohmann::ordered_json on = nlohmann::ordered_json::array();
        for (const std::size_t row : step.on) {
            const CheckOutputRow& output = plan.outputs[row];
            // Outputs are numbered from 1 in the JSON but indexed from 0 in the row, so output 0
            // is written as 1.
            on.push_back({{"block", ToUtf8(output.blockName)},
                          {"address", output.address},
                          {"output", output.output + 1},
                          {"text", ToUtf8(output.outputText)}});
        }
        nlohmann::ordered_json purposes = nlohmann::ordered_json::array();
        for (const TestPurpose& purpose : step.purposes) {
            const CheckOutputRow& output = plan.outputs[purpose.output];
            purposes.push_back({{"address", output.address},
                                {"output", output.output + 1},
                                {"term", Names(plan.terms.at(purpose.term))},
                                {"expect", purpose.expectOn ? "on" : "off"}});
        }
        // A step's number is taken from the plan as is, not from its position in the array.
        steps.push_back({{"number", step.number},
                         {"set", Names(step.set)},
                         {"on", std::move(on)},
                         {"purpose", std::move(purposes)}});
    }
    nlohmann::ordered_json json;
    json["fingerprint"] = ToUtf8(plan.fingerprint);
    json["steps"] = std::move(steps);
    return json;
}

void PlanTests(CommandContext& context, const TestPlanOptions& options)
{
    if (!LoadAndGenerate(context, options.input) || context.dialogs.showedError())
        return;
    const TestPlan plan = BuildTestPlan(context.project);
    // A refused plan shows its reason and writes neither the PDF nor the JSON.
    if (plan.refusal) {
        context.dialogs.error(*plan.refusal);
        return;
    }
    // Without --out, only the JSON is printed.
    if (!options.out.empty()) {
        std::error_code error;
        // When the absolute path cannot be formed, the protocol names the input exactly as given.
        const std::filesystem::path input = std::filesystem::absolute(options.input.input, error);
        const ReportOrigin origin{FromUtf8((error ? std::filesystem::path(options.input.input) : input).string()),
                                  ReportDateTime(std::chrono::system_clock::now()), FromUtf8(kProgramVersion)};
        EnsureGuiApplication();
        WriteTestProtocolPdf(BuildTestProtocol(plan, origin, {}), options.out);
    }
    // The JSON is printed last, after any PDF has been written.
    context.out << JsonText(PlanJson(plan));
}

} // namespace

CommandAction DeclareTestPlan(CLI::App& command)
{
    auto options = std::make_shared<TestPlanOptions>();
    DeclareInput(command, options->input);
    // Unlike in report, --out is optional here.
    command.add_option("--out", options->out)->type_name("FILE.pdf");
    return [options](CommandContext& context) { PlanTests(context, *options); };
}
