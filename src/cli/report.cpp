/*
 * Builds the JSON report of "generate" from a Project. It writes the functions, then one record
 * per used block, then the project-wide totals, the shown messages and the fingerprint. Each block
 * record holds its code image cut to its length and, per output, the trip terms looked up in
 * TripTermsOfBlock's result. ordered_json keeps the keys in insertion order, and JsonText produces
 * the final text.
 */
#include "cli/report.h"

#include "cli/json.h"
#include "codegen/trip_terms.h"
#include "link/fingerprint.h"

#include <algorithm>

namespace {

// Output 1 and output 2: the text, the source and the trip terms read off the
// image that is written. An unbound output has no terms; a bound one whose
// block has no image, or with more terms than are listed, has null.
nlohmann::ordered_json OutputsOfBlock(const Project& project, std::size_t blockIndex)
{
    const BlockRecord& block = project.blocks[blockIndex];
    const std::vector<OutputTripTerms> terms = TripTermsOfBlock(project, blockIndex);
    nlohmann::ordered_json outputs = nlohmann::ordered_json::array();
    // Exactly two outputs are reported per block, with index 0 and 1 matching both block.outputs
    // and block.outputSources.
    for (std::size_t side = 0; side < 2; ++side) {
        nlohmann::ordered_json output;
        output["text"] = block.outputs[side].text;
        output["source"] = block.outputSources[side];
        output["tripTerms"] = nlohmann::ordered_json::array();
        // Outputs without a source skip the lookup and keep the empty array set just above.
        if (!block.outputSources[side].empty()) {
            const auto found =
                std::find_if(terms.begin(), terms.end(), [side](const OutputTripTerms& t) { return t.output == side; });
            if (found == terms.end() || !found->complete)
                output["tripTerms"] = nullptr;
            else
                output["tripTerms"] = found->terms;
        }
        outputs.push_back(std::move(output));
    }
    return outputs;
}

} // namespace

std::string GenerationReportJson(const Project& project, const std::vector<Text>& messages)
{
    using nlohmann::ordered_json;
    ordered_json functions = ordered_json::array();
    for (const FunctionEntry& entry : project.functions) {
        ordered_json function;
        function["text"] = entry.text;
        function["program"] = entry.program;
        functions.push_back(std::move(function));
    }

    ordered_json blocks = ordered_json::array();
    // Stops at whichever is smaller, blockCount or the stored records, so neither bound can be
    // overrun. For example, a blockCount of 10 with 8 records gives 8 entries.
    for (std::size_t i = 0; i < project.blockCount && i < project.blocks.size(); ++i) {
        const BlockRecord& block = project.blocks[i];
        ordered_json record;
        record["index"] = i;
        record["name"] = block.name;
        record["type"] = CodeOf(block.type);
        record["address"] = block.address;
        record["outputSources"] = block.outputSources;
        record["program"] = block.programList.value_or(std::vector<Text>{});
        // The image is cut to codeLength but never past the words actually held. For example, a
        // codeLength of 40 with 32 words gives 32.
        const std::size_t codeLength = std::min<std::size_t>(block.codeLength, block.codeWords.size());
        record["codeWords"] = std::vector<std::uint16_t>(block.codeWords.begin(), block.codeWords.begin() + codeLength);
        record["outputs"] = OutputsOfBlock(project, i);
        blocks.push_back(std::move(record));
    }

    ordered_json report;
    report["functions"] = std::move(functions);
    report["outputs"] = project.outputs.items();
    report["blocks"] = std::move(blocks);
    report["generated"] = project.generatedBlocks;
    report["structureFileSize"] = project.structureFile.size();
    report["messages"] = messages;
    report["fingerprint"] = ConfigurationFingerprint(project);
    return JsonText(report);
}
