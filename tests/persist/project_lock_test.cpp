// Project folders shared by several programs: one save at a time, a read
// never sees half a save, a killed save leaves no lock behind.
#include "persist/project_lock.h"
#include "persist/project_names.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "persist/save_journal.h"
#include "persist_fixture.h"
#include "support/faulty_folder.h"
#include "support/project_difference.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Runs `during` once, in the middle of a save: after its journal is in
// place, just before it moves the first file, when the folder is neither
// the old project nor the new one.
struct SaveInTheMiddle : FolderOperations {
    // Checks how a project folder shared by several threads and processes is locked. A save or
    // read that meets a running save is refused with a message naming the holder. A save that
    // meets a read stops. Reads run side by side. Saves and reads started together end in one
    // whole project. The fixture prepares two differing projects, A and B, each taken as a save
    // and an open give it. SaveInTheMiddle starts a competitor while a save has its journal in
    // place. Fork, FaultyFolder and a FIFO cover a killed save, a cut save and a bad lock file.
    std::function<void()> during;
    void rename(const Path& from, const Path& to) override
    {
        // Renames of the journal's own files pass straight through, so the hook first fires on a
        // project file, when the journal is already in place.
        if (during && !from.filename().string().starts_with("p.uul.journal")) {
            // The function is moved out and cleared before it runs, so any rename made while it
            // runs, or later, goes straight through and it fires at most once.
            auto run = std::move(during);
            during = nullptr;
            run();
        }
        FolderOperations::rename(from, to);
    }
};

struct SharedFolder : testing::Test {
    std::unique_ptr<Project> a = std::make_unique<Project>();
    std::unique_ptr<Project> b = std::make_unique<Project>();

    void SetUp() override
    {
        // A wait of zero makes a save or read that meets a held lock fail at once instead of
        // waiting, which the refusal tests rely on; TearDown puts back two seconds.
        SetProjectLockWait(std::chrono::milliseconds(0));
        RecordingDialogs dialogs;
        *a = *OpenProjectFiles(CopyPumpProject("shared_a") / "pump.uul", dialogs, FolderAccess::readOnly);
        *b = *a;
        // B differs from A in a block name, a tree text, an added output and a dropped function,
        // so ProjectDifference can tell any mix of the two from either.
        b->blocks[0].name += u" (новый)";
        b->tree[0].children[0].text += u" (новый)";
        b->outputs.add(u"Откл Q99");
        b->functions.pop_back();
        // What each gives after a save and an open, the reference for "exactly".
        *a = SavedAndOpened(*a, "shared_ref_a");
        *b = SavedAndOpened(*b, "shared_ref_b");
    }
    void TearDown() override { SetProjectLockWait(std::chrono::milliseconds(2000)); }

    // Saves the project into a fresh folder under the name p and opens it read-only, giving the
    // project exactly as its files hold it.
    static Project SavedAndOpened(const Project& project, const std::string& name)
    {
        const Path folder = FreshFolder(name);
        SaveProjectFiles(project, folder, u"p");
        return ReadOnly(folder / "p.uul");
    }
    static Project ReadOnly(const Path& uul)
    {
        RecordingDialogs dialogs;
        auto project = OpenProjectFiles(uul, dialogs, FolderAccess::readOnly);
        // A failed open is reported with the first dialog's text and yields an empty Project, so
        // the caller's comparison fails as well instead of crashing.
        EXPECT_TRUE(project.has_value()) << (dialogs.shown.empty() ? "" : ToUtf8(dialogs.shown[0].text));
        return project ? std::move(*project) : Project{};
    }
    // Exactly one of the two projects, whole.
    void ExpectOneWholeProject(const Path& folder) const
    {
        const Project read = ReadOnly(folder / "p.uul");
        EXPECT_TRUE(ProjectDifference(read, *a).empty() || ProjectDifference(read, *b).empty())
            << "against A: " << ProjectDifference(read, *a) << "\nagainst B: " << ProjectDifference(read, *b);
    }
};

// Returns the message of a runtime_error thrown by the save, or an empty string when the save
// completed; other exception types pass through.
std::string SaveError(const Project& project, const Path& folder)
{
    try {
        SaveProjectFiles(project, folder, u"p");
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST_F(SharedFolder, ASecondSaveStopsNamingWhoSavesAndChangesNothing)
{
    const Path folder = FreshFolder("two_saves");
    // Both orders run in the same folder, and the folder first receives the other project, so the
    // save under test really changes every differing file.
    for (const bool aFirst : {true, false}) {
        const Project& first = aFirst ? *a : *b;
        const Project& second = aFirst ? *b : *a;
        SaveProjectFiles(second, folder, u"p"); // the folder held the other project before
        std::string refused;
        SaveInTheMiddle middle;
        // The competing save starts while the first holds the lock; with the zero wait it must be
        // refused at once instead of blocking the thread that holds it.
        middle.during = [&] { refused = SaveError(second, folder); };
        SaveProjectFiles(first, folder, u"p", middle);

        EXPECT_EQ(ProjectDifference(ReadOnly(folder / "p.uul"), first), "") << "A first: " << aFirst;
        // Both saves run in this process, so the holder named in the refusal is built from this
        // program's own name and pid; the user name that follows is not checked.
        const std::string holder = std::string("(") + program_invocation_short_name + ", процесс " +
                                   std::to_string(getpid()) + ", пользователь ";
        EXPECT_NE(refused.find("Проект сейчас сохраняется другой программой " + holder), std::string::npos) << refused;
        EXPECT_NE(refused.find((folder / "p.uul").string() + "». Проект не сохранён, файлы в папке не изменены."),
                  std::string::npos)
            << refused;
    }
}

TEST_F(SharedFolder, AReadDuringASaveIsToldAndReadsNothing)
{
    const Path folder = FreshFolder("read_during_save");
    SaveProjectFiles(*a, folder, u"p");
    // The read-only open and the repairing open must both be refused, and neither may act on the
    // journal of a save that is still running.
    for (const FolderAccess access : {FolderAccess::readOnly, FolderAccess::repair}) {
        RecordingDialogs dialogs;
        std::optional<Project> read;
        SaveInTheMiddle middle;
        middle.during = [&] { read = OpenProjectFiles(folder / "p.uul", dialogs, access); };
        SaveProjectFiles(*b, folder, u"p", middle);
        EXPECT_FALSE(read.has_value());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].severity, Severity::error);
        EXPECT_TRUE(dialogs.shown[0].text.starts_with(u"Проект сейчас сохраняется другой программой ("))
            << ToUtf8(dialogs.shown[0].text);
        EXPECT_TRUE(dialogs.shown[0].text.ends_with(u" Проект не открыт: откройте его, когда сохранение закончится."));
        // The window's open repaired nothing of the save it met: the save finished as it would have.
        EXPECT_EQ(ProjectDifference(ReadOnly(folder / "p.uul"), *b), "");
        // Puts A back, so the next access mode again meets a save that changes the folder from A
        // to B.
        SaveProjectFiles(*a, folder, u"p");
    }
}

TEST_F(SharedFolder, ASaveDuringAReadWaitsForItThenStops)
{
    const Path folder = FreshFolder("save_during_read");
    SaveProjectFiles(*a, folder, u"p");
    {
        // A shared lock stands for another program reading; it is released when this block ends.
        const ProjectLock reading = ProjectLock::take(folder, u"p", LockMode::shared);
        ASSERT_EQ(reading.state(), ProjectLock::State::held);
        EXPECT_EQ(SaveError(*b, folder), "Проект сейчас читает другая программа: «" + (folder / "p.uul").string() +
                                             "». Проект не сохранён, файлы в папке не изменены.");
        // Reads go on side by side.
        EXPECT_EQ(ProjectDifference(ReadOnly(folder / "p.uul"), *a), "");
    }
    // With the reader's lock gone, the same save now goes through.
    EXPECT_EQ(SaveError(*b, folder), "");
    EXPECT_EQ(ProjectDifference(ReadOnly(folder / "p.uul"), *b), "");
}

// Saves and reads started together, as two programs would: every save either
// completes or is told, every read gives one whole project or is told, and
// the folder ends as exactly one of the two projects.
TEST_F(SharedFolder, SavesAndReadsAtOnceEndInOneWholeProject)
{
    // Here contenders should wait instead of being refused, so the wait is raised to five seconds;
    // TearDown restores two seconds afterwards.
    SetProjectLockWait(std::chrono::milliseconds(5000));
    const Path folder = FreshFolder("at_once");
    SaveProjectFiles(*a, folder, u"p");
    for (int trial = 0; trial < 6; ++trial) {
        std::atomic<bool> go{false};
        std::string errors[2];
        std::vector<std::string> readProblems;
        auto save = [&](const Project& project, std::string& error) {
            // Each thread spins until go is set, so both saves and the reader start as close
            // together as the threads allow.
            while (!go) {
            }
            error = SaveError(project, folder);
        };
        // Odd trials hand A to the first thread and even ones B, so neither project is always
        // started first.
        std::thread first(save, std::cref(trial % 2 ? *a : *b), std::ref(errors[0]));
        std::thread second(save, std::cref(trial % 2 ? *b : *a), std::ref(errors[1]));
        std::thread reader([&] {
            while (!go) {
            }
            for (int i = 0; i < 3; ++i) {
                RecordingDialogs dialogs;
                const auto read = OpenProjectFiles(folder / "p.uul", dialogs, FolderAccess::readOnly);
                // A read that succeeds must equal A or B in every field; a read that fails must
                // have been told with a message that begins like the lock refusals.
                if (read && !ProjectDifference(*read, *a).empty() && !ProjectDifference(*read, *b).empty())
                    readProblems.push_back("a mixture: " + ProjectDifference(*read, *a));
                if (!read && (dialogs.shown.empty() || !dialogs.shown.back().text.starts_with(u"Проект сейчас ")))
                    readProblems.push_back("not read: " +
                                           (dialogs.shown.empty() ? std::string() : ToUtf8(dialogs.shown.back().text)));
            }
        });
        // Each errors entry and readProblems are written by one thread only and read only after
        // the joins.
        go = true;
        first.join();
        second.join();
        reader.join();
        for (const std::string& error : errors)
            EXPECT_TRUE(error.empty() || error.starts_with("Проект сейчас ")) << error;
        EXPECT_EQ(readProblems, std::vector<std::string>{});
        ExpectOneWholeProject(folder);
    }
}

// The kernel lets go of the lock of a process that is killed in the middle
// of its save: the next save goes ahead at once.
TEST_F(SharedFolder, AKilledSaveLeavesNoLock)
{
    const Path folder = FreshFolder("killed_save");
    SaveProjectFiles(*a, folder, u"p");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child saves B and kills itself at the first project-file rename, so it dies holding the
    // lock, with the journal in place and no file moved.
    if (child == 0) {
        SaveInTheMiddle middle;
        middle.during = [] { raise(SIGKILL); };
        SaveProjectFiles(*b, folder, u"p", middle);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The journal left behind shows that the save really was cut off in the middle.
    EXPECT_TRUE(fs::exists(folder / "p.uul.journal"));
    // With the zero wait, a lock still held would refuse this save; it succeeds, and completing it
    // also removes the journal.
    EXPECT_EQ(SaveError(*a, folder), "");
    EXPECT_EQ(ProjectDifference(ReadOnly(folder / "p.uul"), *a), "");
    EXPECT_FALSE(fs::exists(folder / "p.uul.journal"));
}

TEST_F(SharedFolder, ALockFileThatIsNoFileIsRefusedNamingIt)
{
    const Path folder = FreshFolder("lock_fifo");
    SaveProjectFiles(*a, folder, u"p");
    // The lock file an earlier save left behind is replaced by a named pipe at the same path.
    fs::remove(folder / "p.uul.lock");
    ASSERT_EQ(mkfifo((folder / "p.uul.lock").c_str(), 0666), 0);
    const std::string says = "Файл блокировки проекта «" + (folder / "p.uul.lock").string() +
                             "» не обычный файл: это именованный канал (FIFO)";
    // A save is refused with a message naming the lock path and what it is; an open does not
    // report through a dialog here but throws, with exactly that text.
    EXPECT_TRUE(SaveError(*b, folder).starts_with(says)) << SaveError(*b, folder);
    RecordingDialogs dialogs;
    try {
        OpenProjectFiles(folder / "p.uul", dialogs, FolderAccess::readOnly);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), says);
    }
}

// Two saves never share a temporary: each carries the name of its save,
// which the journal gives.
TEST_F(SharedFolder, EverySaveWritesTemporariesOfItsOwn)
{
    std::vector<Text> saveNames;
    for (const char* name : {"own_temporaries_1", "own_temporaries_2"}) {
        const Path folder = FreshFolder(name);
        FaultyFolder cut;
        // The twelfth folder operation fails, cutting the save off with its journal written and
        // its temporaries still in place.
        cut.failAt = 12; // the journal is in place, no file moved yet
        EXPECT_THROW(SaveProjectFiles(*a, folder, u"p", cut), std::runtime_error);
        // The journal stays behind after the cut save and names the save whose temporaries the
        // folder holds.
        const auto journal = ParseSaveJournal(ReadFileBytes(folder / "p.uul.journal"));
        ASSERT_TRUE(journal);
        ASSERT_FALSE(journal->saveName.empty());
        saveNames.push_back(journal->saveName);
        std::size_t temporaries = 0;
        // Each temporary must carry that save's name and pass IsProjectTemporaryName for p, and
        // their count must equal the journal's file list.
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            if (!file.ends_with(".saving"))
                continue;
            ++temporaries;
            EXPECT_TRUE(file.ends_with("." + ToUtf8(journal->saveName) + ".saving")) << file;
            EXPECT_TRUE(IsProjectTemporaryName(FromUtf8(file), u"p")) << file;
        }
        EXPECT_EQ(temporaries, journal->files.size());
        EXPECT_EQ(ProjectDifference(ReadOnly(folder / "p.uul"), *a), ""); // the save completes on reading
    }
    // Two separate saves got different names, so their temporaries could not collide.
    EXPECT_NE(saveNames[0], saveNames[1]);
    // Names that must count as temporaries of project p, the journal's own temporary among them.
    for (const Text name : {u"p.lb1.saving", u"p_part3.ob3.12-ab.saving", u"p.uul.journal.7-0f.saving"})
        EXPECT_TRUE(IsProjectTemporaryName(name, u"p")) << ToUtf8(name);
    // Names that must not count: another project, an extra segment, a foreign file, no .saving
    // ending, and an empty segment.
    for (const Text name : {u"q.lb1.saving", u"p.lb1.x.saving", u"notes.txt.saving", u"p.lb1", u"p.lb1..saving"})
        EXPECT_FALSE(IsProjectTemporaryName(name, u"p")) << ToUtf8(name);
}

} // namespace
