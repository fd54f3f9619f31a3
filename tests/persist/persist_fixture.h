// Project folders copied out of the fixtures, so that tests may change them.
#pragma once

#include "text/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

inline Path FreshFolder(const std::string& name)
{
    const Path folder = Path(testing::TempDir()) / ("mini_tarvel_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline Path CopyPumpProject(const std::string& name)
{
    const Path folder = FreshFolder(name);
    std::filesystem::copy(Path(MT_FIXTURES) / "pump", folder, std::filesystem::copy_options::recursive);
    return folder;
}

// The names of the temporaries a save or an open left in the folder.
inline std::vector<std::string> Temporaries(const Path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().ends_with(".saving"))
            names.push_back(entry.path().filename().string());
    return names;
}

inline std::string Bytes(const Path& path)
{
    return ReadFileBytes(path);
}
