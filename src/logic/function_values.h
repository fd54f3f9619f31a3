// The direct evaluator of function texts: what every function of a closure
// is, over the values of an algebra (see one_bit_machine.h). AND and OR
// functions combine their arguments; a breaker-failure function's result is
// a device register, so it is an input of its own; its registers TUR r and
// MUR r (r = УРОВ number − 1) receive its Т-вход and М-вход.
#pragma once

#include "logic/function_closure.h"

#include <map>
#include <stdexcept>
#include <utility>

template <class Value>
struct FunctionValues {
    std::map<Text, Value> results;   // AND and OR functions by name
    std::map<Text, Value> registers; // "TUR0", "MUR0", …; a later function of the closure wins
};

// What functions already evaluated came to, by function name, so that a run
// over many closures of one function list evaluates each function once.
template <class Value>
struct EvaluatedFunctions {
    std::map<Text, Value> results;                                // AND and OR functions
    std::map<Text, std::pair<Value, Value>> breakerFailureInputs; // Т-вход, М-вход
};

template <class Algebra>
FunctionValues<typename Algebra::Value> EvaluateFunctions(const FunctionClosure& closure, Algebra& algebra,
                                                          EvaluatedFunctions<typename Algebra::Value>& known)
{
    using Value = typename Algebra::Value;
    auto valueOf = [&](const Text& argument) -> Value {
        // Only AND and OR functions have results.
        if (const auto result = NamesAndOrFunction(argument) ? known.results.find(argument) : known.results.end();
            result != known.results.end())
            return result->second;
        if (auto input = algebra.input(argument))
            return *input;
        throw std::logic_error(ToUtf8(u"у аргумента «" + argument + u"» нет значения"));
    };
    FunctionValues<Value> values;
    for (const auto& parsed : closure.functions) {
        const ParsedFunction& function = *parsed;
        if (function.kind == FunctionKind::breakerFailure) {
            auto inputs = known.breakerFailureInputs.find(function.name);
            if (inputs == known.breakerFailureInputs.end())
                inputs = known.breakerFailureInputs
                             .emplace(function.name, std::pair{valueOf(function.breakerFailure.tInput),
                                                               valueOf(function.breakerFailure.mInput)})
                             .first;
            const long number = function.breakerFailure.number;
            values.registers.insert_or_assign(TInputRegister(number), inputs->second.first);
            values.registers.insert_or_assign(MInputRegister(number), inputs->second.second);
            continue;
        }
        auto result = known.results.find(function.name);
        if (result == known.results.end()) {
            const bool isAnd = function.kind == FunctionKind::AND;
            Value value = algebra.constant(isAnd);
            for (const Text& argument : function.arguments)
                value = isAnd ? algebra.both(value, valueOf(argument)) : algebra.either(value, valueOf(argument));
            result = known.results.emplace(function.name, value).first;
        }
        values.results.insert_or_assign(function.name, result->second);
    }
    return values;
}

template <class Algebra>
FunctionValues<typename Algebra::Value> EvaluateFunctions(const FunctionClosure& closure, Algebra& algebra)
{
    EvaluatedFunctions<typename Algebra::Value> known;
    return EvaluateFunctions(closure, algebra, known);
}
