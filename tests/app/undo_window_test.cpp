// Undo and redo, from the tool bar and the keyboard, of every kind of change
// to the project, each as one step.
#include "window_fixture.h"

#include "app/function_editor.h"
#include "link/fingerprint.h"
#include "model/project_history.h"
#include "support/lent_bridge.h"

#include <QTabWidget>
#include <QTableWidget>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// ps12 is the project every UndoWindow starts from; the switchboard example is what the import and
// open cases bring in.
const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";
const std::string kExample = MT_EXAMPLES "/switchboard.txt";

// Row of the item whose text matches exactly, or -1 when no item does.
int RowOf(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? -1 : list->row(items.constFirst());
}

// Imports ps12 through the tool, then tries to make the window active, since the Ctrl+Z and Ctrl+Y
// shortcuts need an active window.
struct UndoWindow : WindowFixture {
    UndoWindow()
    {
        dialogs->textFile = kTarvel;
        click(ObjectName::ImportTarvelTool);
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get()); // checked where a shortcut needs it
    }
    QListWidget* list(const char* name) const { return find<QListWidget>(name); }
    // Clicks a button of the function editor, found by object name among its children.
    void clickEditor(const char* name) const
    {
        QTest::mouseClick(window->functionEditor()->findChild<QAbstractButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }

    // What the pages show of the project.
    QStringList screen() const
    {
        QStringList shown;
        // Each list's texts are followed by a "|" marker, so an item moving from one list to the
        // next still changes the result.
        for (const char* name : {ObjectName::SensorList, ObjectName::DiscreteInputList, ObjectName::FunctionList,
                                 ObjectName::OutputList, ObjectName::GeneratedBlockList})
            shown << listTexts(name) << QStringLiteral("|");
        shown << AddressRows(find<QTableWidget>(ObjectName::AddressList));
        auto* tree = find<QTreeWidget>(ObjectName::StructureTree);
        // Then come the address rows and the root's child count, or -1 when the tree is empty.
        shown << QString::number(tree->topLevelItemCount() ? tree->topLevelItem(0)->childCount() : -1);
        return shown;
    }
};

using Change = std::function<void(UndoWindow&)>;

} // namespace

// Registers the callable type so QTest can carry it in a data column.
Q_DECLARE_METATYPE(Change)

class UndoWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each row makes one kind of change through the window as a user would; the test expects every
    // one of them to be undone and redone as a single step.
    void everyKindOfChangeIsOneStep_data()
    {
        QTest::addColumn<Change>("change");
        // Several clicks in the editor, yet a single step to undo.
        QTest::newRow("add a function") << Change([](UndoWindow& f) {
            f.startFunctionOverSensors(0, 3);
            f.clickEditor(ObjectName::CommitFunctionButton);
            f.clickEditor(ObjectName::ExitEditorButton);
        });
        QTest::newRow("change a function") << Change([](UndoWindow& f) {
            f.list(ObjectName::FunctionList)->setCurrentRow(0);
            f.click(ObjectName::ChangeFunctionButton);
            f.list(ObjectName::SensorList)->setCurrentRow(3);
            f.clickEditor(ObjectName::TakeArgumentsButton);
            f.clickEditor(ObjectName::CommitFunctionButton);
        });
        QTest::newRow("delete a function") << Change([](UndoWindow& f) {
            // The Delete key acts on the function list here with page index 1 shown and the list
            // focused.
            f.find<QTabWidget>(ObjectName::PageControl)->setCurrentIndex(1);
            f.list(ObjectName::FunctionList)->setCurrentRow(4); // U004: nothing uses it
            f.list(ObjectName::FunctionList)->setFocus();
            QTest::keyClick(f.list(ObjectName::FunctionList), Qt::Key_Delete);
        });
        QTest::newRow("bind") << Change([](UndoWindow& f) {
            f.list(ObjectName::SensorList)->setCurrentRow(0);
            f.list(ObjectName::OutputList)->setCurrentRow(RowOf(f.list(ObjectName::OutputList), "Запрет АПВ Q1"));
            f.click(ObjectName::BindOutputButton);
        });
        QTest::newRow("unbind") << Change([](UndoWindow& f) {
            f.list(ObjectName::OutputList)->setCurrentRow(RowOf(f.list(ObjectName::OutputList), "O001=Откл Q1"));
            f.click(ObjectName::UnbindOutputButton);
        });
        QTest::newRow("exchange addresses") << Change([](UndoWindow& f) {
            auto* table = f.find<QTableWidget>(ObjectName::AddressList);
            table->setCurrentCell(1, 0);
            table->selectRow(1);
            f.click(ObjectName::LowerAddressButton);
        });
        QTest::newRow("import") << Change([](UndoWindow& f) {
            f.dialogs->textFile = kExample;
            f.click(ObjectName::ImportDiagramTool);
        });
        // A second window saves the example as board.uul, and the file is then expected inside a
        // new folder board, which is where f opens it.
        QTest::newRow("open") << Change([](UndoWindow& f) {
            const fs::path folder = ScratchFolder("undo_open");
            WindowFixture saver;
            saver.window->openAtStart(kExample);
            saver.dialogs->projectToSave = folder / "board.uul";
            saver.click(ObjectName::SaveProjectTool);
            f.dialogs->projectToOpen = folder / "board" / "board.uul";
            f.click(ObjectName::OpenProjectTool);
        });
    }

    void everyKindOfChangeIsOneStep()
    {
        QFETCH(Change, change);
        UndoWindow f;
        // Project and screen are captured both before and after the change, so undo and redo can
        // each be checked against both.
        const Project before = f.window->project();
        const QStringList screenBefore = f.screen();

        change(f);
        const Project after = f.window->project();
        const QStringList screenAfter = f.screen();
        // The change must alter the project, or undoing it would prove nothing.
        QVERIFY(!SameWork(before, after));
        QVERIFY(f.find<QWidget>(ObjectName::UndoTool)->isEnabled());
        // Right after a fresh change there is nothing to redo.
        QVERIFY(!f.find<QWidget>(ObjectName::RedoTool)->isEnabled());

        f.click(ObjectName::UndoTool);
        QVERIFY(SameWork(f.window->project(), before));
        QCOMPARE(f.screen(), screenBefore);
        QVERIFY(f.find<QWidget>(ObjectName::RedoTool)->isEnabled());
        f.click(ObjectName::RedoTool);
        QVERIFY(SameWork(f.window->project(), after));
        QCOMPARE(f.screen(), screenAfter);

        // The keyboard round repeats the tool round, back to before and forward again; the window
        // must be active first for the shortcuts.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(SameWork(f.window->project(), before));
        QTest::keyClick(f.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(SameWork(f.window->project(), after));
    }

    // Images generated before a change must not be written after the change
    // is undone, although the project then equals what was generated: the
    // version comes back as an open leaves it, to be generated again.
    void undoMakesTheLastGenerationStale()
    {
        UndoWindow f;
        SimulatedControlBlock block;
        f.window->setBridgeFactory([&block] { return std::make_unique<LentBridge>(block); });
        f.click(ObjectName::GenerateButton);
        f.list(ObjectName::OutputList)->setCurrentRow(RowOf(f.list(ObjectName::OutputList), "O001=Откл Q1"));
        f.click(ObjectName::UnbindOutputButton);
        f.click(ObjectName::UndoTool);
        f.click(ObjectName::WriteButton);
        QCOMPARE(f.dialogs->texts().back(), Text(u"Ошибка! Программы не сгенерированны!"));
        // openCount 0: Write did not even open a bridge.
        QCOMPARE(block.openCount(), std::size_t(0));
        // Generating again makes Write succeed and report the fingerprint of the current
        // configuration.
        f.click(ObjectName::GenerateButton);
        f.click(ObjectName::WriteButton);
        QCOMPARE(f.dialogs->texts().back(),
                 u"В устройство записана конфигурация " + ConfigurationFingerprint(f.window->project()));
    }

    // An import that stopped part-way is one step too: undo brings the
    // earlier project back whole, and it can be saved again.
    void undoOfABrokenImportBringsTheEarlierProjectBack()
    {
        UndoWindow f;
        const Project before = f.window->project();
        f.dialogs->textFile = std::string(MT_FIXTURES "/incomplete_group.txt");
        f.click(ObjectName::ImportDiagramTool);
        // loadIncomplete marks the project the failed import left behind; undo clears it along
        // with the rest.
        QVERIFY(f.window->project().loadIncomplete);
        f.click(ObjectName::UndoTool);
        QVERIFY(SameWork(f.window->project(), before));
        QVERIFY(!f.window->project().loadIncomplete);
        f.dialogs->projectToSave = ScratchFolder("undo_broken") / "ps12.uul";
        f.click(ObjectName::SaveProjectTool);
        // Saving the restored project clears the window's modified mark.
        QVERIFY(!f.window->isWindowModified());
    }

    // While the editor changes a function, undo takes the function away: the
    // commit then refuses instead of replacing another entry.
    void undoUnderTheEditorsChangeMode()
    {
        UndoWindow f;
        f.startFunctionOverSensors(0, 3);
        f.clickEditor(ObjectName::CommitFunctionButton);
        f.clickEditor(ObjectName::ExitEditorButton);
        // ps12 has 6 functions; the commit adds a seventh, A006, at row 6.
        QCOMPARE(f.listTexts(ObjectName::FunctionList).size(), 7);
        f.list(ObjectName::FunctionList)->setCurrentRow(6);
        f.click(ObjectName::ChangeFunctionButton);
        QCOMPARE(f.window->functionEditor()->windowTitle(), QStringLiteral("Изменение функции A006"));
        // Undo while the editor is open takes A006 out of the list.
        f.click(ObjectName::UndoTool);
        QCOMPARE(f.listTexts(ObjectName::FunctionList).size(), 6);
        f.clickEditor(ObjectName::CommitFunctionButton);
        // The editor still targets A006, so the commit is refused and the list stays at 6.
        QCOMPARE(f.dialogs->texts().back(),
                 Text(u"Ошибка! Изменяемая функция A006 удалена из списка! Изменение не выполнено."));
        QCOMPARE(f.listTexts(ObjectName::FunctionList).size(), 6);
    }
};

QTEST_MAIN(UndoWindowTest)
#include "undo_window_test.moc"
