// Where the window keeps the logs of its last writes to the device:
// $XDG_STATE_HOME/mini_tarvel, by default ~/.local/state/mini_tarvel, one
// file write-YYYYMMDD-HHMMSS-mmm.jsonl per write, the oldest removed.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>

inline constexpr std::size_t kKeptWriteLogs = 20;

// None when neither XDG_STATE_HOME (an absolute path) nor HOME is set.
std::optional<std::filesystem::path> WriteLogFolder();

// Creates the folder when it is missing, removes the oldest write logs in it
// until `keep` - 1 are left, and returns a free name for the next one, after
// `now` in local time. Throws a file error when the folder cannot be made.
std::filesystem::path NewWriteLogPath(const std::filesystem::path& folder, std::chrono::system_clock::time_point now,
                                      std::size_t keep = kKeptWriteLogs);
