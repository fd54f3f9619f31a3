/*
 * Builds a test plan as numbered steps. Each step sets some inputs, lists the outputs that
 * operate, and lists what it proves. BuildTestPlan takes the rows from PrepareOfflineCheck, sorts
 * the outputs by address and output, and fetches the trip terms of each block once. PlanBuilder
 * then collects the steps, runs the decoded images bit-parallel 64 steps at a time, and checks
 * every purpose against what operated. Any refusal, whether stale, incomplete terms, too many
 * steps or a contradiction, yields a plan that holds only the refusal text.
 */
#include "review/test_plan.h"

#include "codegen/image_decode.h"
#include "codegen/operand.h"
#include "codegen/trip_terms.h"
#include "program/one_bit_machine.h"
#include "program/operand_codes.h"
#include "program/operand_names.h"

#include <algorithm>
#include <bit>
#include <map>
#include <stdexcept>

namespace {

using NameSet = std::vector<std::uint16_t>; // rows of TestPlan::inputs, ascending

// 64 steps at once, one bit each; inputs by operand code.
class StepBits {
public:
    using Value = std::uint64_t;
    // An algebra for RunInstructions in which bit s of every Value is step s of the current batch
    // of 64. It keeps references to the caller's tables, so it must not outlive them.
    StepBits(const std::vector<std::optional<std::size_t>>& inputOfCode, const std::vector<Value>& masks)
        : inputOfCode_(inputOfCode), masks_(masks)
    {
    }
    Value constant(bool value) const { return value ? ~Value{0} : Value{0}; }
    Value both(Value a, Value b) const { return a & b; }
    Value either(Value a, Value b) const { return a | b; }
    Value invert(Value a) const { return ~a; }
    // A code that is not an input code gives nullopt. An input code with no plan row reads 0 in
    // every step. A code past the end of the table makes .at throw.
    std::optional<Value> input(std::uint16_t code) const
    {
        if (!IsInputCode(code))
            return std::nullopt;
        const auto& row = inputOfCode_.at(code);
        return row ? masks_[*row] : Value{0};
    }

private:
    const std::vector<std::optional<std::size_t>>& inputOfCode_;
    const std::vector<Value>& masks_;
};

// One entry per generated block, decoded once. outputs pairs each plan row of the block with the
// memory cell its value is read from.
struct DecodedBlock {
    std::size_t blockIndex = 0;
    std::vector<Instruction<std::uint16_t>> program;
    std::vector<std::pair<std::size_t, std::uint16_t>> outputs; // plan output row, cell code
};

class PlanBuilder {
public:
    // Maps each input name to its row in plan.inputs. If a name occurs twice, emplace keeps the
    // first row.
    PlanBuilder(const Project& project, TestPlan& plan, std::size_t maxSteps)
        : project_(project), plan_(plan), maxSteps_(maxSteps)
    {
        for (std::size_t i = 0; i < plan.inputs.size(); ++i)
            rowOfName_.emplace(plan.inputs[i].name, static_cast<std::uint16_t>(i));
    }

    // The steps and their purposes, without what operates; false after a refusal.
    bool collect(const std::vector<OutputTripTerms>& terms)
    {
        // Step 0 sets nothing and expects every output off. plan_.terms[0] is an empty term, which
        // is what the nothingSet purposes point to.
        addStep({});
        plan_.terms.push_back({});
        for (std::size_t row = 0; row < plan_.outputs.size(); ++row)
            steps_[0].purposes.push_back({TestRule::nothingSet, row, 0, {}, false});

        // Breaker-failure registers are skipped; only sensors and discrete inputs get a step of
        // their own. For output terms A·B and C, the step {A} expects the output off. The step {C}
        // gets no alone purpose, because its term purpose, added below, is the same set and
        // expects on. An input that no term names gets no step.
        for (std::size_t input = 0; input < plan_.inputs.size(); ++input) {
            const Text& name = plan_.inputs[input].name;
            if (!project_.sensors.indexOf(name) && !project_.discreteInputs.indexOf(name))
                continue;
            std::vector<TestPurpose> purposes;
            // This is the index the term {name} will get, and it is pushed only when some purpose
            // refers to it.
            const std::size_t nameAlone = plan_.terms.size();
            bool reached = false;
            for (std::size_t row = 0; row < terms.size(); ++row) {
                bool depends = false;
                bool alone = false;
                for (const std::vector<Text>& term : terms[row].terms) {
                    depends = depends || std::find(term.begin(), term.end(), name) != term.end();
                    alone = alone || term == std::vector<Text>{name};
                }
                // Where the name alone is a trip term, the term's own step (this one) says so.
                reached = reached || depends;
                if (depends && !alone)
                    purposes.push_back({TestRule::alone, row, nameAlone, {}, false});
            }
            if (!reached)
                continue;
            if (!purposes.empty())
                plan_.terms.push_back({name});
            // These steps are added without the maxSteps check that addPurpose applies.
            TestStepDraft& step = steps_[addStep({static_cast<std::uint16_t>(input)})];
            step.purposes.insert(step.purposes.end(), purposes.begin(), purposes.end());
        }

        // Each term is proven in two ways: its whole set must operate the output, and for terms of
        // two or more names, every set with one name removed must not. For example, A·B·C gives
        // {A,B,C} expecting on, plus {B,C}, {A,C} and {A,B} expecting off. Equal sets share one
        // step.
        for (std::size_t row = 0; row < terms.size(); ++row) {
            for (const std::vector<Text>& term : terms[row].terms) {
                const NameSet whole = setOf(term);
                const std::size_t index = plan_.terms.size();
                plan_.terms.push_back(term);
                if (!addPurpose(whole, row, {TestRule::term, row, index, {}, true}))
                    return false;
                if (term.size() < 2)
                    continue;
                for (const Text& name : term) {
                    NameSet without = whole;
                    // .at cannot miss here, because setOf has already resolved every name of the
                    // term.
                    std::erase(without, rowOfName_.at(name));
                    if (!addPurpose(without, row, {TestRule::termWithout, row, index, name, false}))
                        return false;
                }
            }
        }
        return true;
    }

    // What operates at every step: each image run once for every 64 steps.
    void findWhatOperates()
    {
        // Translates each operand code to a plan input row through its name. Codes whose name is
        // not a plan input stay empty and therefore read 0.
        std::vector<std::optional<std::size_t>> inputOfCode(kLastOperandCode + 1);
        for (std::uint16_t code = 0; code <= kLastOperandCode; ++code)
            if (IsInputCode(code))
                if (const auto row = rowOfName_.find(InputNameOfCode(project_, code)); row != rowOfName_.end())
                    inputOfCode[code] = row->second;
        const std::vector<DecodedBlock> blocks = decodedBlocks();
        std::vector<std::uint64_t> masks(plan_.inputs.size());
        std::vector<std::uint64_t> outputBits(plan_.outputs.size());
        // Steps run in batches of 64, so 130 steps run as 64, 64 and 2. Bit s of masks[input] is
        // set when step first+s sets that input.
        for (std::size_t first = 0; first < steps_.size(); first += 64) {
            const std::size_t count = std::min<std::size_t>(64, steps_.size() - first);
            std::fill(masks.begin(), masks.end(), 0);
            for (std::size_t s = 0; s < count; ++s)
                for (const std::uint16_t input : steps_[first + s].set)
                    masks[input] |= std::uint64_t{1} << s;
            StepBits algebra(inputOfCode, masks);
            // Each image runs once per batch. An output cell missing from the run's memory reads 0
            // in every step.
            for (const DecodedBlock& block : blocks) {
                const auto run = RunInstructions(block.program, algebra);
                if (run.fault)
                    throw std::logic_error("a generated image does not run: " + *run.fault);
                for (const auto& [row, cell] : block.outputs) {
                    const auto stored = run.memory.find(cell);
                    outputBits[row] = stored == run.memory.end() ? 0 : stored->second;
                }
            }
            // This visits the set bits of each row from the lowest: countr_zero gives the step,
            // and bits &= bits - 1 clears that bit. Bits at or above count are not real steps and
            // are dropped. Rows are visited in ascending order, so each step's on list comes out
            // sorted, which the binary_search in contradiction relies on.
            for (std::size_t row = 0; row < plan_.outputs.size(); ++row)
                for (std::uint64_t bits = outputBits[row]; bits != 0; bits &= bits - 1) {
                    const auto s = static_cast<std::size_t>(std::countr_zero(bits));
                    if (s < count)
                        steps_[first + s].on.push_back(row);
                }
        }
    }

    // The first purpose whose output does the opposite of what it expects.
    std::optional<TestPurpose> contradiction() const
    {
        // Steps and purposes are searched in order, so the earliest failing purpose is the one
        // reported.
        for (const TestStepDraft& step : steps_)
            for (const TestPurpose& purpose : step.purposes)
                if (std::binary_search(step.on.begin(), step.on.end(), purpose.output) != purpose.expectOn)
                    return purpose;
        return std::nullopt;
    }

    void finish()
    {
        // Numbers the steps from 1 and turns input rows into names. The drafts are moved from, so
        // this must run last and only once.
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            TestStepDraft& draft = steps_[i];
            TestStep step;
            step.number = i + 1;
            for (const std::uint16_t input : draft.set)
                step.set.push_back(plan_.inputs[input].name);
            step.on = std::move(draft.on);
            step.purposes = std::move(draft.purposes);
            plan_.steps.push_back(std::move(step));
        }
    }

    // The plan output row whose purpose was refused, set only by addPurpose.
    std::optional<std::size_t> refusedOutput;

private:
    struct TestStepDraft {
        NameSet set;
        std::vector<std::size_t> on;
        std::vector<TestPurpose> purposes;
    };

    // Sorting makes the same names in any order give the same key for stepOfSet_. A name that is
    // not a plan input throws.
    NameSet setOf(const std::vector<Text>& names) const
    {
        NameSet set;
        for (const Text& name : names) {
            const auto row = rowOfName_.find(name);
            if (row == rowOfName_.end())
                throw std::logic_error("a trip term names an input the check page does not know");
            set.push_back(row->second);
        }
        std::sort(set.begin(), set.end());
        return set;
    }

    // The step of the set, appended when no step has it yet.
    std::size_t addStep(const NameSet& set)
    {
        // A single emplace both finds an existing step and reserves the next index for a new one.
        const auto [known, added] = stepOfSet_.emplace(set, steps_.size());
        if (added)
            steps_.push_back({set, {}, {}});
        return known->second;
    }

    bool addPurpose(const NameSet& set, std::size_t row, TestPurpose purpose)
    {
        // Only a set that needs a new step is refused once maxSteps is reached. Existing steps
        // always accept more purposes.
        if (!stepOfSet_.contains(set) && steps_.size() >= maxSteps_) {
            refusedOutput = row;
            return false;
        }
        steps_[addStep(set)].purposes.push_back(std::move(purpose));
        return true;
    }

    // Each block is decoded once, from its first codeLength words, on its first row. Every row
    // then adds its output cell code to the block's entry. A decoding fault throws instead of
    // producing a plan.
    std::vector<DecodedBlock> decodedBlocks() const
    {
        std::vector<DecodedBlock> blocks;
        for (std::size_t row = 0; row < plan_.outputs.size(); ++row) {
            const CheckOutputRow& output = plan_.outputs[row];
            auto block = std::find_if(blocks.begin(), blocks.end(),
                                      [&](const DecodedBlock& b) { return b.blockIndex == output.blockIndex; });
            if (block == blocks.end()) {
                const BlockRecord& record = project_.blocks.at(output.blockIndex);
                DecodedImage image = DecodeImage(
                    std::vector<std::uint16_t>(record.codeWords.begin(), record.codeWords.begin() + record.codeLength),
                    project_.functionSlots.size());
                if (!image.fault.empty())
                    throw std::logic_error("a generated image is no program");
                blocks.push_back({output.blockIndex, std::move(image.program), {}});
                block = blocks.end() - 1;
            }
            const BlockRecord& record = project_.blocks.at(output.blockIndex);
            block->outputs.emplace_back(row,
                                        *OutputCellCode(OutputCell(output.output, record.outputs[output.output].text)));
        }
        return blocks;
    }

    const Project& project_;
    TestPlan& plan_;
    std::size_t maxSteps_;
    std::map<Text, std::uint16_t> rowOfName_;
    std::map<NameSet, std::size_t> stepOfSet_;
    std::vector<TestStepDraft> steps_;
};

// Every refusal names the output it was refused for, followed by the reason.
Text Refusal(const CheckOutputRow& output, const Text& why)
{
    return u"Ошибка! Программа испытаний не составлена: выход " + TestOutputText(output) + u" " + why;
}

// Joins names with « · », so {A, B} gives «A · B» and an empty term gives an empty text.
Text TermText(const std::vector<Text>& term)
{
    Text text;
    for (const Text& name : term)
        text += (text.empty() ? u"" : u" · ") + name;
    return text;
}

} // namespace

TestPlan BuildTestPlan(const Project& project, std::size_t maxSteps)
{
    TestPlan plan;
    OfflineCheck check = PrepareOfflineCheck(project);
    if (check.unavailableReason) {
        plan.refusal = check.unavailableReason;
        return plan;
    }
    plan.fingerprint = std::move(check.fingerprint);
    plan.inputs = std::move(check.inputs);
    plan.outputs = std::move(check.outputs);
    // The sort is stable, so outputs with equal address and output keep the order of the check
    // page.
    std::stable_sort(plan.outputs.begin(), plan.outputs.end(), [](const CheckOutputRow& a, const CheckOutputRow& b) {
        return std::pair(a.address, a.output) < std::pair(b.address, b.output);
    });

    std::vector<OutputTripTerms> terms(plan.outputs.size());
    // Caches TripTermsOfBlock so that it runs once per block, however many rows the block has.
    std::map<std::size_t, std::vector<OutputTripTerms>> termsOfBlock;
    for (std::size_t row = 0; row < plan.outputs.size(); ++row) {
        const CheckOutputRow& output = plan.outputs[row];
        auto block = termsOfBlock.find(output.blockIndex);
        if (block == termsOfBlock.end())
            block = termsOfBlock.emplace(output.blockIndex, TripTermsOfBlock(project, output.blockIndex)).first;
        const auto found = std::find_if(block->second.begin(), block->second.end(),
                                        [&](const OutputTripTerms& t) { return t.output == output.output; });
        if (found == block->second.end())
            throw std::logic_error("a bound output of a generated block has no trip terms");
        if (!found->complete) {
            // The row is copied before plan is reset, because output refers into plan.outputs. The
            // reset makes the refusal the plan's only content. The same holds for the other two
            // refusals below.
            const CheckOutputRow refused = output;
            plan = TestPlan();
            plan.refusal = Refusal(refused, u"срабатывает более чем при " +
                                                Decimal(static_cast<long long>(kMaxTripTerms)) + u" термах.");
            return plan;
        }
        terms[row] = *found;
    }

    // The order is required: collect, then findWhatOperates, then contradiction, then finish,
    // which moves the drafts out.
    PlanBuilder builder(project, plan, maxSteps);
    if (!builder.collect(terms)) {
        const CheckOutputRow refused = plan.outputs[*builder.refusedOutput];
        plan = TestPlan();
        plan.refusal =
            Refusal(refused, u"даёт программу больше " + Decimal(static_cast<long long>(maxSteps)) + u" шагов.");
        return plan;
    }
    builder.findWhatOperates();
    // Without NOT every output is the sum of its trip terms; an image that
    // is not gets no plan rather than a wrong one.
    if (const auto contradiction = builder.contradiction()) {
        const CheckOutputRow refused = plan.outputs[contradiction->output];
        plan = TestPlan();
        plan.refusal = Refusal(refused, u"не равен сумме своих термов срабатывания.");
        return plan;
    }
    builder.finish();
    return plan;
}

Text TestOutputText(const CheckOutputRow& output)
{
    return u"«" + output.outputText + u"» (блок «" + Trim(output.blockName) + u"», адрес " +
           ZeroPadded(output.address, 3) + u", выход " + Decimal(static_cast<long long>(output.output + 1)) + u")";
}

Text TestPurposeText(const TestPlan& plan, const TestPurpose& purpose)
{
    const CheckOutputRow& output = plan.outputs.at(purpose.output);
    const Text head = u"«" + output.outputText + u"» (" + ZeroPadded(output.address, 3) + u", выход " +
                      Decimal(static_cast<long long>(output.output + 1)) + u"): ";
    switch (purpose.rule) {
    case TestRule::nothingSet: return head + u"не срабатывает без сигналов";
    case TestRule::alone: return head + u"не срабатывает от одного " + TermText(plan.terms.at(purpose.term));
    case TestRule::term: return head + u"срабатывает от " + TermText(plan.terms.at(purpose.term));
    case TestRule::termWithout:
        return head + u"не срабатывает без " + purpose.without + u" (терм " + TermText(plan.terms.at(purpose.term)) +
               u")";
    }
    return head;
}
