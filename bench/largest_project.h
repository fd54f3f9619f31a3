// The largest project that fits: 111 addressed blocks with long texts, every
// block with both outputs, 100 functions over 200 signals each, every output
// bound.
#pragma once

#include "import/diagram_import.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "logic/logic_page.h"
#include "model/messages.h"
#include "text/text_file.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

inline Lines LargestStructureDescription(int blockCount = 111)
{
    Lines lines;
    for (int i = 1; i <= blockCount; ++i) {
        const Text n = Decimal(i);
        lines.push_back((i % 2 == 0 ? u"КРЛ-1 Ячейка " : u"КСД-1 Ячейка ") + n + u" секция 1");
        lines.push_back(u"ВОД " + n + u"-отсек выключателя ячейки " + n);
        lines.push_back(u"МТЗ-" + n + u" (Q" + n + u" ввод)");
        lines.push_back(u"Откл Q" + n + u" выключатель ввода");
        lines.push_back(u"Запрет АПВ Q" + n);
    }
    return lines;
}

// Each function is over 200 of the 222 signals, so that every block program,
// with its two outputs bound to two functions, is 405 lines long.
inline std::unique_ptr<Project> LargestProject(const std::filesystem::path& scratch, int blockCount = 111)
{
    auto project = std::make_unique<Project>();
    MessageLog dialogs;
    const auto description = scratch / "largest.txt";
    WriteFileBytes(description, EncodeCp1251Lines(LargestStructureDescription(blockCount)));
    ImportDiagramFile(*project, description, dialogs);

    std::vector<Text> signals = project->sensors.items();
    for (const Text& input : project->discreteInputs)
        signals.push_back(input);
    const std::size_t offsets = std::min<std::size_t>(22, signals.size() - 199);
    for (int f = 0; f < 100; ++f) {
        const Text letter = f % 2 ? u"O" : u"A";
        Text text = letter + ZeroPadded(f, 3) + u"{" + letter + u"(";
        for (std::size_t i = 0; i < 200; ++i)
            text += (i ? u"," : u"") + signals[static_cast<std::size_t>(f) % offsets + i];
        project->functions.push_back({text + u")}", {}});
    }
    RebuildFunctionPrograms(*project);
    for (std::size_t b = 0; b < kBlockTableSize; ++b) {
        BlockRecord& block = project->blocks[b];
        block.outputSources[0] = u"A" + ZeroPadded(static_cast<long long>(b % 50 * 2), 3);
        block.outputSources[1] = u"O" + ZeroPadded(static_cast<long long>(b % 50 * 2 + 1), 3);
    }
    return project;
}

// The largest project with a different pair of functions on nearly every
// block: 111 distinct block programs of 405 lines.
inline std::unique_ptr<Project> LargestProjectWithDistinctPairs(const std::filesystem::path& scratch,
                                                                int blockCount = 111)
{
    auto project = LargestProject(scratch, blockCount);
    for (std::size_t b = 0; b < kBlockTableSize; ++b) {
        BlockRecord& block = project->blocks[b];
        block.outputSources[0] = FunctionNameOf(project->functions[b % 100].text);
        block.outputSources[1] = FunctionNameOf(project->functions[(b + 1) % 100].text);
    }
    return project;
}

// 100 functions alternating at random in kind; each names one to three of
// the five before it and one or two sensors, sorted as the editor sorts them.
inline std::unique_ptr<Project> HundredWidelyNestedFunctions(const std::filesystem::path& scratch, unsigned seed)
{
    auto project = LargestProject(scratch);
    project->functions.clear();
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Text> names;
    for (int i = 0; i < 100; ++i) {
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
            arguments.push_back(project->sensors[static_cast<std::size_t>(pick(0, 19))]);
        std::sort(arguments.begin(), arguments.end(), [](const Text& a, const Text& b) { return ListTextLess(a, b); });
        Text definition = Text(isAnd ? u"A(" : u"O(");
        for (std::size_t a = 0; a < arguments.size(); ++a)
            definition += (a ? u"," : u"") + arguments[a];
        names.push_back(Text(isAnd ? u"A" : u"O") + ZeroPadded(i, 3));
        project->functions.push_back({names.back() + u"{" + definition + u")}", {}});
    }
    return project;
}
