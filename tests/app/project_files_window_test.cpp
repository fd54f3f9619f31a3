/*
 * Saves and opens projects through the main window, with the file dialogs stubbed. A project saved
 * and then opened in a second window reproduces the imported diagram. Opening a project without
 * its .lb2 file reports that file and keeps the current project. Saving to an unwritable place
 * reports an error, and the window goes on.
 */
#include "window_fixture.h"

#include <QDir>
#include <QTableWidget>

#include <filesystem>

namespace {

const std::string kExample = MT_EXAMPLES "/switchboard.txt";

// Removes any folder left by an earlier run and returns the path without creating it.
std::filesystem::path FreshFolder(const char* name)
{
    const auto folder = std::filesystem::path(QDir::tempPath().toStdString()) / name;
    std::filesystem::remove_all(folder);
    return folder;
}

} // namespace

class ProjectFilesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void savedProjectOpensInANewWindow()
    {
        const auto folder = FreshFolder("mini_tarvel_window_save");
        {
            WindowFixture f;
            f.dialogs->textFile = kExample;
            f.click(ObjectName::ImportDiagramButton);
            f.dialogs->projectToSave = folder / "board.uul";
            f.click(ObjectName::SaveProjectTool);
            QVERIFY(f.dialogs->shown.empty());
        }
        // Saving as folder/board.uul puts the files in a subfolder named after the project,
        // folder/board.
        QVERIFY(std::filesystem::exists(folder / "board" / "board.uul"));

        WindowFixture g;
        g.dialogs->projectToOpen = folder / "board" / "board.uul";
        g.click(ObjectName::OpenProjectTool);
        QVERIFY(g.dialogs->shown.empty());
        // The reopened project matches the import: 11 address rows, 7 sensors, 9 outputs and 13
        // blocks in the tree, with the last block expanded. Block 4's first input is МТЗ 012.
        QCOMPARE(g.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 11);
        QCOMPARE(g.listTexts(ObjectName::SensorList).size(), 7);
        QCOMPARE(g.listTexts(ObjectName::OutputList).size(), 9);
        QTreeWidget* tree = g.find<QTreeWidget>(ObjectName::StructureTree);
        QCOMPARE(tree->topLevelItem(0)->childCount(), 13);
        QVERIFY(tree->topLevelItem(0)->child(12)->isExpanded());
        QCOMPARE(g.window->project().blocks[4].inputs[0].signalName, Text(u"МТЗ 012"));
    }

    void failedOpenKeepsTheProjectOnScreen()
    {
        const auto folder = FreshFolder("mini_tarvel_window_missing");
        WindowFixture f;
        f.dialogs->textFile = kExample;
        f.click(ObjectName::ImportDiagramButton);
        f.dialogs->projectToSave = folder / "board.uul";
        f.click(ObjectName::SaveProjectTool);
        // Removing the .lb2 file makes the next open fail.
        std::filesystem::remove(folder / "board" / "board.lb2");

        f.dialogs->projectToOpen = folder / "board" / "board.uul";
        f.click(ObjectName::OpenProjectTool);
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1));
        // One message gives the error, a newline and the full path of the missing file.
        QCOMPARE(f.dialogs->shown[0].text, u"Ошибка! Файла *.lb2 явно не хватает!\nФайл «" +
                                               FromUtf8((folder / "board" / "board.lb2").string()) + u"»");
        // The project imported before stays on screen: 11 address rows and 13 blocks.
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 11);
        QCOMPARE(f.window->project().blockCount, 13);
    }

    void unwritableTargetIsReportedAndTheProgramGoesOn()
    {
        WindowFixture f;
        // A path under /proc cannot be written. The save shows one message titled mini_Tarvel and
        // does not end the test.
        f.dialogs->projectToSave = std::filesystem::path("/proc/mini_tarvel/board.uul");
        f.click(ObjectName::SaveProjectTool);
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1));
        QCOMPARE(f.dialogs->shown[0].title, Text(u"mini_Tarvel"));
    }
};

QTEST_MAIN(ProjectFilesWindowTest)
#include "project_files_window_test.moc"
