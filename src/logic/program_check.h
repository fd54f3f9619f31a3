// The exact check of a function program: run without its tentative lines for
// all input combinations at once (as decision diagrams), every store of an
// AND or OR function must hold that function's value, every breaker-failure
// register of the closure must end holding its input, nothing may be read
// before it is stored, an AND or OR program must end with the store of its
// own value, and every start line must open a segment that ends in a store.
#pragma once

#include "logic/function_closure.h"
#include "program/program_text.h"

#include <memory>
#include <vector>

enum class ProgramVerdict {
    right,
    wrong,
    tooLarge, // the functions need more diagram nodes than the check allows
};

constexpr std::size_t kCheckNodeLimit = 200000;

ProgramVerdict CheckFunctionProgram(const FunctionClosure& closure, const ProgramText& program,
                                    std::size_t nodeLimit = kCheckNodeLimit);

// One bound output of a block: the cell its program stores into ("POP1",
// "SOT2", …) and its source (a function, sensor or discrete-input name).
struct BoundOutput {
    Text cell;
    Text source;
};

// Checks the programs of one function list, one after another, in one shared
// diagram store, so that the functions nested in many of them are evaluated
// once. The verdicts are those of CheckFunctionProgram: where the shared
// store grows too large, it is dropped and the program is checked alone.
// The function list must not change while a checker is in use.
class FunctionProgramChecker {
public:
    explicit FunctionProgramChecker(std::size_t nodeLimit = kCheckNodeLimit);
    ~FunctionProgramChecker();
    FunctionProgramChecker(const FunctionProgramChecker&) = delete;
    FunctionProgramChecker& operator=(const FunctionProgramChecker&) = delete;

    ProgramVerdict check(const FunctionClosure& closure, const ProgramText& program);

private:
    struct Shared;
    std::size_t nodeLimit_;
    std::unique_ptr<Shared> shared_;
};
