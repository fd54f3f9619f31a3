#include "window_fixture.h"

#include "app/function_editor.h"

#include <QTableWidget>

class TarvelImportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void importShowsStructureFunctionsAndBoundOutputs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("page button") << ObjectName::ImportTarvelButton;
        QTest::newRow("tool button") << ObjectName::ImportTarvelTool;
    }

    void importShowsStructureFunctionsAndBoundOutputs()
    {
        QFETCH(QString, button);
        WindowFixture f;
        f.dialogs->textFile = std::string(MT_EXAMPLES "/tarvel/ps12.txt");
        f.click(button.toLatin1().constData());
        QVERIFY(f.dialogs->shown.empty());
        QCOMPARE(f.find<QTreeWidget>(ObjectName::StructureTree)->topLevelItem(0)->childCount(), 7);
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 6);
        QCOMPARE(f.listTexts(ObjectName::FunctionList).size(), 6);
        QCOMPARE(f.listTexts(ObjectName::FunctionList)[4], QStringLiteral("U004{(T(O001),M(C001))УРОВ2}"));
        QVERIFY(f.listTexts(ObjectName::OutputList).contains(QStringLiteral("ВОД 4=Запрет АВР Q2")));

        auto* functions = f.find<QListWidget>(ObjectName::FunctionList);
        functions->setCurrentRow(1);
        QTest::mouseClick(functions->viewport(), Qt::LeftButton, {},
                          functions->visualItemRect(functions->item(1)).center());
        QCOMPARE(f.listTexts(ObjectName::FunctionProgramView).first(), QStringLiteral("O001{O(A000,МТЗ 001)}"));
    }

    // U002 shares U001's breaker-failure number: A003 and O004 over it are
    // unusable too. "Изменить" on U002 and "OK" give it a free number, and
    // the generation runs clean.
    void aSharedBreakerFailureNumberIsMendedByAChange()
    {
        WindowFixture f;
        f.dialogs->textFile = std::string(MT_FIXTURES "/shared_number/sn.txt");
        f.click(ObjectName::ImportTarvelButton);
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1));
        f.click(ObjectName::GenerateButton);
        QCOMPARE(f.dialogs->shown.size(), std::size_t(2));
        QVERIFY(f.dialogs->shown[1].text.starts_with(u"Ошибка! Функции, которые нельзя использовать:\nU002: "));
        QVERIFY(f.listTexts(ObjectName::GeneratedBlockList).isEmpty());

        auto* functions = f.find<QListWidget>(ObjectName::FunctionList);
        functions->setCurrentRow(1);
        f.click(ObjectName::ChangeFunctionButton);
        QVERIFY(f.window->functionEditor()->isVisible());
        QTest::mouseClick(f.window->functionEditor()->findChild<QAbstractButton*>(ObjectName::CommitFunctionButton),
                          Qt::LeftButton);
        QCOMPARE(f.dialogs->shown.back().text,
                 Text(u"Функции U002 дан свободный номер УРОВ2: номер УРОВ1 занят функцией U001."));
        QCOMPARE(f.listTexts(ObjectName::FunctionList)[1], QStringLiteral("U002{(T(ВОД 003),M(МТЗ 004))УРОВ2}"));
        QVERIFY(!f.window->functionEditor()->isVisible());

        const std::size_t before = f.dialogs->shown.size();
        f.click(ObjectName::GenerateButton);
        QCOMPARE(f.dialogs->shown.size(), before);
        QCOMPARE(f.listTexts(ObjectName::GeneratedBlockList),
                 (QStringList{QStringLiteral("КРЛ-1 Ввод Q1"), QStringLiteral("КРЛ-1 Линия Q2")}));
    }

    void missingCompanionGoesThroughTheGeneralReport()
    {
        WindowFixture f;
        f.dialogs->textFile = std::string(MT_EXAMPLES "/switchboard.txt"); // no .vyh beside it
        f.click(ObjectName::ImportTarvelButton);
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1));
        QCOMPARE(f.dialogs->shown[0].title, Text(u"mini_Tarvel"));
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 11); // the structure stays
        QVERIFY(f.listTexts(ObjectName::FunctionList).isEmpty());
    }
};

QTEST_MAIN(TarvelImportWindowTest)
#include "tarvel_import_window_test.moc"
