// The exact check of a function program: run without its tentative lines for
// all input combinations at once (as decision diagrams), every store of an
// AND or OR function must hold that function's value, every breaker-failure
// register of the closure must end holding its input, nothing may be read
// before it is stored, an AND or OR program must end with the store of its
// own value, and every start line must open a segment that ends in a store.
#pragma once

#include "codegen/program_text.h"
#include "logic/function_closure.h"

enum class ProgramVerdict {
    right,
    wrong,
    tooLarge, // the functions need more diagram nodes than the check allows
};

constexpr std::size_t kCheckNodeLimit = 200000;

ProgramVerdict CheckFunctionProgram(const FunctionClosure& closure, const ProgramText& program,
                                    std::size_t nodeLimit = kCheckNodeLimit);
