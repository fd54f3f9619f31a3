// Reduced ordered binary decision diagrams: a canonical form of Boolean
// functions, so two functions are equal exactly when their nodes are. The
// program check uses them to compare what a program stores with what the
// function texts define, for every input combination at once.
#pragma once

#include "program/node_memo.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class DecisionDiagrams {
public:
    using Node = std::uint32_t;
    static constexpr Node kFalse = 0;
    static constexpr Node kTrue = 1;

    // Thrown when a function needs more nodes than the limit allows.
    struct TooLarge : std::runtime_error {
        TooLarge() : std::runtime_error("decision diagram node limit reached") {}
    };

    explicit DecisionDiagrams(std::size_t nodeLimit);

    Node variable(std::uint32_t index);
    Node both(Node a, Node b);
    Node either(Node a, Node b);
    Node invert(Node a);
    // Exclusive or: true where a and b differ.
    Node differ(Node a, Node b);

    // One assignment that makes f true: the variables on one path from f to
    // true, each with its value; every other variable may be anything.
    // Empty for true itself; none for false.
    std::optional<std::vector<std::pair<std::uint32_t, bool>>> satisfying(Node f) const;
    // The terms of a monotone function f: every minimal set of variables
    // whose being 1 makes f true, each in increasing variable order. None
    // when there are more than `limit` of them.
    std::optional<std::vector<std::vector<std::uint32_t>>> minimalTerms(Node f, std::size_t limit) const;

    // The value of f where each variable has the value valueOf gives it.
    template <class ValueOf>
    bool evaluate(Node f, ValueOf&& valueOf) const
    {
        while (f != kFalse && f != kTrue)
            f = valueOf(nodes_[f].variable) ? nodes_[f].high : nodes_[f].low;
        return f == kTrue;
    }

    std::size_t nodeCount() const { return nodes_.size(); }

private:
    struct Entry {
        std::uint32_t variable;
        Node low;
        Node high;
    };
    enum class Operation { both, either };

    Node make(std::uint32_t variable, Node low, Node high);
    Node apply(Operation operation, Node a, Node b);
    std::size_t uniqueSlotOf(const Entry& entry) const;
    void growUnique();

    std::size_t nodeLimit_;
    std::vector<Entry> nodes_;
    // Open addressing over the inner nodes, by their entries; kFalse marks a
    // free slot, as no inner node is kFalse.
    std::vector<Node> unique_;
    NodeMemo bothMemo_;
    NodeMemo eitherMemo_;
    NodeMemo invertMemo_;
};
