// The one-bit instruction set: eight mnemonics, their opcodes and the 16-bit
// instruction word (bits 11..9 opcode, bits 8..0 operand code).
#pragma once

#include "text/text.h"

#include <cstdint>
#include <optional>

enum class Mnemonic : std::uint8_t { AND = 0, ORL = 1, NOT = 2, ST0 = 3, ST1 = 4, SAV = 5, RED = 6, END = 7 };

constexpr std::uint16_t kOperandCodeMask = 0x01FF;

// "AND" … "END"; none for any other text.
std::optional<Mnemonic> MnemonicFromText(TextView text);
Text MnemonicText(Mnemonic mnemonic);

// AND, ORL, SAV and RED take an operand; the other four stand alone.
bool TakesOperand(Mnemonic mnemonic);

std::uint16_t InstructionWord(Mnemonic mnemonic, std::uint16_t operandCode);

// One instruction with its operand as a name (a program line) or as a code
// (a decoded word). Operand is empty / 0 for the mnemonics without one.
template <class Cell>
struct Instruction {
    Mnemonic mnemonic;
    Cell operand;
};

// A program line without mark: "ST1", "AND ВОД 001". None for a line whose
// mnemonic is none of the eight or whose form does not fit it.
std::optional<Instruction<Text>> ParseInstructionLine(TextView line);
// The same, its operand a view into line.
std::optional<Instruction<TextView>> ParseInstructionParts(TextView line);

Instruction<std::uint16_t> DecodeInstructionWord(std::uint16_t word);
