#include "window_fixture.h"

#include "app/function_editor.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

const std::string kExample = MT_EXAMPLES "/switchboard.txt";

void SelectRows(QListWidget* list, std::initializer_list<int> rows)
{
    list->clearSelection();
    for (int row : rows) {
        list->setCurrentRow(row, QItemSelectionModel::Select);
    }
}

int RowOf(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? -1 : list->row(items.constFirst());
}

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
        click("Button1");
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
        click("Button2");
        clickEditor(kindButton);
        SelectRows(list("ListBox1"), sensors);
        SelectRows(list("ListBox3"), functions);
        clickEditor("OKButton");
    }
};

} // namespace

class LogicPageTest : public QObject {
    Q_OBJECT

private slots:
    void addFunctionShowItsProgramBindAndUnbind()
    {
        LogicWindow f;
        f.click("Button2");
        QVERIFY(f.editor()->isVisible());
        QCOMPARE(f.editor()->windowTitle(), QStringLiteral("Создание группы/функции"));
        QCOMPARE(f.editor()->findChild<QRadioButton*>("Kind2")->text(), QStringLiteral("Функция \"УРОВ\""));
        SelectRows(f.list("ListBox1"), {0, 1});
        f.clickEditor("TakeArguments");
        QCOMPARE(f.editor()->findChild<QListWidget*>("ArgumentList")->count(), 2);
        QVERIFY(f.list("ListBox1")->selectedItems().isEmpty());
        f.clickEditor("OKButton");
        QVERIFY(f.dialogs->shown.empty());
        QCOMPARE(f.listTexts("ListBox3"), QStringList{"A000{A(ВОД 001,ВОД 002)}"});
        QVERIFY(f.editor()->isVisible()); // open for the next function
        QCOMPARE(f.editor()->findChild<QListWidget*>("ArgumentList")->count(), 0);

        ClickItem(f.list("ListBox3"), 0);
        QVERIFY(f.listTexts("ListBox6").isEmpty()); // nothing while the editor is shown
        f.clickEditor("ExitButton");
        QVERIFY(!f.editor()->isVisible());
        ClickItem(f.list("ListBox3"), 0);
        QCOMPARE(f.listTexts("ListBox6"),
                 (QStringList{"A000{A(ВОД 001,ВОД 002)}", QString(47, '='), "ST1", "AND ВОД 001", "AND ВОД 002",
                              "SAV A000", QString(47, '*')}));

        SelectRows(f.list("ListBox3"), {0});
        SelectRows(f.list("ListBox4"), {RowOf(f.list("ListBox4"), "Откл Q1")});
        f.click("Button4");
        QVERIFY(f.dialogs->shown.empty());
        QVERIFY(RowOf(f.list("ListBox4"), "A000=Откл Q1") >= 0);
        QCOMPARE(f.window->project().blocks[5].outputSources[0], Text(u"A000"));
        QVERIFY(f.list("ListBox3")->selectedItems().isEmpty());

        SelectRows(f.list("ListBox4"), {RowOf(f.list("ListBox4"), "A000=Откл Q1")});
        f.click("Button5");
        QVERIFY(RowOf(f.list("ListBox4"), "Откл Q1") >= 0);
        QCOMPARE(f.window->project().blocks[5].outputSources[0], Text());
    }

    void bindRefusals_data()
    {
        QTest::addColumn<QList<int>>("sensors");
        QTest::addColumn<bool>("output");
        QTest::addColumn<QString>("message");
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
        f.list("ListBox1")->clearSelection();
        for (int row : sensors)
            f.list("ListBox1")->setCurrentRow(row, QItemSelectionModel::Select);
        if (output)
            f.list("ListBox4")->setCurrentRow(0);
        f.click("Button4");
        QCOMPARE(f.dialogs->texts(), std::vector<Text>{message.toStdU16String()});
        QVERIFY(f.list("ListBox1")->selectedItems().isEmpty());
        QVERIFY(f.list("ListBox4")->selectedItems().isEmpty());
    }

    void changeAndDeleteWithRefusal()
    {
        LogicWindow f;
        f.addFunction("Kind0", {0, 1}, {});
        f.addFunction("Kind1", {2}, {0});
        QCOMPARE(f.listTexts("ListBox3"), (QStringList{"A000{A(ВОД 001,ВОД 002)}", "O001{O(A000,ВОД 003)}"}));
        f.clickEditor("CancelButton");

        // Deleting A000, which O001 uses, is refused.
        SelectRows(f.list("ListBox3"), {0});
        f.click("Button3");
        QCOMPARE(f.dialogs->texts().back(),
                 Text(u"Ошибка! Функция уже используется в логике! Удалите все функции где задействована A000"));
        QCOMPARE(f.list("ListBox3")->count(), 2);

        // "Изменить" loads A000; a third sensor is added and OK replaces it.
        f.list("ListBox3")->setCurrentRow(0);
        f.click("Button11");
        QVERIFY(f.editor()->isVisible());
        QCOMPARE(f.editor()->findChild<QListWidget*>("ArgumentList")->count(), 2);
        SelectRows(f.list("ListBox1"), {3});
        f.clickEditor("TakeArguments");
        f.clickEditor("OKButton");
        QVERIFY(!f.editor()->isVisible());
        QCOMPARE(f.listTexts("ListBox3").first(), QStringLiteral("A000{A(ВОД 001,ВОД 002,ВОД 004)}"));

        // Both selected: the later one goes first, so both go.
        SelectRows(f.list("ListBox3"), {0, 1});
        f.click("Button3");
        QCOMPARE(f.list("ListBox3")->count(), 0);
    }

    void breakerFailureFunctionThroughTheEditor()
    {
        LogicWindow f;
        f.addFunction("Kind0", {0, 1}, {});
        f.clickEditor("Kind2");
        QVERIFY(f.editor()->findChild<QWidget*>("GroupBox2")->isEnabled());
        SelectRows(f.list("ListBox3"), {0});
        f.clickEditor("TakeArguments");
        SelectRows(f.list("ListBox2"), {RowOf(f.list("ListBox2"), "МТЗ 001")});
        f.clickEditor("TakeMInputs");
        f.clickEditor("OKButton");
        QCOMPARE(f.listTexts("ListBox3").last(), QStringLiteral("U001{(T(A000),M(МТЗ 001))УРОВ1}"));
        f.clickEditor("Kind0");
        QVERIFY(!f.editor()->findChild<QWidget*>("GroupBox2")->isEnabled());

        f.clickEditor("OKButton"); // nothing selected anywhere
        QCOMPARE(f.dialogs->texts().back(), Text(u"Ошибка! Не указаны аргументы функции!"));
    }
};

QTEST_MAIN(LogicPageTest)
#include "logic_page_test.moc"
