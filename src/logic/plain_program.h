// The plain function program: every function of the closure computed into its
// own cell in order (its registers, for a breaker-failure function), each as
// one start line, one line per argument and one store. Right by
// construction, and every store begins its own segment, so the program
// merges cleanly into others.
#pragma once

#include "logic/function_closure.h"
#include "program/program_text.h"

ProgramText BuildPlainFunctionProgram(const FunctionClosure& closure);

// The arguments in their order, each once: AND and OR do not change when an
// argument is taken again.
std::vector<Text> DistinctArguments(const std::vector<Text>& arguments);
