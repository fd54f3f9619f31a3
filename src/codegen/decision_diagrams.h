// Reduced ordered binary decision diagrams: a canonical form of Boolean
// functions, so two functions are equal exactly when their nodes are. The
// program check uses them to compare what a program stores with what the
// function texts define, for every input combination at once.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <unordered_map>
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

    std::size_t nodeCount() const { return nodes_.size(); }

private:
    struct Entry {
        std::uint32_t variable;
        Node low;
        Node high;
    };
    struct EntryHash {
        std::size_t operator()(const Entry& e) const;
    };
    struct EntryEqual {
        bool operator()(const Entry& a, const Entry& b) const;
    };
    enum class Operation { both, either };

    Node make(std::uint32_t variable, Node low, Node high);
    Node apply(Operation operation, Node a, Node b);

    std::size_t nodeLimit_;
    std::vector<Entry> nodes_;
    std::unordered_map<Entry, Node, EntryHash, EntryEqual> unique_;
    std::unordered_map<std::uint64_t, Node> bothMemo_;
    std::unordered_map<std::uint64_t, Node> eitherMemo_;
    std::unordered_map<Node, Node> invertMemo_;
};
