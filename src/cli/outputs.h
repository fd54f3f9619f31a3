// What a subcommand writes never lands on what it reads: an output that
// names an input file (compared by identity, not by spelling) is refused
// before anything is written, and outputs are written to a temporary and
// moved into place.
#pragma once

#include "cli/input.h"

#include <filesystem>
#include <optional>
#include <vector>

// The files INPUT stands for: the file itself; for a project file every file
// of its project in its folder; for a Tarvel project its companions.
std::vector<std::filesystem::path> InputFiles(const InputOptions& input);

// Shows the refusal naming both and returns true when one of `outputs` is
// one of the input files.
bool RefuseOutputOverInput(CommandContext& context, const std::vector<std::filesystem::path>& outputs,
                           const InputOptions& input);

// Why no file can be written at `path` («path»: reason): a folder that is
// not there or not writable, or a path that names something other than a
// regular file; nothing when one can. Leaves nothing behind.
std::optional<Text> OutputFileProblem(const std::filesystem::path& path);
