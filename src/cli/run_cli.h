// mini_tarvel-cli: the window's commands without a window, one subcommand
// per command line.
#pragma once

#include "cli/command.h"

#include <iosfwd>
#include <string>
#include <vector>

// Runs one command line (without the program name). Messages go to `err`.
// The exit code is 2 for a command line that does not parse (the usage text
// on `err`), 1 when the command showed an error message or asked the skip
// question, 0 otherwise; --help and --version answer on `out` with 0.
int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
           const BridgeFactory& makeBridge);

// "usage:", a line for each subcommand, and what INPUT is.
std::string CliUsage();
// "mini_tarvel-cli 1.00"
std::string CliVersion();
