#include "logic/argument_text.h"

#include "codegen/decimal_number.h"

#include <algorithm>
#include <stdexcept>

bool NamesFunction(TextView argument)
{
    return !argument.empty() && (argument[0] == u'A' || argument[0] == u'O' || argument[0] == u'U');
}

std::size_t CountArguments(TextView arguments)
{
    if (arguments.empty())
        return 1;
    return 1 + static_cast<std::size_t>(std::count(arguments.begin(), arguments.end() - 1, u','));
}

std::vector<Text> ArgumentsInDefinitionOrder(TextView arguments)
{
    std::vector<Text> tokens(1);
    for (const char16_t c : arguments) {
        if (c == u'(' || c == u')')
            continue;
        if (c == u',')
            tokens.emplace_back();
        else
            tokens.back().push_back(c);
    }
    return tokens;
}

ArgumentAtPosition ArgumentAt(TextView arguments, std::size_t position)
{
    std::vector<Text> tokens = ArgumentsInDefinitionOrder(arguments);
    const auto functions = static_cast<std::size_t>(std::count_if(tokens.begin(), tokens.end(), NamesFunction));
    std::reverse(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(functions));
    if (position >= tokens.size())
        return {};
    const bool nextIsFunction = position + 1 < tokens.size() && NamesFunction(tokens[position + 1]);
    return {tokens[position], nextIsFunction};
}

BreakerFailureInputs SplitBreakerFailureDefinition(TextView arguments)
{
    Text s(arguments);
    BreakerFailureInputs inputs;
    inputs.tInput = Copy(s, 3, static_cast<long long>(Pos(u",", s)) - 4);
    Delete(s, 1, static_cast<long long>(Pos(u",", s)));
    inputs.mInput = Copy(s, 3, static_cast<long long>(Pos(u")", s)) - 3);
    Delete(s, 1, static_cast<long long>(Pos(u")", s)) + 1);
    Delete(s, 1, 4);
    const auto number = ParseDecimal(s);
    if (!number)
        throw std::invalid_argument("'" + ToUtf8(s) + "' is not a valid integer value");
    inputs.number = *number;
    return inputs;
}
