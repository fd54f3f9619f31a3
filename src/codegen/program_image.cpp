/*
 * Turns instruction lines into device words. Each line is parsed, its operand is resolved against
 * the project and the slot table, and its word is appended. After every nine words a check word
 * over those nine words is added, and a short last group is padded with zero words before its
 * check word. An unresolved operand stops encoding and clears complete, but the words already
 * built are still closed into a group.
 */
#include "codegen/program_image.h"

#include "codegen/operand.h"
#include "program/crc16.h"
#include "program/instruction.h"

#include <array>
#include <stdexcept>

// Reads exactly kWordsPerGroup words from the pointer, and the callers always point it at the last
// nine words pushed.
std::uint16_t GroupCheckWord(const std::uint16_t* words)
{
    std::array<std::uint8_t, 2 * kWordsPerGroup> bytes{};
    for (std::size_t i = 0; i < kWordsPerGroup; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return ComputeCrc16(bytes.data(), bytes.size());
}

ProgramImage EncodeProgram(const Project& project, const std::vector<Text>& lines, FunctionSlotTable& slots,
                           MessageSink& messages, const SignalCodes* signals)
{
    // Checked before any word is built, so an over-long program throws without producing a partial
    // image.
    if (lines.size() > kMaxProgramLines)
        throw std::length_error("program of " + std::to_string(lines.size()) + " lines exceeds 405");
    ProgramImage image;
    image.words.reserve(kMaxCodeWords);
    std::size_t inGroup = 0;
    for (const Text& line : lines) {
        const auto instruction = ParseInstructionLine(line);
        if (!instruction)
            throw std::invalid_argument("not an instruction line: " + ToUtf8(line));
        std::uint16_t code = 0;
        if (TakesOperand(instruction->mnemonic)) {
            const auto resolved = ResolveOperand(project, instruction->operand, slots, messages, signals);
            if (!resolved) {
                image.complete = false;
                break;
            }
            code = *resolved;
        }
        image.words.push_back(InstructionWord(instruction->mnemonic, code));
        // Example: after the ninth instruction word the check word covers indices 0..8 and becomes
        // index 9, and the next group starts at index 10.
        if (++inGroup == kWordsPerGroup) {
            image.words.push_back(GroupCheckWord(image.words.data() + image.words.size() - kWordsPerGroup));
            inGroup = 0;
        }
    }
    // Example: four leftover words get five zero words, and the check word covers all nine. A
    // program whose length is a multiple of nine, an empty one included, gets no padding.
    if (inGroup > 0) {
        image.words.resize(image.words.size() + kWordsPerGroup - inGroup, 0);
        image.words.push_back(GroupCheckWord(image.words.data() + image.words.size() - kWordsPerGroup));
    }
    return image;
}
