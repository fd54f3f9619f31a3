// The direct evaluator of function texts: what every function of a closure
// is, over the values of an algebra (see one_bit_machine.h). AND and OR
// functions combine their arguments; a breaker-failure function's result is
// a device register, so it is an input of its own; its registers TUR r and
// MUR r (r = УРОВ number − 1) receive its Т-вход and М-вход.
#pragma once

#include "logic/function_closure.h"

#include <map>
#include <stdexcept>

template <class Value>
struct FunctionValues {
    std::map<Text, Value> results;   // AND and OR functions by name
    std::map<Text, Value> registers; // "TUR0", "MUR0", …; a later function of the closure wins
};

Text BreakerFailureRegister(const char16_t* prefix, long number); // ("TUR", 1) → "TUR0"

template <class Algebra>
FunctionValues<typename Algebra::Value> EvaluateFunctions(const FunctionClosure& closure, Algebra& algebra)
{
    using Value = typename Algebra::Value;
    FunctionValues<Value> values;
    auto valueOf = [&](const Text& argument) -> Value {
        if (const auto result = values.results.find(argument); result != values.results.end())
            return result->second;
        if (auto input = algebra.input(argument))
            return *input;
        throw std::logic_error("argument without value: " + ToUtf8(argument));
    };
    for (const ParsedFunction& function : closure.functions) {
        if (function.kind == FunctionKind::breakerFailure) {
            const long number = function.breakerFailure.number;
            values.registers.insert_or_assign(BreakerFailureRegister(u"TUR", number),
                                              valueOf(function.breakerFailure.tInput));
            values.registers.insert_or_assign(BreakerFailureRegister(u"MUR", number),
                                              valueOf(function.breakerFailure.mInput));
            continue;
        }
        const bool isAnd = function.kind == FunctionKind::AND;
        Value value = algebra.constant(isAnd);
        for (const Text& argument : function.arguments)
            value = isAnd ? algebra.both(value, valueOf(argument)) : algebra.either(value, valueOf(argument));
        values.results.insert_or_assign(function.name, value);
    }
    return values;
}
