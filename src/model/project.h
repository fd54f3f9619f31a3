// The project in memory: 111 block records, three counters and the lists
// that the window shows. Objects refer to each other by text only.
#pragma once

#include "model/generation_record.h"
#include "model/recognition.h"
#include "model/sorted_list.h"
#include "text/text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

constexpr std::size_t kBlockTableSize = 111;
constexpr std::size_t kMaxCodeWords = 450;

// One input or output of a block (the record the description calls sSignal).
struct SignalRecord {
    Text text;
    SignalKind kind = SignalKind::none;
    Text code;       // "FOS%0.3d" / "MTZ%0.3d" of an input, as imported
    Text signalName; // «ВОД 001», «МТЗ 003»; empty for anything but sensors and trip inputs
};
using sSignal = SignalRecord;

// One block of the installation (the record the description calls sUDZUnit).
struct BlockRecord {
    Text name;
    std::uint8_t address = 0;
    BlockType type = BlockType::start;
    std::array<SignalRecord, 2> inputs;
    std::array<SignalRecord, 2> outputs;
    std::optional<std::vector<Text>> programList;
    std::array<std::uint16_t, kMaxCodeWords> codeWords{};
    std::uint16_t codeLength = 0;
    std::array<Text, 2> outputSources;

    bool isFree() const { return name.empty(); }
};
using sUDZUnit = BlockRecord;

struct TreeNode {
    Text text;
    bool expanded = false;
    std::vector<TreeNode> children;
};

struct AddressRow {
    Text address; // "%0.3d"
    Text blockName;
};

struct FunctionEntry {
    Text text;                 // function name + "{" + definition + "}"
    std::vector<Text> program; // its function program
};

struct Project {
    std::array<BlockRecord, kBlockTableSize> blocks{};
    // The breaker-failure functions the editor has numbered since the last
    // reset (the description's urovCount).
    std::uint8_t breakerFailureCount = 0;
    std::uint8_t blockCount = 0;
    std::uint8_t addressedCount = 0;

    std::vector<TreeNode> tree;          // top-level nodes; the imports make one root
    std::vector<AddressRow> addressList; // ascending by address text
    SortedTextList sensors;
    SortedTextList discreteInputs;
    std::vector<FunctionEntry> functions; // creation order, never sorted
    SortedTextList outputs;
    std::vector<Text> generatedBlocks;

    // Window state that the reset restarts.
    bool treeCollapsed = false;
    std::vector<std::uint8_t> structureFile; // the last generation's structure file
    // The last generation's function slot table: function code 222 + s is
    // the result of functionSlots[s] in every image it made.
    std::vector<Text> functionSlots;
    std::optional<GenerationRecord> lastGeneration;
    // Set while an import fills the project and left set when it stopped
    // part-way: such a project must not be generated or saved until a
    // complete import or open replaces it.
    bool loadIncomplete = false;
};

// Empties the whole project: every list, every block record free (type 255),
// the counters 0, the structure file gone, the tree's collapse flag false.
void ResetProject(Project& project);

// The start project of a new main window: like a reset but with type 0 in
// every record, as a project saved before any import stores it.
Project MakeStartProject();

// Drops what a generation made for the blocks: the structure file, the
// function slots, every block's program lines and code (a program list
// stays, empty). The generated-block list and the generation record stay.
void DropGeneratedPrograms(Project& project);

// Do the trees hold the same texts in the same places (folding aside)?
bool SameTreeTexts(const std::vector<TreeNode>& a, const std::vector<TreeNode>& b);

// The texts of the function list, in its order.
std::vector<Text> FunctionTexts(const Project& project);

// Rebuilds the address list from the block table (ascending address).
void RebuildAddressList(Project& project);

// Lookups over the block table, always scanning from the first entry.
sUDZUnit* FindBlockByName(Project& project, TextView name);
sUDZUnit* FindBlockByAddress(Project& project, std::uint8_t address);
