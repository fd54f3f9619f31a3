// Trip terms and the simulation read what the images that are written will
// do; judged here against the function texts themselves.
#include "codegen/generate_configuration.h"
#include "codegen/simulation.h"
#include "codegen/trip_terms.h"
#include "logic/argument_text.h"
#include "logic/function_text.h"
#include "program/operand_names.h"
#include "support/function_text_value.h"
#include "support/random_bound_project.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Value of a sum of products: true when every name in at least one term reads true.
bool TermsValue(const OutputTripTerms& terms, const std::function<bool(const Text&)>& input)
{
    return std::any_of(terms.terms.begin(), terms.terms.end(),
                       [&](const std::vector<Text>& term) { return std::all_of(term.begin(), term.end(), input); });
}

Project Generated(std::initializer_list<const char16_t*> functions,
                  std::initializer_list<std::pair<Text, Text>> bindings)
{
    std::mt19937 unused(0);
    Project project = RandomBoundProject(unused);
    // The random project's functions are replaced by the given texts, and the programs are rebuilt
    // from them.
    project.functions.clear();
    for (const char16_t* text : functions)
        project.functions.push_back({text, {}});
    RebuildFunctionPrograms(project);
    // Blocks 3 to 18 are unbound first, and the given pairs are then bound to blocks 3, 4 and
    // onward in order.
    for (std::size_t b = 3; b < 19; ++b)
        project.blocks[b].outputSources = {};
    std::size_t b = 3;
    for (const auto& [first, second] : bindings)
        project.blocks[b++].outputSources = {first, second};
    RecordingDialogs dialogs;
    // front() is evaluated only when generation fails, which is when the dialogs hold a message.
    EXPECT_TRUE(GenerateConfiguration(project, dialogs)) << ToUtf8(dialogs.texts().front());
    return project;
}

TEST(TripTerms, ReadOffTheImage)
{
    const Project project = Generated({u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A000,ВОД 003)}",
                                       u"U002{(T(O001),M(МТЗ 001))УРОВ1}", u"A003{A(ВОД 004,ВОД 004)}"},
                                      {{u"O001", u"U002"}, {u"", u"A003"}});
    const auto first = TripTermsOfBlock(project, 3);
    ASSERT_EQ(first.size(), 2u);
    // O001 is A000 + ВОД 003 with A000 = ВОД 001 · ВОД 002, so the terms expand A000 into its
    // product.
    EXPECT_EQ(TripTermsText(first[0]), u"ВОД 003 + ВОД 001 · ВОД 002");
    EXPECT_EQ(first[0].source, u"O001");
    EXPECT_EQ(TripTermsText(first[1]), u"U002"); // a breaker-failure result is a register of its own
    const auto second = TripTermsOfBlock(project, 4);
    ASSERT_EQ(second.size(), 1u); // the unbound output has none
    EXPECT_EQ(second[0].output, 1u);
    // A003 ANDs ВОД 004 with itself, so its single term keeps the name only once.
    EXPECT_EQ(TripTermsText(second[0]), u"ВОД 004");
    // Block 5 received no binding, so it has no terms.
    EXPECT_TRUE(TripTermsOfBlock(project, 5).empty());
}

// On random projects every output's terms give its source's value for every
// combination of the inputs, and are minimal: no term covers another, and a
// term without any one of its names no longer trips.
TEST(TripTerms, RandomProjectsAgreeWithTheTextsAndAreMinimal)
{
    int outputs = 0;
    for (unsigned seed : {21u, 22u}) {
        std::mt19937 random(seed);
        for (int round = 0; round < 150; ++round) {
            Project project = RandomBoundProject(random);
            RecordingDialogs dialogs;
            ASSERT_TRUE(GenerateConfiguration(project, dialogs));
            const std::vector<Text> inputs = SimulationInputs(project);
            // At most twelve inputs keep the exhaustive check to 2^12 = 4096 combinations per
            // output.
            ASSERT_LE(inputs.size(), 12u);
            for (std::size_t b = 3; b < 19; ++b) {
                for (const OutputTripTerms& terms : TripTermsOfBlock(project, b)) {
                    ++outputs;
                    ASSERT_TRUE(terms.complete);
                    for (std::size_t combination = 0; combination < (std::size_t{1} << inputs.size()); ++combination) {
                        const auto input = [&](const Text& name) {
                            const auto at = std::find(inputs.begin(), inputs.end(), name);
                            // Bit k of combination is the value of inputs[k], and a name outside
                            // the list reads false.
                            return at != inputs.end() && ((combination >> (at - inputs.begin())) & 1) != 0;
                        };
                        ASSERT_EQ(TermsValue(terms, input), TextValue(project, terms.source, input))
                            << ToUtf8(terms.source) << ": " << ToUtf8(TripTermsText(terms));
                    }
                    for (const auto& term : terms.terms) {
                        for (const auto& other : terms.terms)
                            EXPECT_TRUE(&term == &other || !std::includes(term.begin(), term.end(), other.begin(),
                                                                          other.end(), ListTextLess));
                        // With only the term's other names set, the source must read false, so no
                        // name in the term is redundant.
                        for (const Text& dropped : term) {
                            const auto input = [&](const Text& name) {
                                return name != dropped && std::find(term.begin(), term.end(), name) != term.end();
                            };
                            EXPECT_FALSE(TextValue(project, terms.source, input)) << ToUtf8(TripTermsText(terms));
                        }
                    }
                }
            }
            // Stops after the first failing round, so one fault is not reported again for every
            // later project.
            if (HasFailure())
                return;
        }
    }
    // More than 3000 checked outputs across the 300 projects keep the checks above from passing
    // vacuously.
    EXPECT_GT(outputs, 3000);
}

// The simulation of random projects over random inputs: every bound output,
// from its image, and every function, as the texts define them.
TEST(Simulation, RandomProjectsAgreeWithTheTexts)
{
    std::mt19937 random(31);
    for (int round = 0; round < 150; ++round) {
        Project project = RandomBoundProject(random);
        RecordingDialogs dialogs;
        ASSERT_TRUE(GenerateConfiguration(project, dialogs));
        const std::vector<Text> inputs = SimulationInputs(project);
        for (int trial = 0; trial < 8; ++trial) {
            std::map<Text, bool> values;
            for (const Text& name : inputs)
                values[name] = random() % 2 == 0;
            const auto input = [&](const Text& name) { return values.at(name); };
            const Simulation simulation = SimulateProject(project, input);
            std::size_t bound = 0;
            // Each bound output counts once, and the simulation must report exactly that many.
            for (const BlockRecord& block : project.blocks)
                bound += !block.outputSources[0].empty() + !block.outputSources[1].empty();
            ASSERT_EQ(simulation.outputs.size(), bound);
            for (const SimulatedOutput& output : simulation.outputs)
                ASSERT_EQ(output.value, TextValue(project, output.source, input)) << ToUtf8(output.source);
            // Every function is simulated, bound or not, and each must match the value of its
            // text.
            ASSERT_EQ(simulation.functions.size(), project.functions.size());
            for (const auto& [name, value] : simulation.functions)
                ASSERT_EQ(value, TextValue(project, name, input)) << ToUtf8(name);
        }
    }
}

} // namespace
