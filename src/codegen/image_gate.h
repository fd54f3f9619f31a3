// The last check before the device: every block image, taken word for word
// as it will be sent and decoded with its check words verified, runs on the
// one-bit machine by operand code over every combination of the inputs its
// bindings reach (as decision diagrams), and must
//  - end with every bound output cell holding its source's value, and store
//    nothing else into an output;
//  - store into a function's cell only that function's value, into a
//    breaker-failure register only its function's input, and end with every
//    register of the breaker-failure functions it computes holding it;
//  - read nothing it has not stored, and use only codes inside the device's
//    operand ranges;
// while no two different functions share a code or a register pair.
#pragma once

#include "codegen/device_map.h"
#include "logic/function_closure.h"
#include "logic/function_rules.h"
#include "model/project.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct SentImage {
    std::size_t blockIndex = 0;
    std::vector<std::uint16_t> words; // as sent: words past the image are zeros
};

struct GateFailure {
    std::size_t blockIndex = 0;
    Text blockName;
    Text cell; // «выход 1 (POP1)», «регистр TUR0», …; empty when the image as a whole is at fault
    Text combination; // «ВОД 001=1, МТЗ 004=1, остальные входы 0»; empty when none is needed
    Text detail;
};

// The check, one image after another, sharing what it learns on the way:
// the diagrams, the parsed functions, the verdict on every image it has
// judged. The project must not change while it is in use; the slot table
// may grow between two checks but never change what it holds.
class ImageGate {
public:
    explicit ImageGate(const Project& project);
    ~ImageGate();
    ImageGate(const ImageGate&) = delete;
    ImageGate& operator=(const ImageGate&) = delete;

    // functionSlots: the function slot table of the generation that encoded
    // the image (function code 222 + s stands for functionSlots[s]).
    std::optional<GateFailure> check(const SentImage& image, const std::vector<Text>& functionSlots);
    std::vector<GateFailure> checkAll(const std::vector<SentImage>& images, const std::vector<Text>& functionSlots);

    // The device's map, read from the project's structure file bytes.
    const DeviceMap& deviceMap() const;
    // The functions the rules refuse, as the gate found them.
    const std::vector<UnusableFunction>& unusableFunctions() const;
    // The function texts as the gate parsed them, for others to share.
    ParsedEntries& parsedEntries();

private:
    struct State;
    std::unique_ptr<State> state_;
};

std::vector<GateFailure> CheckBlockImages(const Project& project, const std::vector<Text>& functionSlots,
                                          const std::vector<SentImage>& images);

// The images of the project's blocks (codeLength words each), in block-table order.
std::vector<SentImage> ProjectImages(const Project& project);

// Every block image of the project against the slot table it was encoded with.
std::vector<GateFailure> VerifyBlockImages(const Project& project);

// «выход 1 («A001»), выход 2 («O002»)»: the bound outputs of a block.
Text BoundOutputsText(const BlockRecord& block);
// Why the structure file does not describe a block, and that nothing goes there.
Text UndescribedBlockReason(const BlockRecord& block, const DeviceMap& map);

// One line: «Блок «КРЛ-1»: выход 1 (POP1) — … при ВОД 001=1, остальные входы 0».
Text GateFailureLine(const GateFailure& failure);
// One message for them all; "" when there is none.
Text GateFailureMessage(const std::vector<GateFailure>& failures);
