/*
 * Tests the check, write and report features of the main window after the Tarvel example is
 * imported. CheckWindow imports at construction and leaves generation to each test. Inputs are
 * toggled through real clicks on their check boxes, and the outputs are read back from the output
 * table. The outputs appear only after a clean generation, and editing the project afterwards
 * clears them and changes the status text. Saved reports are checked through pdftotext, and the
 * modal print preview is inspected from a timer that runs inside its own event loop.
 */
#include "window_fixture.h"

#include "app/app_text.h"
#include "app/report_actions.h"
#include "link/fingerprint.h"
#include "text/text_file.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

namespace {

// The same example as the window imports in every test here, so the names, addresses and counts
// below belong to it.
const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";

// Each test starts with this example imported and not yet generated.
struct CheckWindow : WindowFixture {
    CheckWindow()
    {
        dialogs->textFile = kTarvel;
        click(ObjectName::ImportTarvelButton);
    }

    // Selects a page by making the named widget the current tab of the page control.
    void showPage(const char* pageName) const
    {
        auto* pages = find<QTabWidget>(ObjectName::PageControl);
        pages->setCurrentWidget(find<QWidget>(pageName));
    }

    // A click on the check box of the input's entry.
    void clickInput(const QString& name) const
    {
        // Needs exactly one entry with exactly this text. QVERIFY2 inside a void helper returns
        // only from the helper, so a failure is recorded while the test body goes on.
        auto* list = find<QListWidget>(ObjectName::CheckInputList);
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(items.size() == 1, qPrintable(name));
        // Scrolling first keeps the item's rectangle inside the viewport, where the click has to
        // land.
        list->scrollToItem(items.front());
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualItemRect(items.front());
        // The style lays out the check indicator from these features, the text and the item
        // rectangle, so they must match the real entry for the click to hit the box and not only
        // select the row.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = name;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    }

    // "output text: value" of every row of the output table.
    QStringList outputStates() const
    {
        // Joins column 2, the output, with column 4, its value, for example "1: Откл Q1 = 0".
        QStringList states;
        auto* table = find<QTreeWidget>(ObjectName::CheckOutputTable);
        for (int row = 0; row < table->topLevelItemCount(); ++row)
            states << table->topLevelItem(row)->text(2) + QStringLiteral(" = ") + table->topLevelItem(row)->text(4);
        return states;
    }
};

// The four outputs in table order, all at 0 right after generation with no input set.
const QStringList kAllDark = {"1: Откл Q1 = 0", "1: Откл Q2 = 0", "2: Запрет АВР Q2 = 0", "1: Откл Q3 = 0"};

} // namespace

class CheckPageTest : public QObject {
    Q_OBJECT

private slots:
    void togglingInputsLightsTheOutputsTheImagesDrive()
    {
        CheckWindow f;
        f.click(ObjectName::GenerateButton);
        f.showPage(ObjectName::CheckPage);
        // The status line names the fingerprint of the configuration the images were generated
        // from.
        QVERIFY(
            f.find<QLabel>(ObjectName::CheckStatus)->text().contains(Q(ConfigurationFingerprint(f.window->project()))));
        QCOMPARE(f.outputStates(), kAllDark);

        // Откл Q1 ← O001 = A000 + МТЗ 001, A000 = ВОД 001 · ВОД 002.
        f.clickInput(QStringLiteral("ВОД 001"));
        // Trace: with ВОД 001 alone, A000 = 1·0 = 0, and МТЗ 001 is 0, so Откл Q1 stays 0. Adding
        // ВОД 002 makes A000 = 1 and the output 1. A second click on ВОД 001 clears it, and both
        // fall back to 0.
        QCOMPARE(f.outputStates().first(), QStringLiteral("1: Откл Q1 = 0"));
        f.clickInput(QStringLiteral("ВОД 002"));
        QCOMPARE(f.outputStates().first(), QStringLiteral("1: Откл Q1 = 1"));
        QVERIFY(f.listTexts(ObjectName::CheckFunctionList).contains(QStringLiteral("A000 = 1")));
        f.clickInput(QStringLiteral("ВОД 001"));
        QCOMPARE(f.outputStates().first(), QStringLiteral("1: Откл Q1 = 0"));
        QVERIFY(f.listTexts(ObjectName::CheckFunctionList).contains(QStringLiteral("A000 = 0")));

        // Setting all inputs to one lights every output. Setting all to zero returns the table
        // exactly to kAllDark.
        f.click(ObjectName::CheckAllOneButton);
        for (const QString& state : f.outputStates())
            QVERIFY2(state.endsWith(QStringLiteral("= 1")), qPrintable(state));
        f.click(ObjectName::CheckAllZeroButton);
        QCOMPARE(f.outputStates(), kAllDark);

        // The trip terms of the selected output, read off its image.
        auto* table = f.find<QTreeWidget>(ObjectName::CheckOutputTable);
        // A real click selects row 0, Откл Q1. The trip-terms box then ends with its sum of
        // products, МТЗ 001 + ВОД 001 · ВОД 002.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->topLevelItem(0)).center());
        const QString terms = f.find<QPlainTextEdit>(ObjectName::CheckTripTerms)->toPlainText();
        QVERIFY2(terms.endsWith(QStringLiteral("МТЗ 001 + ВОД 001 · ВОД 002")), qPrintable(terms));
        // Where each entry comes from.
        QVERIFY(table->topLevelItem(0)->toolTip(2).startsWith(
            QStringLiteral("блок «КРЛ-1 Ввод 1 Q1», адрес 004, выход 1: «Откл Q1»")));
        const QListWidgetItem* sensor = f.find<QListWidget>(ObjectName::CheckInputList)
                                            ->findItems(QStringLiteral("ВОД 001"), Qt::MatchExactly)
                                            .front();
        QVERIFY2(sensor->toolTip().contains(QStringLiteral("адрес 001, вход 1: «ВОД-1.1 отсек выключателя»")),
                 qPrintable(sensor->toolTip()));
        // None of the steps above may raise a message box.
        QVERIFY(f.dialogs->shown.empty());
    }

    void showsNothingStaleAndSaysWhy()
    {
        CheckWindow f;
        f.showPage(ObjectName::CheckPage);
        // Before generation the status gives the error text, and the input and output lists stay
        // empty.
        QCOMPARE(f.find<QLabel>(ObjectName::CheckStatus)->text(),
                 QStringLiteral("Ошибка! Программы не сгенерированны!"));
        QVERIFY(f.outputStates().isEmpty());
        QVERIFY(f.listTexts(ObjectName::CheckInputList).isEmpty());

        f.showPage(ObjectName::WritePage);
        // Generation is started while the write page is shown. The check page then lists the four
        // outputs.
        f.click(ObjectName::GenerateButton);
        f.showPage(ObjectName::CheckPage);
        QCOMPARE(f.outputStates().size(), 4);

        // Unbinding an output on the logic page makes the images stale.
        f.showPage(ObjectName::LogicPage);
        auto* outputs = f.find<QListWidget>(ObjectName::OutputList);
        // Unbinding O001 from Откл Q1 edits the project after generation. The check page reports
        // the change and clears its output and function lists, instead of showing the old images.
        outputs->setCurrentRow(
            outputs->row(outputs->findItems(QStringLiteral("O001=Откл Q1"), Qt::MatchExactly).front()));
        f.click(ObjectName::UnbindOutputButton);
        f.showPage(ObjectName::CheckPage);
        QVERIFY(
            f.find<QLabel>(ObjectName::CheckStatus)->text().contains(QStringLiteral("Проект изменён после генерации")));
        QVERIFY(f.outputStates().isEmpty());
        QVERIFY(f.listTexts(ObjectName::CheckFunctionList).isEmpty());
    }

    void signalListsOfTheLogicPageTellWhereEachEntryComesFrom()
    {
        CheckWindow f;
        // Uses the first exact match. A tooltip is the entry text, a newline, then where the entry
        // comes from.
        auto toolTipOf = [&](const char* list, const QString& entry) {
            return f.find<QListWidget>(list)->findItems(entry, Qt::MatchExactly).front()->toolTip();
        };
        QCOMPARE(toolTipOf(ObjectName::SensorList, QStringLiteral("ВОД 003")),
                 QStringLiteral("ВОД 003\nблок «КСД-1 Ячейка 2 Секционный выключатель», адрес 002, вход 1: "
                                "«ВОД-3.1 отсек выключателя»"));
        QVERIFY(toolTipOf(ObjectName::DiscreteInputList, QStringLiteral("МТЗ 001"))
                    .contains(QStringLiteral("адрес 002, вход 2")));
        QCOMPARE(toolTipOf(ObjectName::OutputList, QStringLiteral("O001=Откл Q1")),
                 QStringLiteral("O001=Откл Q1\nблок «КРЛ-1 Ввод 1 Q1», адрес 004, выход 1: «Откл Q1»"));
    }

    void writePageShowsTheFingerprintAndTheSummary()
    {
        CheckWindow f;
        f.showPage(ObjectName::WritePage);
        // Before generation the label shows a dash. Afterwards it shows the 8-character
        // fingerprint.
        QCOMPARE(f.find<QLabel>(ObjectName::FingerprintLabel)->text(), QStringLiteral("Отпечаток:\n—"));
        f.click(ObjectName::GenerateButton);
        const QString fingerprint = Q(ConfigurationFingerprint(f.window->project()));
        QCOMPARE(fingerprint.size(), 8);
        QCOMPARE(f.find<QLabel>(ObjectName::FingerprintLabel)->text(), QStringLiteral("Отпечаток:\n") + fingerprint);
        const QString summary = f.find<QPlainTextEdit>(ObjectName::GenerationSummary)->toPlainText();
        // The summary gives the block count, the fingerprint and a warning about an unbound
        // output. A generation that only warns raises no message box.
        QVERIFY2(summary.startsWith(QStringLiteral("Блоков с программами: 3 из 3 со связанными выходами.")),
                 qPrintable(summary));
        QVERIFY(summary.contains(QStringLiteral("Отпечаток конфигурации: ") + fingerprint));
        QVERIFY(summary.contains(QStringLiteral("Предупреждение: выход не связан")));
        // No message box for a generation that only warns.
        QVERIFY(f.dialogs->shown.empty());
    }

    void reportButtonSavesThePrintedConfiguration()
    {
        CheckWindow f;
        auto* button = f.find<QToolButton>(ObjectName::ReportTool);
        QCOMPARE(button->text(), QStringLiteral("Отчёт"));
        // The PDF goes under TEST_TMPDIR, or the system temp folder when that is not set. It is
        // removed first so that the existence check below means this run wrote nothing.
        const std::filesystem::path pdf =
            std::filesystem::path(qEnvironmentVariable("TEST_TMPDIR", QDir::tempPath()).toStdString()) /
            "window_report.pdf";
        std::filesystem::remove(pdf);
        f.dialogs->reportToSave = pdf;
        // The second action of the report menu saves to PDF.
        QAction* save = button->menu()->actions().at(1);
        QCOMPARE(save->text(), QStringLiteral("Сохранить в PDF…"));

        // Without a clean generation it says why and writes nothing.
        save->trigger();
        QCOMPARE(f.dialogs->texts().size(), 1u);
        QVERIFY(!std::filesystem::exists(pdf));

        f.click(ObjectName::GenerateButton);
        save->trigger();
        // A successful save adds no message, so the count stays at the one from the refused
        // attempt.
        QCOMPARE(f.dialogs->texts().size(), 1u);
        const std::filesystem::path text = std::filesystem::path(pdf).replace_extension(".txt");
        // The converted text must name every generated block and carry the configuration
        // fingerprint.
        QCOMPARE(std::system(("pdftotext -enc UTF-8 '" + pdf.string() + "' '" + text.string() + "'").c_str()), 0);
        const QString content = QString::fromStdString(ReadFileBytes(text));
        for (const Text& name : f.window->project().generatedBlocks)
            QVERIFY2(content.contains(Q(name)), qPrintable(Q(name)));
        QVERIFY(content.contains(Q(ConfigurationFingerprint(f.window->project()))));
    }

    void reportButtonShowsThePrintPreview()
    {
        CheckWindow f;
        f.click(ObjectName::GenerateButton);
        // Starts at -1, so the check fails if the timer finds no modal preview.
        int pages = -1;
        // The preview is modal: looked at, then closed, from inside its event loop.
        QTimer::singleShot(0, [&] {
            // The zero-delay timer fires only once the preview's modal loop is running. reject()
            // then ends that loop, and the click returns.
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            pages = dialog->findChild<QPrintPreviewWidget*>()->pageCount();
            dialog->reject();
        });
        f.click(ObjectName::ReportTool);
        // The report of this example prints on two pages.
        QCOMPARE(pages, 2);
        QVERIFY(f.dialogs->shown.empty());
    }
};

QTEST_MAIN(CheckPageTest)
#include "check_page_test.moc"
