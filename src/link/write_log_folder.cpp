/*
 * Chooses the folder for write logs and names each new log file. WriteLogFolder takes the folder
 * from XDG_STATE_HOME, or else from HOME. NewWriteLogPath creates the folder and deletes the
 * oldest write-*.jsonl files, so that at most keep logs remain once the new one is added. It then
 * returns an unused name stamped with local time to the millisecond; it does not create the file
 * itself.
 */
#include "link/write_log_folder.h"

#include "text/file_error.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "write-";
constexpr std::string_view kExtension = ".jsonl";

bool IsWriteLog(const fs::path& path)
{
    const std::string name = path.filename().string();
    // The name must be longer than the prefix and extension together, so a file named only
    // "write-.jsonl" is not counted.
    return name.size() > kPrefix.size() + kExtension.size() && name.starts_with(kPrefix) && name.ends_with(kExtension);
}

std::string Stamp(std::chrono::system_clock::time_point now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The milliseconds within the current second: 1234 ms after the epoch gives 234.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    char millis[8];
    std::snprintf(millis, sizeof millis, "-%03d", static_cast<int>(milliseconds));
    return std::string(text, length) + millis;
}

} // namespace

std::optional<fs::path> WriteLogFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative or empty XDG_STATE_HOME is ignored, and the HOME fallback is used instead.
    if (state != nullptr && fs::path(state).is_absolute())
        return fs::path(state) / "mini_tarvel";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return std::nullopt;
    return fs::path(home) / ".local" / "state" / "mini_tarvel";
}

fs::path NewWriteLogPath(const fs::path& folder, std::chrono::system_clock::time_point now, std::size_t keep)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw FileError(u"создать папку", folder, error.value());

    std::vector<fs::path> logs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (IsWriteLog(entry.path()))
            logs.push_back(entry.path());
    // The names sort as their times do.
    std::sort(logs.begin(), logs.end());
    // With keep 5 and 7 old logs, room is 4 and the loop removes the first 3, leaving 4 plus the
    // new one. With keep 0, every old log is removed. Removal failures are ignored.
    const std::size_t room = keep > 0 ? keep - 1 : 0;
    for (std::size_t i = 0; i + room < logs.size(); ++i)
        fs::remove(logs[i], error);

    const std::string stamp = Stamp(now);
    fs::path path = folder / (std::string(kPrefix) + stamp + std::string(kExtension));
    // When the name is already taken within the same millisecond, "-1", "-2" and so on are added
    // before the extension until a free name is found.
    for (int n = 1; fs::exists(path, error); ++n)
        path = folder / (std::string(kPrefix) + stamp + "-" + std::to_string(n) + std::string(kExtension));
    return path;
}
