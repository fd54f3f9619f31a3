// Random projects for the generator's tests: a random list of AND, OR and
// breaker-failure functions over four sensors, two discrete inputs,
// constants and earlier functions (arguments sorted as the editor sorts
// them), on 19 blocks: blocks 0 to 2 carry the signals, the 16 blocks from 3
// on get every pairing of function, sensor, input and empty on their two
// outputs, a quarter of the outputs forbidding ("Запрет").
#pragma once

#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "support/described_blocks.h"
#include "support/signal_lists.h"

#include <algorithm>
#include <random>
#include <set>

inline const std::vector<Text> kSensors = {u"ВОД 001", u"ВОД 002", u"ВОД 003", u"ВОД 004"};
inline const std::vector<Text> kInputs = {u"МТЗ 001", u"МТЗ 002"};

// AND, OR and breaker-failure functions over sensors, inputs, constants and
// earlier functions, arguments sorted as the editor sorts them.
inline std::vector<Text> RandomList(std::mt19937& random)
{
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Text> texts;
    std::set<Text> definitions;
    int breakerFailures = 0;
    const int count = pick(1, 10);
    while (static_cast<int>(texts.size()) < count) {
        const auto number = static_cast<long long>(texts.size());
        auto argument = [&](bool constants) {
            const int roll = pick(0, 99);
            if (!texts.empty() && roll < 45)
                return FunctionNameOf(texts[static_cast<std::size_t>(pick(0, static_cast<int>(texts.size()) - 1))]);
            if (constants && roll >= 92)
                return Text(roll >= 96 ? u"C001" : u"C000");
            return roll < 75 ? kSensors[static_cast<std::size_t>(pick(0, 3))]
                             : kInputs[static_cast<std::size_t>(pick(0, 1))];
        };
        Text text;
        if (pick(0, 9) >= 8 && breakerFailures < 3) {
            const Text t = argument(true);
            const Text m = argument(true);
            text = u"U" + ZeroPadded(number, 3) + u"{(T(" + t + u"),M(" + m + u"))УРОВ" + Decimal(++breakerFailures) +
                   u"}";
        } else {
            const bool isAnd = pick(0, 1) == 0;
            std::vector<Text> arguments;
            for (int i = pick(2, 4); i > 0; --i)
                arguments.push_back(argument(false));
            std::sort(arguments.begin(), arguments.end(),
                      [](const Text& a, const Text& b) { return ListTextLess(a, b); });
            Text definition = Text(isAnd ? u"A(" : u"O(");
            for (std::size_t i = 0; i < arguments.size(); ++i)
                definition += (i ? u"," : u"") + arguments[i];
            text = Text(isAnd ? u"A" : u"O") + ZeroPadded(number, 3) + u"{" + definition + u")}";
        }
        if (definitions.insert(text.substr(4)).second)
            texts.push_back(text);
        else if (text[0] == u'U')
            --breakerFailures;
    }
    return texts;
}

inline Project RandomBoundProject(std::mt19937& random)
{
    Project project;
    ResetProject(project);
    const std::vector<Text> signals = {kSensors[0], kSensors[1], kSensors[2], kSensors[3], kInputs[0], kInputs[1]};
    for (std::size_t b = 0; b < 19; ++b) {
        BlockRecord& block = project.blocks[b];
        block.name = u"Блок " + Decimal(static_cast<long long>(b));
        block.address = static_cast<std::uint8_t>(b + 1);
        if (b < 3)
            for (std::size_t i = 0; i < 2; ++i)
                block.inputs[i].signalName = signals[2 * b + i];
        for (std::size_t i = 0; i < 2; ++i)
            block.outputs[i].text = random() % 4 == 0 ? u"Запрет " + Decimal(static_cast<long long>(i)) : u"Откл";
    }
    for (const Text& text : RandomList(random))
        project.functions.push_back({text, {}});
    ListBlockSignals(project);
    RebuildFunctionPrograms(project);
    auto source = [&](int kind) -> Text {
        switch (kind) {
        case 0: return FunctionNameOf(project.functions[random() % project.functions.size()].text);
        case 1: return kSensors[random() % kSensors.size()];
        case 2: return kInputs[random() % kInputs.size()];
        default: return u"";
        }
    };
    for (int pair = 0; pair < 16; ++pair)
        project.blocks[3 + static_cast<std::size_t>(pair)].outputSources = {source(pair / 4), source(pair % 4)};
    DescribeBlocks(project);
    return project;
}
