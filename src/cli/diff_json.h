// The JSON of "diff": both versions (input and fingerprint), the blocks,
// functions and bindings changed, every bound output of either version with
// its behaviour, and the test-plan steps to repeat.
#pragma once

#include "review/configuration_changes.h"

#include <nlohmann/json.hpp>

struct DiffVersion {
    Text input;
    const Project& project;
};

nlohmann::ordered_json ChangesJson(const DiffVersion& before, const DiffVersion& after,
                                   const ConfigurationChanges& changes, const std::vector<std::size_t>& retest);
