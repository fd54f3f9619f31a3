// Boolean expressions over input codes, kept as one shared graph. A block
// image or a list of function texts runs over it in time linear in its
// length, whatever it computes; a single value is then turned into a
// decision diagram on its own, with the variable order of its source, so
// that proving one output never pays for another one's order.
#pragma once

#include "program/decision_diagrams.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class ExpressionGraph {
public:
    using Node = std::uint32_t;
    static constexpr Node kFalse = 0;
    static constexpr Node kTrue = 1;

    ExpressionGraph();

    Node input(std::uint16_t code);
    Node both(Node a, Node b);
    Node either(Node a, Node b);
    Node invert(Node a);

    // The input codes a value reads, in the order a walk from the left meets
    // them: for a read-once AND/OR formula an order that keeps its diagram
    // linear.
    void appendInputs(Node node, std::vector<std::uint16_t>& order) const;

    // The value as a diagram of `diagrams`, input codes at the variables
    // their place in `order` gives (every input of the value must be there).
    // memo: per diagram store, so that shared parts are built once.
    DecisionDiagrams::Node toDiagram(Node node, DecisionDiagrams& diagrams,
                                     const std::unordered_map<std::uint16_t, std::uint32_t>& variableOf,
                                     std::unordered_map<Node, DecisionDiagrams::Node>& memo) const;

    std::size_t size() const { return nodes_.size(); }

private:
    enum class Operation : std::uint8_t { constant, input, both, either, invert };
    struct Entry {
        Operation operation;
        std::uint32_t a;
        std::uint32_t b;
    };
    Node make(Operation operation, std::uint32_t a, std::uint32_t b);

    std::vector<Entry> nodes_;
    std::unordered_map<std::uint64_t, Node> unique_;
};

// The machine's algebra over the graph, by operand code: inputs are the
// signal and breaker-failure codes, everything else memory.
class ExpressionCodeAlgebra {
public:
    using Value = ExpressionGraph::Node;
    explicit ExpressionCodeAlgebra(ExpressionGraph& graph) : graph_(graph) {}
    Value constant(bool value) const { return value ? ExpressionGraph::kTrue : ExpressionGraph::kFalse; }
    Value both(Value a, Value b) { return graph_.both(a, b); }
    Value either(Value a, Value b) { return graph_.either(a, b); }
    Value invert(Value a) { return graph_.invert(a); }
    std::optional<Value> input(std::uint16_t code);

private:
    ExpressionGraph& graph_;
};
