/*
 * Turns program lines into instructions whose operand is a number. Each distinct operand name gets
 * the next number in order of first appearance, and names keeps it at that index.
 */
#include "program/numbered_program.h"

#include <unordered_map>

NumberedProgram NumberProgram(const ProgramText& lines)
{
    NumberedProgram numbered;
    numbered.instructions.reserve(lines.size());
    std::unordered_map<TextView, std::uint32_t> numbers;
    numbers.reserve(lines.size());
    for (const Text& line : lines) {
        const auto parts = ParseInstructionParts(line);
        // The result then carries only the bad line; any instructions parsed so far are dropped.
        if (!parts)
            return {{}, {}, line};
        std::uint32_t number = 0;
        if (TakesOperand(parts->mnemonic)) {
            const auto [found, added] = numbers.try_emplace(parts->operand, numbered.names.size());
            if (added)
                numbered.names.emplace_back(parts->operand);
            number = found->second;
        }
        numbered.instructions.push_back({parts->mnemonic, number});
    }
    return numbered;
}
