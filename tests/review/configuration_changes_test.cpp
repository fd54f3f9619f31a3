// The comparison of two versions of a configuration, by what their images do.
#include "codegen/generate_configuration.h"
#include "import/tarvel_import.h"
#include "link/fingerprint.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_rules.h"
#include "review/configuration_changes.h"
#include "review/configuration_report.h"
#include "support/function_text_value.h"
#include "support/random_bound_project.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

// Imports one file and generates it, recording each failure with the file name. It uses EXPECT
// rather than ASSERT because gtest's ASSERT macros only work in functions returning void, so the
// project is returned even when a step failed.
std::unique_ptr<Project> GeneratedTarvel(const std::string& file)
{
    auto project = std::make_unique<Project>();
    RecordingDialogs dialogs;
    EXPECT_TRUE(ImportTarvelFile(*project, file, dialogs)) << file;
    EXPECT_TRUE(GenerateConfiguration(*project, dialogs)) << file;
    EXPECT_FALSE(ReportUnavailableReason(*project)) << file;
    return project;
}

// Keys each output by its text, so two outputs sharing a text would leave only the last one's
// behaviour in the map.
std::map<Text, Text> BehaviourByOutput(const ConfigurationChanges& changes)
{
    std::map<Text, Text> behaviour;
    for (const OutputChange& output : changes.outputs)
        behaviour[output.text] = BehaviourName(output.behaviour);
    return behaviour;
}

// One fixture directory and the differences expected against the example. notSame lists only
// outputs whose behaviour is not "same". An empty binding source prints as nothing between the
// separators, and an absent block address prints as "-".
struct VersionPair {
    const char* name;
    std::map<Text, Text> notSame; // output text -> behaviour; every other bound output "same"
    std::vector<Text> functions;  // "changed O005"
    std::vector<Text> bindings;   // "Откл Q3: O005 -> "
    std::vector<Text> blocks;     // "name: old -> new address, texts"
};

class ChangesOfVersionPair : public testing::TestWithParam<VersionPair> {};

// For example, a block that exists only in the later version has no old address and renders as "-
// -> 7".
Text Address(const std::optional<std::uint8_t>& address)
{
    return address ? Decimal(*address) : Text(u"-");
}

// Each fixture is a modified copy of the example under its own directory, and every list is
// compared in the order CompareConfigurations produces it.
TEST_P(ChangesOfVersionPair, ListsWhatChangedAndTellsTheOutputsApartByBehaviour)
{
    const VersionPair& pair = GetParam();
    const auto before = GeneratedTarvel(MT_EXAMPLES "/tarvel/ps12.txt");
    const auto after = GeneratedTarvel(std::string(MT_FIXTURES "/changes/") + pair.name + "/ps12.txt");
    // The fingerprints must differ even for "readdressed", where no output behaves differently:
    // the fingerprint follows the written bytes, not the behaviour.
    EXPECT_NE(ConfigurationFingerprint(*before), ConfigurationFingerprint(*after));
    const ConfigurationChanges changes = CompareConfigurations(*before, *after);

    // Drops "same" entries so the expectation needs to name only the outputs that differ.
    std::map<Text, Text> notSame;
    for (const auto& [output, behaviour] : BehaviourByOutput(changes))
        if (behaviour != u"same")
            notSame[output] = behaviour;
    EXPECT_EQ(notSame, pair.notSame);
    // behavesTheSame must hold exactly when no output is added, removed or changed.
    EXPECT_EQ(changes.behavesTheSame(), pair.notSame.empty());
    // Откл Q1, Откл Q2, Запрет АВР Q2, Откл Q3 are bound in the example.
    EXPECT_GE(changes.outputs.size(), 4u);

    // Each function change flattens to its change name and the function name, for example "changed
    // O005".
    std::vector<Text> functions;
    for (const FunctionChange& change : changes.functions)
        functions.push_back(TextChangeName(change.change) + u" " + change.name);
    EXPECT_EQ(functions, pair.functions);
    // Each binding flattens to text, old source and new source; a source missing on one side
    // leaves that side empty.
    std::vector<Text> bindings;
    for (const BindingChange& change : changes.bindings)
        bindings.push_back(change.text + u": " + change.oldSource + u" -> " + change.newSource);
    EXPECT_EQ(bindings, pair.bindings);
    // A block's line gets ", texts" only when its texts changed as well as, or instead of, its
    // address.
    std::vector<Text> blocks;
    for (const BlockChange& change : changes.blocks)
        blocks.push_back(change.name + u": " + Address(change.oldAddress) + u" -> " + Address(change.newAddress) +
                         (change.textsChanged ? u", texts" : u""));
    EXPECT_EQ(blocks, pair.blocks);

    // The changed outputs come first, and each version keeps its own terms.
    const auto ordered = OutputsChangedFirst(changes);
    // ordered holds pointers into changes.outputs, so changes must outlive it. Only the first
    // pair.notSame.size() entries are checked to be non-"same".
    ASSERT_EQ(ordered.size(), changes.outputs.size());
    for (std::size_t i = 0; i < pair.notSame.size(); ++i)
        EXPECT_NE(ordered[i]->behaviour, Behaviour::same);
    // For outputs bound in both versions and behaving the same, only the counts of trip terms are
    // compared, because the terms themselves may name different things in each version.
    for (const OutputChange& output : changes.outputs)
        if (output.before && output.after && output.behaviour == Behaviour::same) {
            EXPECT_EQ(output.before->tripTerms.size(), output.after->tripTerms.size()) << ToUtf8(output.text);
        }
}

// The lambda names each instantiation after its fixture directory, so a name must stay a valid
// gtest name of letters, digits and underscores. In "moved_binding", O005 moves from one output to
// another; this shows up as one output removed and one added, each with a binding line that is
// empty on one side.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ChangesOfVersionPair,
    testing::Values(
        // Two relay blocks change places: other addresses, other bytes, the same behaviour.
        VersionPair{
            "readdressed", {}, {}, {}, {u"КРЛ-1 Ввод 1 Q1: 4 -> 5", u"КРЛ-1 Секционный выключатель Q2: 5 -> 4"}},
        // One argument of the function behind Откл Q3 and nothing else.
        VersionPair{"changed_function", {{u"Откл Q3", u"changed"}}, {u"changed O005"}, {}, {}},
        VersionPair{"moved_binding",
                    {{u"Откл Q3", u"removed"}, {u"Запрет АПВ Q1", u"added"}},
                    {},
                    {u"Запрет АПВ Q1:  -> O005", u"Откл Q3: O005 -> "},
                    {}},
        VersionPair{"added_block",
                    {{u"Откл Q4", u"added"}},
                    {},
                    {u"Откл Q4:  -> A002"},
                    {u"КРЛ-3 Отходящая линия Q4: - -> 7"}}),
    [](const testing::TestParamInfo<VersionPair>& param) { return std::string(param.param.name); });

// Uses the changed_function fixture, where exactly one bound output changes, and checks which plan
// steps RetestSteps picks.
TEST(ConfigurationChanges, RetestNamesTheStepsOverOutputsThatChanged)
{
    const auto before = GeneratedTarvel(MT_EXAMPLES "/tarvel/ps12.txt");
    const auto after = GeneratedTarvel(MT_FIXTURES "/changes/changed_function/ps12.txt");
    const ConfigurationChanges changes = CompareConfigurations(*before, *after);
    const OutputChange* changed = nullptr;
    const OutputChange* same = nullptr;
    // The conditional selects which pointer to assign, so each ends up pointing at the last output
    // of its kind.
    for (const OutputChange& output : changes.outputs)
        (output.behaviour == Behaviour::same ? same : changed) = &output;
    ASSERT_TRUE(changed && same);
    // Each step pairs a step number with the (address, output) pairs it drives. Step 1 drives
    // nothing, step 2 only the unchanged output, step 3 both, step 4 the other output of the
    // changed block, and step 7 the changed output. So only 3 and 7 qualify, which shows the match
    // is by address and output number together.
    const std::vector<PlanStepOutputs> plan = {
        {1, {}},
        {2, {{*same->newAddress, same->output}}},
        {3, {{*same->newAddress, same->output}, {*changed->newAddress, changed->output}}},
        {4, {{*changed->newAddress, changed->output == 1 ? std::size_t{2} : std::size_t{1}}}},
        {7, {{*changed->newAddress, changed->output}}},
    };
    EXPECT_EQ(RetestSteps(plan, changes), (std::vector<std::size_t>{3, 7}));
    // Comparing a version with itself changes nothing, so no step needs a retest.
    EXPECT_TRUE(RetestSteps(plan, CompareConfigurations(*before, *before)).empty());
}

// The A and O functions that feed a breaker-failure function's inputs: a
// change there changes the register itself, which the tests' evaluation
// takes as an input of its own.
std::set<Text> FeedingBreakerFailures(const Project& project)
{
    std::set<Text> feeding;
    std::vector<Text> open;
    // Seeds the worklist with the T and M inputs of every breaker-failure function.
    for (const FunctionEntry& entry : project.functions)
        if (FunctionKindOfName(entry.text) == FunctionKind::breakerFailure) {
            const Text definition = FunctionDefinitionOf(entry.text);
            const auto inputs =
                SplitBreakerFailureDefinition(Copy(definition, 2, static_cast<long long>(definition.size())));
            open.push_back(inputs.tInput);
            open.push_back(inputs.mInput);
        }
    // Works through the list depth first. A name that is not an A or O function, or that is
    // already in the set, is skipped, so shared arguments and cycles are expanded only once. Each
    // new A/O name adds its own arguments.
    while (!open.empty()) {
        const Text name = open.back();
        open.pop_back();
        if (!NamesAndOrFunction(name) || !feeding.insert(name).second)
            continue;
        const Text definition =
            FunctionDefinitionOf(project.functions[*FindFunctionEntry(project.functions, name)].text);
        for (const Text& argument :
             ArgumentsInDefinitionOrder(Copy(definition, 2, static_cast<long long>(definition.size()))))
            open.push_back(argument);
    }
    return feeding;
}

// Mutates one function (an argument replaced by a signal) or one binding.
// False when there was nothing to mutate.
bool Mutate(Project& project, std::mt19937& random)
{
    // The same six signals that the random-mutation test treats as free inputs, so every signal a
    // mutation brings in can be enumerated there.
    const std::vector<Text> signals = {kSensors[0], kSensors[1], kSensors[2], kSensors[3], kInputs[0], kInputs[1]};
    // Half of the rolls change a function and half change a binding.
    if (random() % 2 == 0) {
        // Functions that feed a breaker-failure function are left alone, since the test treats
        // those registers as inputs and could not see such a change.
        const std::set<Text> feeding = FeedingBreakerFailures(project);
        std::vector<std::size_t> candidates;
        for (std::size_t f = 0; f < project.functions.size(); ++f) {
            const Text name = FunctionNameOf(project.functions[f].text);
            if (NamesAndOrFunction(name) && !feeding.contains(name))
                candidates.push_back(f);
        }
        if (candidates.empty())
            return false;
        Text& text = project.functions[candidates[random() % candidates.size()]].text;
        const Text definition = FunctionDefinitionOf(text);
        std::vector<Text> arguments =
            ArgumentsInDefinitionOrder(Copy(definition, 2, static_cast<long long>(definition.size())));
        // One argument is replaced by a random signal. The list is then re-sorted with
        // ListTextLess, and the text is rebuilt as name{op(args)}, where op is the definition's
        // first character.
        arguments[random() % arguments.size()] = signals[random() % signals.size()];
        std::sort(arguments.begin(), arguments.end(), [](const Text& a, const Text& b) { return ListTextLess(a, b); });
        Text changed = FunctionNameOf(text) + u"{" + definition.substr(0, 1) + u"(";
        for (std::size_t i = 0; i < arguments.size(); ++i)
            changed += (i ? u"," : u"") + arguments[i];
        text = changed + u")}";
        // Rebuilds the function programs so they match the edited text before any generation.
        RebuildFunctionPrograms(project);
        return true;
    }
    // Picks one of blocks 3 to 18 and one of its two outputs. The source is cleared, set to a
    // signal, or set to any function's name, each with a roll of one in three. Only the function
    // branch can return false.
    BlockRecord& block = project.blocks[3 + random() % 16];
    Text& source = block.outputSources[random() % 2];
    const auto roll = random() % 3;
    source = roll == 0   ? Text()
             : roll == 1 ? signals[random() % signals.size()]
                         : FunctionNameOf(project.functions[random() % project.functions.size()].text);
    return true;
}

// For every mutated copy, an output's expected behaviour is worked out directly by evaluating both
// versions' sources over every assignment of the free inputs, and CompareConfigurations must
// agree.
TEST(ConfigurationChanges, RandomMutationsChangeExactlyTheOutputsWhoseValuesChange)
{
    int changed = 0;
    int same = 0;
    for (unsigned seed : {41u, 42u}) {
        std::mt19937 random(seed);
        for (int round = 0; round < 15; ++round) {
            Project before = RandomBoundProject(random);
            RecordingDialogs dialogs;
            ASSERT_TRUE(GenerateConfiguration(before, dialogs));
            Project after = before;
            // The round is skipped when there was nothing to mutate or when the mutated list no
            // longer generates.
            if (!Mutate(after, random))
                continue;
            if (!GenerateConfiguration(after, dialogs))
                continue; // the mutation made the list unusable
            // Breaker-failure function names are added as free inputs, because evaluation treats
            // their registers as inputs of their own.
            std::vector<Text> inputs = {kSensors[0], kSensors[1], kSensors[2], kSensors[3], kInputs[0], kInputs[1]};
            for (const FunctionEntry& entry : before.functions)
                if (FunctionKindOfName(entry.text) == FunctionKind::breakerFailure)
                    inputs.push_back(FunctionNameOf(entry.text));
            const ConfigurationChanges changes = CompareConfigurations(before, after);
            // Counts the outputs of blocks 3 to 18 that are bound in either version;
            // CompareConfigurations must report exactly these.
            std::size_t bound = 0;
            for (std::size_t b = 3; b < 19; ++b)
                for (std::size_t o = 0; o < 2; ++o)
                    bound += !before.blocks[b].outputSources[o].empty() || !after.blocks[b].outputSources[o].empty();
            ASSERT_EQ(changes.outputs.size(), bound);
            for (const OutputChange& output : changes.outputs) {
                // The block index is the new address minus one, and output numbers are 1-based, so
                // they are shifted to index outputSources.
                const std::size_t b = output.newAddress.value() - 1;
                const Text& oldSource = before.blocks[b].outputSources[output.output - 1];
                const Text& newSource = after.blocks[b].outputSources[output.output - 1];
                // An output that is unbound before counts as added, one that is unbound after
                // counts as removed, and otherwise it starts as "same".
                Behaviour expected = oldSource.empty()   ? Behaviour::added
                                     : newSource.empty() ? Behaviour::removed
                                                         : Behaviour::same;
                // Tries each bit pattern over the inputs until one gives different values. With
                // eight inputs that is 256 patterns; for example, pattern 5 (binary 101) sets
                // inputs[0] and inputs[2] true and all others false.
                for (std::size_t combination = 0;
                     expected == Behaviour::same && combination < (std::size_t{1} << inputs.size()); ++combination) {
                    const auto input = [&](const Text& name) {
                        const auto at = std::find(inputs.begin(), inputs.end(), name);
                        // A name that is not among the inputs evaluates to false.
                        return at != inputs.end() && ((combination >> (at - inputs.begin())) & 1) != 0;
                    };
                    if (TextValue(before, oldSource, input) != TextValue(after, newSource, input))
                        expected = Behaviour::changed;
                }
                ASSERT_EQ(BehaviourName(output.behaviour), BehaviourName(expected))
                    << "seed " << seed << " round " << round << ": " << ToUtf8(output.block) << " output "
                    << output.output << ", " << ToUtf8(oldSource) << " -> " << ToUtf8(newSource);
                (expected == Behaviour::same ? same : changed) += 1;
            }
        }
    }
    // The totals cover both seeds and every round; they show the mutations produced enough changed
    // and unchanged outputs to make the check meaningful.
    EXPECT_GT(changed, 10);
    EXPECT_GT(same, 200);
}

} // namespace
