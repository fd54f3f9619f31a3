// The plain block program: right by construction, and not longer than it
// needs to be. Every function the outputs need is computed once, in an order
// where each function follows the functions it uses; an AND or OR chain
// starts from the value still in the accumulator when it is one of its own
// arguments; an AND argument of an AND function (an OR of an OR) that nothing
// else uses is computed inside the chain that uses it; every argument is
// taken once; a function's value goes straight into the outputs bound to it;
// and a function is stored into its own cell only when a later line reads it.
#include "codegen/block_program.h"

#include "logic/function_values.h"
#include "logic/plain_program.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

bool IsAndOr(const ParsedFunction& function)
{
    return function.kind != FunctionKind::breakerFailure;
}

class PlainBlockProgram {
public:
    explicit PlainBlockProgram(const BlockFunctions& needed) : needed_(needed)
    {
        for (const auto& function : needed.functions.functions)
            byName_.emplace(function->name, function.get());
        countUses();
        for (const BoundOutput& output : needed.outputs)
            if (byName_.contains(output.source))
                visit(output.source);
    }

    ProgramText build()
    {
        for (const ParsedFunction* function : order_)
            IsAndOr(*function) ? emitChain(*function) : emitRegisters(*function);
        for (const BoundOutput& output : needed_.outputs) {
            const auto function = byName_.find(output.source);
            if (function != byName_.end() && IsAndOr(*function->second))
                continue; // stored when it was computed
            load(output.source);
            program_.push_back(u"SAV " + output.cell);
        }
        program_.push_back(u"END");
        DropUnreadFunctionStores();
        return std::move(program_);
    }

private:
    void countUses()
    {
        for (const auto& parsed : needed_.functions.functions) {
            const ParsedFunction& function = *parsed;
            const std::vector<Text> arguments =
                IsAndOr(function) ? DistinctArguments(function.arguments)
                                  : std::vector<Text>{function.breakerFailure.tInput, function.breakerFailure.mInput};
            for (const Text& argument : arguments)
                ++uses_[argument];
        }
        for (const BoundOutput& output : needed_.outputs)
            ++uses_[output.source];
    }

    const ParsedFunction* function(const Text& name) const
    {
        const auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : found->second;
    }

    // A same-kind argument that only this function uses is absorbed.
    bool absorbs(const ParsedFunction& outer, const Text& argument) const
    {
        const ParsedFunction* inner = function(argument);
        return inner && IsAndOr(*inner) && inner->kind == outer.kind && uses_.at(argument) == 1;
    }

    const std::vector<Text>& chainArguments(const ParsedFunction& function)
    {
        auto found = chainArguments_.find(function.name);
        if (found != chainArguments_.end())
            return found->second;
        std::vector<Text> arguments;
        for (const Text& argument : function.arguments) {
            if (absorbs(function, argument)) {
                for (const Text& inner : chainArguments(*this->function(argument)))
                    arguments.push_back(inner);
            } else {
                arguments.push_back(argument);
            }
        }
        return chainArguments_.emplace(function.name, DistinctArguments(arguments)).first->second;
    }

    // Post-order: a function right after the last function it uses that was
    // not computed before, so that its chain can start from that value.
    void visit(const Text& name)
    {
        const ParsedFunction* parsed = function(name);
        if (!parsed || !visited_.insert(name).second)
            return;
        std::vector<Text> uses;
        if (IsAndOr(*parsed)) {
            for (const Text& argument : chainArguments(*parsed))
                if (function(argument))
                    uses.push_back(argument);
            // Best started from: an AND or OR function nothing else reads.
            const auto last = std::find_if(uses.begin(), uses.end(), [&](const Text& argument) {
                return IsAndOr(*function(argument)) && uses_.at(argument) == 1;
            });
            if (last != uses.end())
                std::rotate(last, last + 1, uses.end());
        } else {
            // The Т-вход is stored first, so its function comes last.
            for (const Text& input : {parsed->breakerFailure.mInput, parsed->breakerFailure.tInput})
                if (function(input))
                    uses.push_back(input);
        }
        for (const Text& used : uses)
            visit(used);
        order_.push_back(parsed);
    }

    void emitChain(const ParsedFunction& function)
    {
        const bool isAnd = function.kind == FunctionKind::AND;
        std::vector<Text> arguments = chainArguments(function);
        // Whatever the accumulator holds, an argument's value included, can
        // start the chain: x ∧ the rest is the AND, x ∨ the rest the OR.
        const auto fromAccumulator = std::find(arguments.begin(), arguments.end(), accumulator_);
        if (!accumulator_.empty() && fromAccumulator != arguments.end())
            arguments.erase(fromAccumulator);
        else
            program_.push_back(isAnd ? u"ST1" : u"ST0");
        for (const Text& argument : arguments)
            program_.push_back((isAnd ? u"AND " : u"ORL ") + argument);
        program_.push_back(u"SAV " + function.name);
        for (const BoundOutput& output : needed_.outputs)
            if (output.source == function.name)
                program_.push_back(u"SAV " + output.cell);
        accumulator_ = function.name;
    }

    void emitRegisters(const ParsedFunction& function)
    {
        const BreakerFailureInputs& inputs = function.breakerFailure;
        load(inputs.tInput);
        program_.push_back(u"SAV " + TInputRegister(inputs.number));
        load(inputs.mInput);
        program_.push_back(u"SAV " + MInputRegister(inputs.number));
    }

    // The value of an argument into the accumulator, unless it is there.
    void load(const Text& argument)
    {
        if (argument == accumulator_)
            return;
        if (IsConstantArgument(argument))
            program_.push_back(ConstantValue(argument) ? u"ST1" : u"ST0");
        else
            program_.push_back(u"RED " + argument);
        accumulator_ = argument;
    }

    // A function's own cell is written only for a later line that reads it.
    void DropUnreadFunctionStores()
    {
        std::set<Text> readLater;
        for (std::size_t i = program_.size(); i-- > 0;) {
            const Text& line = program_[i];
            const Text operand = line.size() > 4 ? line.substr(4) : Text();
            if (line.starts_with(u"SAV ")) {
                const ParsedFunction* stored = function(operand);
                if (stored && IsAndOr(*stored) && !readLater.contains(operand))
                    program_.erase(program_.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (!operand.empty()) {
                readLater.insert(operand);
            }
        }
    }

    const BlockFunctions& needed_;
    std::map<Text, const ParsedFunction*> byName_;
    std::map<Text, int> uses_;
    std::map<Text, std::vector<Text>> chainArguments_;
    std::set<Text> visited_;
    std::vector<const ParsedFunction*> order_;
    ProgramText program_;
    Text accumulator_; // the function or argument whose value the accumulator holds, "" when unknown
};

} // namespace

ProgramText BuildPlainBlockProgram(const BlockFunctions& needed)
{
    return PlainBlockProgram(needed).build();
}
