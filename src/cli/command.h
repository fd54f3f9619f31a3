// One subcommand of the headless tool: its line in the usage text, the
// arguments it declares and what it runs once they are parsed.
#pragma once

#include "cli/cli_dialogs.h"
#include "link/bridge.h"
#include "model/project.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace CLI {
class App;
}

using BridgeFactory = std::function<std::unique_ptr<Bridge>(const std::optional<std::string>& port)>;

// What a subcommand runs with. Every message goes through `dialogs`, which
// decide the exit code; `out` is for the subcommand's own result.
struct CommandContext {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    CliDialogs& dialogs;
    Project& project;
    const BridgeFactory& makeBridge;
    // Set by a subcommand whose exit code says more than whether it showed
    // an error; otherwise 1 after an error message, 0 without.
    std::optional<int> exitCode = std::nullopt;
};

using CommandAction = std::function<void(CommandContext& context)>;

struct CliCommand {
    const char* name;
    const char* synopsis; // its usage line, after the program's name
    // Declares the subcommand's arguments on `command` and returns what runs
    // it with the values parsed into them.
    CommandAction (*declare)(CLI::App& command);
};
