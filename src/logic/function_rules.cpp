#include "logic/function_rules.h"

#include "logic/function_text.h"
#include "program/operand_names.h"

namespace {

bool AllDigits(TextView text)
{
    return !text.empty() && text.find_first_not_of(u"0123456789") == TextView::npos;
}

std::vector<TextView> SplitAtCommas(TextView text)
{
    std::vector<TextView> parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(u',', start);
        parts.push_back(text.substr(start, comma == TextView::npos ? TextView::npos : comma - start));
        if (comma == TextView::npos)
            return parts;
        start = comma + 1;
    }
}

// The rules for one entry, with the verdicts on the entries before it known.
class EntryRules {
public:
    EntryRules(const Project& project, const FunctionListIndex& list, const std::vector<bool>& usable,
               std::size_t index)
        : project_(project), list_(list), usable_(usable), index_(index)
    {
    }

    std::optional<Text> problem(const Text& text) const
    {
        const Text name = FunctionNameOf(text);
        if (name.size() < 2 || !NamesFunction(name) || !AllDigits(name.substr(1)) || !text.ends_with(u"}"))
            return Text(u"запись функции не распознана (ожидается, например, A001{A(ВОД 001,ВОД 002)})");
        if (list_.firstNamed(name) < index_)
            return u"имя " + name + u" уже занято функцией выше";
        const Text definition = FunctionDefinitionOf(text);
        return FunctionKindOfName(name) == FunctionKind::breakerFailure ? breakerFailureProblem(text, definition)
                                                                        : combinationProblem(name, definition);
    }

private:
    std::optional<Text> combinationProblem(const Text& name, const Text& definition) const
    {
        if (definition.size() < 3 || definition[0] != name[0] || definition[1] != u'(' || !definition.ends_with(u")"))
            return u"определение функции " + name + u" не распознано";
        for (const TextView argument : SplitAtCommas(TextView(definition).substr(2, definition.size() - 3)))
            if (auto problem = argumentProblem(argument, false))
                return problem;
        return std::nullopt;
    }

    std::optional<Text> breakerFailureProblem(const Text& text, const Text& definition) const
    {
        const Text head = u"(T(";
        const Text middle = u"),M(";
        const Text tail = u"))УРОВ";
        const std::size_t m = definition.find(middle);
        const std::size_t t = definition.find(tail);
        if (!definition.starts_with(head) || m == Text::npos || t == Text::npos || m > t)
            return Text(u"определение функции УРОВ не распознано (ожидается (T(x),M(y))УРОВn)");
        const auto number = BreakerFailureNumber(text);
        if (!number || *number < 1 || *number > kMaxBreakerFailureNumber)
            return u"номер УРОВ должен быть числом от 1 до 10, а после «))УРОВ» стоит «" +
                   definition.substr(t + tail.size()) + u"»";
        if (const std::size_t holder = list_.firstNumbered(*number); holder < index_)
            return u"номер УРОВ" + Decimal(*number) + u" уже занят функцией " +
                   FunctionNameOf(project_.functions[holder].text);
        for (const Text& input : {definition.substr(head.size(), m - head.size()),
                                  definition.substr(m + middle.size(), t - m - middle.size())})
            if (auto problem = argumentProblem(input, true))
                return problem;
        return std::nullopt;
    }

    std::optional<Text> argumentProblem(TextView argument, bool constantAllowed) const
    {
        if (argument.empty() || argument.find_first_of(u"(){},") != TextView::npos)
            return u"аргумент «" + Text(argument) + u"» не распознан";
        if (IsConstantArgument(argument))
            return constantAllowed
                       ? std::nullopt
                       : std::optional<Text>(u"константа " + Text(argument) + u" допустима только на входах УРОВ");
        if (NamesFunction(argument)) {
            const std::size_t entry = list_.firstNamed(argument);
            if (entry >= index_)
                return u"функция " + Text(argument) + u" не задана выше в списке функций";
            if (!usable_[entry])
                return u"использует непригодную функцию " + Text(argument);
            return std::nullopt;
        }
        if (list_.isSignal(argument))
            return std::nullopt;
        return u"сигнал " + Text(argument) + u" не найден среди ВОД и дискретных входов";
    }

    const Project& project_;
    const FunctionListIndex& list_;
    const std::vector<bool>& usable_;
    std::size_t index_;
};

} // namespace

std::optional<long> BreakerFailureNumber(const Text& text)
{
    if (FunctionKindOfName(FunctionNameOf(text)) != FunctionKind::breakerFailure)
        return std::nullopt;
    const Text definition = FunctionDefinitionOf(text);
    // From the first "УРОВ", as the encoder and the builder read it: a text
    // such as «(T(x),M(y))УРОВ1УРОВ2» has no number.
    const std::size_t at = definition.find(u"УРОВ");
    if (at == Text::npos)
        return std::nullopt;
    const TextView digits = TextView(definition).substr(at + 4);
    if (!AllDigits(digits) || digits.size() > 3)
        return std::nullopt;
    return std::stol(ToUtf8(digits));
}

std::optional<std::size_t> BreakerFailureNumberHolder(const Project& project, long number, std::size_t before)
{
    for (std::size_t i = 0; i < before && i < project.functions.size(); ++i)
        if (BreakerFailureNumber(project.functions[i].text) == number)
            return i;
    return std::nullopt;
}

FunctionListIndex::FunctionListIndex(const Project& project)
{
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        const Text& text = project.functions[i].text;
        byName_.emplace(FunctionNameOf(text), i);
        if (const auto number = BreakerFailureNumber(text))
            byNumber_.emplace(*number, i);
    }
    for (const SortedTextList* list : {&project.sensors, &project.discreteInputs})
        signals_.insert(list->begin(), list->end());
}

std::size_t FunctionListIndex::firstNamed(TextView name) const
{
    const auto found = byName_.find(name);
    return found == byName_.end() ? kNone : found->second;
}

std::size_t FunctionListIndex::firstNumbered(long number) const
{
    const auto found = byNumber_.find(number);
    return found == byNumber_.end() ? kNone : found->second;
}

bool FunctionListIndex::isSignal(TextView name) const
{
    return signals_.contains(name);
}

std::optional<Text> FunctionProblem(const Project& project, const FunctionListIndex& list,
                                    const std::vector<bool>& usableBefore, std::size_t index)
{
    return EntryRules(project, list, usableBefore, index).problem(project.functions.at(index).text);
}

Text ReportedFunctionName(const Text& text)
{
    const Text name = FunctionNameOf(text);
    return name.empty() ? text : name;
}

std::vector<UnusableFunction> FindUnusableFunctions(const Project& project)
{
    std::vector<UnusableFunction> unusable;
    std::vector<bool> usable;
    const FunctionListIndex list(project);
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        auto problem = FunctionProblem(project, list, usable, i);
        usable.push_back(!problem);
        if (problem)
            unusable.push_back({i, ReportedFunctionName(project.functions[i].text), std::move(*problem)});
    }
    return unusable;
}
