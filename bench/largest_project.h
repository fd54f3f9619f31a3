// The largest project that fits: 111 addressed blocks with long texts, every
// block with both outputs, 100 functions over 200 signals each, every output
// bound.
#pragma once

#include "import/diagram_import.h"
#include "logic/function_program_builder.h"
#include "logic/logic_page.h"
#include "model/collecting_dialogs.h"
#include "text/text_file.h"

#include <filesystem>
#include <memory>

inline Lines LargestStructureDescription()
{
    Lines lines;
    for (int i = 1; i <= 111; ++i) {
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
inline std::unique_ptr<Project> LargestProject(const std::filesystem::path& scratch)
{
    auto project = std::make_unique<Project>();
    CollectingDialogs dialogs;
    const auto description = scratch / "largest.txt";
    WriteFileBytes(description, EncodeCp1251Lines(LargestStructureDescription()));
    ImportDiagramFile(*project, description, dialogs);

    std::vector<Text> signals = project->sensors.items();
    for (const Text& input : project->discreteInputs)
        signals.push_back(input);
    for (int f = 0; f < 100; ++f) {
        const Text letter = f % 2 ? u"O" : u"A";
        Text text = letter + ZeroPadded(f, 3) + u"{" + letter + u"(";
        for (std::size_t i = 0; i < 200; ++i)
            text += (i ? u"," : u"") + signals[static_cast<std::size_t>(f % 22) + i];
        project->functions.push_back({text + u")}", {}});
    }
    RebuildFunctionPrograms(*project, dialogs);
    for (std::size_t b = 0; b < kBlockTableSize; ++b) {
        sUDZUnit& block = project->blocks[b];
        block.outputSources[0] = u"A" + ZeroPadded(static_cast<long long>(b % 50 * 2), 3);
        block.outputSources[1] = u"O" + ZeroPadded(static_cast<long long>(b % 50 * 2 + 1), 3);
    }
    return project;
}
