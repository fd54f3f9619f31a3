/*
 * Compares two generated versions of a configuration block by block, output by output and function
 * by function. First the blocks of both versions are keyed the same way: by name where the name is
 * unique in both versions, otherwise by address. The keys are then walked as one list, old order
 * first. For each key the address, texts, output bindings and trip terms are compared. Trip terms
 * are rewritten through InputIdentities before they are compared, so inputs that are named
 * differently but have the same origin compare equal. Functions are compared separately by name.
 * The resulting output behaviours also choose which steps of the new version's test plan must be
 * repeated.
 */
#include "review/configuration_changes.h"

#include "codegen/trip_terms.h"
#include "logic/function_definition.h"
#include "logic/function_rules.h"
#include "logic/function_text.h"
#include "program/operand_names.h"
#include "review/signal_origin.h"
#include "review/test_plan.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// What an input name stands for, independent of how the version numbers
// things: a signal is its block, input and description line; a
// breaker-failure register is its number with what feeds its Т- and М-inputs,
// functions written out down to the signals.
class InputIdentities {
public:
    // Only a reference is held, so the project must outlive this object.
    explicit InputIdentities(const Project& project) : project_(project) {}

    Text of(const Text& name) const { return argument(name, 0); }

private:
    // Resolves a name recursively. Constants stay as they are, and signals become their block,
    // input and description line. A function becomes the first character of its name followed by
    // its resolved arguments, sorted. For example, arguments that resolve to "b" and "a" give
    // "X(a, b)", where X is the name's first character. An unknown name, or a name reached past
    // the depth bound, stays bare.
    Text argument(const Text& name, std::size_t depth) const
    {
        if (IsConstantArgument(name))
            return name;
        if (const auto origin = InputOrigin(project_, name))
            return u"вход " + Decimal(static_cast<long long>(origin->side + 1)) + u" блока «" +
                   Trim(origin->blockName) + u"»: «" + Trim(origin->text) + u"»";
        // Functions name only earlier ones; the bound keeps a damaged list finite.
        const auto index = NamesFunction(name) && depth <= project_.functions.size()
                               ? FindFunctionEntry(project_.functions, name)
                               : std::nullopt;
        if (!index)
            return name;
        const Text& text = project_.functions[*index].text;
        const FunctionTextReading reading = ReadFunctionText(text);
        // When the text cannot be read, the raw text itself is the identity, so any change to that
        // text compares as different.
        if (!reading.definition)
            return text;
        const FunctionDefinition& definition = *reading.definition;
        if (definition.kind == FunctionKind::breakerFailure) {
            const BreakerFailureInputs& inputs = definition.breakerFailure;
            // The Т- and М-inputs keep their fixed positions and are not sorted, so swapping what
            // feeds them counts as a difference.
            return u"УРОВ" + Decimal(inputs.number) + u"(Т: " + argument(inputs.tInput, depth + 1) + u", М: " +
                   argument(inputs.mInput, depth + 1) + u")";
        }
        std::vector<Text> parts;
        for (const Text& part : definition.arguments)
            parts.push_back(argument(part, depth + 1));
        // After sorting, argument order no longer matters: arguments given as (a, b) or as (b, a)
        // produce the same identity.
        std::sort(parts.begin(), parts.end());
        Text joined = name.substr(0, 1) + u"(";
        for (std::size_t i = 0; i < parts.size(); ++i)
            joined += (i ? u", " : u"") + parts[i];
        return joined + u")";
    }

    const Project& project_;
};

using Behaviourally = std::set<std::set<Text>>;

// Sets of sets ignore the order of terms, the order of inputs within a term and duplicates. For
// example, terms [[A, B], [C]] and [[C], [B, A]] give equal results.
Behaviourally Canonical(const std::vector<std::vector<Text>>& terms, const InputIdentities& identities)
{
    Behaviourally canonical;
    for (const auto& term : terms) {
        std::set<Text> names;
        for (const Text& name : term)
            names.insert(identities.of(name));
        canonical.insert(std::move(names));
    }
    return canonical;
}

// The used block records of a version, each under the key it is matched by.
struct VersionBlocks {
    // Maps each key to the record's index in project.blocks.
    std::map<Text, std::size_t> byKey;
    // Keys in block-table order. Each key appears only once.
    std::vector<Text> keysInOrder;
};

// Only used (non-free) blocks are counted. The counts of both versions together decide how a name
// is keyed.
std::map<Text, std::size_t> NameCounts(const Project& project)
{
    std::map<Text, std::size_t> counts;
    for (const BlockRecord& block : project.blocks)
        if (!block.isFree())
            ++counts[block.name];
    return counts;
}

VersionBlocks KeyedBlocks(const Project& project, const std::map<Text, std::size_t>& oldNames,
                          const std::map<Text, std::size_t>& newNames)
{
    auto count = [](const std::map<Text, std::size_t>& counts, const Text& name) {
        const auto found = counts.find(name);
        return found == counts.end() ? std::size_t{0} : found->second;
    };
    VersionBlocks blocks;
    for (std::size_t b = 0; b < project.blocks.size(); ++b) {
        const BlockRecord& block = project.blocks[b];
        if (block.isFree())
            continue;
        // A name used once in each version is keyed "n"+name, so a readdressed block still matches
        // itself. A name that is used twice in either version is keyed "a"+address on both sides.
        // The prefixes keep a name key from ever equalling an address key.
        const bool unique = count(oldNames, block.name) <= 1 && count(newNames, block.name) <= 1;
        const Text key = unique ? u"n" + block.name : u"a" + Decimal(block.address);
        // If a key repeats, for example two equally named blocks at one address, only the first
        // block is kept.
        if (blocks.byKey.emplace(key, b).second)
            blocks.keysInOrder.push_back(key);
    }
    return blocks;
}

// Compares the type, and for both sides the trimmed description and the kind of each input and
// output. Output sources are not compared here. CompareConfigurations compares them per output as
// bindings.
bool SameTexts(const BlockRecord& a, const BlockRecord& b)
{
    if (a.type != b.type)
        return false;
    for (std::size_t side = 0; side < 2; ++side) {
        if (Trim(a.inputs[side].text) != Trim(b.inputs[side].text) || a.inputs[side].kind != b.inputs[side].kind ||
            Trim(a.outputs[side].text) != Trim(b.outputs[side].text) || a.outputs[side].kind != b.outputs[side].kind)
            return false;
    }
    return true;
}

// Returns none for an output with no source. Otherwise it uses the terms whose 0-based output
// index matches.
std::optional<OutputVersion> Bound(const Project& project, std::size_t blockIndex, std::size_t output,
                                   const std::vector<OutputTripTerms>& terms)
{
    const Text& source = project.blocks[blockIndex].outputSources[output];
    if (source.empty())
        return std::nullopt;
    for (const OutputTripTerms& read : terms)
        if (read.output == output)
            return OutputVersion{source, read.terms, read.complete, TripTermsText(read)};
    // Bound without an image: nothing can be said of it.
    return OutputVersion{source, {}, false, u"нет образа"};
}

const BlockRecord* BlockOf(const Project& project, const VersionBlocks& blocks, const Text& key)
{
    const auto found = blocks.byKey.find(key);
    // Returns null when this version has no block under the key.
    return found == blocks.byKey.end() ? nullptr : &project.blocks[found->second];
}

} // namespace

Text BehaviourName(Behaviour behaviour)
{
    switch (behaviour) {
    case Behaviour::same: return u"same";
    case Behaviour::changed: return u"changed";
    case Behaviour::added: return u"added";
    case Behaviour::removed: return u"removed";
    }
    // Reached only for a value outside the enumerators.
    return u"changed";
}

Text TextChangeName(TextChange change)
{
    switch (change) {
    case TextChange::added: return u"added";
    case TextChange::removed: return u"removed";
    case TextChange::changed: return u"changed";
    }
    return u"changed";
}

bool ConfigurationChanges::behavesTheSame() const
{
    // An empty list of outputs also counts as behaving the same.
    return std::all_of(outputs.begin(), outputs.end(),
                       [](const OutputChange& output) { return output.behaviour == Behaviour::same; });
}

ConfigurationChanges CompareConfigurations(const Project& before, const Project& after)
{
    const auto oldNames = NameCounts(before);
    const auto newNames = NameCounts(after);
    // Both versions' name counts go into both calls, so a given name gets the same kind of key in
    // each version.
    const VersionBlocks oldBlocks = KeyedBlocks(before, oldNames, newNames);
    const VersionBlocks newBlocks = KeyedBlocks(after, oldNames, newNames);
    // The key order is the old versions' keys first, then keys only the new version has. This is
    // the order documented for blocks and outputs.
    std::vector<Text> keys = oldBlocks.keysInOrder;
    for (const Text& key : newBlocks.keysInOrder)
        if (!oldBlocks.byKey.contains(key))
            keys.push_back(key);

    ConfigurationChanges changes;
    const InputIdentities oldIdentities(before);
    const InputIdentities newIdentities(after);
    for (const Text& key : keys) {
        const BlockRecord* oldBlock = BlockOf(before, oldBlocks, key);
        const BlockRecord* newBlock = BlockOf(after, newBlocks, key);
        // Each key comes from one of the maps, so at least one block exists. When both exist, the
        // new block's name and texts label the change.
        const BlockRecord& block = newBlock ? *newBlock : *oldBlock;
        BlockChange blockChange;
        blockChange.name = block.name;
        if (oldBlock)
            blockChange.oldAddress = oldBlock->address;
        if (newBlock)
            blockChange.newAddress = newBlock->address;
        if (oldBlock && newBlock) {
            blockChange.readdressed = oldBlock->address != newBlock->address;
            blockChange.textsChanged = !SameTexts(*oldBlock, *newBlock);
        }
        // Blocks that are unchanged are not listed.
        if (!oldBlock || !newBlock || blockChange.readdressed || blockChange.textsChanged)
            changes.blocks.push_back(blockChange);

        // Trip terms are read once per block and shared by both of its outputs.
        const auto oldTerms =
            oldBlock ? TripTermsOfBlock(before, oldBlocks.byKey.at(key)) : std::vector<OutputTripTerms>{};
        const auto newTerms =
            newBlock ? TripTermsOfBlock(after, newBlocks.byKey.at(key)) : std::vector<OutputTripTerms>{};
        for (std::size_t output = 0; output < 2; ++output) {
            OutputChange change;
            change.block = block.name;
            change.output = output + 1;
            change.text = Trim(block.outputs[output].text);
            change.oldAddress = blockChange.oldAddress;
            change.newAddress = blockChange.newAddress;
            if (oldBlock)
                change.before = Bound(before, oldBlocks.byKey.at(key), output, oldTerms);
            if (newBlock)
                change.after = Bound(after, newBlocks.byKey.at(key), output, newTerms);
            // An output unbound in both versions is left out entirely, so outputs holds only
            // outputs bound at least once.
            if (!change.before && !change.after)
                continue;
            const Text oldSource = change.before ? change.before->source : Text();
            const Text newSource = change.after ? change.after->source : Text();
            // Sources are compared as texts. An empty text means unbound, so binding, unbinding
            // and rebinding are all recorded here.
            if (oldSource != newSource)
                changes.bindings.push_back({block.name, output + 1, change.text, oldSource, newSource});
            if (!change.before)
                change.behaviour = Behaviour::added;
            else if (!change.after)
                change.behaviour = Behaviour::removed;
            else if (change.before->complete && change.after->complete &&
                     Canonical(change.before->tripTerms, oldIdentities) ==
                         Canonical(change.after->tripTerms, newIdentities))
                change.behaviour = Behaviour::same;
            else
                change.behaviour = Behaviour::changed;
            changes.outputs.push_back(std::move(change));
        }
    }

    std::map<Text, Text> newFunctions;
    for (const FunctionEntry& entry : after.functions)
        newFunctions.emplace(FunctionNameOf(entry.text), entry.text);
    std::set<Text> oldFunctionNames;
    for (const FunctionEntry& entry : before.functions) {
        const Text name = FunctionNameOf(entry.text);
        // A repeated name in the old list is only compared once.
        if (!oldFunctionNames.insert(name).second)
            continue;
        const auto found = newFunctions.find(name);
        if (found == newFunctions.end())
            changes.functions.push_back({name, TextChange::removed, entry.text, {}});
        else if (found->second != entry.text)
            changes.functions.push_back({name, TextChange::changed, entry.text, found->second});
    }
    std::set<Text> newFunctionNames;
    for (const FunctionEntry& entry : after.functions) {
        const Text name = FunctionNameOf(entry.text);
        // Added only when the old version lacks the name, and only once per name.
        if (!oldFunctionNames.contains(name) && newFunctionNames.insert(name).second)
            changes.functions.push_back({name, TextChange::added, {}, entry.text});
    }
    return changes;
}

std::vector<const OutputChange*> OutputsChangedFirst(const ConfigurationChanges& changes)
{
    std::vector<const OutputChange*> outputs;
    for (const OutputChange& output : changes.outputs)
        outputs.push_back(&output);
    // A stable partition keeps the original block and output order inside each group.
    std::stable_partition(outputs.begin(), outputs.end(),
                          [](const OutputChange* output) { return output->behaviour != Behaviour::same; });
    return outputs;
}

std::vector<std::size_t> RetestSteps(const std::vector<PlanStepOutputs>& plan, const ConfigurationChanges& changes)
{
    // Keyed by new address and 1-based output number, which is how plan steps name outputs.
    // Removed outputs have no new address, so they never cause a retest.
    std::set<std::pair<std::uint8_t, std::size_t>> notSame;
    for (const OutputChange& output : changes.outputs)
        if (output.behaviour != Behaviour::same && output.newAddress)
            notSame.emplace(*output.newAddress, output.output);
    std::vector<std::size_t> steps;
    // Each step is added at most once, in plan order.
    for (const PlanStepOutputs& step : plan)
        if (std::any_of(step.outputs.begin(), step.outputs.end(), [&](const PlanStepOutputs::Output& named) {
                return notSame.contains({named.address, named.output});
            }))
            steps.push_back(step.number);
    return steps;
}

std::optional<std::vector<std::size_t>> RetestStepsOfNewVersion(const Project& newVersion,
                                                                const ConfigurationChanges& changes)
{
    const TestPlan plan = BuildTestPlan(newVersion);
    // A refused plan yields none. This is distinct from an empty list, which means a plan exists
    // with nothing to repeat.
    if (plan.refusal)
        return std::nullopt;
    std::vector<PlanStepOutputs> steps;
    for (const TestStep& step : plan.steps) {
        PlanStepOutputs named{step.number, {}};
        for (const TestPurpose& purpose : step.purposes) {
            const CheckOutputRow& row = plan.outputs[purpose.output];
            // The row's output is shifted by one to match the 1-based numbering of
            // OutputChange::output.
            named.outputs.push_back({row.address, row.output + 1});
        }
        steps.push_back(std::move(named));
    }
    return RetestSteps(steps, changes);
}
