#include "cli/report.h"

#include "cli/json_writer.h"

namespace {

void TextArray(JsonWriter& json, const std::vector<Text>& texts)
{
    json.beginArray();
    for (const Text& text : texts)
        json.value(text);
    json.endArray();
}

} // namespace

std::string GenerationReportJson(const Project& project, const std::vector<Text>& messages)
{
    JsonWriter json;
    json.beginObject();

    json.key("functions");
    json.beginArray();
    for (const FunctionEntry& entry : project.functions) {
        json.beginObject();
        json.key("text");
        json.value(entry.text);
        json.key("program");
        TextArray(json, entry.program);
        json.endObject();
    }
    json.endArray();

    json.key("outputs");
    TextArray(json, project.outputs.items());

    json.key("blocks");
    json.beginArray();
    for (std::size_t i = 0; i < project.blockCount && i < project.blocks.size(); ++i) {
        const sUDZUnit& block = project.blocks[i];
        json.beginObject();
        json.key("index");
        json.value(static_cast<long long>(i));
        json.key("name");
        json.value(block.name);
        json.key("type");
        json.value(block.type);
        json.key("address");
        json.value(block.address);
        json.key("outputSources");
        TextArray(json, {block.outputSources[0], block.outputSources[1]});
        json.key("program");
        TextArray(json, block.programList ? *block.programList : std::vector<Text>{});
        json.key("codeWords");
        json.beginArray();
        for (std::size_t w = 0; w < block.codeLength && w < block.codeWords.size(); ++w)
            json.value(block.codeWords[w]);
        json.endArray();
        json.endObject();
    }
    json.endArray();

    json.key("generated");
    TextArray(json, project.generatedBlocks);
    json.key("structureFileSize");
    json.value(static_cast<long long>(project.structureFile.size()));
    json.key("messages");
    TextArray(json, messages);
    json.endObject();
    return json.text() + "\n";
}
