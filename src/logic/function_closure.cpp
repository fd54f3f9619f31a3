/*
 * Collects, depth first, the functions a named function needs, parsing each entry at most once
 * through ParsedEntries' cache. Each function enters the closure after the functions it uses, and
 * a set keeps shared functions from entering twice. The first name not found stops the collection
 * and is reported.
 */
#include "logic/function_closure.h"

#include "logic/function_text.h"

#include <set>
#include <stdexcept>

namespace {

class ClosureCollector {
public:
    ClosureCollector(ParsedEntries& entries, const std::vector<FunctionEntry>& functions)
        : entries_(entries), functions_(functions)
    {
    }

    // Adds name and what it needs; false (missingName set) when a name is not
    // among the first scopeEnd entries.
    bool collect(const Text& name, std::size_t scopeEnd)
    {
        if (collected_.contains(name))
            return true;
        const auto index = find(name, scopeEnd);
        if (!index)
            return false;
        const std::shared_ptr<const ParsedFunction>& parsed = entries_.at(*index);
        std::vector<Text> computed;
        // A breaker-failure input that names another breaker-failure function must exist earlier
        // but is not collected; other function inputs are collected.
        if (parsed->kind == FunctionKind::breakerFailure) {
            for (const Text& input : {parsed->breakerFailure.tInput, parsed->breakerFailure.mInput}) {
                if (!NamesFunction(input))
                    continue;
                if (FunctionKindOfName(input) == FunctionKind::breakerFailure) {
                    if (!find(input, *index))
                        return false;
                } else {
                    computed.push_back(input);
                }
            }
        } else {
            for (const Text& argument : parsed->arguments)
                if (NamesFunction(argument))
                    computed.push_back(argument);
        }
        // Nested names are searched only before the current entry, so each step goes to a smaller
        // index and the recursion ends even on a text that names itself.
        for (const Text& nested : computed)
            if (!collect(nested, *index))
                return false;
        collected_.insert(name);
        closure_.functions.push_back(parsed);
        return true;
    }

    FunctionClosure take() { return std::move(closure_); }
    const Text& missingName() const { return missingName_; }

private:
    // A name absent from the list and a name at or after scopeEnd are both reported as missing.
    std::optional<std::size_t> find(const Text& name, std::size_t scopeEnd)
    {
        const auto index = FindFunctionEntry(functions_, name);
        if (index && *index < scopeEnd)
            return index;
        missingName_ = name;
        return std::nullopt;
    }

    ParsedEntries& entries_;
    const std::vector<FunctionEntry>& functions_;
    std::set<Text> collected_;
    FunctionClosure closure_;
    Text missingName_;
};

} // namespace

const std::shared_ptr<const ParsedFunction>& ParsedEntries::at(std::size_t index)
{
    // The cache grows to the list's size on demand. A text that fails to parse throws and leaves
    // its slot empty, so the next call tries it again.
    if (parsed_.size() < functions_.size())
        parsed_.resize(functions_.size());
    auto& parsed = parsed_.at(index);
    if (!parsed) {
        const Text& text = functions_[index].text;
        parsed = std::make_shared<const ParsedFunction>(DefinitionOfFunctionText(text));
    }
    return parsed;
}

ClosureLookup CollectFunctionClosure(const std::vector<FunctionEntry>& functions, const Text& name)
{
    ParsedEntries entries(functions);
    return CollectFunctionClosure(entries, functions, name);
}

ClosureLookup CollectFunctionClosure(ParsedEntries& entries, const std::vector<FunctionEntry>& functions,
                                     const Text& name)
{
    ClosureCollector collector(entries, functions);
    if (!collector.collect(name, functions.size()))
        return {std::nullopt, collector.missingName()};
    return {collector.take(), {}};
}
