// mini_tarvel-cli save, killed (SIGKILL) at a random moment while it saves
// one project over another: the folder then reads and opens as exactly the
// earlier or exactly the new project, never a mixture. The moment is drawn
// (from a fixed seed) among the changes an uncut save makes to the folder:
// the child is killed as soon as the test has seen that many of them, while
// it goes on working. MT_SAVE_KILL_TRIALS sets how many trials (20 unless told).
#include "persist/project_open.h"
#include "support/folder_snapshot.h"
#include "support/project_difference.h"
#include "support/recording_dialogs.h"
#include "support/spawn_cli.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>

namespace fs = std::filesystem;

namespace {

// A descriptor that becomes readable when the process ends.
int PidFd(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// The changes made to one folder, as the kernel reports them.
class FolderChanges {
public:
    explicit FolderChanges(const fs::path& folder) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE), 0);
    }
    ~FolderChanges() { close(fd_); }
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;

    // Blocks until at least `count` changes have been seen or the process of
    // `pidfd` has ended; returns how many were seen.
    std::size_t await(std::size_t count, int pidfd)
    {
        std::size_t seen = 0;
        while (seen < count) {
            pollfd fds[] = {{fd_, POLLIN, 0}, {pidfd, POLLIN, 0}};
            poll(fds, 2, -1);
            seen += drain();
            if ((fds[0].revents & POLLIN) == 0 && (fds[1].revents & POLLIN) != 0)
                break;
        }
        return seen;
    }

private:
    std::size_t drain()
    {
        alignas(inotify_event) char buffer[16384];
        std::size_t events = 0;
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n; ++events)
                at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buffer + at)->len);
        return events;
    }

    int fd_;
};

pid_t SpawnSave(const fs::path& input, const fs::path& target)
{
    return SpawnCli({"save", input.string(), "--to", target.string()});
}

int Wait(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// A structure description of `blocks` sensor blocks, each output bound to nothing.
fs::path WriteDescription(const fs::path& path, int blocks)
{
    Lines lines;
    for (int i = 1; i <= blocks; ++i)
        for (const Text& line :
             {u"КСД-1 Ячейка " + Decimal(i), u"ВОД " + Decimal(i) + u"-отсек выключателя",
              u"МТЗ-" + Decimal(i) + u" (Q" + Decimal(i) + u")", u"Откл Q" + Decimal(i), Text(u"Нет")})
            lines.push_back(line);
    WriteFileBytes(path, EncodeCp1251Lines(lines));
    return path;
}

// A project made by the tool itself, with the files of its clean save and
// what an open gives.
struct SavedProject {
    fs::path uul;
    FolderSnapshot files;
    Project project;
};

SavedProject MakeSaved(const std::vector<std::string>& input, const fs::path& folder)
{
    std::vector<std::string> command = {MT_CLI, "save"};
    command.insert(command.end(), input.begin(), input.end());
    command.insert(command.end(), {"--to", (folder / "p.uul").string()});
    std::string line;
    for (const std::string& part : command)
        line += "'" + part + "' ";
    EXPECT_EQ(std::system((line + ">/dev/null").c_str()), 0) << line;
    SavedProject saved;
    saved.uul = folder / "p" / "p.uul";
    saved.files = SnapshotOf(saved.uul.parent_path());
    RecordingDialogs dialogs;
    saved.project = *ReadProjectFiles(saved.uul, dialogs);
    return saved;
}

std::size_t Trials()
{
    const char* trials = std::getenv("MT_SAVE_KILL_TRIALS");
    return trials ? std::stoul(trials) : 20;
}

} // namespace

TEST(SaveKilled, FolderIsTheOldOrTheNewProject)
{
    const fs::path work = fs::path(testing::TempDir()) / "mini_tarvel_save_kill";
    fs::remove_all(work);
    fs::create_directories(work);
    // 100 blocks and no functions against 7 blocks and 6 functions: every
    // file differs, and one way the save removes function files.
    const SavedProject saves[] = {MakeSaved({WriteDescription(work / "large.txt", 100).string()}, work / "large"),
                                  MakeSaved({MT_EXAMPLES "/tarvel/ps12.txt", "--tarvel"}, work / "tarvel")};
    const fs::path target = work / "target";

    // How many changes an uncut save makes, each way.
    std::size_t changes[2] = {};
    for (std::size_t way = 0; way < 2; ++way) {
        RestoreFolder(target, saves[way].files);
        FolderChanges watch(target);
        const pid_t child = SpawnSave(saves[1 - way].uul, target / "p.uul");
        const int pidfd = PidFd(child);
        changes[way] = watch.await(SIZE_MAX, pidfd);
        close(pidfd);
        ASSERT_EQ(Wait(child), 0);
        ASSERT_GT(changes[way], 20u);
    }
    std::mt19937 random(20240612);

    std::size_t old = 0, whole = 0, completedByTheOpen = 0;
    for (std::size_t trial = 0; trial < Trials(); ++trial) {
        const SavedProject& from = saves[trial % 2];
        const SavedProject& to = saves[1 - trial % 2];
        RestoreFolder(target, from.files);
        FolderChanges watch(target);
        const pid_t child = SpawnSave(to.uul, target / "p.uul");
        const int pidfd = PidFd(child);
        watch.await(std::uniform_int_distribution<std::size_t>(0, changes[trial % 2])(random), pidfd);
        kill(child, SIGKILL);
        close(pidfd);
        Wait(child);

        const FolderSnapshot cut = SnapshotOf(target);
        RecordingDialogs read;
        const auto viewed = ReadProjectFiles(target / "p.uul", read);
        ASSERT_TRUE(viewed) << "trial " << trial;
        EXPECT_EQ(SnapshotOf(target), cut) << "trial " << trial << ": a read changed the folder";
        const bool isNew = ProjectDifference(*viewed, to.project).empty();
        EXPECT_TRUE(isNew || ProjectDifference(*viewed, from.project).empty())
            << "trial " << trial << ": neither project: " << ProjectDifference(*viewed, to.project) << " / "
            << ProjectDifference(*viewed, from.project);

        RecordingDialogs window;
        const auto opened = OpenProjectFiles(target / "p.uul", window, FolderAccess::repair);
        ASSERT_TRUE(opened) << "trial " << trial;
        EXPECT_EQ(ProjectDifference(*opened, isNew ? to.project : from.project), "") << "trial " << trial;
        FolderSnapshot now = SnapshotOf(target);
        now["p.tv1"] = now["p.tv1"].substr(2); // the mark the window's open adds
        EXPECT_EQ(now, (isNew ? to : from).files) << "trial " << trial;

        old += !isNew;
        whole += isNew && !cut.contains("p.uul.journal");
        completedByTheOpen += isNew && cut.contains("p.uul.journal");
    }
    std::cout << "killed " << Trials() << " saves: " << old << " left the earlier project, " << whole
              << " had finished, " << completedByTheOpen << " were completed by the next open\n";
}
