/*
 * Decides entry by entry whether a function of the list is usable. FunctionListIndex is built once
 * per list. It records the first entry of each name and of each breaker-failure number, and every
 * sensor and discrete-input name. EntryRules checks one entry against that index and against the
 * verdicts already reached for earlier entries, and returns the first rule it breaks.
 * FindUnusableFunctions walks the list in order, adding each verdict as it goes, so an argument
 * naming an earlier unusable function makes the entry that uses it unusable too.
 */
#include "logic/function_rules.h"

#include "logic/function_definition.h"
#include "logic/function_text.h"
#include "program/operand_names.h"

namespace {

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
        const FunctionTextReading reading = ReadFunctionText(text);
        // No name means the text has no recognised form; the reading's problem says why.
        if (reading.name.empty())
            return reading.problem;
        // Only a later duplicate is refused. With U001 at entries 0 and 3, firstNamed gives 0:
        // entry 3 fails because 0 < 3, and entry 0 passes because 0 is not below 0.
        if (list_.firstNamed(reading.name) < index_)
            return u"имя " + reading.name + u" уже занято функцией выше";
        // The name was read but the definition was not.
        if (!reading.definition)
            return reading.problem;
        const FunctionDefinition& definition = *reading.definition;
        if (definition.kind != FunctionKind::breakerFailure) {
            // Arguments are checked left to right, and the first problem found is the reason
            // given.
            for (const Text& argument : definition.arguments)
                if (auto problem = argumentProblem(argument, false))
                    return problem;
            return std::nullopt;
        }
        const BreakerFailureInputs& inputs = definition.breakerFailure;
        // The number must lie within 1..kMaxBreakerFailureNumber.
        if (inputs.number < 1 || inputs.number > kMaxBreakerFailureNumber)
            return u"номер УРОВ должен быть числом от 1 до 10, а после «))УРОВ» стоит «" + Decimal(inputs.number) +
                   u"»";
        // kNone is the largest size_t, so a number with no holder never counts as taken. At its
        // own first holder firstNumbered equals index_, which passes.
        if (const std::size_t holder = list_.firstNumbered(inputs.number); holder < index_)
            return u"номер УРОВ" + Decimal(inputs.number) + u" уже занят функцией " +
                   FunctionNameOf(project_.functions[holder].text);
        // The T input is checked before the M input. Constants are allowed here only.
        for (const Text& input : {inputs.tInput, inputs.mInput})
            if (auto problem = argumentProblem(input, true))
                return problem;
        return std::nullopt;
    }

private:
    std::optional<Text> argumentProblem(TextView argument, bool constantAllowed) const
    {
        // Constants are recognised before function names and signals.
        if (IsConstantArgument(argument))
            return constantAllowed
                       ? std::nullopt
                       : std::optional<Text>(u"константа " + Text(argument) + u" допустима только на входах УРОВ");
        if (NamesFunction(argument)) {
            // A missing name gives kNone, which is never below index_, so an unknown function and
            // a function defined later get the same message.
            const std::size_t entry = list_.firstNamed(argument);
            if (entry >= index_)
                return u"функция " + Text(argument) + u" не задана выше в списке функций";
            // entry < index_, and usable_ holds at least index_ verdicts, so this read stays in
            // range.
            if (!usable_[entry])
                return u"использует непригодную функцию " + Text(argument);
            return std::nullopt;
        }
        // Anything that is neither a constant nor a function reference must be a sensor or a
        // discrete input.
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
    const FunctionTextReading reading = ReadFunctionText(text);
    if (!reading.definition || reading.definition->kind != FunctionKind::breakerFailure)
        return std::nullopt;
    return reading.definition->breakerFailure.number;
}

// Scans entries from the start, stopping at `before` or the end of the list. A text without a
// number gives none, which never equals number.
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
        // emplace keeps the entry already stored, so a duplicate name or number stays mapped to
        // its first entry, which is what the "held by an earlier entry" rules compare against.
        byName_.emplace(FunctionNameOf(text), i);
        if (const auto number = BreakerFailureNumber(text))
            byNumber_.emplace(*number, i);
    }
    // The two lists are merged into one set, so a name found in either list counts as a signal.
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
    // at() throws std::out_of_range for an index past the end of the list.
    return EntryRules(project, list, usableBefore, index).problem(project.functions.at(index).text);
}

Text ReportedFunctionName(const Text& text)
{
    const Text name = FunctionNameOf(text);
    // A text with no name is reported by its whole text, so the engineer still sees which entry is
    // meant.
    return name.empty() ? text : name;
}

// The same pass as the rebuild, without building programs: each verdict is pushed before the next
// entry is judged.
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
