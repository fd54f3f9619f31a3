// Argument texts: a function definition without its first character, such as
// «(A000,O001,ВОД 003)» or, for a breaker-failure function, «T(x),M(y))УРОВk».
#pragma once

#include "program/operand_names.h"
#include "text/text.h"

#include <vector>

// 1 plus the commas of the text, its last character left out.
std::size_t CountArguments(TextView arguments);

struct ArgumentAtPosition {
    Text argument; // "" past the last argument
    bool nextIsFunction = false;
};

// The arguments in processing order: the function arguments (which stand
// first) from the last to the first, then the others in their order.
std::vector<ArgumentAtPosition> ArgumentsInProcessingOrder(TextView arguments);
// The same order over arguments given in the order they are written.
std::vector<ArgumentAtPosition> ArgumentsInProcessingOrder(std::vector<Text> arguments);
// The one at position; {} past the last.
ArgumentAtPosition ArgumentAt(TextView arguments, std::size_t position);

// The arguments in the order they are written.
std::vector<Text> ArgumentsInDefinitionOrder(TextView arguments);

struct BreakerFailureInputs {
    Text tInput;
    Text mInput;
    long number = 0; // the УРОВ number; its registers are TUR/MUR number − 1
};

// The inputs and number of «T(x),M(y))УРОВn», read as a whole function
// text is; throws FunctionTextError (a std::invalid_argument) when the text
// is no such definition.
BreakerFailureInputs SplitBreakerFailureDefinition(TextView arguments);
