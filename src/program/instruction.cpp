/*
 * Maps the eight mnemonics to and from their three-letter texts by position in kMnemonicTexts,
 * where the index is the opcode. It packs and unpacks 16-bit instruction words and splits a
 * program line into mnemonic and operand.
 */
#include "program/instruction.h"

#include <array>

namespace {

constexpr std::array<TextView, 8> kMnemonicTexts = {u"AND", u"ORL", u"NOT", u"ST0", u"ST1", u"SAV", u"RED", u"END"};

} // namespace

std::optional<Mnemonic> MnemonicFromText(TextView text)
{
    if (text.size() != 3)
        return std::nullopt;
    for (std::size_t i = 0; i < kMnemonicTexts.size(); ++i)
        if (text == kMnemonicTexts[i])
            return static_cast<Mnemonic>(i);
    return std::nullopt;
}

Text MnemonicText(Mnemonic mnemonic)
{
    return Text(kMnemonicTexts[static_cast<std::size_t>(mnemonic)]);
}

bool TakesOperand(Mnemonic mnemonic)
{
    return mnemonic == Mnemonic::AND || mnemonic == Mnemonic::ORL || mnemonic == Mnemonic::SAV ||
           mnemonic == Mnemonic::RED;
}

std::uint16_t InstructionWord(Mnemonic mnemonic, std::uint16_t operandCode)
{
    // Operand bits above bit 8 are masked off: SAV (5) with operand 0x104 gives 0xA00 | 0x104 =
    // 0xB04.
    return static_cast<std::uint16_t>((static_cast<unsigned>(mnemonic) << 9) | (operandCode & kOperandCodeMask));
}

std::optional<Instruction<TextView>> ParseInstructionParts(TextView line)
{
    // A line shorter than three characters gives a shorter view, which MnemonicFromText rejects.
    const auto mnemonic = MnemonicFromText(line.substr(0, 3));
    if (!mnemonic)
        return std::nullopt;
    if (!TakesOperand(*mnemonic))
        return line.size() == 3 ? std::optional(Instruction<TextView>{*mnemonic, {}}) : std::nullopt;
    // One space and at least one operand character are required; the operand is the rest of the
    // line, inner blanks included, as in "ВОД 001".
    if (line.size() < 5 || line[3] != u' ')
        return std::nullopt;
    return Instruction<TextView>{*mnemonic, line.substr(4)};
}

std::optional<Instruction<Text>> ParseInstructionLine(TextView line)
{
    const auto parts = ParseInstructionParts(line);
    if (!parts)
        return std::nullopt;
    return Instruction<Text>{parts->mnemonic, Text(parts->operand)};
}

Instruction<std::uint16_t> DecodeInstructionWord(std::uint16_t word)
{
    // Bits 15..12 are ignored.
    return {static_cast<Mnemonic>((word >> 9) & 7), static_cast<std::uint16_t>(word & kOperandCodeMask)};
}
