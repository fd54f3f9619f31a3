/*
 * Supplies the check page with its rows and their values. PrepareOfflineCheck runs the project
 * once with every input false, only to learn which outputs and functions the simulation reports,
 * and records them in that order together with their origins. RunOfflineCheck runs the project
 * again with the caller's input values and matches the results to those rows by position. Both
 * calls must see the same project. If the number of outputs or any block and output pair differs,
 * it throws std::logic_error.
 */
#include "review/offline_check.h"

#include "codegen/simulation.h"
#include "link/fingerprint.h"
#include "logic/function_text.h"
#include "model/generation_record.h"
#include "review/signal_origin.h"

#include <stdexcept>

OfflineCheck PrepareOfflineCheck(const Project& project)
{
    OfflineCheck check;
    // A stale generation yields a check that carries only the reason.
    if (const auto reason = StaleGenerationReason(project)) {
        check.unavailableReason = reason;
        return check;
    }
    // Only the list of outputs and the set of functions are taken from this run. Its values are
    // not used.
    const Simulation zero = SimulateProject(project, [](const Text&) { return false; });
    check.fingerprint = ConfigurationFingerprint(project);
    for (const Text& name : SimulationInputs(project))
        check.inputs.push_back({name, NameOriginText(project, name)});
    for (const SimulatedOutput& output : zero.outputs) {
        const BlockRecord& block = project.blocks[output.blockIndex];
        const SignalOrigin origin{
            output.blockIndex, block.name, block.address, true, output.output, block.outputs[output.output].text};
        check.outputs.push_back({output.blockIndex, output.output, block.name, block.address,
                                 Trim(block.outputs[output.output].text), output.source, OriginText(origin)});
    }
    // Functions follow the project's list order. Only those that the simulation evaluated are
    // kept.
    for (const FunctionEntry& entry : project.functions) {
        const Text name = FunctionNameOf(entry.text);
        if (zero.functions.contains(name))
            check.functions.push_back(name);
    }
    return check;
}

CheckValues RunOfflineCheck(const Project& project, const OfflineCheck& check,
                            const std::function<bool(const Text& name)>& inputValue)
{
    CheckValues values;
    // An unavailable check gives empty value vectors, not an exception.
    if (check.unavailableReason)
        return values;
    const Simulation simulation = SimulateProject(project, inputValue);
    if (simulation.outputs.size() != check.outputs.size())
        throw std::logic_error("the check page's outputs are not the project's");
    for (std::size_t i = 0; i < check.outputs.size(); ++i) {
        const SimulatedOutput& output = simulation.outputs[i];
        if (output.blockIndex != check.outputs[i].blockIndex || output.output != check.outputs[i].output)
            throw std::logic_error("the check page's outputs are not the project's");
        values.outputs.push_back(output.value);
    }
    // A function that the new run did not report reads as false.
    for (const Text& name : check.functions) {
        const auto value = simulation.functions.find(name);
        values.functions.push_back(value != simulation.functions.end() && value->second);
    }
    return values;
}
