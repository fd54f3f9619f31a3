// A function text read once into what it defines. «A000{A(ВОД 001,ВОД 002)}»
// is an AND named A000 over two arguments; «U001{(T(ВОД 001),M(C001))УРОВ1}»
// a breaker-failure function with its T and M inputs and its number. Every
// reader of function texts (the rules, the program builder, the closures of
// the generator and of the check before the device, the function editor,
// the change review) takes them from here, so a text this reading refuses
// is refused everywhere with the same reason.
#pragma once

#include "logic/argument_text.h"
#include "program/operand_names.h"
#include "text/text.h"

#include <optional>
#include <stdexcept>
#include <vector>

struct FunctionDefinition {
    Text name;
    FunctionKind kind = FunctionKind::AND;
    std::vector<Text> arguments;         // AND and OR, in definition order
    BreakerFailureInputs breakerFailure; // УРОВ: any decimal number of up to three digits
};

struct FunctionTextReading {
    Text name; // the function's name when the text starts with a well-formed one («A001{»); "" otherwise
    std::optional<FunctionDefinition> definition;
    Text problem; // why the text defines nothing, in the engineer's words; "" when it defines a function
};

// Reads the form only: what the names stand for (signals, earlier
// functions, constants where they are allowed, the number's range and
// holder) is for the rules to judge.
FunctionTextReading ReadFunctionText(TextView text);

// A text that must define a function and does not; what() is the reason in
// UTF-8, fit to be shown.
class FunctionTextError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The definition, or FunctionTextError naming the function and the reason.
FunctionDefinition DefinitionOfFunctionText(TextView text);
