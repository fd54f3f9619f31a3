/*
 * Splits argument texts at brackets and commas and reorders them for processing: function
 * arguments, which stand first, are reversed ahead of the rest.
 */
#include "logic/argument_text.h"

#include "logic/function_definition.h"

#include <algorithm>
#include <stdexcept>

// The last character is left out, so «(A000,O001)» counts 1 comma, giving 2; an empty text gives
// 1.
std::size_t CountArguments(TextView arguments)
{
    if (arguments.empty())
        return 1;
    return 1 + static_cast<std::size_t>(std::count(arguments.begin(), arguments.end() - 1, u','));
}

std::vector<Text> ArgumentsInDefinitionOrder(TextView arguments)
{
    // A bracket ends a run without starting a token; a comma starts one. «(A000,O001)» gives A000
    // and O001.
    std::vector<Text> tokens(1);
    std::size_t run = 0; // the first character not yet taken
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const char16_t c = arguments[i];
        if (c != u'(' && c != u')' && c != u',')
            continue;
        tokens.back().append(arguments.substr(run, i - run));
        if (c == u',')
            tokens.emplace_back();
        run = i + 1;
    }
    tokens.back().append(arguments.substr(run));
    return tokens;
}

std::vector<ArgumentAtPosition> ArgumentsInProcessingOrder(std::vector<Text> tokens)
{
    // Reverses as many leading tokens as there are tokens naming functions: A000, O001, ВОД 003
    // becomes O001, A000, ВОД 003, with nextIsFunction set only at position 0.
    const auto functions = static_cast<std::size_t>(
        std::count_if(tokens.begin(), tokens.end(), [](const Text& token) { return NamesFunction(token); }));
    std::reverse(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(functions));
    std::vector<ArgumentAtPosition> ordered(tokens.size());
    for (std::size_t position = 0; position < tokens.size(); ++position) {
        ordered[position].nextIsFunction = position + 1 < tokens.size() && NamesFunction(tokens[position + 1]);
        ordered[position].argument = std::move(tokens[position]);
    }
    return ordered;
}

std::vector<ArgumentAtPosition> ArgumentsInProcessingOrder(TextView arguments)
{
    return ArgumentsInProcessingOrder(ArgumentsInDefinitionOrder(arguments));
}

ArgumentAtPosition ArgumentAt(TextView arguments, std::size_t position)
{
    std::vector<ArgumentAtPosition> ordered = ArgumentsInProcessingOrder(arguments);
    if (position >= ordered.size())
        return {};
    return std::move(ordered[position]);
}

BreakerFailureInputs SplitBreakerFailureDefinition(TextView arguments)
{
    // Wraps the arguments into a whole function text so that the shared reader parses it.
    return DefinitionOfFunctionText(u"U000{(" + Text(arguments) + u"}").breakerFailure;
}
