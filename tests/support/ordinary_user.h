// A part of a test run as an ordinary user, for the file permissions that
// root ignores, in a scratch folder that user can reach wherever the
// checkout lies and whoever runs the tests. Tests that use it carry
// "AsOrdinaryUser" in their names: CTest runs them once more with their
// scratch folder under a folder closed to other users.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Run as root, the test runs as this user; otherwise as the user it is.
inline constexpr uid_t kOrdinaryUser = 65534; // nobody

// The effective user for the scope: the ordinary user when the test runs as
// root, unchanged otherwise. The process's own user comes back on every way
// out of the scope, failed assertions and exceptions included; a process
// that cannot get it back stops at once rather than run the next tests
// without its rights.
class OrdinaryUserScope {
public:
    OrdinaryUserScope()
    {
        if (geteuid() == 0 && seteuid(kOrdinaryUser) == 0)
            changed_ = true;
    }
    ~OrdinaryUserScope()
    {
        if (changed_ && seteuid(0) != 0)
            std::abort();
    }
    OrdinaryUserScope(const OrdinaryUserScope&) = delete;
    OrdinaryUserScope& operator=(const OrdinaryUserScope&) = delete;

    // False when root could not become the ordinary user (no CAP_SETUID).
    bool ordinary() const { return geteuid() != 0; }

private:
    bool changed_ = false;
};

// A fresh folder of its own under the system's temporary directory (not
// under the build tree, whose parents may be closed to other users), open
// to the ordinary user for reading and searching, removed at the end.
// reason() says why the test cannot run as the ordinary user here; the
// test then skips with it.
class OrdinaryUserFolder {
public:
    explicit OrdinaryUserFolder(const std::string& name)
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / ("mini_tarvel_" + name + "_XXXXXX"));
        if (error || mkdtemp(pattern.data()) == nullptr) {
            reason_ = "no folder of its own can be made under the temporary directory (TMPDIR)";
            return;
        }
        path_ = pattern;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                std::filesystem::perms::group_exec |
                                                std::filesystem::perms::others_read |
                                                std::filesystem::perms::others_exec);
        OrdinaryUserScope user;
        if (!user.ordinary())
            reason_ = "run as root, the test could not become user " + std::to_string(kOrdinaryUser);
        else if (access(path_.c_str(), R_OK | X_OK) != 0)
            reason_ = "the ordinary user cannot reach " + path_.string() + ": a folder above it is closed to others";
    }
    ~OrdinaryUserFolder()
    {
        if (path_.empty())
            return;
        std::error_code error;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error))
            if (entry.is_directory(error))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    OrdinaryUserFolder(const OrdinaryUserFolder&) = delete;
    OrdinaryUserFolder& operator=(const OrdinaryUserFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& reason() const { return reason_; }

    // Files and folders under it readable by the ordinary user, as they are
    // for any user when the umask keeps them private.
    void openToOthersForReading() const
    {
        using std::filesystem::perms;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
            std::filesystem::permissions(entry.path(),
                                         entry.is_directory() ? perms::others_read | perms::others_exec |
                                                                    perms::group_read | perms::group_exec
                                                              : perms::others_read | perms::group_read,
                                         std::filesystem::perm_options::add);
    }

private:
    std::filesystem::path path_;
    std::string reason_;
};

// Skips the test, with the reason, where it cannot run as the ordinary user.
#define SKIP_UNLESS_ORDINARY_USER_CAN_RUN(folder)                                                                      \
    do {                                                                                                               \
        if (!(folder).reason().empty())                                                                                \
            GTEST_SKIP() << (folder).reason();                                                                         \
    } while (false)
