#include "cli/report.h"

#include "cli/json.h"

#include <algorithm>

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
    for (std::size_t i = 0; i < project.blockCount && i < project.blocks.size(); ++i) {
        const BlockRecord& block = project.blocks[i];
        ordered_json record;
        record["index"] = i;
        record["name"] = block.name;
        record["type"] = CodeOf(block.type);
        record["address"] = block.address;
        record["outputSources"] = block.outputSources;
        record["program"] = block.programList.value_or(std::vector<Text>{});
        const std::size_t codeLength = std::min<std::size_t>(block.codeLength, block.codeWords.size());
        record["codeWords"] = std::vector<std::uint16_t>(block.codeWords.begin(), block.codeWords.begin() + codeLength);
        blocks.push_back(std::move(record));
    }

    ordered_json report;
    report["functions"] = std::move(functions);
    report["outputs"] = project.outputs.items();
    report["blocks"] = std::move(blocks);
    report["generated"] = project.generatedBlocks;
    report["structureFileSize"] = project.structureFile.size();
    report["messages"] = messages;
    return JsonText(report);
}
