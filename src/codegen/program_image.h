// The encoder of block programs: instruction words in groups of nine, each
// group closed by its check word, the last group filled with zero words.
#pragma once

#include "codegen/function_slot_table.h"
#include "codegen/operand.h"
#include "model/project.h"
#include "model/user_dialogs.h"

#include <cstdint>
#include <vector>

constexpr std::size_t kWordsPerGroup = 9;
constexpr std::size_t kMaxProgramLines = 405;

struct ProgramImage {
    std::vector<std::uint16_t> words; // a multiple of ten words, at most 450
    // False when an operand could not be resolved: the image then ends before
    // that line (its group closed as usual) and is not the whole program.
    bool complete = true;
};

// Encodes lines without marks. A line whose mnemonic is none of the eight,
// and a program longer than 405 lines, are faults of the caller and throw.
// signals: the project's signal codes when the caller has them.
ProgramImage EncodeProgram(const Project& project, const std::vector<Text>& lines, FunctionSlotTable& slots,
                           MessageSink& messages, const SignalCodes* signals = nullptr);

// The check word of nine instruction words, over their bytes low byte first.
std::uint16_t GroupCheckWord(const std::uint16_t* words);
