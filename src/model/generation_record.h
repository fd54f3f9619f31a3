// What the last "Генерировать" was made from and whether it ran clean, so
// that "Записать" never sends images that are stale or cut short.
#pragma once

#include "model/recognition.h"
#include "text/text.h"

#include <cstdint>
#include <optional>
#include <vector>

struct Project;

// Everything generation reads from the project.
struct GenerationInputs {
    struct Block {
        Text name;
        std::uint8_t address = 0;
        BlockType type = BlockType::start;
        std::vector<Text> texts; // name, inputs, outputs
        std::vector<Text> outputSources;
        bool operator==(const Block&) const = default;
    };
    std::uint8_t addressedCount = 0;
    std::vector<Block> blocks;
    std::vector<Text> functionTexts;
    std::vector<std::vector<Text>> functionPrograms;
    bool operator==(const GenerationInputs&) const = default;
};

struct GenerationRecord {
    GenerationInputs inputs;
    std::vector<Text> errors; // the messages the generation showed
    // One line for each image the last check before the device refused.
    std::vector<Text> refusedImages;
};

GenerationInputs CaptureGenerationInputs(const Project& project);

// Why the generated images must not be written into the device, or nothing
// when the last generation ran clean over the project as it is now.
std::optional<Text> StaleGenerationReason(const Project& project);
