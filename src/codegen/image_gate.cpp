#include "codegen/image_gate.h"

#include "codegen/block_program.h"
#include "codegen/code_algebra.h"
#include "codegen/image_decode.h"
#include "codegen/operand.h"
#include "codegen/program_image.h"
#include "logic/function_rules.h"
#include "logic/function_text.h"
#include "logic/function_values.h"
#include "program/decision_diagrams.h"
#include "program/instruction.h"
#include "program/one_bit_machine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace {

using Node = DecisionDiagrams::Node;

// The diagrams of many images share one store; one image that needs more
// is checked alone in a larger one before it is refused as unprovable.
constexpr std::size_t kSharedNodeLimit = 1'000'000;
constexpr std::size_t kAloneNodeLimit = 4'000'000;

// An image that cannot be right, whatever its inputs.
struct ImageFault {
    Text cell;
    Text detail;
};

// Names and operand codes of one project, both ways, with the functions
// the rules refuse.
class OperandNames {
public:
    explicit OperandNames(const Project& project)
        : project_(project), signals_(project), unusableFunctions_(FindUnusableFunctions(project))
    {
        for (const UnusableFunction& function : unusableFunctions_)
            unusable_.insert(function.index);
    }

    const std::vector<UnusableFunction>& unusableFunctions() const { return unusableFunctions_; }

    std::uint16_t signalCode(const Text& name) const
    {
        if (const auto code = signals_.find(name))
            return *code;
        throw ImageFault{{}, u"у сигнала «" + name + u"» нет кода операнда"};
    }

    // The result code of a breaker-failure function, 341 + its number, when
    // it is the one function that number belongs to.
    std::uint16_t breakerFailureCode(const Text& name) const
    {
        const long number = ownNumber(name);
        return static_cast<std::uint16_t>(kBreakerFailureCodeBase + number);
    }

    // The number of a usable function that holds it alone.
    long ownNumber(const Text& name) const
    {
        const auto index = FindFunctionEntry(project_.functions, name);
        if (!index)
            throw ImageFault{{}, u"функции " + name + u" нет в списке функций"};
        usable(*index);
        const auto number = BreakerFailureNumber(project_.functions[*index].text);
        if (!number || *number < 1 || *number > kMaxBreakerFailureNumber)
            throw ImageFault{{}, u"у функции " + name + u" нет номера УРОВ от 1 до 10"};
        if (const auto holder = BreakerFailureNumberHolder(project_, *number, *index))
            throw ImageFault{{},
                             u"функции " + FunctionNameOf(project_.functions[*holder].text) + u" и " + name +
                                 u" делят регистры УРОВ" + Decimal(*number)};
        return *number;
    }

    void usable(std::size_t index) const
    {
        if (unusable_.contains(index))
            throw ImageFault{{},
                             u"связан с функцией " + FunctionNameOf(project_.functions[index].text) +
                                 u", которую нельзя использовать"};
    }

    Text inputName(std::uint16_t code) const { return InputNameOfCode(project_, code); }

private:
    const Project& project_;
    SignalCodes signals_;
    std::vector<UnusableFunction> unusableFunctions_;
    std::set<std::size_t> unusable_;
};

// What the device must see: the function texts' names, each input at the
// operand code the encoder gives it.
class NameAlgebra {
public:
    using Value = Node;
    NameAlgebra(DecisionDiagrams& diagrams, CodeVariables& variables, const OperandNames& names)
        : diagrams_(diagrams), variables_(variables), names_(names)
    {
    }

    Value constant(bool value) const { return value ? DecisionDiagrams::kTrue : DecisionDiagrams::kFalse; }
    Value both(Value a, Value b) { return diagrams_.both(a, b); }
    Value either(Value a, Value b) { return diagrams_.either(a, b); }
    Value invert(Value a) { return diagrams_.invert(a); }
    std::optional<Value> input(const Text& name);

private:
    DecisionDiagrams& diagrams_;
    CodeVariables& variables_;
    const OperandNames& names_;
};

std::optional<Node> NameAlgebra::input(const Text& name)
{
    if (IsMemoryCell(name))
        return std::nullopt;
    if (IsConstantArgument(name))
        return constant(ConstantValue(name));
    if (FunctionKindOfName(name) == FunctionKind::breakerFailure)
        return variables_.of(names_.breakerFailureCode(name));
    return variables_.of(names_.signalCode(name));
}

Text CellName(std::uint16_t code, const std::vector<Text>& slots)
{
    if (code >= kOutputCodeBase)
        return u"выход " + Text(code < kOutputCodeBase + 2 ? u"1" : u"2") + u" (" + OutputCellName(code) + u")";
    if (code >= kTurCodeBase)
        return u"регистр TUR" + Decimal(code - kTurCodeBase);
    if (code >= kMurCodeBase)
        return u"регистр MUR" + Decimal(code - kMurCodeBase);
    return u"ячейка функции " + slots.at(code - kFunctionCodeBase);
}

// The diagrams shared by the images of one check.
struct Store {
    explicit Store(std::size_t nodeLimit) : diagrams(nodeLimit), variables(diagrams) {}
    DecisionDiagrams diagrams;
    CodeVariables variables;
    EvaluatedFunctions<Node> known;
};

class ImageCheck {
public:
    ImageCheck(const Project& project, const std::vector<Text>& slots, const OperandNames& names,
               ParsedEntries& entries, Store& store, const BlockRecord& block)
        : project_(project), slots_(slots), names_(names), entries_(entries), store_(store), block_(block)
    {
    }

    // The failure of the image, or none when it is right.
    std::optional<GateFailure> check(const std::vector<std::uint16_t>& words)
    {
        try {
            DecodedImage decoded = DecodeImage(words, slots_.size());
            if (!decoded.fault.empty())
                throw ImageFault{{}, decoded.fault};
            return run(decoded.program);
        } catch (const ImageFault& fault) {
            return GateFailure{0, block_.name, fault.cell, {}, fault.detail};
        }
    }

private:
    std::optional<GateFailure> run(const std::vector<Instruction<std::uint16_t>>& program)
    {
        BlockFunctionsLookup lookup;
        try {
            lookup = CollectBlockFunctions(entries_, project_.functions, block_);
        } catch (const std::invalid_argument&) {
            throw ImageFault{{}, u"связан с функцией, запись которой не читается"};
        }
        if (!lookup.block)
            throw ImageFault{{}, u"функции " + lookup.missingName + u" нет в списке функций"};
        const BlockFunctions& needed = *lookup.block;
        for (const auto& function : needed.functions.functions)
            names_.usable(*FindFunctionEntry(project_.functions, function->name));

        NameAlgebra byName(store_.diagrams, store_.variables, names_);
        const auto expected = EvaluateFunctions(needed.functions, byName, store_.known);
        std::map<std::uint16_t, std::pair<Node, Text>> outputs; // code → value, source
        for (const BoundOutput& output : needed.outputs) {
            const auto result = expected.results.find(output.source);
            const auto value =
                result != expected.results.end() ? std::optional(result->second) : byName.input(output.source);
            if (!value)
                throw ImageFault{{}, u"у источника «" + output.source + u"» нет значения"};
            outputs.insert_or_assign(*OutputCellCode(output.cell), std::pair{*value, u"«" + output.source + u"»"});
        }
        std::map<std::uint16_t, std::pair<Node, Text>> registers; // code → value, what feeds it
        for (const auto& parsed : needed.functions.functions) {
            const ParsedFunction& function = *parsed;
            if (function.kind != FunctionKind::breakerFailure)
                continue;
            if (names_.ownNumber(function.name) != function.breakerFailure.number)
                throw ImageFault{{}, u"номер УРОВ функции " + function.name + u" не читается"};
            const auto r = static_cast<std::uint16_t>(function.breakerFailure.number - 1);
            registers.insert_or_assign(
                static_cast<std::uint16_t>(kTurCodeBase + r),
                std::pair{expected.registers.at(TInputRegister(r + 1)), u"Т-вход функции " + function.name});
            registers.insert_or_assign(
                static_cast<std::uint16_t>(kMurCodeBase + r),
                std::pair{expected.registers.at(MInputRegister(r + 1)), u"М-вход функции " + function.name});
        }

        CodeAlgebra byCode(store_.diagrams, store_.variables);
        const auto run = RunInstructions(program, byCode);
        if (run.fault)
            throw ImageFault{{}, FromUtf8(*run.fault)};
        for (const auto& [code, value] : run.stores) {
            if (code >= kOutputCodeBase) {
                const auto want = outputs.find(code);
                if (want == outputs.end())
                    throw ImageFault{CellName(code, slots_), u"записывается, хотя выход не связан"};
                if (auto failure = compare(code, value, want->second.first, want->second.second))
                    return failure;
            } else if (code >= kMurCodeBase) {
                const auto want = registers.find(code);
                if (want == registers.end())
                    throw ImageFault{CellName(code, slots_),
                                     u"записывается, хотя ни одна функция УРОВ блока им не владеет"};
                if (auto failure = compare(code, value, want->second.first, want->second.second))
                    return failure;
            } else {
                const Text& function = slots_.at(code - kFunctionCodeBase);
                const auto want = expected.results.find(function);
                if (want == expected.results.end())
                    throw ImageFault{CellName(code, slots_), u"записывается, хотя выходам блока функция не нужна"};
                if (auto failure = compare(code, value, want->second, u"функцией " + function))
                    return failure;
            }
        }
        for (const auto* wanted : {&outputs, &registers})
            for (const auto& [code, value] : *wanted) {
                const auto stored = run.memory.find(code);
                if (stored == run.memory.end())
                    throw ImageFault{CellName(code, slots_), u"не записывается, а должен получать " + value.second};
                if (auto failure = compare(code, stored->second, value.first, value.second))
                    return failure;
            }
        return std::nullopt;
    }

    std::optional<GateFailure> compare(std::uint16_t code, Node actual, Node expected, const Text& what)
    {
        if (actual == expected)
            return std::nullopt;
        DecisionDiagrams& diagrams = store_.diagrams;
        const auto path = diagrams.satisfying(diagrams.differ(actual, expected));
        std::map<std::uint32_t, bool> values(path->begin(), path->end());
        auto valueOf = [&](std::uint32_t variable) {
            const auto found = values.find(variable);
            return found != values.end() && found->second;
        };
        std::vector<Text> set;
        for (const auto& [variable, value] : values)
            if (value)
                set.push_back(names_.inputName(store_.variables.codeOf(variable)));
        std::sort(set.begin(), set.end(), [](const Text& a, const Text& b) { return ListTextLess(a, b); });
        Text ones;
        for (const Text& name : set)
            ones += (ones.empty() ? u"" : u", ") + name + u"=1";
        const Text combination = ones.empty() ? Text(u"всех входах 0") : ones + u", остальные входы 0";
        const Text detail = u"даёт " + Decimal(diagrams.evaluate(actual, valueOf)) + u", а " + what + u" — " +
                            Decimal(diagrams.evaluate(expected, valueOf));
        return GateFailure{0, block_.name, CellName(code, slots_), combination, detail};
    }

    const Project& project_;
    const std::vector<Text>& slots_;
    const OperandNames& names_;
    ParsedEntries& entries_;
    Store& store_;
    const BlockRecord& block_;
};

// Images with the same words and the same bindings get the same verdict.
struct VerdictKey {
    std::vector<std::uint16_t> words;
    std::array<Text, 4> bindings; // both sources, both output stores
    bool operator==(const VerdictKey&) const = default;
};

struct VerdictKeyHash {
    std::size_t operator()(const VerdictKey& key) const
    {
        std::size_t h = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(key.words.data()),
                                                                       key.words.size() * sizeof(std::uint16_t)));
        for (const Text& binding : key.bindings)
            h = h * 0x9E3779B97F4A7C15ULL ^ std::hash<Text>{}(binding);
        return h;
    }
};

VerdictKey KeyOf(const BlockRecord& block, const std::vector<std::uint16_t>& words)
{
    return {words, {block.outputSources[0], block.outputSources[1], OutputStore(block, 0), OutputStore(block, 1)}};
}

} // namespace

struct ImageGate::State {
    explicit State(const Project& checked)
        : project(checked), names(checked), entries(checked.functions), store(std::make_unique<Store>(kSharedNodeLimit))
    {
    }
    const Project& project;
    const OperandNames names;
    ParsedEntries entries;
    std::unique_ptr<Store> store;
    std::unordered_map<VerdictKey, std::optional<GateFailure>, VerdictKeyHash> verdicts;
};

ImageGate::ImageGate(const Project& project) : state_(std::make_unique<State>(project)) {}

ImageGate::~ImageGate() = default;

const std::vector<UnusableFunction>& ImageGate::unusableFunctions() const
{
    return state_->names.unusableFunctions();
}

ParsedEntries& ImageGate::parsedEntries()
{
    return state_->entries;
}

std::optional<GateFailure> ImageGate::check(const SentImage& image, const std::vector<Text>& functionSlots)
{
    State& state = *state_;
    const BlockRecord& block = state.project.blocks.at(image.blockIndex);
    std::optional<GateFailure> failure;
    if (std::set<Text>(functionSlots.begin(), functionSlots.end()).size() != functionSlots.size()) {
        failure = GateFailure{0, {}, {}, {}, u"одна функция занимает в таблице функций два кода"};
    } else if (const auto known = state.verdicts.find(KeyOf(block, image.words)); known != state.verdicts.end()) {
        failure = known->second;
    } else {
        auto judge = [&] {
            return ImageCheck(state.project, functionSlots, state.names, state.entries, *state.store, block)
                .check(image.words);
        };
        try {
            failure = judge();
        } catch (const DecisionDiagrams::TooLarge&) {
            state.store = std::make_unique<Store>(kAloneNodeLimit);
            try {
                failure = judge();
            } catch (const DecisionDiagrams::TooLarge&) {
                failure = GateFailure{0, {}, {}, {}, u"логика блока слишком велика, чтобы её доказать"};
            }
            state.store = std::make_unique<Store>(kSharedNodeLimit);
        }
        state.verdicts.emplace(KeyOf(block, image.words), failure);
    }
    if (failure) {
        failure->blockIndex = image.blockIndex;
        failure->blockName = block.name;
    }
    return failure;
}

std::vector<GateFailure> ImageGate::checkAll(const std::vector<SentImage>& images,
                                             const std::vector<Text>& functionSlots)
{
    std::vector<GateFailure> failures;
    for (const SentImage& image : images)
        if (auto failure = check(image, functionSlots))
            failures.push_back(std::move(*failure));
    return failures;
}

std::vector<GateFailure> CheckBlockImages(const Project& project, const std::vector<Text>& functionSlots,
                                          const std::vector<SentImage>& images)
{
    return ImageGate(project).checkAll(images, functionSlots);
}

std::vector<SentImage> ProjectImages(const Project& project)
{
    std::vector<SentImage> images;
    for (std::size_t i = 0; i < project.blocks.size(); ++i) {
        const BlockRecord& block = project.blocks[i];
        if (block.codeLength > 0)
            images.push_back(
                {i, std::vector<std::uint16_t>(block.codeWords.begin(), block.codeWords.begin() + block.codeLength)});
    }
    return images;
}

std::vector<GateFailure> VerifyBlockImages(const Project& project)
{
    return CheckBlockImages(project, project.functionSlots, ProjectImages(project));
}

Text GateFailureLine(const GateFailure& failure)
{
    Text line = u"Блок «" + failure.blockName + u"»: ";
    if (!failure.cell.empty())
        line += failure.cell + u" ";
    line += failure.detail;
    if (!failure.combination.empty())
        line += u" при " + failure.combination;
    return line;
}

Text GateFailureMessage(const std::vector<GateFailure>& failures)
{
    if (failures.empty())
        return {};
    Text text = u"Ошибка! Образы программ блоков не прошли проверку и в устройство записаны не будут:";
    for (const GateFailure& failure : failures)
        text += u"\n" + GateFailureLine(failure);
    return text;
}
