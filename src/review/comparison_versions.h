// The older version a project is compared with: a saved project read (never
// changed) and generated, or the configuration last written completely into
// the device from this computer, from the copy its write kept.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"

#include <filesystem>
#include <memory>
#include <optional>

// The project of the file, generated clean; none after a message that says why.
std::unique_ptr<Project> OpenVersionForComparison(const std::filesystem::path& projectFile, MessageSink& messages);

// The kept copy of the configuration last written completely: of this
// project file's history when it has a complete write, otherwise of this
// computer's. None after a message that says why.
std::optional<std::filesystem::path> LastWrittenConfiguration(const std::optional<std::filesystem::path>& projectFile,
                                                              MessageSink& messages);
