// "Сравнить…" and «Записи в устройство»: a version compared with a saved
// project and with the configuration last written, the result printed to
// PDF and read back; every write of the window listed on its page.
#include "window_fixture.h"

#include "app/app_text.h"
#include "app/changes_dialog.h"
#include "app/compare_actions.h"
#include "codegen/generate_configuration.h"
#include "import/tarvel_import.h"
#include "link/fingerprint.h"
#include "persist/project_save.h"
#include "support/lent_bridge.h"
#include "text/text_file.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The unchanged example. SavedExample stores it as the older project, and the PDF check imports it
// again to rebuild the older fingerprint.
const std::filesystem::path kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";

// The example saved as a project of its own: the older version.
std::filesystem::path SavedExample(const std::string& name)
{
    // Each caller passes its own name, "older" or "written", so the two tests save to different
    // scratch folders.
    const std::filesystem::path folder = ScratchFolder(name);
    auto project = std::make_unique<Project>();
    MessageLog messages;
    // qFatal aborts the whole run, because no later comparison means anything without the older
    // version.
    if (!ImportTarvelFile(*project, kTarvel, messages))
        qFatal("the example does not import");
    SaveProjectFiles(*project, folder, FromUtf8(name));
    // The returned path is folder/name.uul, for example ScratchFolder("older")/older.uul. The
    // tests hand it to the open-project dialog stub.
    return folder / (name + ".uul");
}

// Collects the text of every column of one top-level row, from left to right. The row index must
// be below topLevelItemCount, because the item is used without a check.
QStringList Row(QTreeWidget* table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << table->topLevelItem(row)->text(column);
    return cells;
}

// Converts with the external pdftotext tool into a .txt file beside the PDF, for example
// changes.pdf becomes changes.txt. On a nonzero exit it returns a marker string, so the later
// contains() checks fail and print that marker.
std::string PdfText(const std::filesystem::path& pdf)
{
    const std::filesystem::path text = std::filesystem::path(pdf).replace_extension(".txt");
    if (std::system(("pdftotext -enc UTF-8 '" + pdf.string() + "' '" + text.string() + "'").c_str()) != 0)
        return "(pdftotext failed)";
    return ReadFileBytes(text);
}

} // namespace

class ChangeReviewTest : public QObject {
    Q_OBJECT
private slots:
    // Imports the fixture with a changed function into the window, then compares it with the older
    // saved example, first before any generation and then after it. It checks the table of changes
    // and the PDF that is printed from it.
    void comparesWithAProjectFileChangedOutputsFirstAndPrintsIt()
    {
        const std::filesystem::path older = SavedExample("older");
        WindowFixture f;
        f.dialogs->textFile = MT_FIXTURES "/changes/changed_function/ps12.txt";
        f.click(ObjectName::ImportTarvelButton);
        auto* compare = f.find<QToolButton>("ToolButtonCompare");
        QCOMPARE(compare->text(), QStringLiteral("Сравнить…"));
        auto* actions = f.window->findChild<CompareActions*>(QStringLiteral("CompareActions"));
        QVERIFY(actions != nullptr);
        const std::filesystem::path pdf = ScratchFolder("pdf") / "changes.pdf";
        // The chooser is replaced so that the PDF button writes to this known path and no file
        // dialog opens.
        actions->setPdfPathChooser([&] { return std::optional(pdf); });

        // Without a clean generation of the project as it is, it says why.
        f.dialogs->projectToOpen = older;
        // The first menu action compares with a project file. Before generation it shows exactly
        // one message text and builds no result dialog.
        compare->menu()->actions().at(0)->trigger();
        QCOMPARE(f.dialogs->texts().size(), 1u);
        QVERIFY(actions->lastResult() == nullptr);

        // After generation the same action succeeds. The message count stays at 1, so no new
        // message was shown.
        f.click(ObjectName::GenerateButton);
        compare->menu()->actions().at(0)->trigger();
        QCOMPARE(f.dialogs->texts().size(), 1u);
        ChangesDialog* result = actions->lastResult();
        QVERIFY(result != nullptr);
        QCOMPARE(result->windowTitle(), QStringLiteral("Изменения конфигурации"));
        // ChangesTable0 lists the outputs. Column 3 holds the old behaviour and column 4 the new
        // one.
        auto* outputs = result->findChild<QTreeWidget*>(QStringLiteral("ChangesTable0"));
        QVERIFY(outputs != nullptr);
        QCOMPARE(outputs->headerItem()->text(3), QStringLiteral("Было"));
        QCOMPARE(outputs->headerItem()->text(4), QStringLiteral("Стало"));
        // Only the first row may differ. Its old text mentions ВОД 004 and its new text does not,
        // and every later row must read "то же". So a changed output comes before the unchanged
        // ones.
        const QStringList first = Row(outputs, 0);
        QCOMPARE(first.at(1), QStringLiteral("1: «Откл Q3»"));
        QCOMPARE(first.at(2), QStringLiteral("изменилось"));
        QVERIFY2(first.at(3).contains(QStringLiteral("ВОД 004")), qPrintable(first.at(3)));
        QVERIFY2(!first.at(4).contains(QStringLiteral("ВОД 004")), qPrintable(first.at(4)));
        for (int row = 1; row < outputs->topLevelItemCount(); ++row)
            QCOMPARE(Row(outputs, row).at(2), QStringLiteral("то же"));
        // ChangesTable1 lists the functions, with O005 in its first row.
        auto* functions = result->findChild<QTreeWidget*>(QStringLiteral("ChangesTable1"));
        QVERIFY(functions != nullptr);
        QCOMPARE(Row(functions, 0).at(0), QStringLiteral("O005"));

        QTest::mouseClick(result->findChild<QPushButton*>(QStringLiteral("ChangesPdfButton")), Qt::LeftButton);
        const QString text = QString::fromStdString(PdfText(pdf));
        QVERIFY2(text.contains(QStringLiteral("Изменения конфигурации")), qPrintable(text));
        // The older fingerprint is computed independently, by importing and generating the example
        // again. The PDF must carry both this fingerprint and the window's current one.
        auto project = std::make_unique<Project>();
        MessageLog messages;
        QVERIFY(ImportTarvelFile(*project, kTarvel, messages));
        QVERIFY(GenerateConfiguration(*project, messages));
        QVERIFY(text.contains(Q(ConfigurationFingerprint(*project))));
        QVERIFY(text.contains(Q(ConfigurationFingerprint(f.window->project()))));
        // A long path is broken over lines at its slashes, wherever the build lies.
        QVERIFY(QString(text).remove(QLatin1Char('\n')).contains(QString::fromStdString(older.string())));
        // Besides the change itself, the printout must hold the advice to repeat the tests and the
        // two sign-off lines.
        for (const char* words : {"Откл Q3", "изменилось", "O005", "Повторить испытания", "Проверил", "Утвердил"})
            QVERIFY2(text.contains(QString::fromUtf8(words)), words);
    }

    void listsEveryWriteAndComparesWithTheLastOne()
    {
        const std::filesystem::path file = SavedExample("written");
        WindowFixture f;
        SimulatedControlBlock block;
        // The factory gives the window a LentBridge over the simulated block, so each write goes
        // to that block and its frames can be counted and faulted.
        f.window->setBridgeFactory([&block] { return std::make_unique<LentBridge>(block); });
        f.dialogs->projectToOpen = file;
        f.click(ObjectName::OpenProjectTool);
        auto* pages = f.find<QTabWidget>(ObjectName::PageControl);
        // The history list belongs to the write page. A freshly opened project has no entries, and
        // the first column is headed "Дата".
        pages->setCurrentWidget(f.find<QWidget>(ObjectName::WritePage));
        auto* history = f.find<QTreeWidget>("WriteHistoryList");
        QCOMPARE(history->topLevelItemCount(), 0);
        QCOMPARE(history->headerItem()->text(0), QStringLiteral("Дата"));

        f.click(ObjectName::GenerateButton);
        // The fingerprint is read after generation and before any write. The first history entry
        // must carry it in column 2.
        const QString fingerprint = Q(ConfigurationFingerprint(f.window->project()));
        f.click(ObjectName::WriteButton);
        // The next write: its third frame refused, the skip question answered No.
        block.setFault(block.framesReceived() + 2, {SimulatedControlBlock::Fault::Kind::errorCode, 3, {}});
        f.click(ObjectName::WriteButton);
        // Two writes give two entries. The first is marked complete, and the second, which was
        // interrupted by the fault, is not.
        QCOMPARE(history->topLevelItemCount(), 2);
        QCOMPARE(history->topLevelItem(0)->text(2), fingerprint);
        QCOMPARE(history->topLevelItem(0)->text(3), QStringLiteral("полностью"));
        QVERIFY(history->topLevelItem(1)->text(3) != QStringLiteral("полностью"));
        // The history file sits beside the project file, named after the project with
        // .writes.jsonl in place of .uul.
        QVERIFY(std::filesystem::exists(std::filesystem::path(file).replace_filename("written.writes.jsonl")));

        // What is in the device now behaves as the project does.
        const std::size_t shown = f.dialogs->texts().size();
        // The second menu action compares with the configuration last written to the device.
        f.find<QToolButton>("ToolButtonCompare")->menu()->actions().at(1)->trigger();
        QCOMPARE(f.dialogs->texts().size(), shown);
        auto* actions = f.window->findChild<CompareActions*>(QStringLiteral("CompareActions"));
        QVERIFY(actions->lastResult() != nullptr);
        bool same = false;
        // Scans the report's facts for the pair whose label is "Итог" and whose value says every
        // output behaves the same.
        for (const auto& [label, value] : actions->lastResult()->report().facts)
            same = same || (label == u"Итог" && value == u"все выходы ведут себя так же");
        QVERIFY(same);
    }
};

QTEST_MAIN(ChangeReviewTest)
#include "change_review_test.moc"
