// Commands act on what the engineer sees highlighted, keep what they did in
// view, and leave the screen in step with the project when they fail; the
// function editor is a tool window of the main window, run from the keyboard.
#include "window_fixture.h"

#include "app/function_editor.h"
#include "text/text_file.h"

#include <QTabWidget>
#include <QTableWidget>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kExample = MT_EXAMPLES "/switchboard.txt";

int RowOf(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? -1 : list->row(items.constFirst());
}

QStringList SelectedTexts(QListWidget* list)
{
    QStringList texts;
    for (const QListWidgetItem* item : list->selectedItems())
        texts << item->text();
    return texts;
}

struct LogicWindow : WindowFixture {
    LogicWindow() { window->openAtStart(kExample); }
    // A Tarvel project, with its functions and bindings.
    explicit LogicWindow(const std::string& tarvel)
    {
        dialogs->textFile = tarvel;
        click(ObjectName::ImportTarvelTool);
    }
    QListWidget* list(const char* name) const { return find<QListWidget>(name); }
    TForm1* editor() const { return window->functionEditor(); }
    void clickEditor(const char* name) const
    {
        QTest::mouseClick(editor()->findChild<QAbstractButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    QStringList editorArguments() const
    {
        QStringList texts;
        auto* arguments = editor()->findChild<QListWidget*>(QString::fromLatin1(ObjectName::ArgumentList));
        for (int i = 0; i < arguments->count(); ++i)
            texts << arguments->item(i)->text();
        return texts;
    }
};

} // namespace

class SelectionAndKeysTest : public QObject {
    Q_OBJECT

private slots:
    // After binding, the re-sorted list keeps the bound entry selected and in
    // view, so that the next click lands where the engineer looks.
    void theBoundEntryStaysSelectedAndInView()
    {
        LogicWindow f;
        QListWidget* outputs = f.list(ObjectName::OutputList);
        outputs->setFixedHeight(70); // a few rows in view
        QCoreApplication::sendPostedEvents();
        const int row = RowOf(outputs, "Откл Q4");
        f.list(ObjectName::SensorList)->setCurrentRow(0);
        outputs->setCurrentRow(row);
        outputs->scrollToItem(outputs->item(row));
        f.click(ObjectName::BindOutputButton);

        QCOMPARE(SelectedTexts(outputs), QStringList{"ВОД 001=Откл Q4"});
        QCOMPARE(outputs->currentItem()->text(), QStringLiteral("ВОД 001=Откл Q4"));
        QVERIFY(outputs->viewport()->rect().intersects(outputs->visualItemRect(outputs->currentItem())));
        QVERIFY(f.list(ObjectName::SensorList)->selectedItems().isEmpty());
    }

    // Qt keeps a current row after a refused bind or an unbind clears the
    // selection: "Связать" must not bind that row the engineer no longer sees.
    void bindTakesOnlyTheHighlightedOutput_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("refused bind") << "refused";
        QTest::newRow("unbind") << "unbind";
    }

    void bindTakesOnlyTheHighlightedOutput()
    {
        QFETCH(QString, before);
        LogicWindow f;
        QListWidget* outputs = f.list(ObjectName::OutputList);
        QListWidget* sensors = f.list(ObjectName::SensorList);
        if (before == "refused") {
            sensors->setCurrentRow(0);
            sensors->setCurrentRow(1, QItemSelectionModel::Select);
            outputs->setCurrentRow(RowOf(outputs, "Откл Q1"));
            f.click(ObjectName::BindOutputButton); // two sources: refused, selections cleared
        } else {
            sensors->setCurrentRow(0);
            outputs->setCurrentRow(RowOf(outputs, "Откл Q1"));
            f.click(ObjectName::BindOutputButton);
            f.click(ObjectName::UnbindOutputButton);
        }
        QVERIFY(outputs->selectedItems().isEmpty());
        QVERIFY(outputs->currentRow() >= 0); // still current, no longer highlighted

        const QStringList outputsBefore = f.listTexts(ObjectName::OutputList);
        sensors->setCurrentRow(2);
        f.click(ObjectName::BindOutputButton);
        QCOMPARE(f.dialogs->texts().back(), Text(u"Ошибка! Не выбрано ни одного выхода!"));
        QCOMPARE(f.listTexts(ObjectName::OutputList), outputsBefore);
    }

    void changeTakesOnlyAHighlightedFunction()
    {
        LogicWindow f(MT_EXAMPLES "/tarvel/ps12.txt");
        QListWidget* functions = f.list(ObjectName::FunctionList);
        functions->setCurrentRow(2);
        functions->clearSelection();
        f.click(ObjectName::ChangeFunctionButton);
        QVERIFY(!f.editor()->isVisible());
        functions->setCurrentRow(2);
        f.click(ObjectName::ChangeFunctionButton);
        QVERIFY(f.editor()->isVisible());
        QCOMPARE(f.editor()->windowTitle(), QStringLiteral("Изменение функции A002"));
    }

    // A port, the root or a block without an address has no row: the click
    // clears the address list's selection, and the arrows move no block.
    void aTreeClickWithoutARowLeavesTheArrowsNothingToMove_data()
    {
        QTest::addColumn<QString>("node");
        QTest::newRow("port") << "Вход1: ВОД 3-Ячейка 2 отсек выключателя";
        QTest::newRow("root") << "ЛИРАН-Л";
        QTest::newRow("block without an address") << "КЦУ Центральный блок управления";
    }

    void aTreeClickWithoutARowLeavesTheArrowsNothingToMove()
    {
        QFETCH(QString, node);
        LogicWindow f;
        auto* tree = f.find<QTreeWidget>(ObjectName::StructureTree);
        auto* table = f.find<QTableWidget>(ObjectName::AddressList);
        ClickTreeItem(tree, FindTreeItem(tree, QStringLiteral("КРЛ-2 Отходящая линия Q3")));
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);

        ClickTreeItem(tree, FindTreeItem(tree, node));
        QVERIFY(table->selectionModel()->selectedRows().isEmpty());
        const QStringList rows = AddressRows(table);
        f.click(ObjectName::LowerAddressButton);
        f.click(ObjectName::RaiseAddressButton);
        QCOMPARE(AddressRows(table), rows);
    }

    // A new function after an entry whose number is no number: the general
    // error report ends the commit after it took the main window's
    // selection. The editor shows what it holds, the main window what the
    // project holds, so that the next "Удалить" removes what it shows.
    void aCommandThatFailsHalfWayLeavesTheListsInStep()
    {
        const fs::path folder = ScratchFolder("half_way");
        for (const char* suffix : {".txt", ".vyh"})
            fs::copy_file(MT_EXAMPLES "/tarvel/ps12" + std::string(suffix), folder / ("ps12" + std::string(suffix)));
        WriteFileBytes(folder / "ps12.lgk",
                       EncodeCp1251Lines({u"A000{A(ВОД 001,ВОД 002)}", u"Axyz{A(ВОД 003,ВОД 004)}"}));
        LogicWindow f((folder / "ps12.txt").string());
        const std::size_t functions = f.window->project().functions.size();

        f.startFunctionOverSensors(1, 2);
        f.clickEditor(ObjectName::CommitFunctionButton);
        QCOMPARE(f.dialogs->shown.back().title, Text(u"mini_Tarvel"));
        QCOMPARE(f.dialogs->shown.back().text, Text(u"'xyz' is not a valid integer value."));

        QCOMPARE(f.window->project().functions.size(), functions);
        QCOMPARE(f.listTexts(ObjectName::FunctionList).size(), int(functions));
        QCOMPARE(f.editorArguments(), (QStringList{"ВОД 002", "ВОД 003"}));
        QVERIFY(f.list(ObjectName::SensorList)->selectedItems().isEmpty());
    }

    void theEditorIsAToolWindowOfTheMainWindow()
    {
        LogicWindow f;
        QCOMPARE(f.editor()->windowType(), Qt::Tool);
        QCOMPARE(f.editor()->parentWidget(), static_cast<QWidget*>(f.window.get()));
        f.click(ObjectName::AddFunctionButton);
        QVERIFY(f.editor()->isVisible());
        QCOMPARE(f.editor()->windowTitle(), QStringLiteral("Создание группы/функции"));
    }

    // Enter is "OK" and Esc "Отмена", wherever the editor's focus is.
    void enterCommitsAndEscapeCancelsInTheEditor()
    {
        LogicWindow f;
        f.startFunctionOverSensors(0, 1);
        f.clickEditor(ObjectName::TakeArgumentsButton);
        f.editor()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.editor()));
        QWidget* focus = f.editor()->findChild<QWidget*>(QString::fromLatin1(ObjectName::ArgumentList));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        QCOMPARE(f.listTexts(ObjectName::FunctionList), QStringList{"A000{A(ВОД 001,ВОД 002)}"});
        QVERIFY(f.editor()->isVisible());

        f.list(ObjectName::SensorList)->setCurrentRow(2);
        f.clickEditor(ObjectName::TakeArgumentsButton);
        QCOMPARE(f.editorArguments(), QStringList{"ВОД 003"});
        f.editor()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.editor()));
        QTest::keyClick(f.editor()->findChild<QWidget*>(QString::fromLatin1(ObjectName::OrKind)), Qt::Key_Escape);
        QVERIFY(!f.editor()->isVisible());
        QVERIFY(f.editorArguments().isEmpty());
        QCOMPARE(f.listTexts(ObjectName::FunctionList).size(), 1);
    }

    // Ctrl+Z and Ctrl+Y reach the main window's undo and redo from the editor.
    void undoAndRedoKeysWorkInTheEditor()
    {
        LogicWindow f;
        f.startFunctionOverSensors(0, 1);
        f.clickEditor(ObjectName::CommitFunctionButton);
        QCOMPARE(f.listTexts(ObjectName::FunctionList).size(), 1);
        f.editor()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.editor()));
        QTest::keyClick(f.editor(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(f.listTexts(ObjectName::FunctionList).isEmpty());
        QTest::keyClick(f.editor(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.listTexts(ObjectName::FunctionList), QStringList{"A000{A(ВОД 001,ВОД 002)}"});
        QVERIFY(f.editor()->isVisible());
    }

    void deleteKeyOnTheFunctionListDeletesTheSelectedFunctions()
    {
        LogicWindow f(MT_EXAMPLES "/tarvel/ps12.txt");
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.find<QTabWidget>(ObjectName::PageControl)->setCurrentIndex(1);
        QListWidget* functions = f.list(ObjectName::FunctionList);
        functions->setFocus();
        functions->setCurrentRow(0); // A000 is used by O001: refused
        QTest::keyClick(functions, Qt::Key_Delete);
        QCOMPARE(f.dialogs->texts().back(),
                 Text(u"Ошибка! Функция уже используется в логике! Удалите все функции где задействована A000"));
        functions->setCurrentRow(4); // U004
        QTest::keyClick(functions, Qt::Key_Delete);
        QVERIFY(!f.listTexts(ObjectName::FunctionList).join(' ').contains("U004"));
        QCOMPARE(f.listTexts(ObjectName::FunctionList).size(), 5);
    }
};

QTEST_MAIN(SelectionAndKeysTest)
#include "selection_and_keys_test.moc"
