// Every file of a folder with its bytes: to show that a command changed
// nothing, and to put a folder back as it was.
#pragma once

#include "text/text_file.h"

#include <filesystem>
#include <map>
#include <string>

using FolderSnapshot = std::map<std::string, std::string>; // file name → bytes

inline FolderSnapshot SnapshotOf(const Path& folder)
{
    FolderSnapshot files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFileBytes(entry.path());
    return files;
}

inline void RestoreFolder(const Path& folder, const FolderSnapshot& files)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : files)
        WriteFileBytes(folder / name, bytes);
}
