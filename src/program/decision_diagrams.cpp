/*
 * Keeps every node of all diagrams in the one vector nodes_, with indexes 0 and 1 as the two
 * terminals. Inner nodes are shared through the open-addressing table unique_, so make returns the
 * existing node for an equal (variable, low, high) triple. Nodes are never freed, and nodeLimit_
 * caps their number through TooLarge. apply builds both and either by recursing on the smaller top
 * variable, memoised per operation; invert has its own memo, and differ combines the three.
 * satisfying, minimalTerms and evaluate only walk existing nodes.
 */
#include "program/decision_diagrams.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

constexpr std::uint32_t kTerminal = std::numeric_limits<std::uint32_t>::max();
// A power of two, which the mask in uniqueSlotOf requires; growUnique's doubling keeps it one.
constexpr std::size_t kFirstUniqueSize = 1024;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b)
{
    // Sorting the pair lets (a, b) and (b, a) share one memo entry.
    if (a > b)
        std::swap(a, b); // both operations are symmetric
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

} // namespace

DecisionDiagrams::DecisionDiagrams(std::size_t nodeLimit) : nodeLimit_(nodeLimit), unique_(kFirstUniqueSize, kFalse)
{
    // The terminals' branches point to themselves; no walk ever follows them.
    nodes_.push_back({kTerminal, kFalse, kFalse});
    nodes_.push_back({kTerminal, kTrue, kTrue});
}

std::size_t DecisionDiagrams::uniqueSlotOf(const Entry& entry) const
{
    std::uint64_t h = entry.variable;
    h = h * 0x9E3779B97F4A7C15ULL ^ entry.low;
    h = h * 0x9E3779B97F4A7C15ULL ^ entry.high;
    h ^= h >> 29;
    const std::size_t mask = unique_.size() - 1;
    // Linear probing returns the slot of an equal entry or the first free slot. It always ends
    // because make keeps the table at most half full.
    for (std::size_t slot = static_cast<std::size_t>(h) & mask;; slot = (slot + 1) & mask) {
        const Node node = unique_[slot];
        if (node == kFalse)
            return slot;
        const Entry& e = nodes_[node];
        if (e.variable == entry.variable && e.low == entry.low && e.high == entry.high)
            return slot;
    }
}

void DecisionDiagrams::growUnique()
{
    // The old slots are swapped out and reinserted, so uniqueSlotOf now masks with the doubled
    // size.
    std::vector<Node> old(2 * unique_.size(), kFalse);
    old.swap(unique_);
    for (const Node node : old)
        if (node != kFalse)
            unique_[uniqueSlotOf(nodes_[node])] = node;
}

DecisionDiagrams::Node DecisionDiagrams::make(std::uint32_t variable, Node low, Node high)
{
    // Equal branches mean the node would not depend on the variable; returning the branch keeps
    // the diagram reduced, which is why no inner node can be kFalse.
    if (low == high)
        return low;
    const Entry entry{variable, low, high};
    const std::size_t slot = uniqueSlotOf(entry);
    if (unique_[slot] != kFalse)
        return unique_[slot];
    // The limit applies only to new nodes: an existing node is returned even when the limit is
    // reached.
    if (nodes_.size() >= nodeLimit_)
        throw TooLarge();
    const auto node = static_cast<Node>(nodes_.size());
    nodes_.push_back(entry);
    unique_[slot] = node;
    // The inner nodes are all but the two terminals; at most half the slots in use.
    if (2 * (nodes_.size() - 2) > unique_.size())
        growUnique();
    return node;
}

DecisionDiagrams::Node DecisionDiagrams::variable(std::uint32_t index)
{
    return make(index, kFalse, kTrue);
}

DecisionDiagrams::Node DecisionDiagrams::apply(Operation operation, Node a, Node b)
{
    // For both, false absorbs and true is neutral; for either it is the other way round.
    const Node absorbing = operation == Operation::both ? kFalse : kTrue;
    const Node neutral = operation == Operation::both ? kTrue : kFalse;
    if (a == absorbing || b == absorbing)
        return absorbing;
    if (a == neutral || a == b)
        return b;
    if (b == neutral)
        return a;
    auto& memo = operation == Operation::both ? bothMemo_ : eitherMemo_;
    const std::uint64_t key = PairKey(a, b);
    if (const auto found = memo.find(key))
        return *found;
    const Entry ea = nodes_[a];
    const Entry eb = nodes_[b];
    // An operand whose top variable is larger does not depend on top, so both of its cofactors are
    // the operand itself.
    const std::uint32_t top = std::min(ea.variable, eb.variable);
    const Node aLow = ea.variable == top ? ea.low : a;
    const Node aHigh = ea.variable == top ? ea.high : a;
    const Node bLow = eb.variable == top ? eb.low : b;
    const Node bHigh = eb.variable == top ? eb.high : b;
    const Node low = apply(operation, aLow, bLow);
    const Node high = apply(operation, aHigh, bHigh);
    const Node result = make(top, low, high);
    // Each operation has its own memo, because the key holds only the operand pair.
    memo.insert(key, result);
    return result;
}

DecisionDiagrams::Node DecisionDiagrams::both(Node a, Node b)
{
    return apply(Operation::both, a, b);
}

DecisionDiagrams::Node DecisionDiagrams::either(Node a, Node b)
{
    return apply(Operation::either, a, b);
}

DecisionDiagrams::Node DecisionDiagrams::invert(Node a)
{
    if (a == kFalse)
        return kTrue;
    if (a == kTrue)
        return kFalse;
    if (const auto found = invertMemo_.find(a))
        return *found;
    const Entry e = nodes_[a];
    // make applies the same reduction rule, so inverting a reduced diagram gives a reduced one.
    const Node result = make(e.variable, invert(e.low), invert(e.high));
    invertMemo_.insert(a, result);
    return result;
}

DecisionDiagrams::Node DecisionDiagrams::differ(Node a, Node b)
{
    // (a ∧ ¬b) ∨ (¬a ∧ b).
    return either(both(a, invert(b)), both(invert(a), b));
}

std::optional<std::vector<std::pair<std::uint32_t, bool>>> DecisionDiagrams::satisfying(Node f) const
{
    if (f == kFalse)
        return std::nullopt;
    std::vector<std::pair<std::uint32_t, bool>> path;
    // A reduced diagram has no inner node equal to false, so one branch of
    // every inner node leads to true; the low one is taken where it can be,
    // so that the assignment sets few variables.
    while (f != kTrue) {
        const Entry& e = nodes_[f];
        // The high branch is taken only when the low one is false.
        const bool high = e.low == kFalse;
        path.emplace_back(e.variable, high);
        f = high ? e.high : e.low;
    }
    return path;
}

namespace {

using Term = std::vector<std::uint32_t>;

bool Includes(const Term& wider, const Term& narrower)
{
    return std::includes(wider.begin(), wider.end(), narrower.begin(), narrower.end());
}

} // namespace

std::optional<std::vector<std::vector<std::uint32_t>>> DecisionDiagrams::minimalTerms(Node f, std::size_t limit) const
{
    // f = low ∨ (x ∧ high) with low ≤ high: the terms of low, and x with
    // every term of high that no term of low already covers.
    std::unordered_map<Node, std::vector<Term>> known;
    bool tooMany = false;
    // The lambda takes itself as an argument so it can recurse; results are cached per node in
    // known.
    const auto terms = [&](const auto& self, Node node) -> const std::vector<Term>& {
        static const std::vector<Term> none;
        static const std::vector<Term> always{Term{}};
        // Once the limit has been passed, every further call yields no terms; the truncated lists
        // are discarded with the nullopt.
        if (node == kFalse || tooMany)
            return none;
        if (node == kTrue)
            return always;
        if (const auto found = known.find(node); found != known.end())
            return found->second;
        const Entry e = nodes_[node];
        std::vector<Term> result = self(self, e.low);
        const std::vector<Term> high = self(self, e.high);
        const std::size_t fromLow = result.size();
        for (const Term& term : high) {
            // Only the low terms are compared; the terms this loop adds all contain the variable.
            const bool covered = std::any_of(result.begin(), result.begin() + static_cast<std::ptrdiff_t>(fromLow),
                                             [&](const Term& low) { return Includes(term, low); });
            if (covered)
                continue;
            Term withVariable = term;
            withVariable.insert(std::upper_bound(withVariable.begin(), withVariable.end(), e.variable), e.variable);
            result.push_back(std::move(withVariable));
        }
        // The limit is checked at every node, so one oversized intermediate list fails the whole
        // call.
        if (result.size() > limit)
            tooMany = true;
        // References to unordered_map elements stay valid across later insertions, so returning
        // one is sound.
        return known.emplace(node, std::move(result)).first->second;
    };
    // Example: for x0 ∨ x1 the x1 node gives {{1}} and true gives {{}}; {} does not include {1},
    // so the result is {{1}, {0}}. For x0 ∧ x1 the result is {{0, 1}}.
    const std::vector<Term>& result = terms(terms, f);
    if (tooMany)
        return std::nullopt;
    return result;
}
