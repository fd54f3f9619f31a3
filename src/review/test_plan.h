// The commissioning test plan: the steps that prove every trip path of the
// configuration that is written, derived from the generated images (their
// trip terms and their values run on the one-bit machine), never from the
// function texts.
//
// A step sets some inputs to 1 (sensors, discrete inputs, breaker-failure
// registers, by name) and every other input to 0, and names exactly the
// bound outputs that are on then; every other output must stay off. The
// plan holds, in this order:
//   a. the step with nothing set;
//   b. for every sensor and discrete input that a bound output depends on,
//      in list order, the step setting it alone;
//   c. for every bound output (by block address, then output) and each of
//      its trip terms, the step setting exactly that term's names;
//   d. right after it, for a term of two names or more, the step setting the
//      term without each one of its names (the output must stay off).
// Steps with the same set are one step, at the place of the first; each
// step lists what it proves.
#pragma once

#include "model/project.h"
#include "review/offline_check.h"

#include <optional>
#include <vector>

// Past this many steps a plan is refused: a protocol that long is not one
// an engineer works through on site.
constexpr std::size_t kMaxTestSteps = 20000;

enum class TestRule {
    nothingSet,  // a: no output may operate
    alone,       // b: one sensor or discrete input alone, an output that needs more stays off
    term,        // c: exactly the names of a trip term
    termWithout, // d: a trip term without one of its names
};

// One thing a step proves about one output.
struct TestPurpose {
    TestRule rule = TestRule::nothingSet;
    std::size_t output = 0; // row of TestPlan::outputs
    std::size_t term = 0;   // row of TestPlan::terms: c, d the trip term; b the name set; a none
    Text without;           // d: the name left out
    bool expectOn = false;  // c only
    bool operator==(const TestPurpose&) const = default;
};

struct TestStep {
    std::size_t number = 0;      // from 1
    std::vector<Text> set;       // the inputs set to 1, in list order
    std::vector<std::size_t> on; // rows of TestPlan::outputs that operate, in plan order
    std::vector<TestPurpose> purposes;
    bool operator==(const TestStep&) const = default;
};

struct TestPlan {
    // Why there is no plan: no clean generation over the project as it is
    // now, or a plan past a limit (naming the output that makes it so).
    // Nothing else is filled then.
    std::optional<Text> refusal;
    Text fingerprint;
    std::vector<CheckInputRow> inputs;   // every input a step may set, in list order, with its origin
    std::vector<CheckOutputRow> outputs; // every bound output, by block address and output
    std::vector<TestStep> steps;
    // The name lists the purposes refer to, each once: the empty list first.
    std::vector<std::vector<Text>> terms;
    bool operator==(const TestPlan&) const = default;
};

// maxSteps: the limit, lower only in tests.
TestPlan BuildTestPlan(const Project& project, std::size_t maxSteps = kMaxTestSteps);

// «блок «КРЛ-1 Ввод 1 Q1», адрес 004, выход 1 «Откл Q1»»
Text TestOutputText(const CheckOutputRow& output);

// What a purpose says, for the protocol and the check page:
// «Откл Q1 (004, выход 1): срабатывает от ВОД 001 · ВОД 002».
Text TestPurposeText(const TestPlan& plan, const TestPurpose& purpose);
