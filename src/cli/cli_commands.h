// mini_tarvel-cli: generate, verify, write and save without a window.
#pragma once

#include "link/bridge.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using BridgeFactory = std::function<std::unique_ptr<Bridge>(const std::optional<std::string>& port)>;

// Runs one command line (without the program name). Messages go to `err`;
// the exit code is non-zero when the command showed any error message.
int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
           const BridgeFactory& makeBridge);

extern const char* const kCliUsage;
