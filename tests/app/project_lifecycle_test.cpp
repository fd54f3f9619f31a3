// A project's life in the window: opened from outside, named in the title
// with its unsaved mark, never set aside without the three-way question,
// saved where the status line says, reopened from the recent projects.
#include "window_fixture.h"

#include "app/recent_projects_menu.h"
#include "app/start_file.h"
#include "persist/project_open.h"
#include "text/text_file.h"

#include <QMenu>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The example structure description that several tests import or open at start, rather than a
// saved project.
const std::string kExample = MT_EXAMPLES "/switchboard.txt";

// A saved copy of the example, <folder>/board/board.uul.
fs::path SavedBoard(const fs::path& folder)
{
    // A throwaway window imports the example and saves it. Saving to <folder>/board.uul puts the
    // project in a folder named after the file, so the path returned is one level deeper than the
    // one handed to the save dialog.
    WindowFixture f;
    f.window->openAtStart(kExample);
    f.dialogs->projectToSave = folder / "board.uul";
    f.click(ObjectName::SaveProjectTool);
    return folder / "board" / "board.uul";
}

// Binding one sensor to one output is the smallest change to the engineer's work, so it marks the
// window modified and adds an undo step.
void BindFirstSensorToFirstOutput(WindowFixture& f)
{
    f.find<QListWidget>(ObjectName::SensorList)->setCurrentRow(0);
    f.find<QListWidget>(ObjectName::OutputList)->setCurrentRow(0);
    f.click(ObjectName::BindOutputButton);
}

RecentProjectsMenu* Recent(const WindowFixture& f)
{
    // The menu is found by object name under the main window. Callers assume it exists and do not
    // check for null.
    return f.window->findChild<RecentProjectsMenu*>(QString::fromLatin1(ObjectName::RecentProjectsMenu));
}

QStringList RecentEntries(const WindowFixture& f)
{
    // The menu is rebuilt before its actions are read, so the entries reflect the recent list as
    // it is now rather than when the menu was last shown.
    RecentProjectsMenu* menu = Recent(f);
    menu->rebuild();
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << action->text();
    return entries;
}

std::size_t Count(const RecordingDialogs& dialogs, const std::string& kind)
{
    // Counts recorded dialogs of one kind. The tests use it to prove a question was asked exactly
    // once, or not at all.
    return static_cast<std::size_t>(std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                                                  [&](const RecordingDialogs::Shown& s) { return s.kind == kind; }));
}

} // namespace

// Each slot builds its own WindowFixture, and scratch folders keep the files one test saves apart
// from the others.
class ProjectLifecycleTest : public QObject {
    Q_OBJECT

private slots:
    // The first non-option argument is the file. "-x" takes no value, empty arguments are skipped,
    // "--" ends the options, and a relative name is made absolute against the current directory.
    // For example, "-x", "/w/a b.txt", "/w/c.uul" yields "/w/a b.txt".
    void fileOnTheCommandLine_data()
    {
        // Expected results for relative names depend on the directory the test runs in, so they
        // are computed rather than written out.
        const auto here = [](const char* name) { return QString::fromStdString((fs::current_path() / name).string()); };
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList{"mini_tarvel"} << QString();
        QTest::newRow("only options") << QStringList{"mini_tarvel", "-x", ""} << QString();
        QTest::newRow("project") << QStringList{"mini_tarvel", "/w/plan.uul"} << "/w/plan.uul";
        QTest::newRow("after options") << QStringList{"mini_tarvel", "-x", "/w/a b.txt", "/w/c.uul"} << "/w/a b.txt";
        QTest::newRow("after --") << QStringList{"mini_tarvel", "--", "-plan.uul"} << here("-plan.uul");
        QTest::newRow("relative") << QStringList{"mini_tarvel", "plan.uul"} << here("plan.uul");
    }

    void fileOnTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        // The std::string copies must outlive argv, because argv only holds pointers into them, as
        // a real main receives.
        std::vector<std::string> storage;
        for (const QString& argument : arguments)
            storage.push_back(argument.toStdString());
        std::vector<const char*> argv;
        for (const std::string& argument : storage)
            argv.push_back(argument.c_str());
        const auto found = FileToOpenAtStart(static_cast<int>(argv.size()), argv.data());
        // When no file is found, the result is compared as an empty QString. This matches the rows
        // whose expected file is QString().
        QCOMPARE(found ? QString::fromStdString(found->string()) : QString(), file);
    }

    void openAtStartOpensAProjectOrImportsADescription()
    {
        // A real saved project is needed, so one is written to a scratch folder first.
        const fs::path board = SavedBoard(ScratchFolder("open_at_start"));

        WindowFixture f;
        // Opening a saved project asks nothing. It names the window after the file, starts
        // unmodified and has an empty undo history.
        f.window->openAtStart(board);
        QVERIFY(f.dialogs->shown.empty());
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 11);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("board[*] — mini_Tarvel"));
        QVERIFY(!f.window->isWindowModified());
        QVERIFY(!f.find<QWidget>(ObjectName::UndoTool)->isEnabled()); // the history begins here

        WindowFixture g;
        // Given a description rather than a project, openAtStart imports it. The result has no
        // file, so the window is untitled and modified.
        g.window->openAtStart(kExample);
        QVERIFY(g.dialogs->shown.empty());
        QCOMPARE(g.window->project().blockCount, 13);
        QCOMPARE(g.window->windowTitle(), QStringLiteral("Без имени[*] — mini_Tarvel"));
        QVERIFY(g.window->isWindowModified()); // imported, saved nowhere yet
    }

    void badFileAtStartShowsTheUsualMessageAndLeavesAnEmptyProject_data()
    {
        // Each row names one way to spoil the start file and a fragment expected in the single
        // error dialog.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such project") << "missing"
                                         << "File does not exist";
        QTest::newRow("no such description") << "missing description"
                                             << "File does not exist";
        QTest::newRow("a folder") << "folder"
                                  << "File does not exist";
        QTest::newRow("companion missing") << "no lb2"
                                           << "Ошибка! Файла *.lb2 явно не хватает!";
        QTest::newRow("broken counters") << "uul"
                                         << "не является числом от 0 до 255";
        QTest::newRow("broken tree") << "tv1"
                                     << "глубже предыдущего";
    }

    void badFileAtStartShowsTheUsualMessageAndLeavesAnEmptyProject()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const fs::path folder = ScratchFolder("bad_at_start");
        // The project is saved first so that every damage case starts from a complete folder and
        // spoils exactly one thing. For "folder", the comma operator sets the path and then
        // creates a directory there, so a directory stands where the .uul file is expected.
        fs::path given = SavedBoard(folder);
        if (damage == "missing")
            given = folder / "nothing.uul";
        else if (damage == "missing description")
            given = folder / "nothing.txt";
        else if (damage == "folder")
            given = folder / "board.uul", fs::create_directories(given);
        else if (damage == "no lb2")
            fs::remove(folder / "board" / "board.lb2");
        else if (damage == "uul")
            WriteFileBytes(folder / "board" / "board.uul", "x\r\n");
        else
            WriteFileBytes(folder / "board" / "board.tv1", EncodeUtf16LeLines({u"root", u"\t\t\tdeep"}, false));

        WindowFixture f;
        f.window->openAtStart(given);
        // A failed start shows exactly one message and leaves a blank project with no file and the
        // bare program title.
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1));
        QVERIFY2(f.dialogs->shown[0].text.find(message.toStdU16String()) != Text::npos,
                 ToUtf8(f.dialogs->shown[0].text).c_str());
        QCOMPARE(f.window->project().blockCount, 0);
        QCOMPARE(f.find<QTreeWidget>(ObjectName::StructureTree)->topLevelItemCount(), 0);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("mini_Tarvel"));
        QVERIFY(!f.window->projectFile());
    }

    void titleNamesTheProjectAndMarksUnsavedWork()
    {
        const fs::path folder = ScratchFolder("title");
        WindowFixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("mini_Tarvel"));
        // Importing gives a project without a file, so the title carries the untitled name, and it
        // is modified because nothing holds it yet.
        f.dialogs->textFile = kExample;
        f.click(ObjectName::ImportDiagramTool);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Без имени[*] — mini_Tarvel"));
        QVERIFY(f.window->isWindowModified());

        // Save with a chosen file names the window after the file and clears the modified mark.
        f.dialogs->projectToSave = folder / "plan.uul";
        f.click(ObjectName::SaveProjectTool);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("plan[*] — mini_Tarvel"));
        QVERIFY(!f.window->isWindowModified());
        // The new project went into a folder of its own: the status line says where.
        QCOMPARE(f.find<QStatusBar>(ObjectName::StatusBar)->currentMessage(),
                 QStringLiteral("Проект сохранён в папке «") + QString::fromStdString((folder / "plan").string()) +
                     QStringLiteral("»: plan.uul и файлы проекта рядом с ним."));

        // Generation leaves the modified mark as binding set it. Undoing the bind returns to the
        // state saved in plan.uul, and the mark clears with it.
        BindFirstSensorToFirstOutput(f);
        QVERIFY(f.window->isWindowModified());
        f.click(ObjectName::GenerateButton); // a generation is no change of the engineer's work
        QVERIFY(f.window->isWindowModified());
        f.click(ObjectName::UndoTool);
        QVERIFY(!f.window->isWindowModified()); // back to what plan.uul holds

        // "Сохранить проект" of a project with a file saves onto it without asking.
        BindFirstSensorToFirstOutput(f);
        // With no file prepared, any save dialog would come back empty. The unchanged dialog count
        // proves that Ctrl+S saved onto plan.uul without asking.
        f.dialogs->projectToSave.reset();
        // Key shortcuts reach the window only while it is active, so the test waits for activation
        // before sending keys.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        const std::size_t before = f.dialogs->shown.size();
        QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.dialogs->shown.size(), before);
        QVERIFY(!f.window->isWindowModified());
        // The binding made just before Ctrl+S must now be on disk. Its first line in plan.lb4
        // holds an "=".
        QVERIFY(ReadTextLines(folder / "plan" / "plan.lb4")[0].find(u"=") != Text::npos);

        // "Сохранить как…" asks for a new file.
        f.dialogs->projectToSave = folder / "copy.uul";
        // Ctrl+Shift+S is "Save as". It takes the prepared file, saves into copy/copy.uul, and
        // renames the window.
        QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("copy[*] — mini_Tarvel"));
        QVERIFY(fs::exists(folder / "copy" / "copy.uul"));
        QVERIFY(!f.find<QStatusBar>(ObjectName::StatusBar)->currentMessage().isEmpty());

        // Another project: the status line no longer speaks of the earlier save.
        f.dialogs->saveChangesAnswers = {SaveChangesAnswer::discard};
        // Importing over a saved project asks first. "Discard" lets the import go ahead, and the
        // save message must then be cleared from the status line.
        f.click(ObjectName::ImportDiagramTool);
        QVERIFY(f.find<QStatusBar>(ObjectName::StatusBar)->currentMessage().isEmpty());
    }

    // Closing, opening and importing over unsaved work each ask; "Отмена"
    // keeps everything, "Нет" goes on without saving, "Да" saves first.
    void unsavedWorkIsNeverSetAsideWithoutAQuestion_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        // Three actions times three answers give nine rows.
        for (const char* action : {"close", "open", "import"}) {
            QTest::addRow("%s, cancel", action) << action << int(SaveChangesAnswer::cancel);
            QTest::addRow("%s, discard", action) << action << int(SaveChangesAnswer::discard);
            QTest::addRow("%s, save", action) << action << int(SaveChangesAnswer::save);
        }
    }

    void unsavedWorkIsNeverSetAsideWithoutAQuestion()
    {
        QFETCH(QString, action);
        QFETCH(int, answer);
        const fs::path folder = ScratchFolder("three_way");
        const fs::path board = SavedBoard(folder);

        WindowFixture f;
        f.window->openAtStart(board);
        BindFirstSensorToFirstOutput(f);
        // The bound output's text is kept so the test can tell afterwards whether the project in
        // memory or on disk holds the binding.
        const Text bound = f.window->project().outputs[0];
        QVERIFY(f.window->isWindowModified());

        // Every possible path is prepared in advance: one answer for the question, board.uul for
        // Open and ps12.txt for Import. Only the action under test uses its part.
        f.dialogs->saveChangesAnswers = {SaveChangesAnswer(answer)};
        f.dialogs->projectToOpen = board;
        f.dialogs->textFile = std::string(MT_EXAMPLES "/tarvel/ps12.txt");
        bool closed = false;
        if (action == "close")
            closed = f.window->close();
        else
            f.click(action == "open" ? ObjectName::OpenProjectTool : ObjectName::ImportDiagramTool);

        // The question must be the first dialog shown, so no file dialog comes before it.
        QCOMPARE(Count(*f.dialogs, "askSaveChanges"), std::size_t(1));
        QCOMPARE(f.dialogs->shown.front().text, Text(u"Сохранить изменения в проекте «board»?"));
        const bool cancelled = SaveChangesAnswer(answer) == SaveChangesAnswer::cancel;
        const bool saved = SaveChangesAnswer(answer) == SaveChangesAnswer::save;
        QCOMPARE(closed, action == "close" && !cancelled);
        if (cancelled) {
            QCOMPARE(f.window->project().outputs[0], bound);
            QVERIFY(f.window->isWindowModified());
        } else if (action == "open") { // board.uul again, as it was saved or left
            // Reopening board.uul shows the binding only if "Save" wrote it first.
            QCOMPARE(f.window->project().outputs[0] == bound, saved);
            QVERIFY(!f.window->isWindowModified());
        } else if (action == "import") {
            // Importing ps12.txt replaces the project, giving 7 blocks.
            QCOMPARE(f.window->project().blockCount, 7);
        }
        // "Да" saved onto board.uul; "Нет" and "Отмена" left it as it was.
        RecordingDialogs reading;
        Project onDisk;
        QVERIFY(OpenProjectFile(onDisk, board, reading, FolderAccess::readOnly));
        QCOMPARE(onDisk.outputs[0] == bound, SaveChangesAnswer(answer) == SaveChangesAnswer::save);
    }

    void aProjectWithoutAFileAsksWhereToSaveAndStaysWhenThatIsCancelled()
    {
        WindowFixture f;
        f.dialogs->textFile = kExample;
        f.click(ObjectName::ImportDiagramTool);
        f.dialogs->saveChangesAnswers = {SaveChangesAnswer::save};
        // "Save" without a file to save to is treated like "Cancel": close() returns false and the
        // imported project stays.
        QVERIFY(!f.window->close()); // no file chosen: nothing saved, the window stays
        QCOMPARE(f.dialogs->shown.back().text, Text(u"Сохранить изменения в проекте «Без имени»?"));
        QCOMPARE(f.window->project().blockCount, 13);

        const fs::path folder = ScratchFolder("save_on_close");
        f.dialogs->saveChangesAnswers = {SaveChangesAnswer::save};
        f.dialogs->projectToSave = folder / "board.uul";
        // The second close saves into a new board folder and then closes.
        QVERIFY(f.window->close());
        QVERIFY(fs::exists(folder / "board" / "board.uul"));
    }

    void unchangedProjectClosesAndOpensWithoutAQuestion()
    {
        const fs::path board = SavedBoard(ScratchFolder("no_question"));
        WindowFixture f;
        f.dialogs->projectToOpen = board;
        // Opening, generating and opening again never modify the project, so neither the second
        // open nor the close asks.
        f.click(ObjectName::OpenProjectTool);
        f.click(ObjectName::GenerateButton);
        f.click(ObjectName::OpenProjectTool);
        QVERIFY(f.window->close());
        QCOMPARE(Count(*f.dialogs, "askSaveChanges"), std::size_t(0));
    }

    void savingUnderANewNameAsksBeforeReplacingTheProjectInItsFolder()
    {
        const fs::path folder = ScratchFolder("replace");
        const fs::path board = SavedBoard(folder);
        // The bytes are kept to prove that a refused replace leaves the old project untouched.
        const std::string earlier = ReadFileBytes(board);

        WindowFixture f;
        f.dialogs->textFile = std::string(MT_EXAMPLES "/tarvel/ps12.txt");
        f.click(ObjectName::ImportTarvelTool);
        f.dialogs->projectToSave = folder / "board.uul";
        // The target folder already holds a project. With no replace answer prepared, the question
        // is answered no: nothing is written, and the window keeps its unsaved, fileless project.
        f.click(ObjectName::SaveProjectTool);
        QCOMPARE(f.dialogs->shown.back().kind, std::string("askReplaceProject"));
        QCOMPARE(ReadFileBytes(board), earlier);
        QVERIFY(f.window->isWindowModified());
        QVERIFY(!f.window->projectFile());

        // Saying yes overwrites board.uul and adopts it as the window's file.
        f.dialogs->replaceAnswers = {true};
        f.click(ObjectName::SaveProjectTool);
        QVERIFY(ReadFileBytes(board) != earlier);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("board[*] — mini_Tarvel"));
    }

    void recentProjectsOpenFromTheOpenButtonsMenu()
    {
        const fs::path folder = ScratchFolder("recent");
        // Settings go to a scratch location and are cleared, so the list starts empty and shows
        // its placeholder.
        UseScratchSettings();
        QSettings(QSettings::IniFormat, QSettings::UserScope, "mini_Tarvel", "mini_Tarvel").clear();
        {
            WindowFixture f;
            QCOMPARE(RecentEntries(f), QStringList{"Недавних проектов нет"});
            // The Open button keeps its normal click and gains a drop-down arrow for the recent
            // menu.
            QCOMPARE(f.find<QToolButton>(ObjectName::OpenProjectTool)->popupMode(), QToolButton::MenuButtonPopup);
            f.window->openAtStart(kExample);
            f.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
            // Two "Save as" operations add two projects. The later one is listed first.
            for (const char* name : {"first.uul", "second.uul"}) {
                f.dialogs->projectToSave = folder / name;
                QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            }
        }
        // g is created after f is destroyed, so the entries can only come from the stored
        // settings.
        WindowFixture g; // the list outlives the window
        const QString second = QString::fromStdString((folder / "second" / "second.uul").string());
        const QString first = QString::fromStdString((folder / "first" / "first.uul").string());
        // Entries are numbered from 1 with accelerators and show the file stem and the full path,
        // newest first.
        QCOMPARE(RecentEntries(g), (QStringList{"&1 second — " + second, "&2 first — " + first}));

        // Action 1 is "first". Opening it loads the project and moves it to the top of the list.
        Recent(g)->actions().at(1)->trigger();
        QCOMPARE(g.window->projectFile().value_or(""), fs::path(first.toStdString()));
        QCOMPARE(g.window->project().blockCount, 13);
        QCOMPARE(RecentEntries(g).first(), "&1 first — " + first);

        // A project that is gone: the usual message, and it leaves the list.
        fs::remove_all(folder / "second");
        // After the reorder, action 1 is "second". Its folder is gone, so opening shows one
        // message, drops the entry and leaves "first" open.
        Recent(g)->actions().at(1)->trigger();
        QCOMPARE(g.dialogs->shown.back().text, u"File does not exist\nФайл «" + second.toStdU16String() + u"»");
        QCOMPARE(RecentEntries(g), QStringList{"&1 first — " + first});
        QCOMPARE(g.window->projectFile().value_or(""), fs::path(first.toStdString()));
    }
};

// QTEST_MAIN creates the application the window widgets need and runs every private slot, each row
// of a _data slot as its own case.
QTEST_MAIN(ProjectLifecycleTest)
#include "project_lifecycle_test.moc"
