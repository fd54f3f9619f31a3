// The time budget of a rebuild: the programs of 100 nested functions, each
// naming up to three of the five before it, built and checked in under 20 ms
// (at -O2). Tests run unoptimised with sanitizers, some twenty times slower,
// so the bound here is forty times that: it catches a return to quadratic work.
#include "logic/function_program_builder.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>

namespace {

constexpr int kFunctionCount = 100;
constexpr double kBudgetMs = 20.0;
constexpr double kSanitizerFactor = 40.0;

Text Name(bool isAnd, int number)
{
    return Text(isAnd ? u"A" : u"O") + ZeroPadded(number, 3);
}

// Functions alternate in kind at random; each names one to three of the five
// before it and one or two sensors, sorted as the editor sorts them.
std::vector<FunctionEntry> WideNestedList(unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Text> names;
    std::vector<FunctionEntry> list;
    for (int i = 0; i < kFunctionCount; ++i) {
        const bool isAnd = pick(0, 1) == 0;
        std::vector<Text> arguments;
        const int previous = std::min(i, 5);
        const int nested = previous == 0 ? 0 : pick(1, std::min(3, previous));
        while (static_cast<int>(arguments.size()) < nested) {
            const Text& candidate = names[static_cast<std::size_t>(i - pick(1, previous))];
            if (std::find(arguments.begin(), arguments.end(), candidate) == arguments.end())
                arguments.push_back(candidate);
        }
        for (int s = pick(1, 2); s > 0; --s)
            arguments.push_back(u"ВОД " + ZeroPadded(pick(1, 20), 3));
        std::sort(arguments.begin(), arguments.end(), [](const Text& a, const Text& b) { return ListTextLess(a, b); });
        Text definition = Text(isAnd ? u"A(" : u"O(");
        for (std::size_t a = 0; a < arguments.size(); ++a)
            definition += (a ? u"," : u"") + arguments[a];
        names.push_back(Name(isAnd, i));
        list.push_back({names.back() + u"{" + definition + u")}", {}});
    }
    return list;
}

TEST(RebuildPerformance, HundredWidelyNestedFunctions)
{
    Project project;
    project.functions = WideNestedList(7);
    RecordingDialogs dialogs;
    double fastest = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(RebuildFunctionPrograms(project, dialogs));
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, took.count());
    }
    EXPECT_TRUE(dialogs.shown.empty());
    std::cout << "rebuild of " << kFunctionCount << " widely nested functions: " << fastest << " ms\n";
    EXPECT_LT(fastest, kBudgetMs * kSanitizerFactor);
}

} // namespace
