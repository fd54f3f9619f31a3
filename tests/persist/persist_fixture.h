// Project folders copied out of the fixtures, so that tests may change them.
#pragma once

#include "text/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>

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

inline std::string Bytes(const Path& path)
{
    return ReadFileBytes(path);
}
