/*
 * Keeps the recent-projects list newest first, one entry per file: both functions compare paths
 * made absolute and lexically normal, so one file reached by different spellings counts once.
 */
#include "persist/recent_projects.h"

#include <algorithm>
#include <filesystem>

namespace {

// One file under one name, however it was reached.
Path Normal(const Path& file)
{
    std::error_code error;
    const Path absolute = std::filesystem::absolute(file, error);
    return (error ? file : absolute).lexically_normal();
}

} // namespace

void RememberRecentProject(std::vector<Path>& recent, const Path& projectFile)
{
    const Path file = Normal(projectFile);
    ForgetRecentProject(recent, file);
    recent.insert(recent.begin(), file);
    if (recent.size() > kRecentProjectCount)
        recent.resize(kRecentProjectCount);
}

void ForgetRecentProject(std::vector<Path>& recent, const Path& projectFile)
{
    const Path file = Normal(projectFile);
    // Stored entries are normalised again before comparing.
    std::erase_if(recent, [&](const Path& entry) { return Normal(entry) == file; });
}
