// The test plan walked on the page "Проверка": choosing a step sets the
// inputs and marks what each output must do; the ticks reach the printed
// protocol.
#include "window_fixture.h"

#include "app/app_text.h"
#include "app/report_actions.h"
#include "text/text_file.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

namespace {

// Column indices of the check output tree that outputs() reads.
enum Column { kOutput = 2, kValue = 4, kExpected = 5 };

// Reaches the check page with a plan: imports ps12, generates, then switches tabs. The plan's
// steps exist only after generation, and a project change empties them.
struct PlanWindow : WindowFixture {
    PlanWindow()
    {
        dialogs->textFile = MT_EXAMPLES "/tarvel/ps12.txt";
        click(ObjectName::ImportTarvelButton);
        click(ObjectName::GenerateButton);
        find<QTabWidget>(ObjectName::PageControl)->setCurrentWidget(find<QWidget>(ObjectName::CheckPage));
    }

    // Steps are numbered from 1, so step number n is row n - 1. Scrolling first keeps the item
    // inside the viewport so the click hits it.
    void chooseStep(int number) const
    {
        auto* steps = find<QListWidget>(ObjectName::CheckStepList);
        QListWidgetItem* item = steps->item(number - 1);
        steps->scrollToItem(item);
        QTest::mouseClick(steps->viewport(), Qt::LeftButton, {}, steps->visualItemRect(item).center());
    }

    // Texts of the input rows ticked Checked, in list order; choosing a step is what sets these
    // ticks.
    QStringList checkedInputs() const
    {
        QStringList names;
        auto* inputs = find<QListWidget>(ObjectName::CheckInputList);
        for (int row = 0; row < inputs->count(); ++row)
            if (inputs->item(row)->checkState() == Qt::Checked)
                names << inputs->item(row)->text();
        return names;
    }

    // "output: value / expected" of every row of the output table.
    QStringList outputs() const
    {
        QStringList rows;
        auto* table = find<QTreeWidget>(ObjectName::CheckOutputTable);
        for (int row = 0; row < table->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = table->topLevelItem(row);
            // Each row reads like "1: Откл Q1 = 0 / откл" when the value column shows 0 and the
            // expected column shows откл.
            rows << item->text(kOutput) + " = " + item->text(kValue) + " / " + item->text(kExpected);
        }
        return rows;
    }
};

// A path inside the folder named by TEST_TMPDIR, or inside the system temp folder when that
// variable is unset.
std::filesystem::path Scratch(const char* name)
{
    return std::filesystem::path(qEnvironmentVariable("TEST_TMPDIR", QDir::tempPath()).toStdString()) / name;
}

} // namespace

class TestPlanWindowTest : public QObject {
    Q_OBJECT

private slots:
    void choosingAStepSetsTheInputsAndMarksWhatEachOutputMustDo()
    {
        PlanWindow f;
        auto* steps = f.find<QListWidget>(ObjectName::CheckStepList);
        QCOMPARE(steps->count(), 11);
        // Unticked step texts begin with padding where a tick would go, hence trimmed().
        QCOMPARE(steps->item(4)->text().trimmed(), QStringLiteral("5. ВОД 004 → выходов: 2"));

        f.chooseStep(5);
        QCOMPARE(f.checkedInputs(), QStringList{"ВОД 004"});
        // Step 5 ticks only ВОД 004, and each output's present value agrees with what it must do:
        // 0 for откл, 1 for вкл.
        QCOMPARE(f.outputs(), (QStringList{"1: Откл Q1 = 0 / откл", "1: Откл Q2 = 0 / откл",
                                           "2: Запрет АВР Q2 = 1 / вкл", "1: Откл Q3 = 1 / вкл"}));

        // From one step to the next the inputs of the earlier one go back to 0.
        f.chooseStep(8);
        QCOMPARE(f.checkedInputs(), (QStringList{"ВОД 003", "МТЗ 001"}));
        QCOMPARE(f.outputs(), (QStringList{"1: Откл Q1 = 1 / вкл", "1: Откл Q2 = 1 / вкл",
                                           "2: Запрет АВР Q2 = 0 / откл", "1: Откл Q3 = 1 / вкл"}));
        // A picture of the page is saved to the scratch folder; nothing here checks it.
        f.find<QWidget>(ObjectName::CheckPage)
            ->grab()
            .save(QString::fromStdString(Scratch("check_page_plan.png").string()));

        // A change of the project takes the plan away until the next generation.
        f.window->runCommand([](Project& project, UserDialogs&) { project.blocks[3].outputSources[1] = u"A000"; });
        // The plan is dropped at once, and without any message.
        QCOMPARE(steps->count(), 0);
        QCOMPARE(f.outputs(), QStringList());
        QVERIFY(f.dialogs->shown.empty());
    }

    // Marks step 5 passed and step 9 failed. It then looks for the marks in the list, in the saved
    // PDF and in the print preview, and checks that clearing a mark brings back the plain text.
    void theTicksOfTheStepsReachThePrintedProtocol()
    {
        PlanWindow f;
        f.chooseStep(5);
        f.click(ObjectName::CheckStepPassedButton);
        f.chooseStep(9);
        f.click(ObjectName::CheckStepFailedButton);
        auto* steps = f.find<QListWidget>(ObjectName::CheckStepList);
        QVERIFY(steps->item(4)->text().startsWith(QStringLiteral("✔ 5.")));
        QVERIFY(steps->item(8)->text().startsWith(QStringLiteral("✘ 9.")));

        const std::filesystem::path pdf = Scratch("window_protocol.pdf");
        // Removes any PDF from an earlier run, so the later conversion can only succeed on a newly
        // written file.
        std::filesystem::remove(pdf);
        f.dialogs->reportToSave = pdf;
        // Menu actions are reached by position, 4 for the PDF and 3 for the preview; checking
        // their captions catches a change in menu order.
        QAction* save = f.find<QToolButton>(ObjectName::ReportTool)->menu()->actions().at(4);
        QCOMPARE(save->text(), QStringLiteral("Программа и протокол испытаний в PDF…"));
        save->trigger();
        QVERIFY(f.dialogs->shown.empty());
        const std::filesystem::path text = std::filesystem::path(pdf).replace_extension(".txt");
        // The pdftotext command turns the PDF into UTF-8 text; exit status 0 means the conversion
        // worked.
        QCOMPARE(std::system(("pdftotext -enc UTF-8 '" + pdf.string() + "' '" + text.string() + "'").c_str()), 0);
        const QString content = QString::fromStdString(ReadFileBytes(text)).simplified();
        // 11 steps: one passed, one failed and nine unmarked, matching the two marks set above.
        QVERIFY2(content.contains(QStringLiteral("11 (норма: 1, не норма: 1, не отмечено: 9)")), qPrintable(content));
        QVERIFY(content.contains(QStringLiteral("Программа и протокол испытаний")));

        // The same protocol in the print preview.
        int pages = -1;
        // The preview dialog is modal and blocks inside trigger(), so a zero timer queued
        // beforehand runs in its event loop, reads the page count and rejects the dialog. With no
        // modal widget found, pages stays -1 and the check below fails.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            pages = dialog->findChild<QPrintPreviewWidget*>()->pageCount();
            dialog->reject();
        });
        QAction* preview = f.find<QToolButton>(ObjectName::ReportTool)->menu()->actions().at(3);
        QCOMPARE(preview->text(), QStringLiteral("Программа и протокол испытаний: просмотр и печать…"));
        preview->trigger();
        QVERIFY(pages >= 3);
        QVERIFY(f.dialogs->shown.empty());

        // Taken back, the tick is gone from the list.
        f.chooseStep(5);
        f.click(ObjectName::CheckStepClearButton);
        // Once cleared, the step's text starts with four spaces where the tick stood.
        QVERIFY(steps->item(4)->text().startsWith(QStringLiteral("    5.")));
    }
};

QTEST_MAIN(TestPlanWindowTest)
#include "test_plan_window_test.moc"
