/*
 * Proves each block image computes what the project's function texts require of the block.
 * ImageGate keeps State for one project: OperandNames, which maps names to operand codes, decodes
 * the structure file and knows the refused functions; the parsed function entries; a Store whose
 * expression graph and evaluated functions serve every image; and a verdict cache. To check an
 * image, the gate decodes it, evaluates the needed functions into the shared graph with
 * NameAlgebra, and runs the instructions over the same graph by operand code. It then compares
 * every cell the run writes and every cell it must write. Values that are not the same graph node
 * are turned into decision diagrams in a store of their own, and a difference is reported with one
 * input combination that shows it. checkAll also refuses a second image for a network address.
 */
#include "codegen/image_gate.h"

#include "codegen/block_program.h"
#include "codegen/device_map.h"
#include "codegen/expression_graph.h"
#include "codegen/image_decode.h"
#include "codegen/operand.h"
#include "codegen/program_image.h"
#include "logic/function_rules.h"
#include "logic/function_text.h"
#include "logic/function_values.h"
#include "logic/signal_name_check.h"
#include "model/recognition.h"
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
#include <variant>

namespace {

using Node = DecisionDiagrams::Node;

// Each cell is proven in a store of its own. A read-once AND/OR function
// needs about as many nodes as it has inputs in the order its own text gives;
// the limit (12 bytes a node, about 50 MB with the store's table) is far
// above what any program of 405 lines needs in that order.
constexpr std::size_t kCellNodeLimit = 2'000'000;

// An image that cannot be right, whatever its inputs.
struct ImageFault {
    // Empty when the fault is not about one cell; CellName fills it when it is.
    Text cell;
    // Text shown after the cell name in the failure line.
    Text detail;
};

// Names and operand codes of one project, both ways, with the functions
// the rules refuse.
class OperandNames {
public:
    // The structure file is decoded once, at construction, so the gate judges against the file as
    // it stood when it was built.
    explicit OperandNames(const Project& project)
        : project_(project),
          map_(DecodeStructureFile(project.structureFile)),
          signals_(project),
          unusableFunctions_(FindUnusableFunctions(project))
    {
        for (const UnusableFunction& function : unusableFunctions_)
            unusable_.insert(function.index);
    }

    const std::vector<UnusableFunction>& unusableFunctions() const { return unusableFunctions_; }

    const DeviceMap& deviceMap() const { return map_; }

    // The code of the one input that carries the name, as the structure file
    // places it; the encoder must have given the same.
    std::uint16_t signalCode(const Text& name) const
    {
        // Each name is looked up once: its code or its fault is cached, and a name that failed
        // once throws the same fault again without a second lookup.
        auto known = signalCodes_.find(name);
        if (known == signalCodes_.end()) {
            // The ImageFault start value only gives the variant something to hold before the
            // lookup fills it.
            std::variant<std::uint16_t, ImageFault> found = ImageFault{};
            try {
                found = lookUpSignalCode(name);
            } catch (const ImageFault& fault) {
                found = fault;
            }
            known = signalCodes_.emplace(name, std::move(found)).first;
        }
        if (const auto* fault = std::get_if<ImageFault>(&known->second))
            throw *fault;
        return std::get<std::uint16_t>(known->second);
    }

    std::uint16_t lookUpSignalCode(const Text& name) const
    {
        const std::vector<InputPlace> places = InputsNamed(project_, name);
        // Two inputs carrying the name are a clash; SignalClashMessage's text is reused with its
        // leading error prefix cut off.
        if (places.size() > 1)
            throw ImageFault{{}, SignalClashMessage(project_, name).substr(Text(u"Ошибка! ").size())};
        std::optional<std::uint16_t> mapped;
        if (places.size() == 1) {
            const BlockRecord& origin = project_.blocks[places[0].blockIndex];
            // An input place whose kind is not present gets no code, and falls into the not-found
            // fault below.
            if (IsPresent(origin.inputs[places[0].side].kind))
                mapped = map_.inputCode(origin, places[0].side);
        }
        if (!mapped)
            throw ImageFault{{}, u"переменная «" + name + u"» в файле структуры не найдена"};
        const auto encoded = signals_.find(name);
        // The encoder's code and the structure file's code must agree; an encoder with no code for
        // the name also fails here.
        if (encoded != mapped)
            throw ImageFault{{},
                             u"имя «" + name + u"» кодировщик записал кодом " +
                                 (encoded ? Decimal(*encoded) : Text(u"«нет»")) +
                                 u", а по файлу структуры ему соответствует код " + Decimal(*mapped)};
        return *mapped;
    }

    // The result code of a breaker-failure function, 341 + its number, when
    // it is the one function that number belongs to.
    std::uint16_t breakerFailureCode(const Text& name) const
    {
        // ownNumber throws unless the function is listed, usable and the only holder of a number
        // in range, so the returned code is base plus a checked number: number 3 gives
        // kBreakerFailureCodeBase + 3.
        const long number = ownNumber(name);
        return static_cast<std::uint16_t>(kBreakerFailureCodeBase + number);
    }

    // The number of a usable function that holds it alone.
    long ownNumber(const Text& name) const
    {
        const auto index = FindFunctionEntry(project_.functions, name);
        if (!index)
            throw ImageFault{{}, u"функции " + name + u" нет в списке функций"};
        // The usability check comes before the number is read, so an unusable function is reported
        // as such even when its number is also bad.
        usable(*index);
        const auto number = BreakerFailureNumber(project_.functions[*index].text);
        if (!number || *number < 1 || *number > kMaxBreakerFailureNumber)
            throw ImageFault{{}, u"у функции " + name + u" нет номера УРОВ от 1 до 10"};
        // Any holder BreakerFailureNumberHolder reports for this number, given this entry's index,
        // means the registers are shared, and that is a fault.
        if (const auto holder = BreakerFailureNumberHolder(project_, *number, *index))
            throw ImageFault{{},
                             u"функции " + FunctionNameOf(project_.functions[*holder].text) + u" и " + name +
                                 u" делят регистры УРОВ" + Decimal(*number)};
        return *number;
    }

    void usable(std::size_t index) const
    {
        // The set holds the indices FindUnusableFunctions returned when the names were built.
        if (unusable_.contains(index))
            throw ImageFault{{},
                             u"связан с функцией " + FunctionNameOf(project_.functions[index].text) +
                                 u", которую нельзя использовать"};
    }

    Text inputName(std::uint16_t code) const { return InputNameOfCode(project_, code); }

private:
    const Project& project_;
    DeviceMap map_;
    SignalCodes signals_;
    // Mutable so that the const lookups above can fill the cache.
    mutable std::unordered_map<Text, std::variant<std::uint16_t, ImageFault>> signalCodes_; // by name, once
    std::vector<UnusableFunction> unusableFunctions_;
    // Indices from unusableFunctions_, kept as a set for lookup.
    std::set<std::size_t> unusable_;
};

// What the device must see: the function texts' names, each input at the
// operand code the encoder gives it.
class NameAlgebra {
public:
    using Value = ExpressionGraph::Node;
    NameAlgebra(ExpressionGraph& graph, const OperandNames& names) : graph_(graph), names_(names) {}

    Value constant(bool value) const { return value ? ExpressionGraph::kTrue : ExpressionGraph::kFalse; }
    Value both(Value a, Value b) { return graph_.both(a, b); }
    Value either(Value a, Value b) { return graph_.either(a, b); }
    Value invert(Value a) { return graph_.invert(a); }
    std::optional<Value> input(const Text& name);

private:
    ExpressionGraph& graph_;
    const OperandNames& names_;
};

std::optional<ExpressionGraph::Node> NameAlgebra::input(const Text& name)
{
    // The order matters: a memory cell gets no value, so an output fed from one is reported as
    // having no value, before the constant, breaker-failure and signal cases are tried.
    if (IsMemoryCell(name))
        return std::nullopt;
    if (IsConstantArgument(name))
        return constant(ConstantValue(name));
    if (FunctionKindOfName(name) == FunctionKind::breakerFailure)
        return graph_.input(names_.breakerFailureCode(name));
    return graph_.input(names_.signalCode(name));
}

Text CellName(std::uint16_t code, const std::vector<Text>& slots)
{
    // Ranges are tested from the highest base down, so each code falls into the first range whose
    // base it reaches: output, TUR, MUR, then function slot.
    if (code >= kOutputCodeBase)
        return u"выход " + Text(code < kOutputCodeBase + 2 ? u"1" : u"2") + u" (" + OutputCellName(code) + u")";
    if (code >= kTurCodeBase)
        return u"регистр TUR" + Decimal(code - kTurCodeBase);
    if (code >= kMurCodeBase)
        return u"регистр MUR" + Decimal(code - kMurCodeBase);
    // DecodeImage has already refused function codes beyond the slot table, so at() finds a name
    // here.
    return u"ячейка функции " + slots.at(code - kFunctionCodeBase);
}

// What the images of one check share: the expressions and the values of
// the functions evaluated so far.
struct Store {
    // One graph for every image the gate checks, so equal subexpressions of different blocks share
    // nodes, and the node numbers in known stay valid for later blocks.
    ExpressionGraph graph;
    // Functions evaluated for an earlier block are reused rather than evaluated again.
    EvaluatedFunctions<ExpressionGraph::Node> known;
};

using Value = ExpressionGraph::Node;

class ImageCheck {
public:
    // Holds references only: one ImageCheck serves a single image, and the gate's state outlives
    // it.
    ImageCheck(const Project& project, const std::vector<Text>& slots, const OperandNames& names,
               ParsedEntries& entries, Store& store, const BlockRecord& block)
        : project_(project), slots_(slots), names_(names), entries_(entries), store_(store), block_(block)
    {
    }

    // The failure of the image, or none when it is right.
    std::optional<GateFailure> check(const std::vector<std::uint16_t>& words)
    {
        // Decode faults and ImageFaults become a GateFailure with block index 0; ImageGate::check
        // stamps in the real index and name.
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
        // A function entry that cannot be read shows up as std::invalid_argument and is reported
        // as an image fault.
        try {
            lookup = CollectBlockFunctions(entries_, project_.functions, block_);
        } catch (const std::invalid_argument&) {
            throw ImageFault{{}, u"связан с функцией, запись которой не читается"};
        }
        if (!lookup.block)
            throw ImageFault{{}, u"функции " + lookup.missingName + u" нет в списке функций"};
        const BlockFunctions& needed = *lookup.block;
        // Every function the block's outputs need must be usable, even when the image never reads
        // it.
        for (const auto& function : needed.functions.functions)
            names_.usable(*FindFunctionEntry(project_.functions, function->name));

        NameAlgebra byName(store_.graph, names_);
        FunctionValues<Value> expected;
        try {
            // Evaluation errors come as std::logic_error, and their UTF-8 text becomes the fault
            // detail.
            expected = EvaluateFunctions(needed.functions, byName, store_.known);
        } catch (const std::logic_error& error) {
            throw ImageFault{{}, FromUtf8(error.what())};
        }
        std::map<std::uint16_t, std::pair<Value, Text>> outputs; // code → value, source
        for (const BoundOutput& output : needed.outputs) {
            const auto result = expected.results.find(output.source);
            // A source that no function produces is read as a plain input name; a memory-cell
            // source gives no value and is a fault.
            const auto value =
                result != expected.results.end() ? std::optional(result->second) : byName.input(output.source);
            if (!value)
                throw ImageFault{{}, u"у источника «" + output.source + u"» нет значения"};
            // Keyed by the output's cell code, so a later binding for the same cell replaces an
            // earlier one.
            outputs.insert_or_assign(*OutputCellCode(output.cell), std::pair{*value, u"«" + output.source + u"»"});
        }
        std::map<std::uint16_t, std::pair<Value, Text>> registers; // code → value, what feeds it
        for (const auto& parsed : needed.functions.functions) {
            const ParsedFunction& function = *parsed;
            if (function.kind != FunctionKind::breakerFailure)
                continue;
            // The parsed number must match the one ownNumber checked, which also refuses a shared,
            // unlisted or unusable function.
            if (names_.ownNumber(function.name) != function.breakerFailure.number)
                throw ImageFault{{}, u"номер УРОВ функции " + function.name + u" не читается"};
            // Numbers from 1 give register offsets from 0: number 2 makes r = 1, expecting TUR at
            // kTurCodeBase + 1 fed from TInputRegister(2), and MUR at kMurCodeBase + 1 fed from
            // MInputRegister(2).
            const auto r = static_cast<std::uint16_t>(function.breakerFailure.number - 1);
            registers.insert_or_assign(
                static_cast<std::uint16_t>(kTurCodeBase + r),
                std::pair{expected.registers.at(TInputRegister(r + 1)), u"Т-вход функции " + function.name});
            registers.insert_or_assign(
                static_cast<std::uint16_t>(kMurCodeBase + r),
                std::pair{expected.registers.at(MInputRegister(r + 1)), u"М-вход функции " + function.name});
        }

        // The image runs over the same graph the expected values were built in, so when it
        // computes them the same way the values are the same node and compare returns at once.
        ExpressionCodeAlgebra byCode(store_.graph);
        const auto run = RunInstructions(program, byCode);
        if (run.fault)
            throw ImageFault{{}, FromUtf8(*run.fault)};
        // Each store the run made is checked by code range: an output must be bound, a register
        // must be owned by one of the block's breaker-failure functions, and a function cell must
        // hold a function the outputs need. The first mismatch is returned.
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
        // After the stores, every bound output and owned register must hold its expected value in
        // the final memory, so an image that never writes one is refused too.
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

    // One cell on its own: both values as diagrams of a store of their own,
    // the inputs in the order the expected value (its source function)
    // reads them, then any others the image reads.
    std::optional<GateFailure> compare(std::uint16_t code, Value actual, Value expected, const Text& what)
    {
        // Equal nodes are proof enough; unequal nodes can still be the same function, for instance
        // an AND written through inversions and OR, so those go on to the diagrams.
        if (actual == expected)
            return std::nullopt;
        std::vector<std::uint16_t> order;
        // The expected value's inputs come first, then any the image reads beyond them: expected
        // reads 5 and 7 and actual also reads 9, so the order is [5, 7, 9], and after the reverse
        // it is 9→0, 7→1, 5→2.
        store_.graph.appendInputs(expected, order);
        store_.graph.appendInputs(actual, order);
        // The last input met on top: the reverse of a walk keeps each
        // argument's inputs together just the same.
        std::reverse(order.begin(), order.end());
        std::unordered_map<std::uint16_t, std::uint32_t> variableOf;
        for (std::size_t i = 0; i < order.size(); ++i)
            variableOf.emplace(order[i], static_cast<std::uint32_t>(i));
        // A fresh store per cell means one large cell neither slows nor fills the diagrams of
        // another.
        DecisionDiagrams diagrams(kCellNodeLimit);
        // Shared by both conversions, so subexpressions common to the actual and expected values
        // are converted once.
        std::unordered_map<ExpressionGraph::Node, Node> memo;
        Node actualNode = 0;
        Node expectedNode = 0;
        try {
            expectedNode = store_.graph.toDiagram(expected, diagrams, variableOf, memo);
            actualNode = store_.graph.toDiagram(actual, diagrams, variableOf, memo);
        } catch (const DecisionDiagrams::TooLarge&) {
            throw ImageFault{CellName(code, slots_),
                             u"слишком велик, чтобы его доказать (его значение — " + what + u")"};
        }
        // In one diagram store the cell is proven correct when both values come out as the same
        // node.
        if (actualNode == expectedNode)
            return std::nullopt;
        // The nodes differ here, so differ gives a value that some input combination satisfies,
        // and that combination is returned as a path of variable settings.
        const auto path = diagrams.satisfying(diagrams.differ(actualNode, expectedNode));
        std::map<std::uint32_t, bool> values(path->begin(), path->end());
        // Variables that the path leaves unset read as 0, which is how the message can say that
        // the remaining inputs are 0.
        auto valueOf = [&](std::uint32_t variable) {
            const auto found = values.find(variable);
            return found != values.end() && found->second;
        };
        std::vector<Text> set;
        for (const auto& [variable, value] : values)
            if (value)
                set.push_back(names_.inputName(order.at(variable)));
        // Inputs set to 1 are listed in ListTextLess order, so the same difference is always
        // reported in the same words.
        std::sort(set.begin(), set.end(), [](const Text& a, const Text& b) { return ListTextLess(a, b); });
        Text ones;
        for (const Text& name : set)
            ones += (ones.empty() ? u"" : u", ") + name + u"=1";
        // With A and B set the text reads "A=1, B=1" followed by the remaining-inputs-zero phrase;
        // with none set it says every input is 0.
        const Text combination = ones.empty() ? Text(u"всех входах 0") : ones + u", остальные входы 0";
        // Both diagrams are evaluated at that combination, which shows the two differing bits.
        const Text detail = u"даёт " + Decimal(diagrams.evaluate(actualNode, valueOf)) + u", а " + what + u" — " +
                            Decimal(diagrams.evaluate(expectedNode, valueOf));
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
    // The whole image and the block's four bindings: two images with equal words and equal
    // bindings share one cached verdict.
    std::vector<std::uint16_t> words;
    std::array<Text, 4> bindings; // both sources, both output stores
    bool operator==(const VerdictKey&) const = default;
};

struct VerdictKeyHash {
    std::size_t operator()(const VerdictKey& key) const
    {
        // The words are hashed as raw bytes, then each binding's hash is mixed in by multiply and
        // xor.
        std::size_t h = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(key.words.data()),
                                                                       key.words.size() * sizeof(std::uint16_t)));
        for (const Text& binding : key.bindings)
            h = h * 0x9E3779B97F4A7C15ULL ^ std::hash<Text>{}(binding);
        return h;
    }
};

VerdictKey KeyOf(const BlockRecord& block, const std::vector<std::uint16_t>& words)
{
    // The same four texts GeneratedBlockCache uses as its key.
    return {words, {block.outputSources[0], block.outputSources[1], OutputStore(block, 0), OutputStore(block, 1)}};
}

} // namespace

struct ImageGate::State {
    // Constructed once per gate: building names decodes the structure file and finds the refused
    // functions, and entries parses the function list.
    explicit State(const Project& checked)
        : project(checked), names(checked), entries(checked.functions), store(std::make_unique<Store>())
    {
    }
    const Project& project;
    const OperandNames names;
    ParsedEntries entries;
    // Held through a pointer, so its graph and evaluated values stay in one place for as long as
    // the gate lives.
    std::unique_ptr<Store> store;
    std::unordered_map<VerdictKey, std::optional<GateFailure>, VerdictKeyHash> verdicts;
};

// The state type is complete only in this file, which is why the constructor and destructor are
// defined here.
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

const DeviceMap& ImageGate::deviceMap() const
{
    return state_->names.deviceMap();
}

// Cases are tried in order: a block that the structure file does not describe, a slot table with a
// repeated name, a cached verdict, and only then a full check, whose verdict is cached.
std::optional<GateFailure> ImageGate::check(const SentImage& image, const std::vector<Text>& functionSlots)
{
    State& state = *state_;
    const BlockRecord& block = state.project.blocks.at(image.blockIndex);
    std::optional<GateFailure> failure;
    if (!deviceMap().describes(block)) {
        failure = GateFailure{0, {}, BoundOutputsText(block), {}, UndescribedBlockReason(block, deviceMap())};
    } else if (std::set<Text>(functionSlots.begin(), functionSlots.end()).size() != functionSlots.size()) {
        failure = GateFailure{0, {}, {}, {}, u"одна функция занимает в таблице функций два кода"};
    } else if (const auto known = state.verdicts.find(KeyOf(block, image.words)); known != state.verdicts.end()) {
        failure = known->second;
    } else {
        failure = ImageCheck(state.project, functionSlots, state.names, state.entries, *state.store, block)
                      .check(image.words);
        state.verdicts.emplace(KeyOf(block, image.words), failure);
    }
    if (failure) {
        // Cached verdicts are shared by blocks with the same key, so the index and name of the
        // image being checked are written in here.
        failure->blockIndex = image.blockIndex;
        failure->blockName = block.name;
    }
    return failure;
}

std::vector<GateFailure> ImageGate::checkAll(const std::vector<SentImage>& images,
                                             const std::vector<Text>& functionSlots)
{
    std::vector<GateFailure> failures;
    // Only the first image for an address is checked; every later one is refused without being
    // decoded.
    std::map<std::uint8_t, std::size_t> sentTo; // network address → the block whose image goes there
    for (const SentImage& image : images) {
        const BlockRecord& block = state_->project.blocks.at(image.blockIndex);
        if (const auto first = sentTo.find(block.address); first != sentTo.end()) {
            failures.push_back(GateFailure{image.blockIndex,
                                           block.name,
                                           BoundOutputsText(block),
                                           {},
                                           u"второй образ для сетевого адреса " + ZeroPadded(block.address, 3) +
                                               u", где уже образ блока «" + state_->project.blocks[first->second].name +
                                               u"»"});
            continue;
        }
        sentTo.emplace(block.address, image.blockIndex);
        if (auto failure = check(image, functionSlots))
            failures.push_back(std::move(*failure));
    }
    return failures;
}

std::vector<GateFailure> CheckBlockImages(const Project& project, const std::vector<Text>& functionSlots,
                                          const std::vector<SentImage>& images)
{
    // A fresh gate per call, so no verdict or evaluated value carries over from an earlier gate.
    return ImageGate(project).checkAll(images, functionSlots);
}

std::vector<SentImage> ProjectImages(const Project& project)
{
    std::vector<SentImage> images;
    for (std::size_t i = 0; i < project.blocks.size(); ++i) {
        const BlockRecord& block = project.blocks[i];
        // Only blocks with generated code count, and only their first codeLength words are taken.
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

Text BoundOutputsText(const BlockRecord& block)
{
    Text text;
    // Only outputs with a source are listed: sources "X" and "" give output 1 followed by «X» in
    // quotes and nothing for output 2.
    for (std::size_t i = 0; i < block.outputSources.size(); ++i)
        if (!block.outputSources[i].empty())
            text += (text.empty() ? u"" : u", ") +
                    (u"выход " + Decimal(static_cast<long long>(i + 1)) + u" («" + block.outputSources[i] + u"»)");
    return text;
}

Text UndescribedBlockReason(const BlockRecord& block, const DeviceMap& map)
{
    // The first reason that applies is appended: a fault in the map, a block type that gets no
    // address, an address outside 1 to the number of entries, or an entry that describes a
    // different block.
    Text reason = u"блока нет в файле структуры";
    if (!map.fault.empty())
        reason += u" (" + map.fault + u")";
    else if (!BlockTypeGetsAddress(block.type))
        reason += u" (тип " + Decimal(CodeOf(block.type)) + u" не описывается)";
    else if (block.address < 1 || block.address > map.entries.size())
        reason += u" (под сетевым адресом " + ZeroPadded(block.address, 3) + u" в нём нет записи)";
    else
        reason += u" (сетевой адрес " + ZeroPadded(block.address, 3) + u" описан в нём как другой блок)";
    return reason + u": образ программы не отправляется";
}

Text GateFailureLine(const GateFailure& failure)
{
    // Cell and combination are added only when present, so a decode fault shows as block name and
    // detail alone.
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
    // No failures give an empty text rather than a heading with no lines.
    if (failures.empty())
        return {};
    Text text = u"Ошибка! Образы программ блоков не прошли проверку и в устройство записаны не будут:";
    for (const GateFailure& failure : failures)
        text += u"\n" + GateFailureLine(failure);
    return text;
}
