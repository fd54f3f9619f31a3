/*
 * Imports Tarvel projects into the main window through both import controls and checks the
 * structure, function list and bound outputs they fill in. It then checks what generation and
 * writing make of those projects. Each slot starts a fresh WindowFixture whose dialogs record
 * every message in order, so tests count messages and read them by position. Generation follows
 * import, and writing goes through a LentBridge over a SimulatedControlBlock set as the window's
 * bridge factory. The block's received-frame count tells whether anything was sent.
 */
#include "window_fixture.h"

#include "app/function_editor.h"
#include "support/lent_bridge.h"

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
        // ps12 imports with no message into 7 blocks under the root, 6 address rows and 6
        // functions.
        f.dialogs->textFile = std::string(MT_EXAMPLES "/tarvel/ps12.txt");
        f.click(button.toLatin1().constData());
        QVERIFY(f.dialogs->shown.empty());
        QCOMPARE(f.find<QTreeWidget>(ObjectName::StructureTree)->topLevelItem(0)->childCount(), 7);
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 6);
        QCOMPARE(f.listTexts(ObjectName::FunctionList).size(), 6);
        // A function entry is its name followed by its definition in braces; U004's ends with
        // breaker-failure number 2.
        QCOMPARE(f.listTexts(ObjectName::FunctionList)[4], QStringLiteral("U004{(T(O001),M(C001))УРОВ2}"));
        // A bound output is listed as source, "=", then the output name.
        QVERIFY(f.listTexts(ObjectName::OutputList).contains(QStringLiteral("ВОД 4=Запрет АВР Q2")));

        auto* functions = f.find<QListWidget>(ObjectName::FunctionList);
        // After setting the row, a click on the item's centre drives the same handling a user's
        // click would, and the program view then opens with the chosen function's definition.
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
        // The import already shows one message; generation adds a second listing the unusable
        // functions and leaves the generated list empty.
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1));
        f.click(ObjectName::GenerateButton);
        QCOMPARE(f.dialogs->shown.size(), std::size_t(2));
        QVERIFY(f.dialogs->shown[1].text.starts_with(u"Ошибка! Функции, которые нельзя использовать:\nU002: "));
        QVERIFY(f.listTexts(ObjectName::GeneratedBlockList).isEmpty());

        auto* functions = f.find<QListWidget>(ObjectName::FunctionList);
        functions->setCurrentRow(1);
        f.click(ObjectName::ChangeFunctionButton);
        QVERIFY(f.window->functionEditor()->isVisible());
        // Committing without any edit is enough: the commit itself gives U002 a free number and
        // reports which number was taken and by whom.
        QTest::mouseClick(f.window->functionEditor()->findChild<QAbstractButton*>(ObjectName::CommitFunctionButton),
                          Qt::LeftButton);
        QCOMPARE(f.dialogs->shown.back().text,
                 Text(u"Функции U002 дан свободный номер УРОВ2: номер УРОВ1 занят функцией U001."));
        QCOMPARE(f.listTexts(ObjectName::FunctionList)[1], QStringLiteral("U002{(T(ВОД 003),M(МТЗ 004))УРОВ2}"));
        QVERIFY(!f.window->functionEditor()->isVisible());

        // Comparing the message count before and after shows that the second generation adds none.
        const std::size_t before = f.dialogs->shown.size();
        f.click(ObjectName::GenerateButton);
        QCOMPARE(f.dialogs->shown.size(), before);
        QCOMPARE(f.listTexts(ObjectName::GeneratedBlockList),
                 (QStringList{QStringLiteral("КРЛ-1 Ввод Q1"), QStringLiteral("КРЛ-1 Линия Q2")}));
    }

    // Block tables the device cannot take as they stand: "Генерировать" says
    // why, and "Записать" then sends nothing; an output bound twice is only
    // a warning, and that project is written.
    void generateAndWriteFollowTheDeviceMap_data()
    {
        // The fixture names a file under device_map. Clean says whether generation should succeed,
        // and the expected text must appear in one of the messages.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("clean");
        QTest::addColumn<QString>("said");
        QTest::newRow("blocks without an address")
            << "kcu_knp" << false
            << QStringLiteral("Блок «КЦУ Центральный блок», выход 1 («A000»): блока нет в файле структуры");
        QTest::newRow("two sensors of one name")
            << "same_name" << false << QStringLiteral("Имя сигнала «ВОД 001» носят несколько входов");
        QTest::newRow("malformed breaker-failure number")
            << "urov_number" << false << QStringLiteral("после «))УРОВ» стоит «1УРОВ2»");
        QTest::newRow("output bound twice")
            << "bound_twice" << true << QStringLiteral("строка 1 «A000=Откл Q1» и строка 2 «O001=Откл Q1»");
    }

    void generateAndWriteFollowTheDeviceMap()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, clean);
        QFETCH(QString, said);
        WindowFixture f;
        SimulatedControlBlock block;
        // Every bridge the window makes lends the same simulated block, so whatever Write sends is
        // counted on it.
        f.window->setBridgeFactory([&block] { return std::make_unique<LentBridge>(block); });
        f.dialogs->textFile = std::string(MT_FIXTURES "/device_map/") + fixture.toStdString() + ".txt";
        f.click(ObjectName::ImportTarvelButton);
        f.click(ObjectName::GenerateButton);
        QStringList shown;
        for (const Text& text : f.dialogs->texts())
            shown << QString::fromStdU16String(text);
        // Messages are joined so the expected text may sit in any one of them; on failure the
        // joined text is printed.
        QVERIFY2(shown.join('\n').contains(said), qPrintable(shown.join('\n')));
        QVERIFY(!shown.join('\n').contains(QStringLiteral("not a valid")));
        // A clean run fills the generated list; every other fixture leaves it empty.
        QCOMPARE(f.listTexts(ObjectName::GeneratedBlockList).isEmpty(), !clean);

        f.click(ObjectName::WriteButton);
        // Frames reach the block only for the clean fixture; for the others Write sends nothing.
        QCOMPARE(block.framesReceived() > 0, clean);
    }

    // A function text that defines nothing cannot be changed: "Изменить"
    // says why in the words the rules use, and the editor stays closed.
    void anUnreadableFunctionIsNotOpenedForChange()
    {
        WindowFixture f;
        f.dialogs->textFile = std::string(MT_FIXTURES "/device_map/urov_number.txt");
        f.click(ObjectName::ImportTarvelButton);
        const std::size_t before = f.dialogs->shown.size();
        // Row 3 is U003, whose breaker-failure number is malformed in this file, as the expected
        // message shows.
        f.find<QListWidget>(ObjectName::FunctionList)->setCurrentRow(3);
        f.click(ObjectName::ChangeFunctionButton);
        // Exactly one new message, giving the reason, and the editor does not open.
        QCOMPARE(f.dialogs->shown.size(), before + 1);
        QCOMPARE(f.dialogs->shown.back().text,
                 Text(u"Функция U003: номер УРОВ должен быть числом от 1 до 10, а после «))УРОВ» стоит «1УРОВ2»."));
        QVERIFY(!f.window->functionEditor()->isVisible());
    }

    // The example structure file has no companion file. The import must keep the structure and
    // report the missing file through the general report.
    void missingCompanionGoesThroughTheGeneralReport()
    {
        WindowFixture f;
        f.dialogs->textFile = std::string(MT_EXAMPLES "/switchboard.txt"); // no .vyh beside it
        f.click(ObjectName::ImportTarvelButton);
        // Read by the Tarvel rules, this description's sensors all get the
        // name «00», which the import reports first.
        QCOMPARE(f.dialogs->shown.size(), std::size_t(2));
        QVERIFY(f.dialogs->shown[0].text.starts_with(u"Внимание! Одно имя сигнала получили несколько входов"));
        QCOMPARE(f.dialogs->shown[1].title, Text(u"mini_Tarvel"));
        QVERIFY(f.dialogs->shown[1].text.starts_with(u"Не удалось открыть файл"));
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 11); // the structure stays
        // No functions come in, since their file could not be opened.
        QVERIFY(f.listTexts(ObjectName::FunctionList).isEmpty());
    }
};

QTEST_MAIN(TarvelImportWindowTest)
#include "tarvel_import_window_test.moc"
