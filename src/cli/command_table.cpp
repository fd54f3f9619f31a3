/*
 * Holds the one fixed table of subcommands, in the order the usage text lists them. Each entry
 * pairs a name and usage line with the function that declares its arguments.
 */
#include "cli/command_table.h"

#include <array>

std::span<const CliCommand> CliCommands()
{
    // Built once on the first call; the static array outlives every span returned, so callers may
    // keep the span.
    static const std::array commands = {
        CliCommand{"generate", "generate INPUT [--tarvel] --out DIR", DeclareGenerate},
        CliCommand{"verify", "verify INPUT [--tarvel]", DeclareVerify},
        CliCommand{"write", "write INPUT [--tarvel] [--port PATH] [--log FILE]", DeclareWrite},
        CliCommand{"save", "save INPUT [--tarvel] --to PATH.uul", DeclareSave},
        CliCommand{"simulate", "simulate INPUT [--tarvel] [--set NAME=0|1]...", DeclareSimulate},
        CliCommand{"report", "report INPUT [--tarvel] --out FILE.pdf", DeclareReport},
        CliCommand{"testplan", "testplan INPUT [--tarvel] [--out FILE.pdf]", DeclareTestPlan},
        CliCommand{"diff", "diff OLD NEW [--tarvel]", DeclareDiff},
        CliCommand{"history", "history INPUT", DeclareHistory},
    };
    return commands;
}
