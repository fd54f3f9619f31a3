/*
 * Splits function texts at their first "{" and finds entries by name. Pos and Copy count from 1,
 * and Pos returns 0 when "{" is absent. For «A000{A(x)}», Pos gives 5, the name is Copy(text,1,4)
 * = "A000", and the definition is Copy(text,6,10-1-5) = "A(x)".
 */
#include "logic/function_text.h"

Text FunctionNameOf(TextView text)
{
    const std::size_t brace = Pos(u"{", text);
    // When "{" is the first character, Copy is asked for 0 characters, which also gives "".
    return brace == 0 ? Text() : Copy(text, 1, static_cast<long long>(brace) - 1);
}

Text FunctionDefinitionOf(TextView text)
{
    const auto length = static_cast<long long>(text.size());
    const auto brace = static_cast<long long>(Pos(u"{", text));
    return Copy(text, brace + 1, length - 1 - brace);
}

std::optional<std::size_t> FindFunctionEntry(const std::vector<FunctionEntry>& functions, TextView name)
{
    // A name that is empty or holds "{" cannot pass the prefix test below, so each entry's name is
    // worked out in full. An empty name then matches the first entry that has no "{" or begins
    // with one.
    if (name.empty() || name.find(u'{') != TextView::npos) {
        for (std::size_t i = 0; i < functions.size(); ++i)
            if (FunctionNameOf(functions[i].text) == name)
                return i;
        return std::nullopt;
    }
    // The name before the first "{" equals name: name, then "{".
    for (std::size_t i = 0; i < functions.size(); ++i) {
        const TextView text = functions[i].text;
        if (text.size() > name.size() && text[name.size()] == u'{' && text.starts_with(name))
            return i;
    }
    return std::nullopt;
}

Text FindFunctionDefinition(const Project& project, TextView text)
{
    const auto entry = FindFunctionEntry(project.functions, FunctionNameOf(text));
    return entry ? FunctionDefinitionOf(project.functions[*entry].text) : Text();
}

// The pointer points into project.functions and stays valid only while that vector is not resized.
const std::vector<Text>* FindFunctionProgram(const Project& project, TextView name)
{
    const auto entry = FindFunctionEntry(project.functions, name);
    return entry ? &project.functions[*entry].program : nullptr;
}
