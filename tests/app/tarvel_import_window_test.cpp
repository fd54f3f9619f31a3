#include "window_fixture.h"

#include <QTableWidget>

class TarvelImportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void importShowsStructureFunctionsAndBoundOutputs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("page button") << "Button9";
        QTest::newRow("tool button") << "ToolButton5";
    }

    void importShowsStructureFunctionsAndBoundOutputs()
    {
        QFETCH(QString, button);
        WindowFixture f;
        f.dialogs->textFile = std::string(MT_EXAMPLES "/tarvel/ps12.txt");
        f.click(button.toLatin1().constData());
        QVERIFY(f.dialogs->shown.empty());
        QCOMPARE(f.find<QTreeWidget>("TreeView1")->topLevelItem(0)->childCount(), 7);
        QCOMPARE(f.find<QTableWidget>("ListView1")->rowCount(), 6);
        QCOMPARE(f.listTexts("ListBox3").size(), 6);
        QCOMPARE(f.listTexts("ListBox3")[4], QStringLiteral("U004{(T(O001),M(C001))УРОВ2}"));
        QVERIFY(f.listTexts("ListBox4").contains(QStringLiteral("ВОД 4=Запрет АВР Q2")));

        auto* functions = f.find<QListWidget>("ListBox3");
        functions->setCurrentRow(1);
        QTest::mouseClick(functions->viewport(), Qt::LeftButton, {}, functions->visualItemRect(functions->item(1)).center());
        QCOMPARE(f.listTexts("ListBox6").first(), QStringLiteral("O001{O(A000,МТЗ 001)}"));
    }

    void missingCompanionGoesThroughTheGeneralReport()
    {
        WindowFixture f;
        f.dialogs->textFile = std::string(MT_EXAMPLES "/switchboard.txt"); // no .vyh beside it
        f.click("Button9");
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1));
        QCOMPARE(f.dialogs->shown[0].title, Text(u"mini_Tarvel"));
        QCOMPARE(f.find<QTableWidget>("ListView1")->rowCount(), 11); // the structure stays
        QVERIFY(f.listTexts("ListBox3").isEmpty());
    }
};

QTEST_MAIN(TarvelImportWindowTest)
#include "tarvel_import_window_test.moc"
