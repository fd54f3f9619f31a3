// The program of one block: the described program, built by merging the
// function programs of its bound outputs, and the plain program that
// computes every function its outputs need into its own cell and then loads
// each output's source and stores it into the output.
#pragma once

#include "logic/function_closure.h"
#include "logic/program_check.h"
#include "model/project.h"
#include "program/program_text.h"

#include <array>
#include <optional>

// "SAV SOT1" when the output's text contains "Запрет", otherwise "SAV POP1"
// (output 0), "SAV SOT2" / "SAV POP2" (output 1).
Text OutputStore(const BlockRecord& block, std::size_t output);

// The described program before its finishing. Function sources must have an
// entry with a program.
ProgramText BuildDescribedBlockProgram(const Project& project, const BlockRecord& block);

// StripMarks, RemoveSegmentDuplicates, FixStartValues, "END". False when a
// segment is missing (the program is then left part-way).
[[nodiscard]] bool FinishBlockProgram(ProgramText& program);

// What a block's bound outputs need: the functions of both sources'
// closures, each once, in order, and the outputs with their cells.
struct BlockFunctions {
    FunctionClosure functions;
    std::vector<BoundOutput> outputs;
};

// None, with the name not found, when a function source or a function it
// names has no entry.
struct BlockFunctionsLookup {
    std::optional<BlockFunctions> block;
    Text missingName;
};

BlockFunctionsLookup CollectBlockFunctions(ParsedEntries& entries, const std::vector<FunctionEntry>& functions,
                                           const BlockRecord& block);

// The plain block program (plain_block_program.cpp). Finished: it ends with "END".
ProgramText BuildPlainBlockProgram(const BlockFunctions& needed);
