/*
 * Reads a function text by its form only. The name must be a letter followed by digits, of a known
 * kind, and the text must end in «}». The body is then read either as a combination or in the
 * breaker-failure form. Each refusal gives a reason in Russian; DefinitionOfFunctionText turns
 * that reason into a FunctionTextError.
 */
#include "logic/function_definition.h"

#include "logic/function_text.h"

namespace {

bool AllDigits(TextView text)
{
    return !text.empty() && text.find_first_not_of(u"0123456789") == TextView::npos;
}

std::vector<Text> SplitAtCommas(TextView text)
{
    // Keeps empty parts: n commas give n + 1 parts, so «a,,b» gives a, an empty part and b. An
    // empty text gives one empty part, which ArgumentProblem then refuses.
    std::vector<Text> parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(u',', start);
        parts.emplace_back(text.substr(start, comma == TextView::npos ? TextView::npos : comma - start));
        if (comma == TextView::npos)
            return parts;
        start = comma + 1;
    }
}

// An argument is one name: not empty, and no bracket or comma inside.
std::optional<Text> ArgumentProblem(TextView argument)
{
    if (argument.empty() || argument.find_first_of(u"(){},") != TextView::npos)
        return u"аргумент «" + Text(argument) + u"» не распознан";
    return std::nullopt;
}

// «A(x,y,…)» or «O(x,y,…)», the letter the name's.
std::optional<Text> ReadCombination(const Text& definition, FunctionDefinition& read)
{
    // The size check ensures room for the letter, «(» and «)»; substr(2, size − 3) drops the first
    // two characters and the last, so «A(x,y)» yields «x,y».
    if (definition.size() < 3 || definition[0] != read.name[0] || definition[1] != u'(' || !definition.ends_with(u")"))
        return u"определение функции " + read.name + u" не распознано";
    read.arguments = SplitAtCommas(TextView(definition).substr(2, definition.size() - 3));
    for (const Text& argument : read.arguments)
        if (auto problem = ArgumentProblem(argument))
            return problem;
    return std::nullopt;
}

// «(T(x),M(y))УРОВn», n a decimal number of up to three digits.
std::optional<Text> ReadBreakerFailure(const Text& definition, FunctionDefinition& read)
{
    const Text head = u"(T(";
    const Text middle = u"),M(";
    const Text tail = u"))УРОВ";
    const std::size_t m = definition.find(middle);
    const std::size_t t = definition.find(tail);
    // Only the first «),M(» and the first «))УРОВ» are found, and the middle must come no later
    // than the tail.
    if (!definition.starts_with(head) || m == Text::npos || t == Text::npos || m > t)
        return Text(u"определение функции УРОВ не распознано (ожидается (T(x),M(y))УРОВn)");
    const Text digits = definition.substr(t + tail.size());
    if (!AllDigits(digits) || digits.size() > 3)
        return u"номер УРОВ должен быть числом от 1 до 10, а после «))УРОВ» стоит «" + digits + u"»";
    // At most three digits keep stol within 999.
    read.breakerFailure.number = std::stol(ToUtf8(digits));
    // For «(T(a),M(b))УРОВ2» the middle stands at 4 and the tail at 9, so tInput is a, mInput is b
    // and the number is 2.
    read.breakerFailure.tInput = definition.substr(head.size(), m - head.size());
    read.breakerFailure.mInput = definition.substr(m + middle.size(), t - m - middle.size());
    for (const Text& input : {read.breakerFailure.tInput, read.breakerFailure.mInput})
        if (auto problem = ArgumentProblem(input))
            return problem;
    return std::nullopt;
}

} // namespace

FunctionTextReading ReadFunctionText(TextView text)
{
    FunctionTextReading reading;
    const Text name = FunctionNameOf(text);
    // A name shorter than two characters, or with a non-digit after its letter, gets no kind, and
    // the text is refused.
    const auto kind = name.size() >= 2 && AllDigits(TextView(name).substr(1)) ? FunctionKindOfName(name) : std::nullopt;
    if (!kind || !text.ends_with(u"}")) {
        reading.problem = u"запись функции не распознана (ожидается, например, A001{A(ВОД 001,ВОД 002)})";
        return reading;
    }
    reading.name = name;
    FunctionDefinition read;
    read.name = name;
    read.kind = *kind;
    const Text definition = FunctionDefinitionOf(text);
    auto problem = *kind == FunctionKind::breakerFailure ? ReadBreakerFailure(definition, read)
                                                         : ReadCombination(definition, read);
    if (problem)
        reading.problem = std::move(*problem);
    else
        reading.definition = std::move(read);
    return reading;
}

FunctionDefinition DefinitionOfFunctionText(TextView text)
{
    FunctionTextReading reading = ReadFunctionText(text);
    // The message names the function when its name was read; otherwise it quotes the whole text.
    if (!reading.definition)
        throw FunctionTextError(ToUtf8(u"Функция " + (reading.name.empty() ? u"«" + Text(text) + u"»" : reading.name) +
                                       u": " + reading.problem));
    return std::move(*reading.definition);
}
