// The device offline, as the check page shows it: every input it can set
// (sensors, discrete inputs, breaker-failure registers), every bound output of
// every generated block and every function, each with where it comes from;
// and their values for one combination of the inputs, from the generated
// images run on the one-bit machine, the same words that are written.
#pragma once

#include "model/project.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct CheckInputRow {
    Text name;
    Text origin; // where it comes from, "" when the block table does not say
    bool operator==(const CheckInputRow&) const = default;
};

struct CheckOutputRow {
    std::size_t blockIndex = 0;
    std::size_t output = 0; // 0 for output 1, 1 for output 2
    Text blockName;
    std::uint8_t address = 0;
    Text outputText;
    Text source;
    Text origin;
    bool operator==(const CheckOutputRow&) const = default;
};

struct OfflineCheck {
    // Why nothing can be shown: no clean generation over the project as it
    // is now. Everything else is empty then.
    std::optional<Text> unavailableReason;
    Text fingerprint;
    std::vector<CheckInputRow> inputs;
    std::vector<CheckOutputRow> outputs;
    std::vector<Text> functions; // usable functions, in list order
    bool operator==(const OfflineCheck&) const = default;
};

OfflineCheck PrepareOfflineCheck(const Project& project);

struct CheckValues {
    std::vector<bool> outputs;   // by row of OfflineCheck::outputs
    std::vector<bool> functions; // by row of OfflineCheck::functions
};

// The values for the inputs given by name (a name not given is 0). check is
// what PrepareOfflineCheck gave for the project as it is.
CheckValues RunOfflineCheck(const Project& project, const OfflineCheck& check,
                            const std::function<bool(const Text& name)>& inputValue);
