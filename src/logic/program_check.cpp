#include "logic/program_check.h"

#include "codegen/decision_diagrams.h"
#include "codegen/one_bit_machine.h"
#include "logic/function_values.h"

#include <map>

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
    std::optional<Value> input(const Text& cell)
    {
        if (IsMemoryCell(cell))
            return std::nullopt;
        if (IsConstantArgument(cell))
            return constant(cell == u"C001");
        const auto [found, added] =
            variables_.try_emplace(cell, kFirstVariable - static_cast<std::uint32_t>(variables_.size()));
        return diagrams_.variable(found->second);
    }

private:
    static constexpr std::uint32_t kFirstVariable = 1U << 30;
    DecisionDiagrams diagrams_;
    std::map<Text, std::uint32_t> variables_;
};

bool EverySegmentCloses(const ProgramText& program)
{
    const std::size_t starts = CountStartLines(program);
    return starts == 0 || FindSegment(program, starts - 1).has_value();
}

bool StoresAreRight(const FunctionValues<DiagramAlgebra::Value>& expected,
                    const ProgramRun<Text, DiagramAlgebra::Value>& run)
{
    for (const auto& [cell, value] : run.stores) {
        if (const auto result = expected.results.find(cell); result != expected.results.end()) {
            if (result->second != value)
                return false;
        } else if (!expected.registers.contains(cell)) {
            return false; // a cell this function has no business writing
        }
    }
    for (const auto& [cell, value] : expected.registers) {
        const auto stored = run.memory.find(cell);
        if (stored == run.memory.end() || stored->second != value)
            return false;
    }
    return true;
}

} // namespace

ProgramVerdict CheckFunctionProgram(const FunctionClosure& closure, const ProgramText& program,
                                    std::size_t nodeLimit)
{
    if (!EverySegmentCloses(program))
        return ProgramVerdict::wrong;
    ProgramText unmarked = program;
    StripMarks(unmarked);
    const ParsedFunction& function = closure.function();
    if (function.kind != FunctionKind::breakerFailure &&
        (unmarked.empty() || unmarked.back() != u"SAV " + function.name))
        return ProgramVerdict::wrong;
    try {
        DiagramAlgebra algebra(nodeLimit);
        const auto expected = EvaluateFunctions(closure, algebra);
        const auto run = RunProgramText(unmarked, algebra);
        if (run.fault)
            return ProgramVerdict::wrong;
        return StoresAreRight(expected, run) ? ProgramVerdict::right : ProgramVerdict::wrong;
    } catch (const DecisionDiagrams::TooLarge&) {
        return ProgramVerdict::tooLarge;
    }
}
