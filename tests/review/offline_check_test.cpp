// The check page's two views of a generated project, the values of the
// outputs and the trip terms of each, must tell the same story: both are
// read off the images that are written.
#include "codegen/generate_configuration.h"
#include "codegen/trip_terms.h"
#include "review/offline_check.h"
#include "support/random_bound_project.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An output trips when any term has all its names true. A name missing from values counts as
// false. No terms give false, and an empty term gives true. For example, {{A,B},{C}} with A and C
// true and B false is true through the second term.
bool TermsValue(const OutputTripTerms& terms, const std::map<Text, bool>& values)
{
    for (const std::vector<Text>& term : terms.terms) {
        bool all = true;
        for (const Text& name : term) {
            const auto value = values.find(name);
            all = all && value != values.end() && value->second;
        }
        if (all)
            return true;
    }
    return false;
}

} // namespace

TEST(OfflineCheck, OutputValuesAgreeWithTheTripTermsOnRandomProjects)
{
    // Forty seeded random projects; those whose generation is refused are skipped.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        Project project = RandomBoundProject(random);
        RecordingDialogs dialogs;
        if (!GenerateConfiguration(project, dialogs))
            continue; // a list the rules refuse has nothing to check
        const OfflineCheck check = PrepareOfflineCheck(project);
        ASSERT_FALSE(check.unavailableReason) << seed;
        ASSERT_FALSE(check.outputs.empty()) << seed;
        // Keyed by block index and zero-based output. emplace keeps the first entry, so rows
        // repeating a block add nothing.
        std::map<std::pair<std::size_t, std::size_t>, OutputTripTerms> terms;
        for (const CheckOutputRow& row : check.outputs)
            for (const OutputTripTerms& t : TripTermsOfBlock(project, row.blockIndex))
                terms.emplace(std::pair{row.blockIndex, t.output}, t);
        // Thirty-two random input assignments per project. values holds only the check's inputs,
        // so if RunOfflineCheck asks for any other name, at throws and the test fails.
        for (int trial = 0; trial < 32; ++trial) {
            std::map<Text, bool> values;
            for (const CheckInputRow& input : check.inputs)
                values[input.name] = random() % 2 == 1;
            const CheckValues result =
                RunOfflineCheck(project, check, [&](const Text& name) { return values.at(name); });
            ASSERT_EQ(result.outputs.size(), check.outputs.size());
            ASSERT_EQ(result.functions.size(), check.functions.size());
            for (std::size_t i = 0; i < check.outputs.size(); ++i) {
                const CheckOutputRow& row = check.outputs[i];
                const OutputTripTerms& t = terms.at({row.blockIndex, row.output});
                // The message prints the output 1-based, as the rest of the program shows it.
                EXPECT_EQ(result.outputs[i], TermsValue(t, values))
                    << "seed " << seed << ", block " << row.blockIndex << ", output " << row.output + 1;
            }
        }
    }
}

TEST(OfflineCheck, ShowsNothingWithoutACleanGenerationOfTheProjectAsItIs)
{
    std::mt19937 random(7);
    Project project = RandomBoundProject(random);
    // Before generation the check gives a reason and lists nothing at all.
    OfflineCheck check = PrepareOfflineCheck(project);
    EXPECT_EQ(check.unavailableReason, std::optional<Text>(u"Ошибка! Программы не сгенерированны!"));
    EXPECT_TRUE(check.inputs.empty() && check.outputs.empty() && check.functions.empty());

    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateConfiguration(project, dialogs));
    check = PrepareOfflineCheck(project);
    EXPECT_FALSE(check.unavailableReason);
    EXPECT_EQ(check.fingerprint.size(), 8u);
    EXPECT_EQ(check.inputs.front().name, u"ВОД 001");
    EXPECT_EQ(check.inputs.front().origin, u"блок «Блок 0», адрес 001, вход 1: «ВОД 001»");

    // Swaps block 3's first binding between two sensors so the project no longer matches its
    // generation. The check then refuses, and running it gives no output values.
    project.blocks[3].outputSources[0] = project.blocks[3].outputSources[0] == u"ВОД 001" ? u"ВОД 002" : u"ВОД 001";
    check = PrepareOfflineCheck(project);
    ASSERT_TRUE(check.unavailableReason);
    EXPECT_NE(check.unavailableReason->find(u"Проект изменён после генерации"), Text::npos);
    EXPECT_TRUE(check.outputs.empty());
    EXPECT_TRUE(RunOfflineCheck(project, check, [](const Text&) { return true; }).outputs.empty());
}
