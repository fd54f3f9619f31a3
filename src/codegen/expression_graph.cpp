/*
 * Keeps Boolean expressions as one shared graph in which each distinct expression is built once.
 * Nodes 0 and 1 are the constants, and every other node is appended by make, which looks up an
 * (operation, a, b) key first so that a repeated request returns the existing index. both, either
 * and invert fold constants and trivial identities before reaching make, so many equal values come
 * out as equal indices and can be compared as numbers. appendInputs lists the input codes a node
 * reads, and toDiagram rebuilds one node as a decision diagram, with the variable order and memo
 * supplied by the caller. ExpressionCodeAlgebra gives graph inputs only to operand codes that
 * IsInputCode accepts.
 */
#include "codegen/expression_graph.h"

#include "program/operand_codes.h"

#include <algorithm>
#include <unordered_set>

ExpressionGraph::ExpressionGraph()
{
    // Pushed first so that their positions match kFalse (0) and kTrue (1); they are not entered in
    // unique_, and the folding in both, either and invert handles them before make is reached.
    nodes_.push_back({Operation::constant, 0, 0});
    nodes_.push_back({Operation::constant, 1, 0});
}

ExpressionGraph::Node ExpressionGraph::make(Operation operation, std::uint32_t a, std::uint32_t b)
{
    // Both operations are symmetric, so sorting the operands makes both(3, 5) and both(5, 3)
    // produce one key and therefore one node.
    if (operation == Operation::both || operation == Operation::either)
        std::tie(a, b) = std::pair(std::min(a, b), std::max(a, b));
    // The operation sits from bit 58 up, a in bits 29 to 57 and b in bits 0 to 28, so the three
    // fields do not overlap.
    const std::uint64_t key = (static_cast<std::uint64_t>(operation) << 58) ^ (static_cast<std::uint64_t>(a) << 29) ^ b;
    // The key is exact while nodes stay below 2^29, far above any program's.
    if (const auto found = unique_.find(key); found != unique_.end())
        return found->second;
    nodes_.push_back({operation, a, b});
    // Nodes are only ever appended, so for both, either and invert each operand index is smaller
    // than the index of the node that uses it.
    const auto node = static_cast<Node>(nodes_.size() - 1);
    unique_.emplace(key, node);
    return node;
}

ExpressionGraph::Node ExpressionGraph::input(std::uint16_t code)
{
    return make(Operation::input, code, 0);
}

ExpressionGraph::Node ExpressionGraph::both(Node a, Node b)
{
    // Constant folding comes first: for example, both(kTrue, 7) returns 7 and both(7, 7) returns
    // 7, with no new node.
    if (a == kFalse || b == kFalse)
        return kFalse;
    if (a == kTrue || a == b)
        return b;
    if (b == kTrue)
        return a;
    return make(Operation::both, a, b);
}

ExpressionGraph::Node ExpressionGraph::either(Node a, Node b)
{
    if (a == kTrue || b == kTrue)
        return kTrue;
    if (a == kFalse || a == b)
        return b;
    if (b == kFalse)
        return a;
    return make(Operation::either, a, b);
}

ExpressionGraph::Node ExpressionGraph::invert(Node a)
{
    // A constant flips to the other constant without a new node.
    if (a == kFalse || a == kTrue)
        return a == kFalse ? kTrue : kFalse;
    // Double negation collapses, so invert(invert(x)) returns x itself rather than a second node
    // equal to it.
    if (nodes_[a].operation == Operation::invert)
        return nodes_[a].a;
    return make(Operation::invert, a, 0);
}

void ExpressionGraph::appendInputs(Node node, std::vector<std::uint16_t>& order) const
{
    // Codes already in order are seeded as known, so a second call only appends inputs that the
    // first call did not meet.
    std::unordered_set<std::uint16_t> known(order.begin(), order.end());
    std::unordered_set<Node> visited;
    std::vector<Node> stack{node};
    // The walk is iterative and uses an explicit stack, and the visited set means that a subgraph
    // shared by several parents is walked once.
    while (!stack.empty()) {
        const Node at = stack.back();
        stack.pop_back();
        if (!visited.insert(at).second)
            continue;
        const Entry& entry = nodes_[at];
        switch (entry.operation) {
        case Operation::constant: break;
        case Operation::input:
            if (known.insert(static_cast<std::uint16_t>(entry.a)).second)
                order.push_back(static_cast<std::uint16_t>(entry.a));
            break;
        case Operation::invert: stack.push_back(entry.a); break;
        case Operation::both:
        case Operation::either:
            // The operand made first is the one computed first: walk it first.
            stack.push_back(std::max(entry.a, entry.b));
            stack.push_back(std::min(entry.a, entry.b));
            break;
        }
    }
}

DecisionDiagrams::Node ExpressionGraph::toDiagram(Node node, DecisionDiagrams& diagrams,
                                                  const std::unordered_map<std::uint16_t, std::uint32_t>& variableOf,
                                                  std::unordered_map<Node, DecisionDiagrams::Node>& memo) const
{
    if (node == kFalse || node == kTrue)
        return node == kTrue ? DecisionDiagrams::kTrue : DecisionDiagrams::kFalse;
    // The memo may already hold nodes converted by an earlier call on the same diagram store, for
    // example the expected value converted before the actual one.
    if (const auto found = memo.find(node); found != memo.end())
        return found->second;
    // Children before parents, without recursion: a chain of a whole
    // program is as deep as the program is long.
    std::vector<std::pair<Node, bool>> stack{{node, false}};
    while (!stack.empty()) {
        // Each compound node is visited twice: first to push its children, then, marked expanded,
        // to combine their diagrams once they are in memo.
        auto [at, expanded] = stack.back();
        stack.pop_back();
        // A node reached through two parents is built once; the second visit finds it in memo.
        if (memo.contains(at))
            continue;
        const Entry& entry = nodes_[at];
        if (entry.operation == Operation::constant) {
            memo.emplace(at, entry.a != 0 ? DecisionDiagrams::kTrue : DecisionDiagrams::kFalse);
            continue;
        }
        if (entry.operation == Operation::input) {
            // variableOf.at throws std::out_of_range when an input code has no place in the order.
            memo.emplace(at, diagrams.variable(variableOf.at(static_cast<std::uint16_t>(entry.a))));
            continue;
        }
        if (!expanded) {
            // The node is pushed back beneath its children, so, popping last-in first, every child
            // is converted before it is combined.
            stack.push_back({at, true});
            stack.push_back({entry.a, false});
            // Invert has one operand, and its b field is 0, so it is not followed.
            if (entry.operation != Operation::invert)
                stack.push_back({entry.b, false});
            continue;
        }
        DecisionDiagrams::Node value = 0;
        switch (entry.operation) {
        case Operation::both: value = diagrams.both(memo.at(entry.a), memo.at(entry.b)); break;
        case Operation::either: value = diagrams.either(memo.at(entry.a), memo.at(entry.b)); break;
        case Operation::invert: value = diagrams.invert(memo.at(entry.a)); break;
        // Constants and inputs never reach this point, since they are stored and skipped above.
        default: break;
        }
        memo.emplace(at, value);
    }
    return memo.at(node);
}

std::optional<ExpressionGraph::Node> ExpressionCodeAlgebra::input(std::uint16_t code)
{
    // A code that IsInputCode rejects gets no graph node, only an empty result.
    return IsInputCode(code) ? std::optional(graph_.input(code)) : std::nullopt;
}
