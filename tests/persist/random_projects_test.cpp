// Random projects, some of their functions broken on purpose (a number held
// twice or out of range, a name used twice, a function named before it
// stands), saved and opened again, then generated: whatever the generation
// lets through must compute the function texts, judged here by a decoder and
// an interpreter of the images' own, over every input combination by
// operand code.
#include "codegen/generate_configuration.h"
#include "codegen/image_gate.h"
#include "import/diagram_import.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_rules.h"
#include "logic/function_text.h"
#include "persist/persist_fixture.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>

namespace {

// Builds random projects over a fixed ten-block diagram, with one to nine functions that may name
// missing or later functions, reuse a number, or hold a breaker-failure number already used or out
// of range, then saves, reopens and generates each one. Every block image the generation produces
// is decoded by its own word layout and run over all combinations of the input codes it may read,
// 64 at a time. Each output cell and breaker-failure input cell is compared with what TextMeaning
// computes from the function texts.
constexpr std::size_t kSensorBlocks = 4; // addresses 1 to 4, two signals each
constexpr std::size_t kRelayBlocks = 6;

// Each block is five lines: its name, two inputs and two outputs. Sensor blocks carry two signals
// and no outputs; relay blocks carry no inputs and an Откл and a Запрет АПВ output, which
// JudgeImage tells apart by the word Запрет.
Lines Description()
{
    Lines lines;
    for (std::size_t b = 1; b <= kSensorBlocks; ++b) {
        const Text n = Decimal(static_cast<long long>(b));
        lines.insert(lines.end(), {u"КСД-1 Ячейка " + n, u"ВОД " + n + u"-отсек", u"МТЗ-" + n + u" (Ввод " + n + u")",
                                   u"Нет", u"Нет"});
    }
    for (std::size_t b = 1; b <= kRelayBlocks; ++b) {
        const Text n = Decimal(static_cast<long long>(b));
        lines.insert(lines.end(), {u"КРЛ-1 Реле " + n, u"Нет", u"Нет", u"Откл Q" + n, u"Запрет АПВ Q" + n});
    }
    return lines;
}

class RandomProject {
public:
    explicit RandomProject(unsigned seed) : random_(seed) {}

    Project make(const Path& folder)
    {
        // Reset for each project, so breaker-failure numbers count up from 1 in every one.
        breakerFailures_ = 0;
        Project project;
        RecordingDialogs dialogs;
        WriteFileBytes(folder / "description.txt", EncodeCp1251Lines(Description()));
        EXPECT_TRUE(ImportDiagramFile(project, folder / "description.txt", dialogs));
        // The signals an argument or source may name: the imported sensors followed by the
        // discrete inputs.
        signals_ = project.sensors.items();
        signals_.insert(signals_.end(), project.discreteInputs.begin(), project.discreteInputs.end());
        // Each function is built while the list holds only the earlier ones, so apart from the
        // invented A0 names a function can refer only to earlier functions.
        for (int i = pick(1, 9); i > 0; --i)
            project.functions.push_back({function(project), {}});
        // Programs are rebuilt once every text is in place; the test later requires the reopened
        // project to hold these same programs.
        RebuildFunctionPrograms(project);
        // Only blocks whose first output is present get sources, two each, and each source may be
        // empty, a signal or any function.
        for (BlockRecord& block : project.blocks)
            if (IsPresent(block.outputs[0].kind))
                block.outputSources = {source(project), source(project)};
        return project;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    Text argument(const Project& project, bool constants)
    {
        // With functions present, rolls 0 to 39 name one of them and rolls 40 and 41 an invented
        // A0 name; with none, rolls 0 to 41 give the invented name. C000 and C001 take rolls 92 to
        // 99, but only where constants is true.
        const int roll = pick(0, 99);
        if (!project.functions.empty() && roll < 40)
            return FunctionNameOf(
                project.functions[static_cast<std::size_t>(pick(0, static_cast<int>(project.functions.size()) - 1))]
                    .text);
        if (roll < 42)
            return u"A0" + Decimal(pick(10, 99)); // a function that does not exist, or stands later
        if (constants && roll >= 92)
            return roll >= 96 ? u"C001" : u"C000";
        return signals_[static_cast<std::size_t>(pick(0, static_cast<int>(signals_.size()) - 1))];
    }

    Text function(const Project& project)
    {
        // The number is the count of earlier functions, e.g. 003 for the fourth, so numbers differ
        // unless the one-in-thirty reuse of the first function's number applies.
        Text number = ZeroPadded(static_cast<long long>(project.functions.size()), 3);
        if (!project.functions.empty() && pick(0, 29) == 0)
            number = FunctionNameOf(project.functions.front().text).substr(1); // a name used twice
        // Three draws in ten give a breaker-failure function; its number is normally the next
        // count, and one time in ten it is replaced by 1 or 11.
        if (pick(0, 9) >= 7) {
            long urov = ++breakerFailures_;
            if (pick(0, 9) == 0)
                urov = pick(0, 1) == 0 ? 1 : 11; // held already, or out of range
            // Laid out as U003{(T(x),M(y))УРОВ2}, the form TextMeaning::inputsOf takes apart.
            return u"U" + number + u"{(T(" + argument(project, true) + u"),M(" + argument(project, true) + u"))УРОВ" +
                   Decimal(urov) + u"}";
        }
        const Text letter = pick(0, 1) == 0 ? u"A" : u"O";
        std::vector<Text> arguments;
        for (int i = pick(1, 4); i > 0; --i)
            arguments.push_back(argument(project, false));
        // Arguments are sorted with ListTextLess and joined with commas, giving e.g. A002{A(x,y)}.
        std::sort(arguments.begin(), arguments.end(), [](const Text& a, const Text& b) { return ListTextLess(a, b); });
        Text definition;
        for (const Text& a : arguments)
            definition += (definition.empty() ? u"" : u",") + a;
        return letter + number + u"{" + letter + u"(" + definition + u")}";
    }

    Text source(const Project& project)
    {
        // One roll in ten leaves the source empty and one names a signal; with no functions, every
        // roll from 1 to 9 names a signal. Otherwise the source is any function, usable or not.
        const int roll = pick(0, 9);
        if (roll < 2 || project.functions.empty())
            return roll == 0 ? Text()
                             : signals_[static_cast<std::size_t>(pick(0, static_cast<int>(signals_.size()) - 1))];
        return FunctionNameOf(
            project.functions[static_cast<std::size_t>(pick(0, static_cast<int>(project.functions.size()) - 1))].text);
    }

    std::mt19937 random_;
    std::vector<Text> signals_;
    long breakerFailures_ = 0;
};

// What the function texts say, over one input combination per bit.
class TextMeaning {
public:
    using Bits = std::uint64_t;
    // Each input code maps to 64 bits, one per input combination, so a single evaluation covers 64
    // combinations at once.
    TextMeaning(const Project& project, const std::function<Bits(std::uint16_t)>& inputCode)
        : project_(project), inputCode_(inputCode)
    {
    }

    // Constants give all zeros or all ones. A breaker-failure function is read as input code 341
    // plus its number, e.g. 344 for number 3, not computed from its inputs. An A or O function
    // folds its arguments with AND starting from all ones, or OR starting from zero. Any other
    // name is looked up as a block input.
    Bits of(const Text& name)
    {
        if (name == u"C000" || name == u"C001")
            return name == u"C001" ? ~Bits{0} : 0;
        if (name.starts_with(u"U"))
            return inputCode_(static_cast<std::uint16_t>(341 + *BreakerFailureNumber(entry(name).text)));
        if (name.starts_with(u"A") || name.starts_with(u"O")) {
            const Text definition = FunctionDefinitionOf(entry(name).text);
            const bool isAnd = name[0] == u'A';
            Bits value = isAnd ? ~Bits{0} : 0;
            Text argument;
            // The definition reads A(x,y); skipping its first two characters leaves x,y), and each
            // comma or closing bracket ends one argument.
            for (const char16_t c : definition.substr(2)) {
                if (c != u',' && c != u')') {
                    argument.push_back(c);
                    continue;
                }
                value = isAnd ? value & of(argument) : value | of(argument);
                argument.clear();
            }
            return value;
        }
        for (const BlockRecord& block : project_.blocks)
            for (std::size_t i = 0; i < 2; ++i)
                if (block.address > 0 && block.inputs[i].signalName == name)
                    return inputCode_(static_cast<std::uint16_t>(2 * block.address - 2 + i));
        ADD_FAILURE() << "no code for " << ToUtf8(name);
        return 0;
    }

    // Т-вход and М-вход of a breaker-failure function.
    std::pair<Text, Text> inputsOf(const Text& name)
    {
        // The definition reads (T(x),M(y)): T runs from index 3 up to the ),M( separator, and M
        // from four past it up to the closing )). For example, (T(A001),M(C000)) gives A001 and
        // C000.
        const Text definition = FunctionDefinitionOf(entry(name).text);
        const std::size_t m = definition.find(u"),M(");
        return {definition.substr(3, m - 3), definition.substr(m + 4, definition.find(u"))") - m - 4)};
    }

    const FunctionEntry& entry(const Text& name)
    {
        return project_.functions.at(*FindFunctionEntry(project_.functions, name));
    }

private:
    const Project& project_;
    std::function<Bits(std::uint16_t)> inputCode_;
};

// The breaker-failure functions a source needs computed in its block.
void BreakerFailuresOf(TextMeaning& meaning, const Text& name, std::set<Text>& found)
{
    // The found set both gathers the result and keeps a function's inputs from being walked twice;
    // only inputs that are A or O functions are followed further.
    if (name.starts_with(u"U")) {
        if (found.insert(name).second)
            for (const Text& input : {meaning.inputsOf(name).first, meaning.inputsOf(name).second})
                if (input.starts_with(u"A") || input.starts_with(u"O"))
                    BreakerFailuresOf(meaning, input, found);
        return;
    }
    if (!name.starts_with(u"A") && !name.starts_with(u"O"))
        return;
    // Each argument of an A or O function is walked in turn, split the same way as in
    // TextMeaning::of.
    const Text definition = FunctionDefinitionOf(meaning.entry(name).text);
    Text argument;
    for (const char16_t c : definition.substr(2)) {
        if (c != u',' && c != u')') {
            argument.push_back(c);
            continue;
        }
        BreakerFailuresOf(meaning, argument, found);
        argument.clear();
    }
}

// Decodes the block's image on its own terms and runs it over all 2^n
// combinations of the input codes it may read, 64 at a time.
void JudgeImage(const Project& project, const BlockRecord& block)
{
    std::vector<std::uint16_t> program;
    // Every tenth word, at positions 9, 19 and so on, is left out of the program that is run.
    for (std::size_t i = 0; i < block.codeLength; ++i)
        if (i % 10 != 9)
            program.push_back(block.codeWords[i]);
    // The codes that may matter vary, every other input stays 0: the eight
    // signals and the results of the breaker-failure functions there are.
    std::vector<std::uint16_t> varying;
    // Codes 0 to 7 are the eight sensor signals; each breaker-failure number n from 1 to 10 adds
    // code 341+n, the code TextMeaning reads for it.
    for (std::uint16_t code = 0; code < 2 * kSensorBlocks; ++code)
        varying.push_back(code);
    for (const FunctionEntry& entry : project.functions)
        if (const auto number = BreakerFailureNumber(entry.text); number && *number >= 1 && *number <= 10)
            varying.push_back(static_cast<std::uint16_t>(341 + *number));
    // For example, eight signals and two breaker-failure functions give 2^10 = 1024 combinations,
    // run in 16 batches of 64.
    const std::size_t combinations = std::size_t{1} << varying.size();
    for (std::size_t first = 0; first < combinations; first += 64) {
        auto inputBits = [&](std::uint16_t code) -> std::uint64_t {
            const auto at = std::find(varying.begin(), varying.end(), code);
            if (at == varying.end())
                return 0;
            const std::size_t v = static_cast<std::size_t>(at - varying.begin());
            std::uint64_t bits = 0;
            for (std::size_t k = 0; k < 64; ++k)
                bits |= static_cast<std::uint64_t>(((first + k) >> v) & 1) << k;
            return bits;
        };
        std::map<std::uint16_t, std::uint64_t> memory;
        std::uint64_t accumulator = 0;
        for (const std::uint16_t word : program) {
            // Each word holds a three-bit opcode in bits 9 to 11 and a nine-bit operand code in
            // bits 0 to 8; codes below 222 and codes 342 to 351 are inputs, the rest are memory
            // cells.
            const unsigned opcode = (word >> 9) & 7;
            const auto code = static_cast<std::uint16_t>(word & 0x1FF);
            const bool input = code < 222 || (code >= 342 && code < 352);
            auto read = [&]() -> std::uint64_t {
                if (input)
                    return inputBits(code);
                // Reading a cell that no earlier word stored is a failure.
                EXPECT_TRUE(memory.contains(code)) << ToUtf8(block.name) << ": reads " << code << " unstored";
                return memory[code];
            };
            // Opcode 7 ends the program. The others act on the 64-lane accumulator: 0 and 1 AND
            // and OR in an operand, 2 inverts, 3 clears, 4 sets all bits, 5 stores and 6 loads.
            if (opcode == 7)
                break;
            switch (opcode) {
            case 0: accumulator &= read(); break;
            case 1: accumulator |= read(); break;
            case 2: accumulator = ~accumulator; break;
            case 3: accumulator = 0; break;
            case 4: accumulator = ~std::uint64_t{0}; break;
            case 5:
                // A store into an input code fails and ends the judging of this image.
                ASSERT_FALSE(input) << ToUtf8(block.name);
                memory[code] = accumulator;
                break;
            case 6: accumulator = read(); break;
            }
        }
        TextMeaning meaning(project, inputBits);
        // In the last batch only the remaining lanes are real combinations; e.g. 16 combinations
        // give a mask of the low 16 bits, and the other lanes are ignored.
        const std::uint64_t used =
            combinations - first >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (combinations - first)) - 1;
        std::set<Text> breakerFailures;
        for (std::size_t output = 0; output < 2; ++output) {
            const Text& source = block.outputSources[output];
            if (source.empty())
                continue;
            // Output 0 is read from cell 352 and output 1 from 354, each one higher when the
            // output's text contains Запрет, so a relay block's second output uses 355.
            const std::uint16_t cell = static_cast<std::uint16_t>(
                352 + 2 * output + (Contains(block.outputs[output].text, u"Запрет") ? 1 : 0));
            ASSERT_TRUE(memory.contains(cell)) << ToUtf8(block.name);
            EXPECT_EQ(memory[cell] & used, meaning.of(source) & used) << ToUtf8(block.name) << " output " << output;
            BreakerFailuresOf(meaning, source, breakerFailures);
        }
        for (const Text& name : breakerFailures) {
            // For breaker-failure number n, the image must hold the T input in cell 331+n and the
            // M input in cell 321+n, e.g. 333 and 323 for number 2.
            const auto r = static_cast<std::uint16_t>(*BreakerFailureNumber(meaning.entry(name).text) - 1);
            const auto [t, m] = meaning.inputsOf(name);
            EXPECT_EQ(memory[static_cast<std::uint16_t>(332 + r)] & used, meaning.of(t) & used) << ToUtf8(name);
            EXPECT_EQ(memory[static_cast<std::uint16_t>(322 + r)] & used, meaning.of(m) & used) << ToUtf8(name);
        }
        // After a failure, the remaining batches are skipped.
        if (::testing::Test::HasFailure())
            return;
    }
}

// True when an output source is a function found unusable, or names an A, O or U function that the
// list does not hold at all.
bool BoundToUnusable(const Project& project, const BlockRecord& block, const std::set<Text>& unusable)
{
    for (const Text& source : block.outputSources)
        if (unusable.contains(source) ||
            ((source.starts_with(u"A") || source.starts_with(u"O") || source.starts_with(u"U")) &&
             !FindFunctionEntry(project.functions, source)))
            return true;
    return false;
}

TEST(RandomProjects, WhatTheGenerationLetsThroughComputesTheTextsAfterASaveAndAnOpen)
{
    int clean = 0;
    int unclean = 0;
    int images = 0;
    const Path folder = FreshFolder("random_projects");
    for (unsigned seed : {11u, 12u, 13u}) {
        RandomProject maker(seed);
        for (int round = 0; round < 150; ++round) {
            const Project made = maker.make(folder);
            SaveProjectFiles(made, folder / "project", u"random");
            RecordingDialogs opening;
            // The project is read back from its own files before anything else is checked.
            auto opened = ReadProjectFiles(folder / "project" / "random.uul", opening);
            ASSERT_TRUE(opened);
            // The rebuilt programs must survive the save and the read unchanged, in the same
            // order.
            for (std::size_t i = 0; i < made.functions.size(); ++i)
                ASSERT_EQ(opened->functions[i].program, made.functions[i].program) << ToUtf8(made.functions[i].text);

            std::set<Text> unusable;
            // A name counts as unusable only when the flagged entry is the one FindFunctionEntry
            // resolves the name to.
            for (const UnusableFunction& function : FindUnusableFunctions(*opened))
                if (FindFunctionEntry(opened->functions, function.name) == function.index)
                    unusable.insert(function.name);
            RecordingDialogs generating;
            const bool ranClean = GenerateConfiguration(*opened, generating);
            (ranClean ? clean : unclean) += 1;
            // Generation must report clean exactly when no resolved function is unusable and no
            // dialog was shown.
            EXPECT_EQ(ranClean, unusable.empty() && generating.shown.empty());
            for (const BlockRecord& block : opened->blocks) {
                if (block.codeLength == 0)
                    continue;
                ++images;
                // A block bound to an unusable or missing function must get no image.
                EXPECT_FALSE(BoundToUnusable(*opened, block, unusable)) << ToUtf8(block.name);
                JudgeImage(*opened, block);
            }
            // On the first failing round the function list is printed and the test stops.
            if (HasFailure()) {
                for (const FunctionEntry& entry : opened->functions)
                    ADD_FAILURE() << "  in list: " << ToUtf8(entry.text);
                return;
            }
        }
    }
    std::cout << clean << " clean generations, " << unclean << " unclean, " << images << " images judged\n";
    // Requiring more than 50 of the 450 rounds on each side ensures that both clean and unclean
    // generations occur.
    EXPECT_GT(clean, 50);
    EXPECT_GT(unclean, 50);
}

} // namespace
