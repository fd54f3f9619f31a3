/*
 * Decides whether a function program computes its closure by evaluating both over one
 * decision-diagram algebra. EvaluateFunctions gives each function's expected diagram,
 * RunProgramText runs the unmarked program over the same variables, and StoresAreRight compares
 * the two. A program must first pass the value-free checks in UnmarkedIfWellFormed.
 * FunctionProgramChecker keeps one enlarged store and its evaluated functions across calls. On
 * overflow it drops them and falls back to the single-program check with a fresh store.
 */
#include "logic/program_check.h"

#include "logic/function_values.h"
#include "program/decision_diagrams.h"
#include "program/one_bit_machine.h"

#include <unordered_map>

namespace {

// Inputs become diagram variables as they are first met, each new one above
// the earlier ones: functions are built inside out, so an outer function's
// own inputs then join at the top of the diagram in constant time.
class DiagramAlgebra {
public:
    using Value = DecisionDiagrams::Node;

    explicit DiagramAlgebra(std::size_t nodeLimit) : diagrams_(nodeLimit) {}

    Value constant(bool value) const { return value ? DecisionDiagrams::kTrue : DecisionDiagrams::kFalse; }
    Value both(Value a, Value b) { return diagrams_.both(a, b); }
    Value either(Value a, Value b) { return diagrams_.either(a, b); }
    Value invert(Value a) { return diagrams_.invert(a); }
    // Memory cells are not inputs and give none, and constants map to the two terminals. Each
    // other name gets one variable, created on its first read and reused afterwards.
    std::optional<Value> input(const Text& cell)
    {
        if (IsMemoryCell(cell))
            return std::nullopt;
        if (IsConstantArgument(cell))
            return constant(cell == u"C001");
        if (const auto found = variables_.find(cell); found != variables_.end())
            return found->second;
        // Indices count down from 2^30: the first input gets 2^30, the second 2^30 − 1, and so on.
        const Value variable = diagrams_.variable(kFirstVariable - static_cast<std::uint32_t>(variables_.size()));
        variables_.emplace(cell, variable);
        return variable;
    }

private:
    static constexpr std::uint32_t kFirstVariable = 1U << 30;
    DecisionDiagrams diagrams_;
    std::unordered_map<Text, Value> variables_;
};

bool EverySegmentCloses(const ProgramText& program)
{
    const std::size_t starts = CountStartLines(program);
    // Only the segment of the last start line is looked up; a program without start lines passes.
    return starts == 0 || FindSegment(program, starts - 1).has_value();
}

bool StoresAreRight(const FunctionValues<DiagramAlgebra::Value>& expected,
                    const ProgramRun<Text, DiagramAlgebra::Value>& run)
{
    // Every store of a function's result is compared, not just the last one.
    for (const auto& [cell, value] : run.stores) {
        if (const auto result = expected.results.find(cell); result != expected.results.end()) {
            if (result->second != value)
                return false;
        } else if (!expected.registers.contains(cell)) {
            return false; // a cell this function has no business writing
        }
    }
    // Registers are judged by the memory the run ends with, so a register may be overwritten on
    // the way as long as its final value matches.
    for (const auto& [cell, value] : expected.registers) {
        const auto stored = run.memory.find(cell);
        if (stored == run.memory.end() || stored->second != value)
            return false;
    }
    return true;
}

} // namespace

namespace {

// The rules that need no values: every segment closes, and an AND or OR
// program ends with the store of its own value. The unmarked program, or
// none when it breaks them.
std::optional<ProgramText> UnmarkedIfWellFormed(const FunctionClosure& closure, const ProgramText& program)
{
    if (!EverySegmentCloses(program))
        return std::nullopt;
    ProgramText unmarked = program;
    // The segment check sees the marked program, while the value check sees it with the marks
    // stripped.
    StripMarks(unmarked);
    const ParsedFunction& function = closure.function();
    if (function.kind != FunctionKind::breakerFailure &&
        (unmarked.empty() || unmarked.back() != u"SAV " + function.name))
        return std::nullopt;
    return unmarked;
}

bool RunsRight(const FunctionClosure& closure, const ProgramText& unmarked, DiagramAlgebra& algebra,
               EvaluatedFunctions<DiagramAlgebra::Value>& known)
{
    const auto expected = EvaluateFunctions(closure, algebra, known);
    const auto run = RunProgramText(unmarked, algebra);
    // A faulty run is wrong whatever it stored.
    return !run.fault && StoresAreRight(expected, run);
}

ProgramVerdict CheckAlone(const FunctionClosure& closure, const ProgramText& unmarked, std::size_t nodeLimit)
{
    try {
        DiagramAlgebra algebra(nodeLimit);
        EvaluatedFunctions<DiagramAlgebra::Value> known;
        return RunsRight(closure, unmarked, algebra, known) ? ProgramVerdict::right : ProgramVerdict::wrong;
    } catch (const DecisionDiagrams::TooLarge&) {
        return ProgramVerdict::tooLarge;
    }
}

// The shared store may hold the diagrams of several programs' functions.
constexpr std::size_t kSharedStoreFactor = 4;

} // namespace

ProgramVerdict CheckFunctionProgram(const FunctionClosure& closure, const ProgramText& program, std::size_t nodeLimit)
{
    const auto unmarked = UnmarkedIfWellFormed(closure, program);
    return unmarked ? CheckAlone(closure, *unmarked, nodeLimit) : ProgramVerdict::wrong;
}

struct FunctionProgramChecker::Shared {
    explicit Shared(std::size_t nodeLimit) : algebra(nodeLimit) {}
    DiagramAlgebra algebra;
    EvaluatedFunctions<DiagramAlgebra::Value> known;
};

FunctionProgramChecker::FunctionProgramChecker(std::size_t nodeLimit) : nodeLimit_(nodeLimit) {}

FunctionProgramChecker::~FunctionProgramChecker() = default;

ProgramVerdict FunctionProgramChecker::check(const FunctionClosure& closure, const ProgramText& program)
{
    const auto unmarked = UnmarkedIfWellFormed(closure, program);
    if (!unmarked)
        return ProgramVerdict::wrong;
    // The shared store is created on first use, and again after a drop, with four times the single
    // limit: the default 200000 nodes becomes 800000.
    if (!shared_)
        shared_ = std::make_unique<Shared>(nodeLimit_ * kSharedStoreFactor);
    try {
        return RunsRight(closure, *unmarked, shared_->algebra, shared_->known) ? ProgramVerdict::right
                                                                               : ProgramVerdict::wrong;
    } catch (const DecisionDiagrams::TooLarge&) {
        // Dropping the store also forgets the evaluated functions, since their nodes live in it.
        // The next call then starts a new shared store.
        shared_.reset();
        return CheckAlone(closure, *unmarked, nodeLimit_);
    }
}
