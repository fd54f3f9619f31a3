/*
 * Checks one function text by reading its characters directly. A name is one of A, O or U followed
 * by digits, and the text must end in "}". An A or O definition is the name's letter, "(", at
 * least two comma-separated arguments and ")". A U definition has the form (T(x),M(y))УРОВn.
 * Earlier entries are found by linear scans up to index, so names and numbers are compared only
 * with the entries before this one.
 */
#include "logic/function_text_check.h"

#include "logic/function_text.h"

#include <vector>

namespace {

bool AllDigits(TextView text)
{
    // The empty text does not count as digits, so a bare "A" or "УРОВ" with nothing after it
    // fails.
    return !text.empty() && text.find_first_not_of(u"0123456789") == TextView::npos;
}

std::vector<Text> Split(TextView text)
{
    // The split starts with one empty part: "p,q" gives two parts, "p,,q" gives three with an
    // empty middle, and "" gives one empty part. Empty parts are refused later by argumentProblem.
    std::vector<Text> parts(1);
    for (char16_t c : text) {
        if (c == u',')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

bool IsConstant(TextView argument)
{
    return argument == u"C000" || argument == u"C001";
}

class Checker {
public:
    Checker(const Project& project, std::size_t index) : project_(project), index_(index) {}

    std::optional<Text> problem(const Text& text)
    {
        const Text name = FunctionNameOf(text);
        // Needs at least one letter and one digit: «A001{A(ВОД 001,ВОД 002)}» gives the name
        // "A001", which passes.
        if (name.size() < 2 || !Contains(u"AOU", name.substr(0, 1)) || !AllDigits(name.substr(1)) || !text.ends_with(u"}"))
            return u"запись функции не распознана (ожидается, например, A001{A(ВОД 001,ВОД 002)})";
        for (std::size_t i = 0; i < index_; ++i)
            if (FunctionNameOf(project_.functions[i].text) == name)
                return u"имя " + name + u" уже занято функцией выше";
        const Text definition = FunctionDefinitionOf(text);
        // The name's first letter chooses the form. U means a breaker-failure function; A and O
        // mean a combination whose definition starts with that same letter.
        return name[0] == u'U' ? breakerFailureProblem(text, definition) : combinationProblem(name, definition);
    }

private:
    std::optional<Text> combinationProblem(const Text& name, const Text& definition)
    {
        if (definition.size() < 3 || definition[0] != name[0] || definition[1] != u'(' || !definition.ends_with(u")"))
            return u"определение функции " + name + u" не распознано";
        // The leading letter and "(" and the trailing ")" are stripped: "A(p,q)" has size 6, so
        // substr(2,3) gives "p,q".
        const std::vector<Text> arguments = Split(definition.substr(2, definition.size() - 3));
        if (arguments.size() < 2)
            return Text(u"функция должна содержать более одного аргумента");
        for (const Text& argument : arguments)
            if (auto problem = argumentProblem(argument, false))
                return problem;
        return std::nullopt;
    }

    std::optional<Text> breakerFailureProblem(const Text& text, const Text& definition)
    {
        const Text head = u"(T(";
        const Text middle = u"),M(";
        const Text tail = u"))УРОВ";
        // The first "),M(" and the first "))УРОВ" must both be present, with M before the tail. In
        // «(T(x),M(y))УРОВ2», m = 4 and t = 9, so the T input is substr(3,1) = "x" and the M input
        // is substr(8,1) = "y".
        const std::size_t m = definition.find(middle);
        const std::size_t t = definition.find(tail);
        if (!definition.starts_with(head) || m == Text::npos || t == Text::npos || m > t)
            return Text(u"определение функции УРОВ не распознано (ожидается (T(x),M(y))УРОВn)");
        // A missing or non-decimal number reads as 0, so it fails the range check below.
        const long number = BreakerFailureNumber(text);
        if (number < 1 || number > 10)
            return Text(u"номер УРОВ должен быть от 1 до 10");
        // The first earlier entry holding the same number is the one named in the message.
        for (std::size_t i = 0; i < index_; ++i)
            if (BreakerFailureNumber(project_.functions[i].text) == number)
                return u"номер УРОВ" + Decimal(number) + u" уже занят функцией " +
                       FunctionNameOf(project_.functions[i].text);
        for (const Text& input : {definition.substr(head.size(), m - head.size()),
                                  definition.substr(m + middle.size(), t - m - middle.size())})
            if (auto problem = argumentProblem(input, true))
                return problem;
        return std::nullopt;
    }

    std::optional<Text> argumentProblem(const Text& argument, bool constantAllowed)
    {
        // Refuses empty arguments, which come from extra or trailing commas, and any text that
        // still holds brackets or commas.
        if (argument.empty() || argument.find_first_of(u"(){},") != Text::npos)
            return u"аргумент «" + argument + u"» не распознан";
        if (IsConstant(argument))
            return constantAllowed ? std::nullopt
                                   : std::optional<Text>(u"константа " + argument + u" допустима только на входах УРОВ");
        // A leading A, O or U marks a function reference, which must name an entry before this
        // one. The earlier entry's own verdict is not consulted.
        if (Contains(u"AOU", argument.substr(0, 1))) {
            const auto entry = FindFunctionEntry(project_.functions, argument);
            if (!entry || *entry >= index_)
                return u"функция " + argument + u" не задана выше в файле логики";
            return std::nullopt;
        }
        if (project_.sensors.indexOf(argument) || project_.discreteInputs.indexOf(argument))
            return std::nullopt;
        return u"сигнал " + argument + u" не найден среди ВОД и дискретных входов";
    }

    const Project& project_;
    std::size_t index_;
};

} // namespace

long BreakerFailureNumber(const Text& text)
{
    const Text definition = FunctionDefinitionOf(text);
    // The last "УРОВ" is used. It is 4 UTF-16 units long, so the digits start at at + 4.
    const std::size_t at = definition.rfind(u"УРОВ");
    // At most three digits are allowed, so std::stol never gets more than 999. A U text with more
    // digits, or none, gives 0.
    if (FunctionNameOf(text).starts_with(u"U") && at != Text::npos && AllDigits(definition.substr(at + 4)) &&
        definition.size() - at - 4 <= 3)
        return std::stol(ToUtf8(definition.substr(at + 4)));
    return 0;
}

std::optional<Text> FunctionTextProblem(const Project& project, std::size_t index)
{
    // at() throws std::out_of_range for an index past the end of the list.
    return Checker(project, index).problem(project.functions.at(index).text);
}
