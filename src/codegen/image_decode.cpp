/*
 * Reads a block image back one group at a time, kWordsPerGroup instruction words followed by their
 * check word, until the group that holds END. Each group's check word is verified first, then each
 * word must decode to an instruction whose operand code lies inside the device's ranges, and whose
 * function code, if it has one, is below the slot count. Every word after END, in its own group or
 * in later ones, must be zero. Decode reports the first problem it finds by throwing a Fault, and
 * DecodeImage turns that into a DecodedImage with an empty program and the fault text.
 */
#include "codegen/image_decode.h"

#include "codegen/block_program_view.h"
#include "codegen/program_image.h"
#include "program/operand_codes.h"

namespace {

// A group is its instruction words plus one check word.
constexpr std::size_t kGroupWords = kWordsPerGroup + 1;

Text WordName(std::size_t index, std::uint16_t word)
{
    return u"слово " + Decimal(static_cast<long long>(index)) + u" (" + HexWord(word) + u")";
}

struct Fault {
    Text detail;
};

std::vector<Instruction<std::uint16_t>> Decode(const std::vector<std::uint16_t>& words, std::size_t slotCount)
{
    std::vector<Instruction<std::uint16_t>> program;
    bool ended = false;
    std::size_t first = 0;
    // The end test runs only between groups, so the group holding END is read to its last word,
    // and those trailing words must be zero.
    for (; !ended; first += kGroupWords) {
        // A trailing partial group, or running out of words before END, is a fault rather than a
        // short read.
        if (first + kGroupWords > words.size())
            throw Fault{u"образ кончается без команды END"};
        // The check word of a group is verified before any of its instructions is decoded.
        if (GroupCheckWord(&words[first]) != words[first + kWordsPerGroup])
            throw Fault{u"неверное контрольное слово " + Decimal(static_cast<long long>(first + kWordsPerGroup))};
        for (std::size_t i = first; i < first + kWordsPerGroup; ++i) {
            const std::uint16_t word = words[i];
            if (ended) {
                if (word != 0)
                    throw Fault{WordName(i, word) + u" стоит после END"};
                continue;
            }
            const Instruction<std::uint16_t> instruction = DecodeInstructionWord(word);
            // An instruction fits in the low twelve bits; a mnemonic that takes no operand must
            // also carry operand 0.
            if ((word & ~0x0FFFu) != 0 || (!TakesOperand(instruction.mnemonic) && instruction.operand != 0))
                throw Fault{WordName(i, word) + u" не является командой"};
            if (TakesOperand(instruction.mnemonic)) {
                const std::uint16_t code = instruction.operand;
                if (code > kLastOperandCode)
                    throw Fault{WordName(i, word) + u": код операнда " + Decimal(code) + u" вне диапазонов устройства"};
                // Function codes run from kFunctionCodeBase up to kMurCodeBase, and only the first
                // slotCount of them belong to a function: with 3 slots, offsets 0 to 2 are
                // accepted and offset 3 is refused.
                if (code >= kFunctionCodeBase && code < kMurCodeBase &&
                    static_cast<std::size_t>(code - kFunctionCodeBase) >= slotCount)
                    throw Fault{WordName(i, word) + u": код " + Decimal(code) + u" не принадлежит ни одной функции"};
            }
            program.push_back(instruction);
            ended = instruction.mnemonic == Mnemonic::END;
        }
    }
    // Groups after the one holding END are not checked as groups, but all their words, check words
    // included, must be zero.
    for (std::size_t i = first; i < words.size(); ++i)
        if (words[i] != 0)
            throw Fault{WordName(i, words[i]) + u" стоит после END"};
    return program;
}

} // namespace

DecodedImage DecodeImage(const std::vector<std::uint16_t>& words, std::size_t slotCount)
{
    try {
        return {Decode(words, slotCount), {}};
    } catch (const Fault& fault) {
        // On a fault the program is empty, so callers test the fault text and not the program.
        return {{}, fault.detail};
    }
}
