// A project folder whose changes a test can cut at any step.
#pragma once

#include "persist/folder_operations.h"

#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

// A temporary's name without the name of the save that wrote it
// ("p.lb1.4242-1a2b3c4d0.saving" is "p.lb1.saving"), so that the steps of
// any save read alike.
inline std::string WithoutSaveName(const std::string& fileName)
{
    static const std::regex saveName(R"(\.[0-9]+-[0-9a-f]+\.saving$)");
    return std::regex_replace(fileName, saveName, ".saving");
}

// Records every change a save makes and refuses the one numbered `failAt`,
// before it is made or, with `failAfter`, just after. It does not wait for
// the disk: what these tests cut is the order of the steps (the kill test
// runs the real thing).
struct FaultyFolder : FolderOperations {
    std::optional<std::size_t> failAt;
    bool failAfter = false;
    bool failed = false;
    std::vector<std::string> done;

    template <typename Operation>
    void step(const std::string& what, Operation operation)
    {
        failed = failAt == done.size();
        if (failed && !failAfter)
            throw std::runtime_error("Сбой перед «" + what + "»");
        operation();
        done.push_back(what);
        if (failed)
            throw std::runtime_error("Сбой после «" + what + "»");
    }
    void writeDurably(const Path& file, std::string_view bytes) override
    {
        step("write " + WithoutSaveName(file.filename().string()), [&] { WriteFileBytes(file, bytes); });
    }
    void rename(const Path& from, const Path& to) override
    {
        step("rename " + WithoutSaveName(from.filename().string()), [&] { FolderOperations::rename(from, to); });
    }
    void remove(const Path& file) override
    {
        step("remove " + WithoutSaveName(file.filename().string()), [&] { FolderOperations::remove(file); });
    }
    void syncFolder(const Path& folder) override
    {
        step("sync", [folder] {});
    }
};
