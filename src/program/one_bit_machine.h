// The interpreter of one-bit programs: an accumulator that ST0/ST1 set,
// AND/ORL combine a cell into, SAV stores, RED loads, NOT inverts, END stops.
// The values are those of an algebra, so one run can hold plain bits, 64
// input combinations at once, or whole Boolean functions of the inputs:
//
//   struct Algebra {
//       using Value = …;
//       Value constant(bool);
//       Value both(Value, Value);      // and
//       Value either(Value, Value);    // or
//       Value invert(Value);
//       std::optional<Value> input(const Cell&); // none: a memory cell
//   };
//
// A memory cell must be stored before it is read, an input is never stored,
// and the accumulator must be set before it is used; a run that breaks one
// of these rules reports a fault and stops.
#pragma once

#include "program/instruction.h"
#include "program/numbered_program.h"
#include "program/operand_names.h"
#include "program/program_text.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

template <class Cell, class Value>
struct ProgramRun {
    std::vector<std::pair<Cell, Value>> stores; // every store, in order
    std::map<Cell, Value> memory;               // the memory cells at the end
    std::optional<std::string> fault;
};

template <class Cell, class Algebra>
ProgramRun<Cell, typename Algebra::Value> RunInstructions(const std::vector<Instruction<Cell>>& program,
                                                          Algebra& algebra)
{
    using Value = typename Algebra::Value;
    ProgramRun<Cell, Value> run;
    std::optional<Value> accumulator;
    for (std::size_t i = 0; i < program.size() && !run.fault; ++i) {
        const Instruction<Cell>& instruction = program[i];
        auto where = [i] { return "команда " + std::to_string(i + 1) + ": "; };
        auto read = [&]() -> std::optional<Value> {
            if (auto value = algebra.input(instruction.operand))
                return value;
            const auto stored = run.memory.find(instruction.operand);
            if (stored != run.memory.end())
                return stored->second;
            run.fault = where() + "читает ячейку, в которую ничего не записано";
            return std::nullopt;
        };
        const bool usesAccumulator = instruction.mnemonic == Mnemonic::AND || instruction.mnemonic == Mnemonic::ORL ||
                                     instruction.mnemonic == Mnemonic::NOT || instruction.mnemonic == Mnemonic::SAV;
        if (usesAccumulator && !accumulator) {
            run.fault = where() + "использует аккумулятор до его установки";
            break;
        }
        switch (instruction.mnemonic) {
        case Mnemonic::ST0:
        case Mnemonic::ST1: accumulator = algebra.constant(instruction.mnemonic == Mnemonic::ST1); break;
        case Mnemonic::AND:
            if (const auto value = read())
                accumulator = algebra.both(*accumulator, *value);
            break;
        case Mnemonic::ORL:
            if (const auto value = read())
                accumulator = algebra.either(*accumulator, *value);
            break;
        case Mnemonic::RED:
            if (const auto value = read())
                accumulator = *value;
            break;
        case Mnemonic::NOT: accumulator = algebra.invert(*accumulator); break;
        case Mnemonic::SAV:
            if (algebra.input(instruction.operand)) {
                run.fault = where() + "записывает во вход";
                break;
            }
            run.memory.insert_or_assign(instruction.operand, *accumulator);
            run.stores.emplace_back(instruction.operand, *accumulator);
            break;
        case Mnemonic::END: return run;
        }
    }
    return run;
}

// Runs program lines without marks; a line that is no instruction is a fault.
template <class Algebra>
ProgramRun<Text, typename Algebra::Value> RunProgramText(const ProgramText& lines, Algebra& algebra)
{
    ProgramRun<Text, typename Algebra::Value> run;
    const NumberedProgram numbered = NumberProgram(lines);
    if (numbered.badLine) {
        run.fault = "не команда: " + ToUtf8(*numbered.badLine);
        return run;
    }
    NumberedAlgebra<Algebra> cells(algebra, numbered.names);
    auto byNumber = RunInstructions(numbered.instructions, cells);
    run.stores.reserve(byNumber.stores.size());
    for (auto& [cell, value] : byNumber.stores)
        run.stores.emplace_back(numbered.names[cell], std::move(value));
    for (auto& [cell, value] : byNumber.memory)
        run.memory.emplace(numbered.names[cell], std::move(value));
    run.fault = std::move(byNumber.fault);
    return run;
}
