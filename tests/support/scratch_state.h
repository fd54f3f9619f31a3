// The state folder of this test program (the write logs and the history of
// writes), never the real user's, also when it is run by hand: a folder
// under the test's scratch directory, in XDG_STATE_HOME for this process
// and every process it starts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path UseScratchState()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "mini_tarvel_state";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        setenv("XDG_STATE_HOME", path.c_str(), 1);
        return path;
    }();
    return folder;
}
