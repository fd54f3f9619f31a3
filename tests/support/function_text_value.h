// The tests' own evaluation of a source by the function texts alone, over
// named inputs (signals, and breaker-failure results as inputs of their own).
#pragma once

#include "logic/argument_text.h"
#include "logic/function_text.h"
#include "program/operand_names.h"

#include <functional>

inline bool TextValue(const Project& project, const Text& name, const std::function<bool(const Text&)>& input)
{
    if (IsConstantArgument(name))
        return ConstantValue(name);
    if (!NamesAndOrFunction(name))
        return input(name); // a signal, or a breaker-failure result
    const Text definition = FunctionDefinitionOf(project.functions[*FindFunctionEntry(project.functions, name)].text);
    const bool isAnd = name[0] == u'A';
    bool value = isAnd;
    for (const Text& argument :
         ArgumentsInDefinitionOrder(Copy(definition, 2, static_cast<long long>(definition.size()))))
        value = isAnd ? value && TextValue(project, argument, input) : value || TextValue(project, argument, input);
    return value;
}
