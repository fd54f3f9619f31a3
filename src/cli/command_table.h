// Every subcommand of the headless tool, in the order of the usage text.
#pragma once

#include "cli/command.h"

#include <span>

std::span<const CliCommand> CliCommands();

CommandAction DeclareGenerate(CLI::App& command);
CommandAction DeclareVerify(CLI::App& command);
CommandAction DeclareWrite(CLI::App& command);
CommandAction DeclareSave(CLI::App& command);
CommandAction DeclareSimulate(CLI::App& command);
CommandAction DeclareReport(CLI::App& command);
CommandAction DeclareTestPlan(CLI::App& command);
CommandAction DeclareDiff(CLI::App& command);
CommandAction DeclareHistory(CLI::App& command);
