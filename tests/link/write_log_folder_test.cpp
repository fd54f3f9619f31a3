/*
 * Tests where write logs go and how log files in that folder are named and pruned. The Environment
 * guard sets or removes one variable and puts the previous value back on destruction. Nested
 * guards therefore unwind in reverse order and leave the process environment as it was. The folder
 * tests run NewWriteLogPath on a temporary folder seeded with older logs named by time.
 */
#include "link/write_log_folder.h"

#include "text/text_file.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's length.
class Environment {
public:
    // The old value is copied before the change. A null value removes the variable instead of
    // setting it to an empty string.
    Environment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the captured value, or removes the variable if it was unset, so later tests see
    // the original environment.
    ~Environment()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(WriteLogFolder, FollowsXdgStateHomeThenHome)
{
    Environment home("HOME", "/home/engineer");
    {
        Environment state("XDG_STATE_HOME", "/var/state");
        EXPECT_EQ(WriteLogFolder(), fs::path("/var/state/mini_tarvel"));
    }
    {
        Environment state("XDG_STATE_HOME", "relative/state"); // not absolute: ignored
        EXPECT_EQ(WriteLogFolder(), fs::path("/home/engineer/.local/state/mini_tarvel"));
    }
    Environment state("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(WriteLogFolder(), fs::path("/home/engineer/.local/state/mini_tarvel"));
    // With HOME removed as well, no base folder is left to derive the path from.
    Environment noHome("HOME", nullptr);
    EXPECT_EQ(WriteLogFolder(), std::nullopt);
}

TEST(WriteLogFolder, KeepsTheLastLogsAndNamesTheNextAfterItsTime)
{
    // Removing the parent first keeps the test independent of files left in the temporary
    // directory.
    const fs::path folder = fs::path(testing::TempDir()) / "mini_tarvel_log_folder" / "mini_tarvel";
    fs::remove_all(folder.parent_path());
    std::vector<fs::path> old;
    // 25 logs named by seconds 00 to 24 of one timestamp, so their lexical order is their time
    // order.
    for (int i = 0; i < 25; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "write-20240101-1200%02d-000.jsonl", i);
        old.push_back(folder / name);
    }
    const auto now = std::chrono::system_clock::now();
    // The first call, on a folder that does not exist yet, creates it, so the old logs can then be
    // written into it.
    EXPECT_TRUE(NewWriteLogPath(folder, now, 20).filename().string().starts_with("write-")); // makes the folder
    for (const fs::path& path : old)
        WriteFileBytes(path, "{}\n");
    WriteFileBytes(folder / "notes.txt", "kept");

    const fs::path next = NewWriteLogPath(folder, now, 20);
    EXPECT_FALSE(fs::exists(next));
    EXPECT_EQ(next.parent_path(), folder);
    EXPECT_EQ(next.extension(), ".jsonl");
    EXPECT_GT(next.filename(), old.back().filename()); // sorts after every earlier log
    // With a limit of 20, the call prunes the oldest logs until 19 remain, leaving room for the
    // new one. 25 − 19 = 6, so indexes 0 to 5 are gone. notes.txt is not named like a log and is
    // left in place.
    for (std::size_t i = 0; i < old.size(); ++i)
        EXPECT_EQ(fs::exists(old[i]), i >= 6) << i; // 19 left, the new one makes 20
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));

    // A second write in the same millisecond gets a name of its own.
    WriteFileBytes(next, "");
    // next now exists, so the path given for the same instant must be a different, still unused
    // name.
    const fs::path another = NewWriteLogPath(folder, now, 20);
    EXPECT_NE(another, next);
    EXPECT_FALSE(fs::exists(another));
}

TEST(WriteLogFolder, AFolderThatCannotBeMadeIsAFileError)
{
    // A folder cannot be created under /proc, and the failure comes out as std::runtime_error
    // rather than as a path.
    EXPECT_THROW(NewWriteLogPath("/proc/mini_tarvel", std::chrono::system_clock::now()), std::runtime_error);
}

} // namespace
