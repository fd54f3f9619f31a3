/*
 * Checks each block's generated image by running it on the one-bit machine and comparing what it
 * stores with what the block's bound functions compute. BlockVerifier decodes the image words and
 * verifies their check words, then collects the free inputs into Inputs. For each chunk it builds
 * one bit pattern per input and evaluates the functions and runs the program through the same
 * CombinationAlgebra, so each bit position stands for one combination of inputs. Expected values
 * are keyed by operand code, compared against the run's stores and final memory, and each block
 * and cell is reported at most once.
 */
#include "codegen/logic_check.h"

#include "codegen/block_program.h"
#include "codegen/instruction.h"
#include "codegen/one_bit_machine.h"
#include "codegen/operand.h"
#include "codegen/program_image.h"
#include "logic/function_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <random>
#include <set>

namespace {

// Each of the 16 words carries 64 combinations in its bits, so one run of the program covers 1024
// combinations.
constexpr std::size_t kChunkWords = 16; // 1024 combinations a run
constexpr std::size_t kChunkCombinations = kChunkWords * 64;
constexpr std::size_t kMaxExhaustiveInputs = 16;
constexpr std::size_t kSampleChunks = 4;
constexpr std::uint16_t kFirstFunctionCode = 222;
constexpr std::uint16_t kFirstBreakerFailureResult = 342;
constexpr std::uint16_t kLastBreakerFailureResult = 351;
constexpr std::uint16_t kFirstOutputCode = 352;
constexpr std::uint16_t kLastOutputCode = 355;

using Bits = std::array<std::uint64_t, kChunkWords>;

// Codes below the first function code and the breaker-failure result codes are the cells the image
// may read without storing them first; each one becomes a free input with its own pattern.
bool IsInputCode(std::uint16_t code)
{
    return code < kFirstFunctionCode || (code >= kFirstBreakerFailureResult && code <= kLastBreakerFailureResult);
}

// Lets ResolveOperand run during checking with every message dropped and every question answered
// no.
struct SilentDialogs : UserDialogs {
    void message(const Text&) override {}
    void errorBox(const Text&, const Text&) override {}
    bool askYesNo(const Text&) override { return false; }
    std::optional<std::filesystem::path> chooseTextFile() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseProjectToOpen() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseProjectToSave() override { return std::nullopt; }
};

// The free inputs of one block: the signals and breaker-failure results its
// bindings reach, and any other input cell its image reads, each once by
// operand code.
class Inputs {
public:
    // Names that resolve to a code already held share that code's index, so two names for one
    // signal get one pattern. A name that resolves to nothing still gets an index of its own.
    void addName(const Project& project, const Text& name)
    {
        if (byName_.contains(name))
            return;
        // Names reaching this point are not A/O function names, so the scratch slot table only
        // satisfies ResolveOperand's signature.
        FunctionSlotTable scratch;
        SilentDialogs silent;
        const auto code = ResolveOperand(project, name, scratch, silent);
        if (code && byCode_.contains(*code)) {
            byName_.emplace(name, byCode_.at(*code));
            return;
        }
        byName_.emplace(name, labels_.size());
        if (code)
            byCode_.emplace(*code, labels_.size());
        labels_.push_back(name);
    }
    // Codes read by the program but reached by no binding are labelled "#" plus the code, so a
    // reported combination can still name them.
    void addCode(std::uint16_t code)
    {
        if (byCode_.contains(code))
            return;
        byCode_.emplace(code, labels_.size());
        labels_.push_back(u"#" + Decimal(code));
    }
    std::optional<std::size_t> ofName(const Text& name) const
    {
        const auto found = byName_.find(name);
        return found == byName_.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<std::size_t> ofCode(std::uint16_t code) const
    {
        const auto found = byCode_.find(code);
        return found == byCode_.end() ? std::nullopt : std::optional(found->second);
    }
    const std::vector<Text>& labels() const { return labels_; }

private:
    std::map<Text, std::size_t> byName_;
    std::map<std::uint16_t, std::size_t> byCode_;
    std::vector<Text> labels_;
};

// 64 combinations per word: each input's bits over one chunk.
class CombinationAlgebra {
public:
    using Value = Bits;

    // Both references are kept, so the Inputs and the pattern vector must outlive the algebra;
    // each pattern's index is the input's index in Inputs.
    CombinationAlgebra(const Inputs& inputs, const std::vector<Bits>& patterns) : inputs_(inputs), patterns_(patterns)
    {
    }

    Value constant(bool value) const
    {
        Bits all;
        all.fill(value ? ~0ULL : 0);
        return all;
    }
    Value both(Value a, const Value& b) const
    {
        for (std::size_t i = 0; i < kChunkWords; ++i)
            a[i] &= b[i];
        return a;
    }
    Value either(Value a, const Value& b) const
    {
        for (std::size_t i = 0; i < kChunkWords; ++i)
            a[i] |= b[i];
        return a;
    }
    Value invert(Value a) const
    {
        for (auto& word : a)
            word = ~word;
        return a;
    }
    // Memory cells are not free inputs and yield nothing here. C000 and C001 are the constants
    // all-zero and all-one.
    std::optional<Value> input(const Text& name) const
    {
        if (IsMemoryCell(name))
            return std::nullopt;
        if (name == u"C000" || name == u"C001")
            return constant(name == u"C001");
        const auto index = inputs_.ofName(name);
        return index ? std::optional(patterns_[*index]) : std::nullopt;
    }
    // Every input code in the program was added by collectInputs before any run, and the lookup
    // depends on that.
    std::optional<Value> input(std::uint16_t code) const
    {
        if (!IsInputCode(code))
            return std::nullopt;
        return patterns_[*inputs_.ofCode(code)];
    }

private:
    const Inputs& inputs_;
    const std::vector<Bits>& patterns_;
};

// The combinations of one chunk: all of them in turn while the inputs are
// few, a fixed random sample otherwise.
std::vector<Bits> Patterns(std::size_t inputCount, std::size_t chunk, std::mt19937_64& random)
{
    std::vector<Bits> patterns(inputCount);
    for (std::size_t v = 0; v < inputCount; ++v)
        for (std::size_t w = 0; w < kChunkWords; ++w) {
            if (inputCount > kMaxExhaustiveInputs) {
                patterns[v][w] = random();
                continue;
            }
            std::uint64_t word = 0;
            for (std::size_t bit = 0; bit < 64; ++bit) {
                // Bit b of word w in chunk c stands for combination c·1024 + w·64 + b, and input v
                // takes bit v of that number. For example, chunk 0, word 1, bit 3 is combination
                // 67 (binary 1000011), so inputs 0, 1 and 6 are 1 there.
                const std::size_t combination = chunk * kChunkCombinations + w * 64 + bit;
                word |= static_cast<std::uint64_t>((combination >> v) & 1) << bit;
            }
            patterns[v][w] = word;
        }
    return patterns;
}

std::size_t ChunkCount(std::size_t inputCount)
{
    if (inputCount > kMaxExhaustiveInputs)
        return kSampleChunks;
    // Sixteen inputs give 65536 / 1024 = 64 chunks. Five inputs give 32 / 1024 = 0, which is
    // raised to 1, and the single chunk then repeats the 32 combinations.
    const std::size_t combinations = std::size_t{1} << inputCount;
    return std::max<std::size_t>(1, combinations / kChunkCombinations);
}

struct DecodedImage {
    std::vector<Instruction<std::uint16_t>> program;
    Text fault;
};

DecodedImage Decode(const sUDZUnit& block)
{
    DecodedImage image;
    bool ended = false;
    for (std::size_t i = 0; i < block.codeLength; ++i) {
        // Each group of kWordsPerGroup instruction words is followed by its check word, which is
        // compared with GroupCheckWord over the preceding words. Any mismatch rejects the whole
        // image.
        if (i % (kWordsPerGroup + 1) == kWordsPerGroup) {
            if (GroupCheckWord(block.codeWords.data() + i - kWordsPerGroup) != block.codeWords[i])
                return {{}, u"the check word at word " + Decimal(static_cast<long long>(i)) + u" is wrong"};
            continue;
        }
        // Words after END are not decoded, but the check words of their groups are still verified.
        if (ended)
            continue;
        image.program.push_back(DecodeInstructionWord(block.codeWords[i]));
        ended = image.program.back().mnemonic == Mnemonic::END;
    }
    if (!ended)
        image.fault = u"the image has no END";
    return image;
}

// Codes 352 to 355 name the four output cells. Codes at or above kTurCodeBase are TUR registers,
// and any other code is taken as a MUR register.
Text CellName(std::uint16_t code)
{
    static const std::array<const char16_t*, 4> kOutputs = {u"POP1", u"SOT1", u"POP2", u"SOT2"};
    if (code >= kFirstOutputCode && code <= kLastOutputCode)
        return kOutputs[code - kFirstOutputCode];
    if (code >= kTurCodeBase)
        return u"TUR" + Decimal(code - kTurCodeBase);
    return u"MUR" + Decimal(code - kMurCodeBase);
}

class BlockVerifier {
public:
    BlockVerifier(const Project& project, std::size_t index, std::vector<LogicMismatch>& mismatches)
        : project_(project), index_(index), block_(project.blocks[index]), mismatches_(mismatches)
    {
    }

    void verify()
    {
        const DecodedImage image = Decode(block_);
        if (!image.fault.empty())
            return report({}, image.fault);
        ParsedEntries entries(project_.functions);
        BlockFunctionsLookup lookup;
        try {
            lookup = CollectBlockFunctions(entries, project_.functions, block_);
        } catch (const std::invalid_argument& error) {
            return report({}, u"a bound function cannot be read: " + FromUtf8(error.what()));
        }
        if (!lookup.block)
            return report({}, u"the function " + lookup.missingName + u" is not in the function list");
        const BlockFunctions& needed = *lookup.block;
        collectInputs(needed, image.program);
        // The seed depends only on the block index, so a sampled block gets the same combinations
        // on every check and its mismatches can be reproduced.
        std::mt19937_64 random(0x5EED + index_);
        // The pattern count is fixed once collectInputs has finished, and the chunk count follows
        // from it.
        const std::size_t chunks = ChunkCount(inputs_.labels().size());
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            const std::vector<Bits> patterns = Patterns(inputs_.labels().size(), chunk, random);
            if (!verifyChunk(needed, image.program, patterns))
                return;
        }
    }

private:
    // Constants and A/O function names are skipped because functions are evaluated, not treated as
    // inputs. Breaker-failure functions also contribute their T and M inputs.
    void collectInputs(const BlockFunctions& needed, const std::vector<Instruction<std::uint16_t>>& program)
    {
        auto add = [&](const Text& name) {
            const bool function = !name.empty() && (name[0] == u'A' || name[0] == u'O');
            if (!function && name != u"C000" && name != u"C001")
                inputs_.addName(project_, name);
        };
        for (const ParsedFunction& function : needed.functions.functions) {
            for (const Text& argument : function.arguments)
                add(argument);
            if (function.kind == FunctionKind::breakerFailure) {
                add(function.breakerFailure.tInput);
                add(function.breakerFailure.mInput);
            }
        }
        for (const BoundOutput& output : needed.outputs)
            add(output.source);
        // Codes that the program reads but no binding reaches are still given patterns, so the run
        // can be evaluated over them.
        for (const auto& instruction : program)
            if (TakesOperand(instruction.mnemonic) && IsInputCode(instruction.operand))
                inputs_.addCode(instruction.operand);
    }

    // False when the image is at fault as a whole.
    bool verifyChunk(const BlockFunctions& needed, const std::vector<Instruction<std::uint16_t>>& program,
                     const std::vector<Bits>& patterns)
    {
        CombinationAlgebra algebra(inputs_, patterns);
        const auto expected = EvaluateFunctions(needed.functions, algebra);
        // Expected final values, keyed by operand code: the bound output cells first, then the
        // breaker-failure registers. Because emplace never overwrites, the first entry for a code
        // wins.
        std::map<std::uint16_t, Bits> wanted;
        for (const BoundOutput& output : needed.outputs) {
            const auto result = expected.results.find(output.source);
            const auto value = result != expected.results.end() ? std::optional(result->second)
                                                                : algebra.input(output.source);
            // A source that is neither a function result nor a known input is expected to stay all
            // zero.
            wanted.emplace(static_cast<std::uint16_t>(OutputCellCode(output.cell)), value.value_or(Bits{}));
        }
        // Register names that do not resolve are left out, so no value is required for them.
        for (const auto& [name, value] : expected.registers) {
            FunctionSlotTable scratch;
            SilentDialogs silent;
            if (const auto code = ResolveOperand(project_, name, scratch, silent))
                wanted.emplace(*code, value);
        }
        // The program runs on the same algebra as the evaluation, so its stores and memory are bit
        // sets over the same combinations.
        const auto run = RunInstructions(program, algebra);
        if (run.fault) {
            report({}, FromUtf8(*run.fault));
            return false;
        }
        // Only stores into output cells are checked one by one, for being bound and for their
        // value; register stores are judged only by the final memory.
        for (const auto& [code, value] : run.stores) {
            if (code < kFirstOutputCode || code > kLastOutputCode)
                continue;
            const auto want = wanted.find(code);
            if (want == wanted.end())
                report(CellName(code), u"stores into an output that is not bound");
            else
                compare(code, value, want->second, patterns, u"stores a wrong value");
        }
        // Each expected cell must be present in memory after the run and hold its value across
        // every combination of the chunk.
        for (const auto& [code, value] : wanted) {
            const auto stored = run.memory.find(code);
            if (stored == run.memory.end())
                report(CellName(code), u"is never stored");
            else
                compare(code, stored->second, value, patterns, u"ends with a wrong value");
        }
        return true;
    }

    static int OutputCellCode(const Text& cell)
    {
        static const std::array<const char16_t*, 4> kOutputs = {u"POP1", u"SOT1", u"POP2", u"SOT2"};
        for (std::size_t i = 0; i < kOutputs.size(); ++i)
            if (cell == kOutputs[i])
                return kFirstOutputCode + static_cast<int>(i);
        return 0;
    }

    void compare(std::uint16_t code, const Bits& actual, const Bits& expected, const std::vector<Bits>& patterns,
                 const Text& detail)
    {
        for (std::size_t w = 0; w < kChunkWords; ++w) {
            const std::uint64_t differing = actual[w] ^ expected[w];
            if (differing == 0)
                continue;
            // The lowest differing bit of the first differing word is reported. In exhaustive mode
            // that is the lowest-numbered failing combination of the chunk; for example, a
            // difference of 1000 in binary gives bit 3.
            const int bit = std::countr_zero(differing);
            std::vector<std::pair<Text, bool>> combination;
            for (std::size_t v = 0; v < patterns.size(); ++v)
                combination.emplace_back(inputs_.labels()[v], ((patterns[v][w] >> bit) & 1) != 0);
            report(CellName(code), detail, std::move(combination));
            return;
        }
    }

    void report(const Text& cell, const Text& detail, std::vector<std::pair<Text, bool>> combination = {})
    {
        // reported_ lives for the whole block, so after the first report for a cell, later chunks
        // and later differences for that cell are dropped. The empty name stands for the image as
        // a whole.
        if (!reported_.insert(cell).second)
            return;
        mismatches_.push_back({index_, block_.name, cell, std::move(combination), detail});
    }

    const Project& project_;
    std::size_t index_;
    const sUDZUnit& block_;
    std::vector<LogicMismatch>& mismatches_;
    Inputs inputs_;
    std::set<Text> reported_;
};

} // namespace

// Blocks whose codeLength is 0 have no image and are skipped; each of the other blocks gets a
// fresh verifier appending to the shared list.
std::vector<LogicMismatch> VerifyBlockImages(const Project& project)
{
    std::vector<LogicMismatch> mismatches;
    for (std::size_t i = 0; i < project.blocks.size(); ++i)
        if (project.blocks[i].codeLength > 0)
            BlockVerifier(project, i, mismatches).verify();
    return mismatches;
}
