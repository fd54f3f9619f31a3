// Acceptance over random function lists: every built program computes what
// its function texts say, and the merged program is replaced only where it
// is wrong. The judge runs the programs on every input combination, 64 at a
// time as bits of a word, independently of the decision diagrams the builder
// checks with.
#include "logic/function_closure.h"
#include "logic/function_program_builder.h"
#include "logic/function_text.h"
#include "logic/function_values.h"
#include "logic/merged_program.h"
#include "program/one_bit_machine.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>

namespace {

// Six signals plus at most four breaker-failure names gives at most the ten variables the judge
// can enumerate.
const std::vector<Text> kSignals = {u"ВОД 001", u"ВОД 002", u"ВОД 003", u"МТЗ 001", u"ЗМН 002", u"ВОД 004"};
constexpr int kMaxDepth = 10;
constexpr std::size_t kMaxBreakerFailures = 4;

// breakerFailureNames holds the breaker-failure names in list order; CheckList makes each one a
// variable after the signals.
struct RandomList {
    std::vector<Text> texts;
    std::vector<Text> breakerFailureNames;
};

// AND, OR and breaker-failure functions over signals, constants and earlier
// functions, arguments sorted as the function editor sorts them, definitions
// unique, nesting at most ten levels deep.
class ListGenerator {
public:
    // Each seed always yields the same sequence of lists.
    explicit ListGenerator(unsigned seed) : random_(seed) {}

    RandomList make()
    {
        RandomList list;
        std::vector<int> depth;
        std::set<Text> definitions;
        // Kinds 0–3 give AND, 4–7 give OR, and 8–9 give a breaker failure while fewer than four
        // exist, otherwise AND or OR by a coin toss.
        const int count = pick(2, 16);
        while (static_cast<int>(list.texts.size()) < count) {
            const std::size_t number = list.texts.size();
            const int kind = pick(0, 9);
            const bool breakerFailure = kind >= 8 && list.breakerFailureNames.size() < kMaxBreakerFailures;
            Text definition;
            int level = 0;
            // With roll < 45 and an earlier function present, a function below kMaxDepth is used
            // and raises level; otherwise constants (rolls 90–94 C000, 95–99 C001) are allowed
            // only for breaker inputs, and anything else becomes a random signal.
            auto argument = [&](bool constantsToo) {
                const int roll = pick(0, 99);
                if (number > 0 && roll < 45) {
                    const std::size_t chosen = chooseFunction(depth);
                    if (depth[chosen] < kMaxDepth) {
                        level = std::max(level, depth[chosen]);
                        return FunctionNameOf(list.texts[chosen]);
                    }
                }
                if (constantsToo && roll >= 90)
                    return Text(roll >= 95 ? u"C001" : u"C000");
                return kSignals[static_cast<std::size_t>(pick(0, static_cast<int>(kSignals.size()) - 1))];
            };
            Text name;
            if (breakerFailure) {
                // Names carry the list position, e.g. position 3 gives U003, and УРОВ numbers
                // count breaker failures so far, 1 to 4.
                name = u"U" + ZeroPadded(static_cast<long long>(number), 3);
                const Text t = argument(true);
                const Text m = argument(true);
                definition = u"(T(" + t + u"),M(" + m + u"))УРОВ" +
                             Decimal(static_cast<long long>(list.breakerFailureNames.size()) + 1);
            } else {
                const bool isAnd = kind < 4 || (kind >= 8 && pick(0, 1) == 0);
                name = Text(isAnd ? u"A" : u"O") + ZeroPadded(static_cast<long long>(number), 3);
                std::vector<Text> arguments;
                const int argumentCount = pick(2, 5);
                for (int i = 0; i < argumentCount; ++i)
                    arguments.push_back(argument(false));
                std::sort(arguments.begin(), arguments.end(),
                          [](const Text& a, const Text& b) { return ListTextLess(a, b); });
                definition = Text(isAnd ? u"A(" : u"O(");
                for (std::size_t i = 0; i < arguments.size(); ++i)
                    definition += (i ? u"," : u"") + arguments[i];
                definition += u")";
            }
            // A repeated definition is dropped and the same position is drawn again, because
            // number depends only on the list size.
            if (!definitions.insert(definition).second)
                continue;
            if (breakerFailure)
                list.breakerFailureNames.push_back(name);
            // A function's depth is one more than its deepest function argument; signals and
            // constants add nothing.
            depth.push_back(level + 1);
            list.texts.push_back(name + u"{" + definition + u"}");
        }
        return list;
    }

private:
    // The deepest function so far, a recent one or any earlier one, so that
    // chains grow deep while older functions still get reused.
    std::size_t chooseFunction(const std::vector<int>& depth)
    {
        // case 0 takes the last index of greatest depth below kMaxDepth, falling back to 0 if none
        // is below; case 1 takes one of the last four, e.g. last = 2 with pick 3 gives 2 − min(3,
        // 2) = 0.
        const int last = static_cast<int>(depth.size()) - 1;
        switch (pick(0, 2)) {
        case 0: {
            std::size_t deepest = 0;
            for (std::size_t i = 0; i < depth.size(); ++i)
                if (depth[i] < kMaxDepth && depth[i] >= depth[deepest])
                    deepest = i;
            return deepest;
        }
        case 1: return static_cast<std::size_t>(last - std::min(pick(0, 3), last));
        default: return static_cast<std::size_t>(pick(0, last));
        }
    }

    // Both bounds are included.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::mt19937 random_;
};

// All 1024 combinations of up to ten inputs at once, 64 per word: variable
// v < 6 follows the usual truth-table masks within a word, a higher one is
// constant within a word and follows bit v − 6 of the word's number.
constexpr std::size_t kWords = 16;
// With sixteen 64-bit words the algebra covers 1024 = 2^10 combinations, so at most ten variables
// fit.
constexpr std::size_t kMaxVariables = 10;

// Supplies the constants, AND, OR, NOT and input values on which both EvaluateFunctions and
// RunProgramText run; variables_ is a reference, so the map must outlive the algebra.
class WordAlgebra {
public:
    using Value = std::array<std::uint64_t, kWords>;

    explicit WordAlgebra(const std::map<Text, int>& variables) : variables_(variables) {}

    Value constant(bool value) const
    {
        Value all;
        all.fill(value ? ~0ULL : 0);
        return all;
    }
    Value both(Value a, const Value& b) const
    {
        for (std::size_t i = 0; i < kWords; ++i)
            a[i] &= b[i];
        return a;
    }
    Value either(Value a, const Value& b) const
    {
        for (std::size_t i = 0; i < kWords; ++i)
            a[i] |= b[i];
        return a;
    }
    Value invert(Value a) const
    {
        for (auto& word : a)
            word = ~word;
        return a;
    }
    // A memory cell gives no value; a constant is all ones for C001 and all zeros for any other;
    // any other cell must be in the map, or at() throws.
    std::optional<Value> input(const Text& cell) const
    {
        if (IsMemoryCell(cell))
            return std::nullopt;
        if (IsConstantArgument(cell))
            return constant(cell == u"C001");
        const auto v = static_cast<std::size_t>(variables_.at(cell));
        static constexpr std::uint64_t kMasks[] = {0xAAAAAAAAAAAAAAAAULL, 0xCCCCCCCCCCCCCCCCULL, 0xF0F0F0F0F0F0F0F0ULL,
                                                   0xFF00FF00FF00FF00ULL, 0xFFFF0000FFFF0000ULL, 0xFFFFFFFF00000000ULL};
        Value value;
        for (std::size_t word = 0; word < kWords; ++word)
            value[word] = v < 6 ? kMasks[v] : ((word >> (v - 6)) & 1) != 0 ? ~0ULL : 0;
        return value;
    }

private:
    const std::map<Text, int>& variables_;
};

// Whether program computes what closure's texts define, for every input
// combination, by the rules the function programs have to keep.
bool ComputesItsFunctions(const FunctionClosure& closure, const ProgramText& program,
                          const std::map<Text, int>& variables)
{
    const std::size_t starts = CountStartLines(program);
    if (starts > 0 && !FindSegment(program, starts - 1))
        return false;
    // Marks are stripped so that tentative lines run as ordinary ones.
    ProgramText unmarked = program;
    StripMarks(unmarked);
    const ParsedFunction& function = closure.function();
    if (function.kind != FunctionKind::breakerFailure &&
        (unmarked.empty() || unmarked.back() != u"SAV " + function.name))
        return false;
    WordAlgebra algebra(variables);
    const auto expected = EvaluateFunctions(closure, algebra);
    const auto run = RunProgramText(unmarked, algebra);
    if (run.fault)
        return false;
    for (const auto& [cell, value] : run.stores) {
        if (const auto result = expected.results.find(cell); result != expected.results.end()) {
            if (result->second != value)
                return false;
        } else if (!expected.registers.contains(cell)) {
            return false;
        }
    }
    for (const auto& [cell, value] : expected.registers) {
        const auto stored = run.memory.find(cell);
        if (stored == run.memory.end() || stored->second != value)
            return false;
    }
    return true;
}

// Counts that are printed at the end; mergedWrong counts functions, and listsWithWrongMerged
// counts lists with at least one such function.
struct Tally {
    int lists = 0;
    int functions = 0;
    int mergedWrong = 0;
    int listsWithWrongMerged = 0;
    int unchecked = 0;
    int deepest = 0;
};

void CheckList(const RandomList& list, Tally& tally)
{
    Project project;
    RecordingDialogs dialogs;
    std::vector<ProgramShape> shapes;
    // Each entry is built when only the earlier ones are in the project, just as the rebuild works
    // in list order.
    for (const Text& text : list.texts) {
        project.functions.push_back({text, {}});
        // What RebuildFunctionPrograms does for each entry, with the shape kept.
        auto build = BuildCheckedFunctionProgram(project, text, dialogs);
        ASSERT_TRUE(build);
        project.functions.back().program = std::move(build->program);
        shapes.push_back(build->shape);
    }
    // No build of a generated list may show a dialog.
    ASSERT_TRUE(dialogs.shown.empty());
    std::map<Text, int> variables;
    for (const Text& signal : kSignals)
        variables.emplace(signal, static_cast<int>(variables.size()));
    for (const Text& name : list.breakerFailureNames)
        variables.emplace(name, static_cast<int>(variables.size()));
    ASSERT_LE(variables.size(), kMaxVariables);

    bool anyWrong = false;
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        const FunctionEntry& entry = project.functions[i];
        ++tally.functions;
        const auto closure = CollectFunctionClosure(project.functions, FunctionNameOf(entry.text)).closure;
        ASSERT_TRUE(closure);
        EXPECT_TRUE(ComputesItsFunctions(*closure, entry.program, variables)) << ToUtf8(entry.text);
        const auto merged = BuildMergedFunctionProgram(project, entry.text);
        // A merged shape must equal the merging rules' own output; a replacement is allowed only
        // where the merged program is missing or fails the judge.
        switch (shapes[i]) {
        case ProgramShape::merged: EXPECT_EQ(entry.program, merged); break;
        case ProgramShape::plainInsteadOfWrong:
            EXPECT_FALSE(merged && ComputesItsFunctions(*closure, *merged, variables))
                << "a right merged program was replaced: " << ToUtf8(entry.text);
            ++tally.mergedWrong;
            anyWrong = true;
            break;
        case ProgramShape::plainUnchecked: ++tally.unchecked; break;
        }
        // On the first failure the whole list is printed so it can be reproduced, and the check
        // stops.
        if (::testing::Test::HasFailure()) {
            for (const Text& text : list.texts)
                ADD_FAILURE() << "  in list: " << ToUtf8(text);
            return;
        }
    }
    ++tally.lists;
    tally.listsWithWrongMerged += anyWrong ? 1 : 0;
}

// Recomputes nesting from the texts alone, as the generator counts it, so the reported depth does
// not rely on the generator's own bookkeeping.
int DepthOf(const RandomList& list)
{
    std::map<Text, int> depth;
    int deepest = 0;
    for (const Text& text : list.texts) {
        int level = 0;
        for (const Text& argument : ArgumentsInDefinitionOrder(FunctionDefinitionOf(text)))
            if (depth.contains(argument))
                level = std::max(level, depth[argument]);
        depth[FunctionNameOf(text)] = level + 1;
        deepest = std::max(deepest, level + 1);
    }
    return deepest;
}

TEST(RandomFunctionLists, EveryProgramComputesItsFunctionAndRightMergedProgramsStay)
{
    Tally tally;
    // Three seeds of 1000 lists each, which is why 3000 checked lists are expected below.
    for (unsigned seed : {1u, 2u, 3u}) {
        ListGenerator generator(seed);
        for (int i = 0; i < 1000; ++i) {
            const RandomList list = generator.make();
            tally.deepest = std::max(tally.deepest, DepthOf(list));
            CheckList(list, tally);
            if (HasFailure())
                return;
        }
    }
    std::cout << tally.lists << " lists, " << tally.functions << " functions, " << tally.mergedWrong
              << " merged programs wrong (in " << tally.listsWithWrongMerged << " lists), " << tally.unchecked
              << " too large to check, deepest nesting " << tally.deepest << "\n";
    EXPECT_EQ(tally.lists, 3000);
    // The judge must have met the faults it is there for, and deep nesting.
    EXPECT_GT(tally.listsWithWrongMerged, 100);
    EXPECT_GE(tally.deepest, kMaxDepth);
}

} // namespace
