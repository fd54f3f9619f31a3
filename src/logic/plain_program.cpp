/*
 * Turns a closure into straight-line code, function by function, with no merging. Repeated
 * arguments are dropped, and breaker-failure inputs go to their registers through
 * AppendRegisterStore.
 */
#include "logic/plain_program.h"

#include "logic/function_values.h"

#include <unordered_set>

namespace {

void AppendRegisterStore(ProgramText& program, const Text& input, const Text& cell)
{
    // Constants load directly; any other input is read by ANDing it onto a 1.
    if (input == u"C000") {
        program.push_back(u"ST0");
    } else if (input == u"C001") {
        program.push_back(u"ST1");
    } else {
        program.push_back(u"ST1");
        program.push_back(u"AND " + input);
    }
    program.push_back(u"SAV " + cell);
}

} // namespace

std::vector<Text> DistinctArguments(const std::vector<Text>& arguments)
{
    std::vector<Text> distinct;
    std::unordered_set<Text> seen;
    // Keeps first occurrences only: [X, Y, X] gives [X, Y].
    for (const Text& argument : arguments)
        if (seen.insert(argument).second)
            distinct.push_back(argument);
    return distinct;
}

ProgramText BuildPlainFunctionProgram(const FunctionClosure& closure)
{
    ProgramText program;
    for (const auto& parsed : closure.functions) {
        const ParsedFunction& function = *parsed;
        if (function.kind == FunctionKind::breakerFailure) {
            const BreakerFailureInputs& inputs = function.breakerFailure;
            AppendRegisterStore(program, inputs.tInput, TInputRegister(inputs.number));
            AppendRegisterStore(program, inputs.mInput, MInputRegister(inputs.number));
            continue;
        }
        const bool isAnd = function.kind == FunctionKind::AND;
        // The start is ST1 for AND and ST0 for OR, so combining the arguments leaves exactly their
        // conjunction or disjunction.
        program.push_back(isAnd ? u"ST1" : u"ST0");
        for (const Text& argument : DistinctArguments(function.arguments))
            program.push_back((isAnd ? u"AND " : u"ORL ") + argument);
        program.push_back(u"SAV " + function.name);
    }
    return program;
}
