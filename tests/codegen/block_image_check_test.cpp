// Acceptance of the block programs: every generated image computes its
// bindings (judged by running the decoded images over the input
// combinations, independently of the diagrams the generator checks with),
// and the described program is replaced only where its image would be wrong.
#include "codegen/block_program.h"
#include "codegen/block_program_generator.h"
#include "program/instruction.h"
#include "codegen/image_gate.h"
#include "codegen/program_image.h"
#include "import/diagram_import.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "support/recording_dialogs.h"
#include "support/signal_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <set>

namespace {

// Whether the described program of block b would have given a wrong image.
bool DescribedImageIsWrong(const Project& project, std::size_t b)
{
    Project copy = project;
    sUDZUnit& block = copy.blocks[b];
    ProgramText described = BuildDescribedBlockProgram(copy, block);
    if (!FinishBlockProgram(described) || described.size() > kMaxProgramLines)
        return true;
    FunctionSlotTable slots;
    RecordingDialogs dialogs;
    for (const Text& line : described)
        if (!ParseInstructionLine(line))
            return true; // a reload built from a kept store: «!SA A001»
    const ProgramImage image = EncodeProgram(copy, described, slots, dialogs);
    std::copy(image.words.begin(), image.words.end(), block.codeWords.begin());
    block.codeLength = static_cast<std::uint16_t>(image.words.size());
    for (sUDZUnit& other : copy.blocks)
        if (&other != &block)
            other.codeLength = 0;
    copy.functionSlots = slots.names();
    return !VerifyBlockImages(copy).empty();
}

struct Tally {
    int blocks = 0;
    int replaced = 0;
};

void GenerateAndJudge(Project& project, Tally& tally)
{
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateBlockPrograms(project, dialogs));
    ASSERT_TRUE(dialogs.shown.empty()) << ToUtf8(dialogs.shown[0].text);
    for (const GateFailure& failure : VerifyBlockImages(project))
        ADD_FAILURE() << ToUtf8(GateFailureLine(failure));
    for (std::size_t b = 0; b < project.blocks.size(); ++b) {
        const sUDZUnit& block = project.blocks[b];
        if (block.codeLength == 0)
            continue;
        ++tally.blocks;
        ProgramText described = BuildDescribedBlockProgram(project, block);
        if (FinishBlockProgram(described) && described == *block.programList)
            continue;
        ++tally.replaced;
        EXPECT_TRUE(DescribedImageIsWrong(project, b)) << "a right block program was replaced: " << ToUtf8(block.name);
    }
}

TEST(BlockImageCheck, ExampleProject)
{
    Project project;
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportDiagramFile(project, Path(MT_EXAMPLES) / "switchboard.txt", dialogs));
    ASSERT_GE(project.sensors.size(), 3u);
    const auto& s = project.sensors.items();
    const auto& d = project.discreteInputs.items();
    project.functions = {{u"A000{A(" + s[0] + u"," + s[1] + u")}", {}},
                         {u"O001{O(A000," + s[2] + u")}", {}},
                         {u"U002{(T(O001),M(" + s[0] + u"))УРОВ1}", {}},
                         {u"A003{A(O001,U002," + (d.empty() ? s[1] : d[0]) + u")}", {}}};
    ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    const std::vector<std::pair<Text, Text>> bindings = {
        {u"A003", u"A000"}, {u"O001", u""}, {u"", u"U002"}, {s[1], u"A003"}, {u"A000", u"A000"}};
    std::size_t next = 0;
    for (sUDZUnit& block : project.blocks)
        if (block.outputs[0].kind != 0 && block.outputs[1].kind != 0 && next < bindings.size()) {
            block.outputSources = {bindings[next].first, bindings[next].second};
            ++next;
        }
    ASSERT_GT(next, 0u);
    Tally tally;
    GenerateAndJudge(project, tally);
    EXPECT_EQ(static_cast<std::size_t>(tally.blocks), next);
}

const std::vector<Text> kSensors = {u"ВОД 001", u"ВОД 002", u"ВОД 003", u"ВОД 004"};
const std::vector<Text> kInputs = {u"МТЗ 001", u"МТЗ 002"};

// AND, OR and breaker-failure functions over sensors, inputs, constants and
// earlier functions, arguments sorted as the editor sorts them.
std::vector<Text> RandomList(std::mt19937& random)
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
            return roll < 75 ? kSensors[static_cast<std::size_t>(pick(0, 3))] : kInputs[static_cast<std::size_t>(pick(0, 1))];
        };
        Text text;
        if (pick(0, 9) >= 8 && breakerFailures < 3) {
            const Text t = argument(true);
            const Text m = argument(true);
            text = u"U" + ZeroPadded(number, 3) + u"{(T(" + t + u"),M(" + m + u"))УРОВ" +
                   Decimal(++breakerFailures) + u"}";
        } else {
            const bool isAnd = pick(0, 1) == 0;
            std::vector<Text> arguments;
            for (int i = pick(2, 4); i > 0; --i)
                arguments.push_back(argument(false));
            std::sort(arguments.begin(), arguments.end(), [](const Text& a, const Text& b) { return ListTextLess(a, b); });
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

// Blocks 0 to 2 carry the sensors and inputs; the 16 blocks from 3 on get
// every pairing of function, sensor, input and empty on their two outputs.
TEST(BlockImageCheck, RandomFunctionListsWithRandomBindings)
{
    Tally tally;
    int lists = 0;
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        for (int round = 0; round < 700; ++round) {
            Project project;
            ResetProject(project);
            const std::vector<Text> signals = {kSensors[0], kSensors[1], kSensors[2], kSensors[3], kInputs[0], kInputs[1]};
            for (std::size_t b = 0; b < 19; ++b) {
                sUDZUnit& block = project.blocks[b];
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
            ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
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
            GenerateAndJudge(project, tally);
            ++lists;
            if (HasFailure()) {
                for (const FunctionEntry& entry : project.functions)
                    ADD_FAILURE() << "  in list: " << ToUtf8(entry.text);
                return;
            }
        }
    }
    std::cout << lists << " lists, " << tally.blocks << " block images, " << tally.replaced
              << " described programs replaced as wrong\n";
    EXPECT_EQ(tally.blocks, lists * 15);
    EXPECT_GT(tally.replaced, 0);
}

} // namespace
