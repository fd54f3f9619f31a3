// The rules that decide whether a function of the list can be used at all:
// one set, applied alike by the Tarvel import, the project open, the rebuild
// after every edit and the generation. An unusable function keeps its entry,
// so the engineer can see, change or delete it, but gets no program, and no
// block bound to it gets an image.
#pragma once

#include "model/project.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct UnusableFunction {
    std::size_t index = 0;
    Text name;   // the entry's function name, or its whole text when it has none
    Text reason; // why, in the engineer's words
};

// Every unusable entry, in list order, each with the first rule it breaks:
// a text of no known form; a name an earlier entry has; an argument that
// names nothing, a later function or an unusable function; a constant
// outside a breaker-failure input; a breaker-failure number outside 1..10
// or held by an earlier function.
std::vector<UnusableFunction> FindUnusableFunctions(const Project& project);

// Where the rules look things up: the first entry of each name and of each
// breaker-failure number, and the signal names of the lists. Valid while the
// list's texts stay as they are.
class FunctionListIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    explicit FunctionListIndex(const Project& project);
    std::size_t firstNamed(TextView name) const;  // kNone when there is none
    std::size_t firstNumbered(long number) const; // kNone when there is none
    bool isSignal(TextView name) const;

private:
    // Looked up by views, without a copy of the name.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(TextView text) const { return std::hash<TextView>{}(text); }
    };
    std::unordered_map<Text, std::size_t, Hash, std::equal_to<>> byName_;
    std::unordered_map<long, std::size_t> byNumber_;
    std::unordered_set<Text, Hash, std::equal_to<>> signals_;
};

// Why the entry at index is unusable, or nothing, given which of the entries
// before it are usable (usableBefore holds at least index verdicts).
std::optional<Text> FunctionProblem(const Project& project, const FunctionListIndex& list,
                                    const std::vector<bool>& usableBefore, std::size_t index);

// The name an unusable entry is reported by: its function name, or its whole
// text when it has none.
Text ReportedFunctionName(const Text& text);

// The breaker-failure number of a function text («U003{(T(x),M(y))УРОВ2}»
// gives 2); none when the text is not a breaker-failure function with a
// decimal number after "УРОВ".
std::optional<long> BreakerFailureNumber(const Text& text);

// The entry, before `before`, that holds the breaker-failure number.
std::optional<std::size_t> BreakerFailureNumberHolder(const Project& project, long number, std::size_t before);

constexpr long kMaxBreakerFailureNumber = 10;
