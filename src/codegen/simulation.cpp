/*
 * Works out one input combination in two ways. Each block's stored code words are decoded and run
 * on the one-bit machine with plain booleans, which gives the values stored into its bound output
 * cells. Every usable function is also evaluated from its text over the same input callback.
 * BitsByCode and BitsByName are the bit algebras for these two runs: the first is keyed by operand
 * code and the second by name. SimulationInputs lists the names the callback is asked about.
 */
#include "codegen/simulation.h"

#include "codegen/image_decode.h"
#include "codegen/operand.h"
#include "logic/function_closure.h"
#include "logic/function_rules.h"
#include "logic/function_text.h"
#include "logic/function_values.h"
#include "program/one_bit_machine.h"
#include "program/operand_codes.h"
#include "program/operand_names.h"

#include <set>

namespace {

// Plain bits; inputs by operand code.
class BitsByCode {
public:
    using Value = bool;
    // Holds a reference to the callback, so the callback must outlive this object; one object
    // serves every block in SimulateProject.
    BitsByCode(const Project& project, const std::function<bool(const Text&)>& inputValue)
        : project_(project), inputValue_(inputValue)
    {
    }
    Value constant(bool value) const { return value; }
    Value both(Value a, Value b) const { return a && b; }
    Value either(Value a, Value b) const { return a || b; }
    Value invert(Value a) const { return !a; }
    // A code that is not an input code gives no value. An input's value is fetched once and then
    // reused from values_, so every block's run sees the same bit for the same code.
    std::optional<Value> input(std::uint16_t code)
    {
        if (!IsInputCode(code))
            return std::nullopt;
        auto known = values_.find(code);
        if (known == values_.end())
            known = values_.emplace(code, inputValue_(InputNameOfCode(project_, code))).first;
        return known->second;
    }

private:
    const Project& project_;
    const std::function<bool(const Text&)>& inputValue_;
    std::map<std::uint16_t, bool> values_;
};

// Plain bits; inputs by name, as the function texts give them.
class BitsByName {
public:
    using Value = bool;
    explicit BitsByName(const std::function<bool(const Text&)>& inputValue) : inputValue_(inputValue) {}
    Value constant(bool value) const { return value; }
    Value both(Value a, Value b) const { return a && b; }
    Value either(Value a, Value b) const { return a || b; }
    Value invert(Value a) const { return !a; }
    // Memory cells give no value here. Constants are answered from their own text without calling
    // the callback, and every other name goes to the callback each time, with no caching.
    std::optional<Value> input(const Text& name) const
    {
        if (IsMemoryCell(name))
            return std::nullopt;
        if (IsConstantArgument(name))
            return ConstantValue(name);
        return inputValue_(name);
    }

private:
    const std::function<bool(const Text&)>& inputValue_;
};

} // namespace

Simulation SimulateProject(const Project& project, const std::function<bool(const Text& name)>& inputValue)
{
    Simulation simulation;
    BitsByCode byCode(project, inputValue);
    for (std::size_t b = 0; b < project.blocks.size(); ++b) {
        const BlockRecord& block = project.blocks[b];
        // A block with no code words is skipped, and so is one whose image fails to decode or
        // whose run faults; none of these adds entries to outputs.
        if (block.codeLength == 0)
            continue;
        const DecodedImage image =
            DecodeImage(std::vector<std::uint16_t>(block.codeWords.begin(), block.codeWords.begin() + block.codeLength),
                        project.functionSlots.size());
        if (!image.fault.empty())
            continue;
        const auto run = RunInstructions(image.program, byCode);
        if (run.fault)
            continue;
        // Only outputs with a bound source are reported, and a cell the run never stored into
        // reads as false.
        for (std::size_t output = 0; output < 2; ++output) {
            const Text& source = block.outputSources[output];
            if (source.empty())
                continue;
            const Text cell = OutputCell(output, block.outputs[output].text);
            const auto stored = run.memory.find(*OutputCellCode(cell));
            simulation.outputs.push_back({b, output, cell, source, stored != run.memory.end() && stored->second});
        }
    }

    BitsByName byName(inputValue);
    // known is handed to every evaluation in the loop below, across all functions rather than per
    // function.
    EvaluatedFunctions<bool> known;
    ParsedEntries entries(project.functions);
    std::set<std::size_t> unusable;
    for (const UnusableFunction& function : FindUnusableFunctions(project))
        unusable.insert(function.index);
    // Functions marked unusable, and those whose closure cannot be collected, get no entry in
    // functions.
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        if (unusable.contains(i))
            continue;
        const Text name = FunctionNameOf(project.functions[i].text);
        const ClosureLookup lookup = CollectFunctionClosure(entries, project.functions, name);
        if (!lookup.closure)
            continue;
        const auto values = EvaluateFunctions(*lookup.closure, byName, known);
        if (const auto result = values.results.find(name); result != values.results.end())
            simulation.functions.emplace(name, result->second);
        else
            simulation.functions.emplace(name, inputValue(name)); // a breaker-failure result: a device register
    }
    return simulation;
}

// Sensors come first, then discrete inputs, then usable breaker-failure functions in
// function-table order. A name already added is skipped, so a name in both lists appears once, at
// its sensor position.
std::vector<Text> SimulationInputs(const Project& project)
{
    std::vector<Text> names;
    std::set<Text> seen;
    auto add = [&](const Text& name) {
        if (seen.insert(name).second)
            names.push_back(name);
    };
    for (const Text& sensor : project.sensors)
        add(sensor);
    for (const Text& input : project.discreteInputs)
        add(input);
    std::set<std::size_t> unusable;
    for (const UnusableFunction& function : FindUnusableFunctions(project))
        unusable.insert(function.index);
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        const Text name = FunctionNameOf(project.functions[i].text);
        if (!unusable.contains(i) && FunctionKindOfName(name) == FunctionKind::breakerFailure)
            add(name);
    }
    return names;
}
