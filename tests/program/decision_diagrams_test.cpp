/*
 * Checks that DecisionDiagrams keeps one node per Boolean function, so formulas built in different
 * ways but equal give the same handle, and that going past the node limit throws TooLarge.
 */
#include "program/decision_diagrams.h"

#include <gtest/gtest.h>

namespace {

TEST(DecisionDiagrams, EqualFunctionsAreTheSameNode)
{
    DecisionDiagrams d(1000);
    const auto a = d.variable(0);
    const auto b = d.variable(1);
    const auto c = d.variable(2);
    // Distributivity: both sides give one handle without any explicit comparison of functions.
    EXPECT_EQ(d.both(a, d.either(b, c)), d.either(d.both(a, b), d.both(c, a)));
    EXPECT_EQ(d.either(a, d.both(a, b)), a); // absorption
    EXPECT_EQ(d.both(a, d.invert(a)), DecisionDiagrams::kFalse);
    EXPECT_EQ(d.invert(d.both(a, b)), d.either(d.invert(a), d.invert(b)));
    EXPECT_NE(d.both(a, b), d.either(a, b));
    EXPECT_NE(d.either(a, d.both(b, c)), d.both(d.either(a, b), c));
}

TEST(DecisionDiagrams, NodeLimitIsReported)
{
    DecisionDiagrams d(40);
    // (x0 ∧ x1) ∨ (x2 ∧ x3) ∨ … grows by two nodes per pair; fine here.
    auto sum = DecisionDiagrams::kFalse;
    // Thirty pairs at two nodes each would need about sixty nodes, above the limit of forty, so
    // some later either or both call throws.
    EXPECT_THROW(for (std::uint32_t i = 0; i < 60; i += 2) sum =
                     d.either(sum, d.both(d.variable(i), d.variable(i + 1))),
                 DecisionDiagrams::TooLarge);
}

} // namespace
