/*
 * Reports, for a block's bound outputs or for a breaker-failure register pair, the minimal sum of
 * products over inputs that makes the stored value true. RunImage decodes the block's code words
 * and runs them on the one-bit machine with decision diagrams in place of bits, so each stored
 * memory cell ends as a diagram over input codes. FillTerms asks that diagram for its minimal
 * terms, maps variables back to input names and sorts them. TripTermsText renders the result with
 * + between terms and · inside a term.
 */
#include "codegen/trip_terms.h"

#include "codegen/code_algebra.h"
#include "codegen/image_decode.h"
#include "codegen/operand.h"
#include "program/one_bit_machine.h"
#include "program/operand_codes.h"
#include "program/operand_names.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr std::size_t kNodeLimit = 4'000'000;

// The block's image run on decision diagrams, or none when it is no program.
struct ImageRun {
    // Declared after diagrams because variables is built from it, and members are constructed in
    // declaration order.
    DecisionDiagrams diagrams{kNodeLimit};
    CodeVariables variables{diagrams};
    std::map<std::uint16_t, DecisionDiagrams::Node> memory;
};

// Returns null when the block has no code words, the image fails to decode or the run faults; both
// public functions then return an empty list.
std::unique_ptr<ImageRun> RunImage(const Project& project, const BlockRecord& block)
{
    if (block.codeLength == 0)
        return nullptr;
    const DecodedImage image =
        DecodeImage(std::vector<std::uint16_t>(block.codeWords.begin(), block.codeWords.begin() + block.codeLength),
                    project.functionSlots.size());
    if (!image.fault.empty())
        return nullptr;
    auto made = std::make_unique<ImageRun>();
    CodeAlgebra algebra(made->diagrams, made->variables);
    auto run = RunInstructions(image.program, algebra);
    if (run.fault)
        return nullptr;
    made->memory = std::move(run.memory);
    return made;
}

// The minimal terms of what the image stores into `code` (0 when it stores nothing there).
void FillTerms(const Project& project, ImageRun& run, std::uint16_t code, OutputTripTerms& terms)
{
    const auto stored = run.memory.find(code);
    // A cell never stored into counts as constant false, which has no terms. When minimalTerms
    // gives no result within kMaxTripTerms, terms is marked incomplete and left without terms.
    const auto minimal = run.diagrams.minimalTerms(
        stored == run.memory.end() ? DecisionDiagrams::kFalse : stored->second, kMaxTripTerms);
    if (!minimal) {
        terms.complete = false;
        return;
    }
    for (const auto& variablesOfTerm : *minimal) {
        std::vector<Text> names;
        for (const std::uint32_t variable : variablesOfTerm)
            names.push_back(InputNameOfCode(project, run.variables.codeOf(variable)));
        // Names within a term are sorted by ListTextLess. Terms are then ordered by size and
        // lexicographically among equal sizes, so shorter terms come first.
        std::sort(names.begin(), names.end(), [](const Text& a, const Text& b) { return ListTextLess(a, b); });
        terms.terms.push_back(std::move(names));
    }
    std::sort(terms.terms.begin(), terms.terms.end(), [](const auto& a, const auto& b) {
        if (a.size() != b.size())
            return a.size() < b.size();
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](const Text& x, const Text& y) { return ListTextLess(x, y); });
    });
}

} // namespace

std::vector<OutputTripTerms> TripTermsOfBlock(const Project& project, std::size_t blockIndex)
{
    const BlockRecord& block = project.blocks.at(blockIndex);
    const std::unique_ptr<ImageRun> run = RunImage(project, block);
    if (!run)
        return {};
    std::vector<OutputTripTerms> outputs;
    for (std::size_t output = 0; output < 2; ++output) {
        const Text& source = block.outputSources[output];
        if (source.empty())
            continue;
        // complete starts true, and only FillTerms clears it. The cell and its code both come from
        // the output's own text.
        OutputTripTerms terms{output, OutputCell(output, block.outputs[output].text), source, {}, true};
        FillTerms(project, *run, *OutputCellCode(terms.cell), terms);
        outputs.push_back(std::move(terms));
    }
    return outputs;
}

std::vector<OutputTripTerms> BreakerFailureRegisterTerms(const Project& project, std::size_t blockIndex, long number)
{
    // Numbers 1..10 map to codes base + 0 through base + 9, and any other number yields no
    // registers.
    if (number < 1 || number > 10)
        return {};
    const std::unique_ptr<ImageRun> run = RunImage(project, project.blocks.at(blockIndex));
    if (!run)
        return {};
    const auto registerNumber = static_cast<std::uint16_t>(number - 1);
    const std::uint16_t codes[] = {static_cast<std::uint16_t>(kTurCodeBase + registerNumber),
                                   static_cast<std::uint16_t>(kMurCodeBase + registerNumber)};
    const Text cells[] = {TInputRegister(number), MInputRegister(number)};
    std::vector<OutputTripTerms> registers;
    for (std::size_t i = 0; i < 2; ++i) {
        // A register the image never stores into is left out, unlike an unstored output, which is
        // still reported and reads 0.
        if (!run->memory.contains(codes[i]))
            continue;
        // The index slot holds 0 for the T register and 1 for the M register, and the source stays
        // empty.
        OutputTripTerms terms{i, cells[i], {}, {}, true};
        FillTerms(project, *run, codes[i], terms);
        registers.push_back(std::move(terms));
    }
    return registers;
}

Text TripTermsText(const OutputTripTerms& terms)
{
    // Example: sorted terms {{c}, {a, b}} read "c + a · b", and a single empty term reads "1". An
    // empty list reads "0", since nothing makes the value true.
    if (!terms.complete)
        return u"более " + Decimal(static_cast<long long>(kMaxTripTerms)) + u" термов";
    if (terms.terms.empty())
        return u"0";
    Text text;
    for (const std::vector<Text>& term : terms.terms) {
        if (!text.empty())
            text += u" + ";
        if (term.empty())
            text += u"1";
        for (std::size_t i = 0; i < term.size(); ++i)
            text += (i ? u" · " : u"") + term[i];
    }
    return text;
}
