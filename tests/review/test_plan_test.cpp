// The commissioning test plan: the sample Tarvel project worked out by hand,
// and random projects judged against the test's own reading of the function
// texts (every combination of the inputs).
#include "codegen/generate_configuration.h"
#include "import/tarvel_import.h"
#include "review/test_plan.h"
#include "support/random_bound_project.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

// ASSERT cannot be used in a function that returns a value, so import and generation failures are
// recorded with EXPECT and the project is returned either way.
std::unique_ptr<Project> GeneratedTarvel()
{
    auto project = std::make_unique<Project>();
    RecordingDialogs dialogs;
    EXPECT_TRUE(ImportTarvelFile(*project, MT_EXAMPLES "/tarvel/ps12.txt", dialogs));
    EXPECT_TRUE(GenerateConfiguration(*project, dialogs));
    return project;
}

// One expected step: the inputs set in it, and the outputs that must be on, each written as OnText
// writes it.
struct ExpectedStep {
    std::vector<Text> set;
    std::vector<Text> on; // «адрес/выход»
};

// Turns an output row into the form the expected steps use: the block address padded to three
// digits, a slash, and the zero-based output index plus one, so output 0 at address 4 reads
// "004/1".
Text OnText(const TestPlan& plan, std::size_t row)
{
    const CheckOutputRow& output = plan.outputs[row];
    return ZeroPadded(output.address, 3) + u"/" + Decimal(static_cast<long long>(output.output + 1));
}

} // namespace

// Откл Q1 (004/1) = МТЗ 001 + ВОД 001 · ВОД 002; Откл Q2 (005/1) = ВОД 003 ·
// МТЗ 001 + ВОД 001 · ВОД 002 · ВОД 003; Запрет АВР Q2 (005/2) = ВОД 004;
// Откл Q3 (006/1) = ВОД 004 + ВОД 003 · МТЗ 001 + ВОД 001 · ВОД 002 · ВОД 003.
// ЗМН 002 reaches no output, so it has no flash step.
TEST(TestPlan, OfTheSampleTarvelProjectAsWorkedOutByHand)
{
    const auto project = GeneratedTarvel();
    // Built with the default step limit; when refused, the plan carries only the message, which
    // the assertion prints.
    const TestPlan plan = BuildTestPlan(*project);
    ASSERT_FALSE(plan.refusal) << ToUtf8(*plan.refusal);
    EXPECT_EQ(plan.fingerprint.size(), 8u);
    ASSERT_EQ(plan.outputs.size(), 4u);
    EXPECT_EQ(plan.outputs[0].outputText, u"Откл Q1");
    EXPECT_EQ(plan.outputs[3].outputText, u"Откл Q3");

    // The plan's order: the empty step (a), each input some output depends on (b), then per output
    // row its terms (c), each followed by the term with one input left out (d); a set asked for
    // earlier is not repeated, so ВОД 001 · ВОД 002 without ВОД 002 is already step 2, and ВОД 001
    // · ВОД 002 · ВОД 003 leaves only two new d sets.
    const std::vector<ExpectedStep> expected = {
        {{}, {}},                                                   // a
        {{u"ВОД 001"}, {}},                                         // b
        {{u"ВОД 002"}, {}},                                         //
        {{u"ВОД 003"}, {}},                                         //
        {{u"ВОД 004"}, {u"005/2", u"006/1"}},                       //
        {{u"МТЗ 001"}, {u"004/1"}},                                 // b, and c of Откл Q1
        {{u"ВОД 001", u"ВОД 002"}, {u"004/1"}},                     // c of Откл Q1
        {{u"ВОД 003", u"МТЗ 001"}, {u"004/1", u"005/1", u"006/1"}}, // c of Откл Q2
        {{u"ВОД 001", u"ВОД 002", u"ВОД 003"}, {u"004/1", u"005/1", u"006/1"}},
        {{u"ВОД 002", u"ВОД 003"}, {}}, // d: without ВОД 001
        {{u"ВОД 001", u"ВОД 003"}, {}}, // d: without ВОД 002
    };
    // Steps are numbered from 1, and their on lists hold output row indices, turned into text
    // before comparing.
    ASSERT_EQ(plan.steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TestStep& step = plan.steps[i];
        EXPECT_EQ(step.number, i + 1);
        EXPECT_EQ(step.set, expected[i].set) << "step " << i + 1;
        std::vector<Text> on;
        for (const std::size_t row : step.on)
            on.push_back(OnText(plan, row));
        EXPECT_EQ(on, expected[i].on) << "step " << i + 1;
    }

    // What the steps prove.
    EXPECT_EQ(plan.steps[0].purposes.size(), 4u);
    // Renders a step's purposes through TestPurposeText, in the order the plan keeps them.
    auto texts = [&](std::size_t step) {
        std::vector<Text> result;
        for (const TestPurpose& purpose : plan.steps[step].purposes)
            result.push_back(TestPurposeText(plan, purpose));
        return result;
    };
    // Step 2, ВОД 001 alone, serves b for every output that depends on ВОД 001 (Запрет АВР Q2 does
    // not, so it is absent) and d for Q1's term ВОД 001 · ВОД 002, since that term without ВОД 002
    // is this same set.
    EXPECT_EQ(texts(1), (std::vector<Text>{
                            u"«Откл Q1» (004, выход 1): не срабатывает от одного ВОД 001",
                            u"«Откл Q2» (005, выход 1): не срабатывает от одного ВОД 001",
                            u"«Откл Q3» (006, выход 1): не срабатывает от одного ВОД 001",
                            u"«Откл Q1» (004, выход 1): не срабатывает без ВОД 002 (терм ВОД 001 · ВОД 002)",
                        }));
    // Step 6, МТЗ 001 alone, serves b for Q2 and Q3, c for Q1 whose whole term is МТЗ 001, and d
    // for the term ВОД 003 · МТЗ 001 of both Q2 and Q3.
    EXPECT_EQ(texts(5), (std::vector<Text>{
                            u"«Откл Q2» (005, выход 1): не срабатывает от одного МТЗ 001",
                            u"«Откл Q3» (006, выход 1): не срабатывает от одного МТЗ 001",
                            u"«Откл Q1» (004, выход 1): срабатывает от МТЗ 001",
                            u"«Откл Q2» (005, выход 1): не срабатывает без ВОД 003 (терм ВОД 003 · МТЗ 001)",
                            u"«Откл Q3» (006, выход 1): не срабатывает без ВОД 003 (терм ВОД 003 · МТЗ 001)",
                        }));
}

TEST(TestPlan, IsRefusedWithoutACleanGenerationAndPastItsLimit)
{
    auto project = GeneratedTarvel();
    // The sample plan has exactly eleven steps, so a limit of 11 still fits it while 10 refuses,
    // leaving steps and outputs empty.
    EXPECT_EQ(BuildTestPlan(*project, 11).steps.size(), 11u);
    const TestPlan limited = BuildTestPlan(*project, 10);
    EXPECT_TRUE(limited.steps.empty() && limited.outputs.empty());
    // The eleventh step is the second d step of Откл Q2's longer term.
    EXPECT_EQ(limited.refusal, std::optional<Text>(u"Ошибка! Программа испытаний не составлена: выход «Откл Q2» "
                                                   u"(блок «КРЛ-1 Секционный выключатель Q2», адрес 005, выход 1) "
                                                   u"даёт программу больше 10 шагов."));

    // The plan is built only for the configuration as generated; changing an output's source
    // afterwards must refuse it and leave inputs and steps empty.
    project->blocks[3].outputSources[1] = u"A000"; // changed since the generation
    const TestPlan stale = BuildTestPlan(*project);
    ASSERT_TRUE(stale.refusal);
    EXPECT_TRUE(stale.steps.empty() && stale.inputs.empty());
}

namespace {

// The test's own reading of the function texts: AND and OR over their
// arguments, a breaker-failure function's result a free input.
class TextEvaluator {
public:
    // Keys each function text by its first four characters, its name, so "A000{A(ВОД 001,ВОД
    // 002)}" is kept under "A000".
    explicit TextEvaluator(const Project& project)
    {
        for (const FunctionEntry& entry : project.functions)
            texts_.emplace(entry.text.substr(0, 4), entry.text);
    }

    // Constants C000 and C001 read false and true; a name with no text, or one starting with U,
    // counts as a free input that is true only when in the set; otherwise character 5 is the
    // operator letter and substr(7, size − 9) strips "A000{A(" and ")}", leaving "ВОД 001,ВОД 002"
    // to split on commas and evaluate recursively.
    bool value(const Text& name, const std::set<Text>& set) const
    {
        if (name == u"C000" || name == u"C001")
            return name == u"C001";
        const auto text = texts_.find(name);
        if (text == texts_.end() || name[0] == u'U')
            return set.contains(name);
        const Text& t = text->second;
        const bool isAnd = t[5] == u'A';
        const Text arguments = t.substr(7, t.size() - 9);
        // AND starts from true and OR from false, so each argument folds in without changing the
        // identity.
        bool result = isAnd;
        std::size_t start = 0;
        // The test is <= so that the argument after the last comma is read: find gives npos, end
        // becomes the size, and start then passes the size and ends the loop.
        while (start <= arguments.size()) {
            std::size_t end = arguments.find(u',', start);
            if (end == Text::npos)
                end = arguments.size();
            const bool argument = value(arguments.substr(start, end - start), set);
            result = isAnd ? result && argument : result || argument;
            start = end + 1;
        }
        return result;
    }

private:
    std::map<Text, Text> texts_;
};

// Bit i of bits selects names[i]; for names {a, b, c}, bits 5 gives {a, c}.
std::set<Text> Subset(const std::vector<Text>& names, unsigned bits)
{
    std::set<Text> set;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (bits >> i & 1)
            set.insert(names[i]);
    return set;
}

} // namespace

// Rules a–d, the merging and the order, against every combination of the
// inputs as the function texts define the outputs.
TEST(TestPlan, FollowsItsRulesOnRandomProjects)
{
    // Counts the seeds whose generation succeeded; only those are judged, and at least 20 of the
    // 60 must be.
    int checked = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        Project project = RandomBoundProject(random);
        RecordingDialogs dialogs;
        if (!GenerateConfiguration(project, dialogs))
            continue;
        ++checked;
        const TestPlan plan = BuildTestPlan(project);
        ASSERT_FALSE(plan.refusal) << seed;
        const TextEvaluator texts(project);
        std::vector<Text> names;
        for (const CheckInputRow& input : plan.inputs)
            names.push_back(input.name);
        // At most 12 inputs keeps the truth tables at 4096 combinations per output and every mask
        // within unsigned.
        ASSERT_LE(names.size(), 12u);
        const unsigned combinations = 1u << names.size();

        // Each output's value on every combination, and its minimal terms.
        struct Truth {
            // Indexed by the input mask, so value[bits] is the output for Subset(names, bits).
            std::vector<bool> value;
            // Minimal true sets: true, but false once any one of its inputs is dropped.
            std::vector<std::set<Text>> terms; // in no particular order
            // Inputs whose flip changes the output somewhere; checking from true combinations
            // alone finds them all, since every differing pair has a true side.
            std::set<Text> dependsOn;
        };
        std::vector<Truth> truths;
        for (const CheckOutputRow& output : plan.outputs) {
            Truth truth;
            for (unsigned bits = 0; bits < combinations; ++bits)
                truth.value.push_back(texts.value(output.source, Subset(names, bits)));
            for (unsigned bits = 0; bits < combinations; ++bits) {
                if (!truth.value[bits])
                    continue;
                bool minimal = true;
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (bits >> i & 1 && truth.value[bits & ~(1u << i)])
                        minimal = false;
                    if (truth.value[bits] != truth.value[bits ^ (1u << i)])
                        truth.dependsOn.insert(names[i]);
                }
                if (minimal)
                    truth.terms.push_back(Subset(names, bits));
            }
            truths.push_back(std::move(truth));
        }
        // Output rows must come ordered by address, then by output.
        for (std::size_t row = 1; row < plan.outputs.size(); ++row)
            EXPECT_LE(std::pair(plan.outputs[row - 1].address, plan.outputs[row - 1].output),
                      std::pair(plan.outputs[row].address, plan.outputs[row].output));

        // The sets the rules ask for, in their order; merged at the first.
        std::vector<std::set<Text>> wanted = {{}};
        // Rule b: in plan input order, each input found among the sensors or discrete inputs that
        // at least one output depends on; other names, such as breaker-failure results, get no
        // single step.
        for (const Text& name : names)
            if (project.sensors.indexOf(name) || project.discreteInputs.indexOf(name))
                for (const Truth& truth : truths)
                    if (truth.dependsOn.contains(name)) {
                        wanted.push_back({name});
                        break;
                    }
        std::vector<std::pair<std::set<Text>, std::size_t>> mustBeOn;
        std::vector<std::pair<std::set<Text>, std::size_t>> mustBeOff;
        for (std::size_t row = 0; row < truths.size(); ++row) {
            // The terms in list order, as the trip terms are read off the images.
            auto listLess = [](const Text& a, const Text& b) { return ListTextLess(a, b); };
            std::vector<std::vector<Text>> terms;
            for (const std::set<Text>& term : truths[row].terms) {
                terms.emplace_back(term.begin(), term.end());
                std::sort(terms.back().begin(), terms.back().end(), listLess);
            }
            std::sort(terms.begin(), terms.end(), [&](const auto& a, const auto& b) {
                return a.size() != b.size()
                           ? a.size() < b.size()
                           : std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), listLess);
            });
            for (const std::vector<Text>& term : terms) {
                const std::set<Text> whole(term.begin(), term.end());
                wanted.push_back(whole);
                mustBeOn.emplace_back(whole, row);
                // A one-input term has no d step: dropping its input gives the empty set that rule
                // a already covers.
                if (term.size() < 2)
                    continue;
                for (const Text& name : term) {
                    std::set<Text> without = whole;
                    without.erase(name);
                    wanted.push_back(without);
                    mustBeOff.emplace_back(without, row);
                }
            }
        }
        // Duplicates keep only their first place, which fixes each step's position.
        std::vector<std::set<Text>> merged;
        for (const std::set<Text>& set : wanted)
            if (std::find(merged.begin(), merged.end(), set) == merged.end())
                merged.push_back(set);

        ASSERT_EQ(plan.steps.size(), merged.size()) << "seed " << seed;
        std::map<std::set<Text>, const TestStep*> stepOfSet;
        for (std::size_t i = 0; i < plan.steps.size(); ++i) {
            const TestStep& step = plan.steps[i];
            EXPECT_EQ(step.number, i + 1);
            const std::set<Text> set(step.set.begin(), step.set.end());
            // The sizes match only if a step lists no input twice.
            EXPECT_EQ(set.size(), step.set.size());
            EXPECT_EQ(set, merged[i]) << "seed " << seed << ", step " << i + 1;
            stepOfSet[set] = &step;
            // Exactly the outputs the texts turn on.
            unsigned bits = 0;
            for (std::size_t n = 0; n < names.size(); ++n)
                if (set.contains(names[n]))
                    bits |= 1u << n;
            std::vector<std::size_t> on;
            for (std::size_t row = 0; row < truths.size(); ++row)
                if (truths[row].value[bits])
                    on.push_back(row);
            EXPECT_EQ(step.on, on) << "seed " << seed << ", step " << i + 1;
            // And every purpose agrees with them.
            EXPECT_FALSE(step.purposes.empty());
            for (const TestPurpose& purpose : step.purposes)
                EXPECT_EQ(std::find(on.begin(), on.end(), purpose.output) != on.end(), purpose.expectOn);
        }
        // With nothing set, no output may be on.
        ASSERT_TRUE(plan.steps.front().on.empty()) << "seed " << seed;
        for (const auto& [set, row] : mustBeOn)
            EXPECT_TRUE(stepOfSet.contains(set)) << "seed " << seed << ", output row " << row;
        // Every d set must be a step, and the output whose term it came from must stay off in it.
        for (const auto& [set, row] : mustBeOff) {
            ASSERT_TRUE(stepOfSet.contains(set));
            const auto& on = stepOfSet[set]->on;
            EXPECT_EQ(std::find(on.begin(), on.end(), row), on.end()) << "seed " << seed;
        }
    }
    EXPECT_GE(checked, 20);
}
