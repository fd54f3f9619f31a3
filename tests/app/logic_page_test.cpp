/*
 * Tests the logic page and its function editor on the switchboard example. It covers adding
 * functions, showing their program, binding and unbinding outputs, the refused binds, and changing
 * and deleting functions. LogicWindow imports the diagram at construction. addFunction keeps the
 * order the editor needs: open it, choose the kind, select arguments in the main window's lists,
 * then commit. Those selections feed the editor, and the window clears them after a take or a
 * bind.
 */
#include "window_fixture.h"

#include "app/function_editor.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

const std::string kExample = MT_EXAMPLES "/switchboard.txt";

// Clears the selection, then adds each row with the Select flag, so several rows end up selected.
// An empty list leaves nothing selected.
void SelectRows(QListWidget* list, std::initializer_list<int> rows)
{
    list->clearSelection();
    for (int row : rows) {
        list->setCurrentRow(row, QItemSelectionModel::Select);
    }
}

// Returns the row of the first exact match, or -1 when no entry has this text.
int RowOf(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? -1 : list->row(items.constFirst());
}

// A real mouse click at the item's centre, after scrolling to it. Reacting to the click itself is
// what shows the program.
void ClickItem(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

struct LogicWindow : WindowFixture {
    LogicWindow()
    {
        dialogs->textFile = kExample;
        click(ObjectName::ImportDiagramButton);
    }
    TForm1* editor() const { return window->functionEditor(); }
    void clickEditor(const char* name) const
    {
        QTest::mouseClick(editor()->findChild<QAbstractButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    QListWidget* list(const char* name) const { return find<QListWidget>(name); }

    // "Добавить", pick the arguments in the main window, "OK".
    void addFunction(const char* kindButton, std::initializer_list<int> sensors, std::initializer_list<int> functions)
    {
        click(ObjectName::AddFunctionButton);
        clickEditor(kindButton);
        SelectRows(list(ObjectName::SensorList), sensors);
        SelectRows(list(ObjectName::FunctionList), functions);
        clickEditor(ObjectName::CommitFunctionButton);
    }
};

} // namespace

class LogicPageTest : public QObject {
    Q_OBJECT

private slots:
    void addFunctionShowItsProgramBindAndUnbind()
    {
        LogicWindow f;
        f.click(ObjectName::AddFunctionButton);
        QVERIFY(f.editor()->isVisible());
        QCOMPARE(f.editor()->windowTitle(), QStringLiteral("Создание группы/функции"));
        QCOMPARE(f.editor()->findChild<QRadioButton*>(ObjectName::BreakerFailureKind)->text(),
                 QStringLiteral("Функция \"УРОВ\""));
        SelectRows(f.list(ObjectName::SensorList), {0, 1});
        // The take copies the two selected sensors into the editor's argument list and clears
        // their selection in the main window.
        f.clickEditor(ObjectName::TakeArgumentsButton);
        QCOMPARE(f.editor()->findChild<QListWidget*>(ObjectName::ArgumentList)->count(), 2);
        QVERIFY(f.list(ObjectName::SensorList)->selectedItems().isEmpty());
        // Commit adds A000 over both sensors without a message, and the editor stays open with an
        // empty argument list.
        f.clickEditor(ObjectName::CommitFunctionButton);
        QVERIFY(f.dialogs->shown.empty());
        QCOMPARE(f.listTexts(ObjectName::FunctionList), QStringList{"A000{A(ВОД 001,ВОД 002)}"});
        QVERIFY(f.editor()->isVisible()); // open for the next function
        QCOMPARE(f.editor()->findChild<QListWidget*>(ObjectName::ArgumentList)->count(), 0);

        // While the editor is shown, clicking a function shows no program. After the editor
        // closes, the view lists a header, a line of 47 '=', ST1, one AND per argument, SAV A000
        // and a line of 47 '*'.
        ClickItem(f.list(ObjectName::FunctionList), 0);
        QVERIFY(f.listTexts(ObjectName::FunctionProgramView).isEmpty()); // nothing while the editor is shown
        f.clickEditor(ObjectName::ExitEditorButton);
        QVERIFY(!f.editor()->isVisible());
        ClickItem(f.list(ObjectName::FunctionList), 0);
        QCOMPARE(f.listTexts(ObjectName::FunctionProgramView),
                 (QStringList{"A000{A(ВОД 001,ВОД 002)}", QString(47, '='), "ST1", "AND ВОД 001", "AND ВОД 002",
                              "SAV A000", QString(47, '*')}));

        SelectRows(f.list(ObjectName::FunctionList), {0});
        // With A000 selected as the source and Откл Q1 as the output, binding renames the entry to
        // "A000=Откл Q1" and sets output 0 of block 5 to A000. It also clears the function
        // selection.
        SelectRows(f.list(ObjectName::OutputList), {RowOf(f.list(ObjectName::OutputList), "Откл Q1")});
        f.click(ObjectName::BindOutputButton);
        QVERIFY(f.dialogs->shown.empty());
        QVERIFY(RowOf(f.list(ObjectName::OutputList), "A000=Откл Q1") >= 0);
        QCOMPARE(f.window->project().blocks[5].outputSources[0], Text(u"A000"));
        QVERIFY(f.list(ObjectName::FunctionList)->selectedItems().isEmpty());

        SelectRows(f.list(ObjectName::OutputList), {RowOf(f.list(ObjectName::OutputList), "A000=Откл Q1")});
        // Unbinding restores the plain name and sets the block's output source back to an empty
        // Text.
        f.click(ObjectName::UnbindOutputButton);
        QVERIFY(RowOf(f.list(ObjectName::OutputList), "Откл Q1") >= 0);
        QCOMPARE(f.window->project().blocks[5].outputSources[0], Text());
    }

    void bindRefusals_data()
    {
        QTest::addColumn<QList<int>>("sensors");
        QTest::addColumn<bool>("output");
        QTest::addColumn<QString>("message");
        // Each row gives the sensor rows to select, whether to select output row 0, and the single
        // message expected: for two sources, for none, or for no output.
        QTest::newRow("two sources") << QList<int>{0, 1} << true << "Ошибка! Выбрано более одного аргумента!";
        QTest::newRow("no source") << QList<int>{} << true << "Ошибка! Не выбрано ни одного аргумента!";
        QTest::newRow("no output") << QList<int>{2} << false << "Ошибка! Не выбрано ни одного выхода!";
    }

    void bindRefusals()
    {
        QFETCH(QList<int>, sensors);
        QFETCH(bool, output);
        QFETCH(QString, message);
        LogicWindow f;
        f.list(ObjectName::SensorList)->clearSelection();
        for (int row : sensors)
            f.list(ObjectName::SensorList)->setCurrentRow(row, QItemSelectionModel::Select);
        if (output)
            f.list(ObjectName::OutputList)->setCurrentRow(0);
        f.click(ObjectName::BindOutputButton);
        // Exactly one message is shown, and both lists lose their selection even though the bind
        // was refused.
        QCOMPARE(f.dialogs->texts(), std::vector<Text>{message.toStdU16String()});
        QVERIFY(f.list(ObjectName::SensorList)->selectedItems().isEmpty());
        QVERIFY(f.list(ObjectName::OutputList)->selectedItems().isEmpty());
    }

    void changeAndDeleteWithRefusal()
    {
        LogicWindow f;
        f.addFunction(ObjectName::AndKind, {0, 1}, {});
        // O001 takes sensor 2 and function 0. Its arguments list A000 before ВОД 003.
        f.addFunction(ObjectName::OrKind, {2}, {0});
        QCOMPARE(f.listTexts(ObjectName::FunctionList),
                 (QStringList{"A000{A(ВОД 001,ВОД 002)}", "O001{O(A000,ВОД 003)}"}));
        // Cancelling closes the editor before the delete and change buttons of the main window are
        // used.
        f.clickEditor(ObjectName::CancelEditorButton);

        // Deleting A000, which O001 uses, is refused.
        SelectRows(f.list(ObjectName::FunctionList), {0});
        f.click(ObjectName::DeleteFunctionsButton);
        QCOMPARE(f.dialogs->texts().back(),
                 Text(u"Ошибка! Функция уже используется в логике! Удалите все функции где задействована A000"));
        QCOMPARE(f.list(ObjectName::FunctionList)->count(), 2);

        // "Изменить" loads A000; a third sensor is added and OK replaces it.
        f.list(ObjectName::FunctionList)->setCurrentRow(0);
        // "Изменить" loads A000's two arguments. Taking sensor 3 adds ВОД 004, and commit replaces
        // A000 in place. Unlike adding, this closes the editor.
        f.click(ObjectName::ChangeFunctionButton);
        QVERIFY(f.editor()->isVisible());
        QCOMPARE(f.editor()->findChild<QListWidget*>(ObjectName::ArgumentList)->count(), 2);
        SelectRows(f.list(ObjectName::SensorList), {3});
        f.clickEditor(ObjectName::TakeArgumentsButton);
        f.clickEditor(ObjectName::CommitFunctionButton);
        QVERIFY(!f.editor()->isVisible());
        QCOMPARE(f.listTexts(ObjectName::FunctionList).first(), QStringLiteral("A000{A(ВОД 001,ВОД 002,ВОД 004)}"));

        // Both selected: the later one goes first, so both go.
        SelectRows(f.list(ObjectName::FunctionList), {0, 1});
        // With both selected, O001 is removed before A000, so A000 is no longer used and the list
        // empties.
        f.click(ObjectName::DeleteFunctionsButton);
        QCOMPARE(f.list(ObjectName::FunctionList)->count(), 0);
    }

    void breakerFailureFunctionThroughTheEditor()
    {
        LogicWindow f;
        f.addFunction(ObjectName::AndKind, {0, 1}, {});
        // The breaker-failure kind enables the M-input group. A000 is taken as the T argument and
        // МТЗ 001 as M, which yields U001.
        f.clickEditor(ObjectName::BreakerFailureKind);
        QVERIFY(f.editor()->findChild<QWidget*>(ObjectName::MInputGroup)->isEnabled());
        SelectRows(f.list(ObjectName::FunctionList), {0});
        f.clickEditor(ObjectName::TakeArgumentsButton);
        SelectRows(f.list(ObjectName::DiscreteInputList), {RowOf(f.list(ObjectName::DiscreteInputList), "МТЗ 001")});
        f.clickEditor(ObjectName::TakeMInputsButton);
        f.clickEditor(ObjectName::CommitFunctionButton);
        QCOMPARE(f.listTexts(ObjectName::FunctionList).last(), QStringLiteral("U001{(T(A000),M(МТЗ 001))УРОВ1}"));
        // Switching back to AND disables the M-input group again.
        f.clickEditor(ObjectName::AndKind);
        QVERIFY(!f.editor()->findChild<QWidget*>(ObjectName::MInputGroup)->isEnabled());

        f.clickEditor(ObjectName::CommitFunctionButton); // nothing selected anywhere
        // Committing with nothing taken and nothing selected shows the missing-arguments error.
        QCOMPARE(f.dialogs->texts().back(), Text(u"Ошибка! Не указаны аргументы функции!"));
    }
};

QTEST_MAIN(LogicPageTest)
#include "logic_page_test.moc"
