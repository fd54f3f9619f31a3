/*
 * Tests that a project save cannot leave a folder half-written. The save writes every file as a
 * temporary, places a journal as the commit point, and then moves the temporaries into place.
 * FaultyFolder records each file step and can fail at a chosen one, before or after doing it. The
 * tests cut saves and repairs at every step and check the results. A read-only open must see
 * exactly the old or the new project without changing the folder, and a repairing open must leave
 * exactly a clean save. The TwoProjects fixture supplies the two projects and a snapshot of a
 * clean save of each.
 */
#include "persist/interrupted_save.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "persist/save_journal.h"
#include "persist_fixture.h"
#include "support/faulty_folder.h"
#include "support/folder_snapshot.h"
#include "support/ordinary_user.h"
#include "support/project_difference.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <regex>

namespace fs = std::filesystem;

namespace {

// The temporary of `file` that an interrupted save left in the folder.
Path TemporaryIn(const Path& folder, const std::string& file)
{
    // Temporaries carry a per-save tag, so the tag is stripped before comparing, and "p.lb4"
    // matches a name such as "p.lb4.<tag>.saving".
    for (const auto& entry : fs::directory_iterator(folder))
        if (WithoutSaveName(entry.path().filename().string()) == file + ".saving")
            return entry.path();
    // Records the failure but still returns a path, so the test can go on and report its remaining
    // checks.
    ADD_FAILURE() << "no temporary of " << file;
    return folder / (file + ".saving");
}

std::string WithoutSaveNames(const std::string& text)
{
    // Replaces the tag in messages, so "p.tv1.4242-1a2b3c4d0.saving" becomes "p.tv1.saving" and
    // expected texts need no tag.
    static const std::regex saveName(R"(\.[0-9]+-[0-9a-f]+\.saving)");
    return std::regex_replace(text, saveName, ".saving");
}

// A failed open is recorded as a test failure, and an empty Project is returned so the caller's
// comparison still runs.
Project Open(const Path& uul, FolderAccess access = FolderAccess::repair)
{
    RecordingDialogs dialogs;
    auto project = OpenProjectFiles(uul, dialogs, access);
    EXPECT_TRUE(project.has_value());
    return project ? std::move(*project) : Project{};
}

// The window's open, with the repair not waiting for the disk.
Project OpenRepairing(const Path& folder)
{
    FaultyFolder quick;
    RecordingDialogs dialogs;
    SettleInterruptedSave(folder, u"p", FolderAccess::repair, dialogs, quick);
    return Open(folder / "p.uul");
}

// Two projects that differ in every file: A has two functions, B one (so a
// save of B over A removes a function file, and A over B adds one).
struct TwoProjects : testing::Test {
    std::unique_ptr<Project> a = std::make_unique<Project>();
    std::unique_ptr<Project> b = std::make_unique<Project>();
    // Each snapshot is taken right after the clean save, before any open adds its mark to the tree
    // file.
    FolderSnapshot savedA, savedB; // the files of a clean save of each

    void SetUp() override
    {
        *a = Open(CopyPumpProject("interrupted_a") / "pump.uul");
        *b = *a;
        b->blocks[0].name += u" (новый)";
        b->tree[0].children[0].text += u" (новый)";
        b->sensors.add(u"ВОД 099");
        b->discreteInputs.add(u"МТЗ 099");
        b->outputs.add(u"Откл Q99");
        b->generatedBlocks.push_back(u"КРЛ-1 Ввод Q1");
        // Dropping the last function leaves B with one function file where A has two.
        b->functions.pop_back();
        b->breakerFailureCount = 1;
        // What an open of a clean save gives: the reference for "exactly".
        savedA = CleanSave(*a, "clean_a");
        savedB = CleanSave(*b, "clean_b");
    }

    // The project is replaced by what reopening its own clean save gives, so later comparisons use
    // the form a save and an open produce.
    static FolderSnapshot CleanSave(Project& project, const std::string& name)
    {
        const Path folder = FreshFolder(name);
        FaultyFolder quick;
        SaveProjectFiles(project, folder, u"p", quick);
        const FolderSnapshot saved = SnapshotOf(folder);
        project = Open(folder / "p.uul");
        return saved;
    }

    // The folder holds exactly a clean save of `project` once the window has opened it.
    static void ExpectCleanSave(const Path& folder, const FolderSnapshot& saved)
    {
        FolderSnapshot now = SnapshotOf(folder);
        ASSERT_EQ(now.count("p.tv1"), 1u);
        // Opening writes a two-byte mark at the front of the tree file, and it is cut off so the
        // snapshot can equal the one taken before any open.
        now["p.tv1"] = now["p.tv1"].substr(2); // the mark an open in the window adds
        EXPECT_EQ(now, saved);
    }
};

} // namespace

TEST(SaveJournal, TextReadsBackAndAnythingElseIsNoJournal)
{
    SaveJournal journal;
    // An empty file records length 0 and an all-zero hex field, and names may contain spaces and
    // Cyrillic.
    journal.files = {JournalEntry(u"pump.tv1", "abc"), JournalEntry(u"Насос 2_part0.ob3", "")};
    journal.removals = {u"Насос 2_part7.ob3"};
    const std::string text = SaveJournalText(journal);
    EXPECT_EQ(text, "mini_Tarvel save journal 1\nfile 3 352441c2 pump.tv1\nfile 0 00000000 Насос 2_part0.ob3\n"
                    "remove Насос 2_part7.ob3\nend\n");
    // Parsing the written text gives back an equal journal.
    EXPECT_EQ(ParseSaveJournal(text), journal);
    // A save's journal names the save, whose name its temporaries carry.
    journal.saveName = u"4242-1a2b3c4d0";
    const std::string named = SaveJournalText(journal);
    EXPECT_EQ(named, "mini_Tarvel save journal 2\nsave 4242-1a2b3c4d0\nfile 3 352441c2 pump.tv1\n"
                     "file 0 00000000 Насос 2_part0.ob3\nremove Насос 2_part7.ob3\nend\n");
    EXPECT_EQ(ParseSaveJournal(named), journal);
    // A version-2 journal without its save line is not a journal.
    EXPECT_FALSE(ParseSaveJournal("mini_Tarvel save journal 2\nfile 3 352441c2 pump.tv1\nend\n"));
    // A save name containing a path is refused.
    EXPECT_FALSE(ParseSaveJournal("mini_Tarvel save journal 2\nsave ../x\nfile 3 352441c2 pump.tv1\nend\n"));

    // Refused texts: a missing final newline, a truncated end line, leading junk, lines after
    // "end", a hex field of seven digits, a negative length and an empty file name.
    for (const std::string& broken : {text.substr(0, text.size() - 1), text.substr(0, text.size() - 4),
                                      std::string("x") + text, text + "file 1 0 x\n", text + "end\n",
                                      std::string("mini_Tarvel save journal 1\nfile 3 352441c pump.tv1\nend\n"),
                                      std::string("mini_Tarvel save journal 1\nfile -3 352441c2 pump.tv1\nend\n"),
                                      std::string("mini_Tarvel save journal 1\nfile 3 352441c2 \nend\n")})
        EXPECT_FALSE(ParseSaveJournal(broken)) << broken;
}

TEST_F(TwoProjects, SaveWritesFlushesJournalsThenReplaces)
{
    const Path folder = FreshFolder("save_order");
    RestoreFolder(folder, savedA);
    FaultyFolder record;
    SaveProjectFiles(*b, folder, u"p", record);
    // All eight files and the journal are written as temporaries first. A sync makes them durable
    // before the journal is renamed into place, and that rename is the commit. After another sync
    // every temporary replaces its file, starting with the .uul. The second function file, absent
    // from B, is removed only after that, and the journal goes last, each stage followed by a
    // sync.
    const std::vector<std::string> expected = {"write p.tv1.saving",          "write p.lb1.saving",
                                               "write p.lb2.saving",          "write p.lb3.saving",
                                               "write p_part0.ob3.saving",    "write p.lb4.saving",
                                               "write p.lb5.saving",          "write p.uul.saving",
                                               "write p.uul.journal.saving",  "sync",
                                               "rename p.uul.journal.saving", "sync",
                                               "rename p.uul.saving",         "rename p.tv1.saving",
                                               "rename p.lb1.saving",         "rename p.lb2.saving",
                                               "rename p.lb3.saving",         "rename p_part0.ob3.saving",
                                               "rename p.lb4.saving",         "rename p.lb5.saving",
                                               "remove p_part1.ob3",          "sync",
                                               "remove p.uul.journal",        "sync"};
    EXPECT_EQ(record.done, expected);
    // After the save the folder equals the clean save of B byte for byte.
    EXPECT_EQ(SnapshotOf(folder), savedB);
}

// A save cut at every step, before or just after it: the folder then reads
// (without changes) and opens (repaired) as exactly the earlier or exactly
// the new project, the new one once the journal is in place.
TEST_F(TwoProjects, SaveCutAtAnyStepGivesTheOldOrTheNewProject)
{
    const Path folder = FreshFolder("cut");
    for (const bool fewerFunctions : {true, false}) {
        const Project& from = fewerFunctions ? *a : *b;
        const Project& to = fewerFunctions ? *b : *a;
        const FolderSnapshot& savedFrom = fewerFunctions ? savedA : savedB;
        const FolderSnapshot& savedTo = fewerFunctions ? savedB : savedA;

        RestoreFolder(folder, savedFrom);
        FaultyFolder whole;
        SaveProjectFiles(to, folder, u"p", whole);
        // commit is the index of the journal rename in the full sequence, 10 in the list checked
        // above.
        const auto journalPlaced = std::find(whole.done.begin(), whole.done.end(), "rename p.uul.journal.saving");
        const std::size_t commit = static_cast<std::size_t>(journalPlaced - whole.done.begin());

        for (const bool after : {false, true}) {
            // Every recorded step is failed once before and once after it is done, starting each
            // time from the earlier clean save.
            for (std::size_t k = 0; k < whole.done.size(); ++k) {
                const std::string trial =
                    std::string(fewerFunctions ? "A→B" : "B→A") + (after ? " after " : " before ") + whole.done[k];
                RestoreFolder(folder, savedFrom);
                FaultyFolder faulty;
                faulty.failAt = k;
                faulty.failAfter = after;
                // A failure reported by the step that places the journal undoes it.
                const bool savedNew = k > commit;
                try {
                    SaveProjectFiles(to, folder, u"p", faulty);
                    ADD_FAILURE() << trial << ": no failure";
                } catch (const std::runtime_error& error) {
                    const std::string text = error.what();
                    // The message tells which project the folder now holds and names the folder in
                    // quotes.
                    EXPECT_NE(text.find(savedNew ? "Сохранение не завершено" : "Проект не сохранён"), std::string::npos)
                        << trial << ": " << text;
                    EXPECT_NE(text.find("«" + folder.string()), std::string::npos) << trial << ": " << text;
                }

                const FolderSnapshot cut = SnapshotOf(folder);
                // The read-only open must already give the right project, and the snapshot check
                // after it proves it wrote nothing.
                EXPECT_EQ(ProjectDifference(Open(folder / "p.uul", FolderAccess::readOnly), savedNew ? to : from), "")
                    << trial;
                EXPECT_EQ(SnapshotOf(folder), cut) << trial << ": a read changed the folder";
                EXPECT_EQ(ProjectDifference(OpenRepairing(folder), savedNew ? to : from), "") << trial;
                // The repairing open must leave exactly the files of a clean save of that project,
                // tree mark aside.
                ExpectCleanSave(folder, savedNew ? savedTo : savedFrom);
            }
        }
    }
}

// The repair itself cut at any step leaves a folder that still reads as the
// new project, and the next open finishes the job.
TEST_F(TwoProjects, RepairCutAtAnyStepStillGivesTheNewProject)
{
    const Path folder = FreshFolder("repair_cut");
    RestoreFolder(folder, savedA);
    FaultyFolder cut;
    cut.failAt = 15; // before the fourth file is moved into place
    ASSERT_THROW(SaveProjectFiles(*b, folder, u"p", cut), std::runtime_error);
    // Steps 12 to 14 moved the .uul, the .tv1 and the .lb1 into place, so the folder is past the
    // commit and mixes old and new files.
    ASSERT_EQ(cut.done.back(), "rename p.lb1.saving");
    const FolderSnapshot interrupted = SnapshotOf(folder);

    // Each pass fails the repair one step later, until a pass completes with no fault hit, so
    // every repair step is cut once.
    for (std::size_t j = 0;; ++j) {
        RestoreFolder(folder, interrupted);
        FaultyFolder faulty;
        faulty.failAt = j;
        RecordingDialogs dialogs;
        SettleInterruptedSave(folder, u"p", FolderAccess::repair, dialogs, faulty);
        // The repair shows exactly one dialog, and its text reports that tidying failed exactly
        // when the fault fired.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.texts()[0].find(u"в порядок не удалось") != Text::npos, faulty.failed)
            << ToUtf8(dialogs.texts()[0]);
        EXPECT_EQ(ProjectDifference(Open(folder / "p.uul", FolderAccess::readOnly), *b), "") << "step " << j;
        // A second, unfaulted repairing open finishes the job that the cut repair left.
        EXPECT_EQ(ProjectDifference(Open(folder / "p.uul"), *b), "") << "step " << j;
        ExpectCleanSave(folder, savedB);
        if (!faulty.failed)
            break;
    }
}

// The open dialog only offers files that exist.
TEST_F(TwoProjects, FirstSaveCutAfterItsJournalHasItsProjectFile)
{
    const Path folder = FreshFolder("first_save");
    FaultyFolder cut;
    // In an empty folder, step 12 moves p.uul into place, and the fault fires after that move.
    cut.failAt = 12; // moving the first file into place
    cut.failAfter = true;
    EXPECT_THROW(SaveProjectFiles(*b, folder, u"p", cut), std::runtime_error);
    EXPECT_TRUE(fs::exists(folder / "p.uul"));
    EXPECT_EQ(ProjectDifference(Open(folder / "p.uul"), *b), "");
    ExpectCleanSave(folder, savedB);
}

TEST_F(TwoProjects, DamagedFilesOfAnInterruptedSave)
{
    const Path folder = FreshFolder("damaged");
    // Each use restores A's clean save and cuts the save of B just before the given step.
    auto interruptedBefore = [&](std::size_t step) {
        RestoreFolder(folder, savedA);
        FaultyFolder cut;
        cut.failAt = step;
        EXPECT_THROW(SaveProjectFiles(*b, folder, u"p", cut), std::runtime_error);
    };

    // A temporary damaged before any file was replaced: the save is discarded.
    interruptedBefore(12);
    WriteFileBytes(TemporaryIn(folder, "p.lb4"), "Откл\r\n");
    RecordingDialogs read;
    // The plain read falls back to A and shows a single notice that the save was cut before all
    // its files were written.
    const auto discarded = ReadProjectFiles(folder / "p.uul", read);
    ASSERT_TRUE(discarded);
    EXPECT_EQ(ProjectDifference(*discarded, *a), "");
    ASSERT_EQ(read.shown.size(), 1u);
    EXPECT_NE(read.texts()[0].find(u"было прервано, когда ещё не все его файлы были записаны"), Text::npos);
    EXPECT_EQ(ProjectDifference(Open(folder / "p.uul"), *a), "");
    ExpectCleanSave(folder, savedA);

    // Damaged after files were replaced, or a damaged journal: no open guesses.
    struct Case {
        const char* file;
        std::string bytes;
        Text says;
    };
    for (const Case& c :
         {Case{"p.lb4.saving", "Откл\r\n", u"» не такой"},
          Case{"p.uul.journal", "mini_Tarvel save journal 1\nfile 3 00000000 p.tv1\n", u"повреждён"},
          Case{"p.uul.journal", "mini_Tarvel save journal 1\nfile 3 00000000 ../p.tv1\nend\n", u"повреждён"}}) {
        // Step 15 comes after the .uul, the .tv1 and the .lb1 were replaced, so neither project
        // can be rebuilt from the folder alone.
        interruptedBefore(15);
        // The temporary name carries the save tag, so it is looked up, while the journal cases use
        // the plain name.
        const Path damaged = std::string(c.file).ends_with(".saving") ? TemporaryIn(folder, "p.lb4") : folder / c.file;
        WriteFileBytes(damaged, c.bytes);
        const FolderSnapshot before = SnapshotOf(folder);
        for (const FolderAccess access : {FolderAccess::readOnly, FolderAccess::repair}) {
            RecordingDialogs dialogs;
            try {
                OpenProjectFiles(folder / "p.uul", dialogs, access);
                ADD_FAILURE() << c.file << ": opened";
            } catch (const std::runtime_error& error) {
                const Text text = FromUtf8(error.what());
                EXPECT_NE(text.find(c.says), Text::npos) << error.what();
                // When the damaged file is a tagged temporary, the message must name its full
                // path.
                if (damaged.filename() != c.file) {
                    EXPECT_NE(text.find(u"«" + FromUtf8(damaged.string()) + u"» не такой"), Text::npos) << error.what();
                }
                EXPECT_NE(text.find(u"Проект не открыт, файлы в папке не изменены."), Text::npos) << error.what();
            }
            // Both access modes must refuse and leave the folder exactly as it was.
            EXPECT_EQ(SnapshotOf(folder), before);
        }
    }
}

TEST_F(TwoProjects, TemporariesWithoutAJournalAreLeftOverAndDiscarded)
{
    const Path folder = FreshFolder("strays");
    RestoreFolder(folder, savedA);
    WriteFileBytes(folder / "p.lb1.saving", "ВОД 5\r\n");
    // With no journal present, these are leftovers of p. The "notes.txt" temporary does not belong
    // to p, so the dialog does not list it.
    WriteFileBytes(folder / "p_part9.ob3.saving", "");
    WriteFileBytes(folder / "notes.txt.saving", "не наш");

    RecordingDialogs read;
    const FolderSnapshot before = SnapshotOf(folder);
    const auto viewed = ReadProjectFiles(folder / "p.uul", read);
    ASSERT_TRUE(viewed);
    EXPECT_EQ(ProjectDifference(*viewed, *a), "");
    EXPECT_EQ(SnapshotOf(folder), before);
    // The read lists only p's two temporaries and reports that the files were left unchanged.
    EXPECT_EQ(read.texts(),
              std::vector<Text>{u"В папке проекта «" + FromUtf8((folder / "p.uul").string()) +
                                u"» остались временные файлы незавершённой записи (p.lb1.saving, "
                                u"p_part9.ob3.saving): проект прочитан без них. Файлы в папке не изменены."});

    EXPECT_EQ(ProjectDifference(Open(folder / "p.uul"), *a), "");
    // The repairing open deletes p's leftovers but keeps the foreign one.
    EXPECT_FALSE(fs::exists(folder / "p.lb1.saving"));
    EXPECT_FALSE(fs::exists(folder / "p_part9.ob3.saving"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt.saving"));
}

TEST_F(TwoProjects, ReadOnlyFolderKeepsTheEarlierSaveAsOrdinaryUser)
{
    const OrdinaryUserFolder scratch("read_only_save");
    // The test is skipped where no ordinary user can be used.
    SKIP_UNLESS_ORDINARY_USER_CAN_RUN(scratch);
    const Path folder = scratch.path() / "p";
    RestoreFolder(folder, savedA);
    scratch.openToOthersForReading();
    const auto readAndSearch = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // The folder can be listed and entered but not written, so creating the first temporary fails.
    fs::permissions(folder, readAndSearch);
    std::string message;
    {
        // The scope ends before the permissions are restored, so the restore runs with the
        // original rights.
        const OrdinaryUserScope user; // root writes anywhere
        try {
            SaveProjectFiles(*b, folder, u"p");
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
    }
    // Owner rights are restored before the checks, so later cleanup of the folder can remove it.
    fs::permissions(folder, fs::perms::owner_all);
    // The failure is at the first temporary, the .tv1, and the message says that the earlier files
    // were kept.
    EXPECT_EQ(WithoutSaveNames(message), "Не удалось создать файл «" + (folder / "p.tv1.saving").string() +
                                             "»: нет прав доступа. Проект не сохранён: файлы проекта в папке «" +
                                             folder.string() + "» остались такими, какими были до сохранения.");
    EXPECT_EQ(SnapshotOf(folder), savedA);
}

// A file size limit stands in for a full disk: a write fails part-way
// through the file, as it does when the disk fills.
TEST_F(TwoProjects, FullDiskKeepsTheEarlierSave)
{
    const Path folder = FreshFolder("full_disk_save");
    RestoreFolder(folder, savedA);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The soft limit drops to 2000 bytes and the hard limit stays, so the old limit can be set
    // back.
    const rlimit full{2000, limit.rlim_max};
    // Ignoring SIGXFSZ makes an oversized write fail with an error instead of ending the test
    // process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    std::string message;
    try {
        SaveProjectFiles(*b, folder, u"p");
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    // The limit and the signal handler are restored before any check, so a failed expectation
    // cannot leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    // The .uul temporary is the file that the limit stops part-way, and the message reports the
    // kept earlier save.
    EXPECT_EQ(WithoutSaveNames(message),
              "Не удалось записать файл «" + (folder / "p.uul.saving").string() +
                  "»: файл больше, чем разрешено. Проект не сохранён: файлы проекта в папке «" + folder.string() +
                  "» остались такими, какими были до сохранения.");
    EXPECT_EQ(SnapshotOf(folder), savedA);
}
