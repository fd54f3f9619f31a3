// Block images run over decision diagrams by operand code: every input code
// (a signal or a breaker-failure result) a variable, every other code memory
// the image stores before it reads.
#pragma once

#include "program/decision_diagrams.h"
#include "program/operand_codes.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// Input codes as diagram variables, each new one above the earlier ones, so
// that functions built inside out add their own inputs at the top.
class CodeVariables {
public:
    explicit CodeVariables(DecisionDiagrams& diagrams) : diagrams_(diagrams) {}

    DecisionDiagrams::Node of(std::uint16_t code)
    {
        if (const auto found = nodes_.find(code); found != nodes_.end())
            return found->second;
        const auto index = kFirstVariable - static_cast<std::uint32_t>(codes_.size());
        codes_.push_back(code);
        return nodes_.emplace(code, diagrams_.variable(index)).first->second;
    }
    std::uint16_t codeOf(std::uint32_t variable) const { return codes_.at(kFirstVariable - variable); }

private:
    static constexpr std::uint32_t kFirstVariable = 1U << 30;
    DecisionDiagrams& diagrams_;
    std::unordered_map<std::uint16_t, DecisionDiagrams::Node> nodes_;
    std::vector<std::uint16_t> codes_;
};

// The image's own view: inputs by operand code, everything else memory.
class CodeAlgebra {
public:
    using Value = DecisionDiagrams::Node;
    CodeAlgebra(DecisionDiagrams& diagrams, CodeVariables& variables) : diagrams_(diagrams), variables_(variables) {}

    Value constant(bool value) const { return value ? DecisionDiagrams::kTrue : DecisionDiagrams::kFalse; }
    Value both(Value a, Value b) { return diagrams_.both(a, b); }
    Value either(Value a, Value b) { return diagrams_.either(a, b); }
    Value invert(Value a) { return diagrams_.invert(a); }
    std::optional<Value> input(std::uint16_t code)
    {
        return IsInputCode(code) ? std::optional(variables_.of(code)) : std::nullopt;
    }

private:
    DecisionDiagrams& diagrams_;
    CodeVariables& variables_;
};
