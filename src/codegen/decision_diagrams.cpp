/*
 * Keeps every diagram node in one vector indexed by Node, with slots 0 and 1 the false and true
 * terminals. New nodes are built only through make, which returns the existing index for an equal
 * (variable, low, high) triple. apply and invert recurse on the smallest variable index, so
 * smaller indices lie nearer the root. They cache results per operand pair or node for the
 * object's lifetime. The node limit is enforced by make throwing TooLarge.
 */
#include "codegen/decision_diagrams.h"

#include <algorithm>
#include <limits>

namespace {

// Terminals carry the largest variable, so the min in apply always splits a real variable first.
constexpr std::uint32_t kTerminal = std::numeric_limits<std::uint32_t>::max();

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b)
{
    if (a > b)
        std::swap(a, b); // both operations are symmetric
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

} // namespace

std::size_t DecisionDiagrams::EntryHash::operator()(const Entry& e) const
{
    std::uint64_t h = e.variable;
    h = h * 0x9E3779B97F4A7C15ULL ^ e.low;
    h = h * 0x9E3779B97F4A7C15ULL ^ e.high;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

bool DecisionDiagrams::EntryEqual::operator()(const Entry& a, const Entry& b) const
{
    return a.variable == b.variable && a.low == b.low && a.high == b.high;
}

DecisionDiagrams::DecisionDiagrams(std::size_t nodeLimit) : nodeLimit_(nodeLimit)
{
    nodes_.push_back({kTerminal, kFalse, kFalse});
    nodes_.push_back({kTerminal, kTrue, kTrue});
}

DecisionDiagrams::Node DecisionDiagrams::make(std::uint32_t variable, Node low, Node high)
{
    // A node whose branches agree is the branch itself; this and the unique table keep the
    // diagrams reduced.
    if (low == high)
        return low;
    const Entry entry{variable, low, high};
    const auto found = unique_.find(entry);
    if (found != unique_.end())
        return found->second;
    // Only a genuinely new node counts toward the limit.
    if (nodes_.size() >= nodeLimit_)
        throw TooLarge();
    const auto node = static_cast<Node>(nodes_.size());
    nodes_.push_back(entry);
    unique_.emplace(entry, node);
    return node;
}

DecisionDiagrams::Node DecisionDiagrams::variable(std::uint32_t index)
{
    return make(index, kFalse, kTrue);
}

DecisionDiagrams::Node DecisionDiagrams::apply(Operation operation, Node a, Node b)
{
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
    if (const auto found = memo.find(key); found != memo.end())
        return found->second;
    const Entry ea = nodes_[a];
    const Entry eb = nodes_[b];
    // Example: both(x1, x2) with variables 1 and 2 splits on 1: low is both(false, x2) = false,
    // high is both(true, x2) = x2, giving make(1, false, x2).
    const std::uint32_t top = std::min(ea.variable, eb.variable);
    const Node aLow = ea.variable == top ? ea.low : a;
    const Node aHigh = ea.variable == top ? ea.high : a;
    const Node bLow = eb.variable == top ? eb.low : b;
    const Node bHigh = eb.variable == top ? eb.high : b;
    const Node low = apply(operation, aLow, bLow);
    const Node high = apply(operation, aHigh, bHigh);
    const Node result = make(top, low, high);
    memo.emplace(key, result);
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
    if (const auto found = invertMemo_.find(a); found != invertMemo_.end())
        return found->second;
    const Entry e = nodes_[a];
    // Inverting swaps only the terminals at the leaves, so the result keeps a's shape.
    const Node result = make(e.variable, invert(e.low), invert(e.high));
    invertMemo_.emplace(a, result);
    return result;
}
