#include "codegen/trip_terms.h"

#include "codegen/code_algebra.h"
#include "codegen/image_decode.h"
#include "codegen/operand.h"
#include "program/one_bit_machine.h"
#include "program/operand_names.h"

#include <algorithm>

namespace {

constexpr std::size_t kNodeLimit = 4'000'000;

} // namespace

std::vector<OutputTripTerms> TripTermsOfBlock(const Project& project, std::size_t blockIndex)
{
    const BlockRecord& block = project.blocks.at(blockIndex);
    if (block.codeLength == 0)
        return {};
    const DecodedImage image =
        DecodeImage(std::vector<std::uint16_t>(block.codeWords.begin(), block.codeWords.begin() + block.codeLength),
                    project.functionSlots.size());
    if (!image.fault.empty())
        return {};
    DecisionDiagrams diagrams(kNodeLimit);
    CodeVariables variables(diagrams);
    CodeAlgebra algebra(diagrams, variables);
    const auto run = RunInstructions(image.program, algebra);
    if (run.fault)
        return {};
    std::vector<OutputTripTerms> outputs;
    for (std::size_t output = 0; output < 2; ++output) {
        const Text& source = block.outputSources[output];
        if (source.empty())
            continue;
        OutputTripTerms terms{output, OutputCell(output, block.outputs[output].text), source, {}, true};
        const auto stored = run.memory.find(*OutputCellCode(terms.cell));
        const auto minimal = diagrams.minimalTerms(
            stored == run.memory.end() ? DecisionDiagrams::kFalse : stored->second, kMaxTripTerms);
        if (!minimal) {
            terms.complete = false;
            outputs.push_back(std::move(terms));
            continue;
        }
        for (const auto& variablesOfTerm : *minimal) {
            std::vector<Text> names;
            for (const std::uint32_t variable : variablesOfTerm)
                names.push_back(InputNameOfCode(project, variables.codeOf(variable)));
            std::sort(names.begin(), names.end(), [](const Text& a, const Text& b) { return ListTextLess(a, b); });
            terms.terms.push_back(std::move(names));
        }
        std::sort(terms.terms.begin(), terms.terms.end(), [](const auto& a, const auto& b) {
            if (a.size() != b.size())
                return a.size() < b.size();
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                [](const Text& x, const Text& y) { return ListTextLess(x, y); });
        });
        outputs.push_back(std::move(terms));
    }
    return outputs;
}

Text TripTermsText(const OutputTripTerms& terms)
{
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
