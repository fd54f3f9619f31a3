/*
 * Tests for the rewrites of program text. A segment runs from a start line (ST0 or ST1, marked or
 * not) to the next unmarked store; a line prefixed "#" is tentative and "!" is kept, as StripMarks
 * shows. The tests cover finding segments, removing duplicate lines inside each segment, turning a
 * tentative store into a kept one, stripping marks, matching each start value to the chain after
 * it, and merging one program into another. ReferenceRemoveSegmentDuplicates checks the one-pass
 * removal on random texts, and FindSegments is checked against FindSegment.
 */
#include "program/program_text.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(FindSegment, RunsFromTheLastStartLineToTheNextUnmarkedStore)
{
    const ProgramText text = {u"ST1",         u"AND ВОД 001", u"#SAV A000", u"!SAV A001", u"#ST0",
                              u"RED ВОД 002", u"SAV TUR0",    u"ST1",       u"SAV MUR0"};
    // The marked "#ST0" counts as a start line too.
    EXPECT_EQ(CountStartLines(text), 3u);
    // Segment 0 ends at store 6 and starts at the last start line before it, 4; segment 1 ends at
    // store 8 and starts at 7.
    const std::pair<std::size_t, std::size_t> expected[] = {{4, 6}, {7, 8}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto segment = FindSegment(text, i);
        ASSERT_TRUE(segment) << i;
        EXPECT_EQ(std::make_pair(segment->start, segment->end), expected[i]) << i;
    }
    EXPECT_FALSE(FindSegment(text, 2)); // three start lines, two unmarked stores
}

TEST(FindSegment, StartsAtLineZeroWithoutStartLineAndStopsAtTheStartLineCount)
{
    const ProgramText text = {u"RED A000", u"SAV A001", u"ST1", u"SAV A002", u"SAV A003"};
    const auto first = FindSegment(text, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->start, 0u);
    EXPECT_EQ(first->end, 1u);
    // More stores follow, but the number of segments is capped by the single start line.
    EXPECT_FALSE(FindSegment(text, 1)); // one start line only
}

// One table row: a test name, the text before the rewrite and the text expected after it.
struct RewriteCase {
    const char* name;
    ProgramText before;
    ProgramText after;
};

class RemoveSegmentDuplicatesTable : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RemoveSegmentDuplicatesTable, KeepsTheFirstOccurrenceInEachSegment)
{
    ProgramText text = GetParam().before;
    // The result is true because every segment of each case is found.
    EXPECT_TRUE(RemoveSegmentDuplicates(text));
    EXPECT_EQ(text, GetParam().after);
}

// Each case name becomes the test name; lines outside a segment, such as those after its last one,
// are never compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveSegmentDuplicatesTable,
    ::testing::Values(RewriteCase{"RepeatedArgument",
                                  {u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"AND ВОД 001", u"SAV A001"},
                                  {u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV A001"}},
                      RewriteCase{
                          "SameLineInTwoSegmentsStays",
                          {u"ST1", u"AND ВОД 001", u"SAV A001", u"ST0", u"ORL ВОД 001", u"ORL ВОД 001", u"SAV O002"},
                          {u"ST1", u"AND ВОД 001", u"SAV A001", u"ST0", u"ORL ВОД 001", u"SAV O002"}},
                      RewriteCase{"RepeatedTentativeStore",
                                  {u"ST1", u"#SAV A000", u"AND X", u"#SAV A000", u"SAV A001"},
                                  {u"ST1", u"#SAV A000", u"AND X", u"SAV A001"}},
                      RewriteCase{"LinesAfterTheLastSegmentStay",
                                  {u"ST1", u"AND X", u"SAV A001", u"AND X", u"AND X", u"SAV A002"},
                                  {u"ST1", u"AND X", u"SAV A001", u"AND X", u"AND X", u"SAV A002"}},
                      RewriteCase{"ThreeCopiesLeaveOne",
                                  {u"ST0", u"ORL A", u"ORL A", u"ORL B", u"ORL A", u"SAV O001"},
                                  {u"ST0", u"ORL A", u"ORL B", u"SAV O001"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RemoveSegmentDuplicates, MissingSegmentIsReportedAndTheRestLeftAlone)
{
    // Two start lines, but the second segment has no unmarked store.
    ProgramText text = {u"ST1", u"AND X", u"AND X", u"SAV A001", u"ST0", u"ORL Y", u"ORL Y"};
    EXPECT_FALSE(RemoveSegmentDuplicates(text));
    // The first segment still loses its repeated "AND X"; the lines after it stay as they were.
    EXPECT_EQ(text, (ProgramText{u"ST1", u"AND X", u"SAV A001", u"ST0", u"ORL Y", u"ORL Y"}));
}

TEST(MarkSaveUsed, TurnsTheFirstTentativeStoreIntoAKeptOne)
{
    // Only the first "#SAV A002" turns into "!SAV A002"; the later copy keeps its mark.
    ProgramText text = {u"ST1", u"#SAV A002", u"SAV A003", u"#SAV A002"};
    EXPECT_TRUE(MarkSaveUsed(text, u"A002"));
    EXPECT_EQ(text, (ProgramText{u"ST1", u"!SAV A002", u"SAV A003", u"#SAV A002"}));
    // A store already kept still counts as found, and the text does not change.
    EXPECT_TRUE(MarkSaveUsed(text, u"A002"));
    EXPECT_EQ(text[1], u"!SAV A002");
    // An unmarked store counts as found and is left as it stands.
    EXPECT_TRUE(MarkSaveUsed(text, u"A003"));
    EXPECT_EQ(text[2], u"SAV A003");
    EXPECT_FALSE(MarkSaveUsed(text, u"A004"));
    // No store of A004 exists, and ST1 is not a store, so both give false.
    EXPECT_FALSE(MarkSaveUsed(text, u"ST1"));
}

TEST(StripMarks, DropsTentativeLinesAndUnmarksKeptOnes)
{
    // Tentative lines are dropped and kept ones lose their "!".
    ProgramText text = {u"ST1", u"AND ВОД 001", u"#SAV A002", u"!SAV A003", u"SAV SOT1", u"END"};
    StripMarks(text);
    EXPECT_EQ(text, (ProgramText{u"ST1", u"AND ВОД 001", u"SAV A003", u"SAV SOT1", u"END"}));
}

class FixStartValuesTable : public ::testing::TestWithParam<RewriteCase> {};

// A start before AND becomes ST1 and a start before ORL becomes ST0; a marked start and a start on
// the last line are left alone.
TEST_P(FixStartValuesTable, MatchesTheStartToTheChain)
{
    ProgramText text = GetParam().before;
    FixStartValues(text);
    EXPECT_EQ(text, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixStartValuesTable,
    ::testing::Values(RewriteCase{"ZeroBeforeAnd", {u"ST0", u"AND ВОД 001"}, {u"ST1", u"AND ВОД 001"}},
                      RewriteCase{"OneBeforeOr", {u"ST1", u"ORL ВОД 001"}, {u"ST0", u"ORL ВОД 001"}},
                      RewriteCase{"ZeroBeforeOrStays", {u"ST0", u"ORL ВОД 001"}, {u"ST0", u"ORL ВОД 001"}},
                      RewriteCase{"OneBeforeAndStays", {u"ST1", u"AND ВОД 001"}, {u"ST1", u"AND ВОД 001"}},
                      RewriteCase{"MarkedStartStays", {u"#ST0", u"AND X"}, {u"#ST0", u"AND X"}},
                      RewriteCase{"LastLineNeverChanges", {u"SAV A000", u"ST0"}, {u"SAV A000", u"ST0"}},
                      RewriteCase{"EachLineOnTheTextAsItStands",
                                  {u"ST1", u"ORL A", u"ST0", u"AND B"},
                                  {u"ST0", u"ORL A", u"ST1", u"AND B"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MergeProgram, IntoAnEmptyTargetCopiesEverythingMarksIncluded)
{
    // With an empty target the source is copied line for line, tentative stores included.
    const ProgramText source = {u"ST1", u"#SAV A000", u"ORL X", u"SAV O001", u"AND Y", u"SAV A002"};
    ProgramText target;
    MergeProgram(target, source);
    EXPECT_EQ(target, source);
}

TEST(MergeProgram, SkipsASegmentWhoseValueTheTargetSavesAndKeepsThatStore)
{
    // The source's only segment computes A000, which the target already stores, so nothing is
    // copied and the target's store becomes kept.
    ProgramText target = {u"ST1", u"AND X", u"#SAV A000"};
    MergeProgram(target, {u"ST1", u"AND X", u"SAV A000"});
    EXPECT_EQ(target, (ProgramText{u"ST1", u"AND X", u"!SAV A000"}));
}

TEST(MergeProgram, MarksTheFunctionsItReadsAsUsed)
{
    ProgramText target = {u"ST1", u"AND X", u"#SAV A000", u"#SAV O001"};
    // The source reads A000 with ORL, so the target's tentative store of it is kept; O001 is not
    // read and keeps its "#".
    MergeProgram(target, {u"ST0", u"ORL A000", u"ORL Y", u"SAV O002"});
    EXPECT_EQ(target,
              (ProgramText{u"ST1", u"AND X", u"!SAV A000", u"#SAV O001", u"ST0", u"ORL A000", u"ORL Y", u"SAV O002"}));
}

TEST(MergeProgram, ReloadsATentativelySavedValueTheTargetAlreadyStores)
{
    ProgramText target = {u"ST1", u"AND X", u"AND Y", u"SAV A000"};
    // The source computes A000 with the same lines as the target, which stores it unmarked.
    const ProgramText source = {u"ST1", u"AND X", u"AND Y", u"#SAV A000", u"#RED A000", u"SAV TUR0"};
    MergeProgram(target, source);
    // The copied computation of A000 goes, "RED A000" is built from the next
    // line, and that line is still copied in its own turn.
    EXPECT_EQ(target,
              (ProgramText{u"ST1", u"AND X", u"AND Y", u"SAV A000", u"ST1", u"RED A000", u"#RED A000", u"SAV TUR0"}));
}

TEST(MergeProgram, TakesOnlyAsManySegmentsAsTheSourceHasStartLines)
{
    ProgramText target = {u"ST1", u"AND Z", u"SAV A009"};
    // The source has one start line, so only its first segment, ending at SAV A000, is copied; ORL
    // Y and SAV O001 are left out.
    MergeProgram(target, {u"ST1", u"AND X", u"SAV A000", u"ORL Y", u"SAV O001"});
    EXPECT_EQ(target, (ProgramText{u"ST1", u"AND Z", u"SAV A009", u"ST1", u"AND X", u"SAV A000"}));
}

TEST(MergeProgram, SkipsASegmentThatHasNoStore)
{
    ProgramText target = {u"ST1", u"AND Z", u"SAV A009"};
    // The second segment, from "#ST0" on, has no unmarked store and so is not copied.
    MergeProgram(target, {u"ST1", u"AND X", u"SAV A000", u"#ST0", u"RED Y"});
    EXPECT_EQ(target, (ProgramText{u"ST1", u"AND Z", u"SAV A009", u"ST1", u"AND X", u"SAV A000"}));
}

} // namespace

namespace {

// The duplicate removal as literally described: each segment found again in
// the text as it stands, each line compared with every earlier line of it.
bool ReferenceRemoveSegmentDuplicates(ProgramText& text)
{
    const std::size_t segments = CountStartLines(text);
    for (std::size_t i = 0; i < segments; ++i) {
        const auto segment = FindSegment(text, i);
        if (!segment)
            return false;
        for (std::size_t v = segment->end; v > segment->start; --v)
            for (std::size_t u = v; u-- > segment->start;)
                if (text[u] == text[v]) {
                    text.erase(text.begin() + static_cast<std::ptrdiff_t>(v));
                    break;
                }
    }
    return true;
}

// Random texts over few distinct lines, so that segments share starts,
// stores repeat and segments go missing.
TEST(RemoveSegmentDuplicates, OnePassEqualsTheSegmentBySegmentRemoval)
{
    // Eleven lines mixing marked and unmarked starts and stores, so that segments share starts and
    // stores repeat.
    const ProgramText pool = {u"ST1",      u"ST0",      u"#ST0",      u"AND X",     u"ORL Y",   u"RED A001",
                              u"SAV A001", u"SAV A002", u"#SAV A001", u"!SAV A002", u"SAV TUR0"};
    // A fixed seed makes each run see the same texts.
    std::mt19937 random(11);
    int failures = 0;
    for (int round = 0; round < 20000; ++round) {
        // Lengths from 0 to 14 lines, the empty text included.
        ProgramText text(std::uniform_int_distribution<std::size_t>(0, 14)(random));
        for (Text& line : text)
            line = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
        ProgramText expected = text;
        const bool expectedFound = ReferenceRemoveSegmentDuplicates(expected);
        ProgramText actual = text;
        EXPECT_EQ(RemoveSegmentDuplicates(actual), expectedFound);
        EXPECT_EQ(actual, expected);
        // HasFailure stays true after the first failure, so from then on every round counts, and
        // the test returns at the fourth round from the first failing one.
        if (HasFailure() && ++failures > 3)
            return;
    }
}

TEST(FindSegments, EqualsFindSegmentForEachNumber)
{
    // Four start lines and several stores, some marked, with a start line and no store at the end.
    const ProgramText text = {u"RED A000", u"SAV A001", u"ST1", u"SAV A002", u"#SAV A003", u"SAV A004",
                              u"ST0",      u"ORL X",    u"ST1", u"SAV A005", u"ST1"};
    std::vector<Segment> expected;
    // Collects segments until the first number for which FindSegment finds none.
    for (std::size_t i = 0; FindSegment(text, i); ++i)
        expected.push_back(*FindSegment(text, i));
    const std::vector<Segment> actual = FindSegments(text);
    ASSERT_EQ(actual.size(), expected.size());
    // The count is pinned as well, so both functions cannot agree on fewer segments.
    ASSERT_EQ(actual.size(), 4u);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].start, expected[i].start) << i;
        EXPECT_EQ(actual[i].end, expected[i].end) << i;
    }
}

} // namespace
