// INPUT and --tarvel, which every subcommand takes, and INPUT loaded as the
// window would load it.
#pragma once

#include "cli/command.h"
#include "persist/project_names.h"

#include <filesystem>
#include <string>

struct InputOptions {
    std::string input;
    bool tarvel = false;
};

void DeclareInput(CLI::App& command, InputOptions& options);

// Loads INPUT without changing any of its files: a project file is read (an
// interrupted save in its folder read as completed or discarded, never
// repaired), a structure description imported. False when it did not load.
bool LoadInput(CommandContext& context, const InputOptions& options);

// Loads INPUT and runs "Генерировать" on what loaded, unless the load failed
// with an error; then the generation's summary and warnings on standard
// error. False when INPUT could not be read.
bool LoadAndGenerate(CommandContext& context, const InputOptions& options);
