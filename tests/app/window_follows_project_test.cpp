// What the window shows follows the project after every command: the
// report's project file, the write page's summary with its fingerprint, the
// function program in view; and the function editor opens beside the lists
// its arguments are picked in. On a 1024×768 screen.
#include "app/app_text.h"
#include "app/function_editor.h"
#include "link/fingerprint.h"
#include "logic/logic_page.h"
#include "review/configuration_report.h"
#include "text/text_file.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// MT_EXAMPLES sits directly before the literal, so it must expand to a string literal; the two are
// joined at compile time into the path of the example every TarvelWindow imports.
const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";

// The shared fixture with the example already imported through the toolbar's import tool, sized to
// the 1024×768 screen that main sets up.
struct TarvelWindow : WindowFixture {
    TarvelWindow()
    {
        // Placing the window at the screen's top-left corner before resizing gives the editor
        // placement checks a fixed starting layout on the one offscreen screen.
        window->move(0, 0);
        window->resize(1024, 768);
        // The recorded dialogs answer the import's file choice with kTarvel; it has to be set
        // before the click, because the click runs the import at once.
        dialogs->textFile = kTarvel;
        click(ObjectName::ImportTarvelTool);
    }

    void showPage(const char* pageName) const
    {
        // find stops the test with qFatal when a name is missing, so a wrong page name fails
        // loudly instead of leaving the current page unchanged.
        auto* pages = find<QTabWidget>(ObjectName::PageControl);
        pages->setCurrentWidget(find<QWidget>(pageName));
    }

    void clickTool(const char* name) const { QTest::mouseClick(find<QToolButton>(name), Qt::LeftButton); }

    void clickRow(const char* listName, int row) const
    {
        auto* list = find<QListWidget>(listName);
        // The click lands at the row's centre in viewport coordinates, so selection goes through
        // the list's own mouse handling, as a user's click would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    QString summary() const { return find<QPlainTextEdit>(ObjectName::GenerationSummary)->toPlainText(); }
    // The label ends with "—" while no generation is current and with the eight-character
    // fingerprint after one, which is why the tests compare only its end.
    QString fingerprint() const { return find<QLabel>(ObjectName::FingerprintLabel)->text(); }
    template <typename Widget>
    Widget* inEditor(const char* name) const
    {
        // Looks only among the function editor's children; unlike find, it returns null instead of
        // aborting when the name is not there.
        return window->functionEditor()->findChild<Widget*>(QString::fromLatin1(name));
    }
};

QRect OnScreen(const QWidget* widget)
{
    // The widget's global top-left corner plus its size gives its rectangle in screen coordinates,
    // the space in which the editor's frameGeometry is compared for overlap.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

// Each slot builds its own window; only the scratch settings outlive a window, and the last slot
// relies on that.
class WindowFollowsProjectTest : public QObject {
    Q_OBJECT

private slots:
    // Saved with Ctrl+S, the project's file is named in the report; the PDF
    // is offered under the project's name and date, and the status line says where it went.
    void reportNamesTheProjectFile()
    {
        TarvelWindow f;
        const std::filesystem::path folder = ScratchFolder("report_file");
        f.dialogs->projectToSave = folder / "plan.uul";
        // The Save dialog answers with plan.uul in a fresh folder, but the path is read back from
        // projectFile below instead of assumed.
        f.clickTool(ObjectName::SaveProjectTool);
        QVERIFY(f.window->projectFile().has_value());
        // The window may store the project under a path other than the one offered, so the
        // report's folder is checked against the path actually kept.
        const std::filesystem::path uul = *f.window->projectFile();
        f.click(ObjectName::GenerateButton);

        const std::filesystem::path pdf = folder / "report.pdf";
        f.dialogs->reportToSave = pdf;
        auto* report = f.find<QToolButton>(ObjectName::ReportTool);
        // Index 1 of the report tool's menu is taken to be the PDF export; reordering that menu
        // would change what this test triggers.
        report->menu()->actions().at(1)->trigger();
        QVERIFY(f.dialogs->suggestedReport.has_value());
        // Only the folder, the "plan-отчёт-" prefix and the .pdf extension are pinned; the date
        // part of the name is left unchecked.
        QCOMPARE(f.dialogs->suggestedReport->parent_path().string(), uul.parent_path().string());
        QVERIFY2(f.dialogs->suggestedReport->filename().string().starts_with("plan-отчёт-"),
                 f.dialogs->suggestedReport->c_str());
        QCOMPARE(f.dialogs->suggestedReport->extension().string(), std::string(".pdf"));
        QVERIFY(std::filesystem::exists(pdf));
        QCOMPARE(f.find<QStatusBar>(ObjectName::StatusBar)->currentMessage(), Q(ReportSavedStatus(pdf)));

        const std::filesystem::path text = folder / "report.txt";
        // pdftotext has to be on the PATH; it extracts the PDF as UTF-8 text so the Cyrillic
        // captions can be searched, and any non-zero exit fails the test.
        QCOMPARE(std::system(("pdftotext -enc UTF-8 '" + pdf.string() + "' '" + text.string() + "'").c_str()), 0);
        const QString content = QString::fromStdString(ReadFileBytes(text));
        QVERIFY(content.contains(QStringLiteral("Файл проекта")));
        QVERIFY2(content.contains(QStringLiteral("plan.uul")), qPrintable(content.left(400)));
        // "не сохранён" in the report would mean the saved project was still described as unsaved.
        QVERIFY(!content.contains(QStringLiteral("не сохранён")));

        // "Сохранить как…" onto the same name, the replacement refused: the
        // status line no longer says the project was saved.
        f.dialogs->replaceAnswers = {false};
        f.find<QAction>(ObjectName::SaveProjectAsAction)->trigger();
        // The last dialog shown must be the replace question, so refusing it leads to no further
        // dialog.
        QCOMPARE(f.dialogs->shown.back().kind, std::string("askReplaceProject"));
        QCOMPARE(f.find<QStatusBar>(ObjectName::StatusBar)->currentMessage(), QStringLiteral("Проект не сохранён."));
    }

    // The summary, its warnings and the generated-block list go with the
    // fingerprint through a change, an undo and a redo.
    void writePageFollowsEveryCommand()
    {
        TarvelWindow f;
        f.showPage(ObjectName::WritePage);
        // Straight after the import nothing is generated: no blocks listed, an empty summary, and
        // a dash for the fingerprint.
        QCOMPARE(f.listTexts(ObjectName::GeneratedBlockList).size(), 0);
        QVERIFY(f.summary().isEmpty());
        QVERIFY(f.fingerprint().endsWith(QStringLiteral("—")));

        f.click(ObjectName::GenerateButton);
        // The expected fingerprint comes from the same ConfigurationFingerprint the window uses,
        // applied to the window's current project.
        const QString printed = Q(ConfigurationFingerprint(f.window->project()));
        QCOMPARE(printed.size(), 8);
        QVERIFY(f.fingerprint().endsWith(printed));
        QVERIFY(f.summary().contains(printed));
        // One listed entry for each of the example's three blocks with programs.
        QCOMPARE(f.listTexts(ObjectName::GeneratedBlockList).size(), 3);

        // A change: output «Откл Q1» unbound. Nothing written may claim the old fingerprint.
        f.showPage(ObjectName::LogicPage);
        auto* outputs = f.find<QListWidget>(ObjectName::OutputList);
        // MatchEndsWith finds the output bound to «Откл Q1» whatever output number precedes it;
        // exactly one row may match.
        const auto bound = outputs->findItems(QStringLiteral("=Откл Q1"), Qt::MatchEndsWith);
        QCOMPARE(bound.size(), 1);
        f.clickRow(ObjectName::OutputList, outputs->row(bound.front()));
        f.click(ObjectName::UnbindOutputButton);
        f.showPage(ObjectName::WritePage);
        QVERIFY(f.fingerprint().endsWith(QStringLiteral("—")));
        QVERIFY2(!f.summary().contains(printed), qPrintable(f.summary()));
        // After the unbind, the summary explains why this generation can no longer be written and
        // names output 1 with its former binding.
        QVERIFY(f.summary().contains(QStringLiteral("записать эту генерацию нельзя")));
        QVERIFY(f.summary().contains(QStringLiteral("выход 1: «Откл Q1»")));

        // Undo puts back the project without a generation: nothing generated is shown.
        f.clickTool(ObjectName::UndoTool);
        QVERIFY(f.listTexts(ObjectName::GeneratedBlockList).isEmpty());
        QVERIFY(f.summary().isEmpty());
        QVERIFY(f.fingerprint().endsWith(QStringLiteral("—")));
        // Generating again yields the same fingerprint as before, since the undo restored the
        // project that was first generated.
        f.click(ObjectName::GenerateButton);
        QVERIFY(f.fingerprint().endsWith(printed));
        // After the redo, the generated list and the summary are expected to be empty again.
        f.clickTool(ObjectName::RedoTool);
        QVERIFY(f.listTexts(ObjectName::GeneratedBlockList).isEmpty());
        QVERIFY(f.summary().isEmpty());
    }

    // Every box of the write page is labelled.
    void writePageBoxesAreLabelled()
    {
        TarvelWindow f;
        QStringList captions;
        // Labels are collected once from the whole write page; each box needs a label whose buddy
        // it is, and captions are compared in the order of the three names.
        const QList<QLabel*> labels = f.find<QWidget>(ObjectName::WritePage)->findChildren<QLabel*>();
        for (const char* name :
             {ObjectName::GeneratedBlockList, ObjectName::BlockProgramView, ObjectName::GenerationSummary}) {
            QWidget* box = f.find<QWidget>(name);
            const auto label =
                std::find_if(labels.begin(), labels.end(), [box](QLabel* l) { return l->buddy() == box; });
            QVERIFY2(label != labels.end(), name);
            captions << (*label)->text();
        }
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Блоки с программами:"), QStringLiteral("Программа выделенного блока:"),
                              QStringLiteral("Итог генерации и предупреждения:")}));
    }

    // The program view shows the changed function's program after "Изменить" and "OK".
    void programViewFollowsAChangedFunction()
    {
        TarvelWindow f;
        f.showPage(ObjectName::LogicPage);
        // indexOf gives -1 when the function is missing, which the check below catches before the
        // row is used.
        const int row =
            static_cast<int>(f.listTexts(ObjectName::FunctionList).indexOf(QStringLiteral("A002{A(O001,ВОД 003)}")));
        QVERIFY(row >= 0);
        f.clickRow(ObjectName::FunctionList, row);
        QCOMPARE(f.listTexts(ObjectName::FunctionProgramView).front(), QStringLiteral("A002{A(O001,ВОД 003)}"));

        f.click(ObjectName::ChangeFunctionButton);
        QVERIFY(f.window->functionEditor()->isVisible());
        auto* arguments = f.inEditor<QListWidget>(ObjectName::ArgumentList);
        // The argument is swapped in two places: ВОД 003 is removed inside the editor, while ВОД
        // 004 is picked in the main window's sensor list and then taken into the editor.
        arguments->setCurrentItem(arguments->findItems(QStringLiteral("ВОД 003"), Qt::MatchExactly).front());
        QTest::mouseClick(f.inEditor<QPushButton>(ObjectName::RemoveArgumentsButton), Qt::LeftButton);
        auto* sensors = f.find<QListWidget>(ObjectName::SensorList);
        sensors->setCurrentItem(sensors->findItems(QStringLiteral("ВОД 004"), Qt::MatchExactly).front());
        QTest::mouseClick(f.inEditor<QPushButton>(ObjectName::TakeArgumentsButton), Qt::LeftButton);
        QTest::mouseClick(f.inEditor<QPushButton>(ObjectName::CommitFunctionButton), Qt::LeftButton);
        QVERIFY(!f.window->functionEditor()->isVisible());

        const QStringList view = f.listTexts(ObjectName::FunctionProgramView);
        QCOMPARE(view.front(), QStringLiteral("A002{A(O001,ВОД 004)}"));
        QStringList expected;
        // The expected lines are built by FunctionProgramView from the committed project at the
        // same row, so the whole view is compared, not only its first line.
        for (const Text& line : FunctionProgramView(f.window->project(), static_cast<std::size_t>(row)))
            expected << Q(line);
        QCOMPARE(view, expected);

        // Undone, the view follows back.
        f.clickTool(ObjectName::UndoTool);
        // Either an empty view or the old program is accepted after the undo.
        QVERIFY(f.listTexts(ObjectName::FunctionProgramView).isEmpty() ||
                f.listTexts(ObjectName::FunctionProgramView).front() == QStringLiteral("A002{A(O001,ВОД 003)}"));
    }

    // Beside the sensor, discrete-input and function lists and the function
    // buttons, never over them; where the engineer moved it, it opens again,
    // also in the next run.
    void functionEditorOpensBesideTheArgumentLists()
    {
        // Clearing the settings removes any editor position stored by an earlier run, so the first
        // opening shows the default placement.
        UseScratchSettings();
        QSettings(QSettings::IniFormat, QSettings::UserScope, "mini_Tarvel", "mini_Tarvel").clear();
        {
            TarvelWindow f;
            f.showPage(ObjectName::LogicPage);
            f.click(ObjectName::AddFunctionButton);
            TForm1* editor = f.window->functionEditor();
            QVERIFY(editor->isVisible());
            const QRect placed = editor->frameGeometry();
            // The editor's frame must lie wholly inside the 1024×768 screen's available area.
            QVERIFY(QApplication::primaryScreen()->availableGeometry().contains(placed));
            for (const char* name :
                 {ObjectName::SensorList, ObjectName::DiscreteInputList, ObjectName::FunctionList,
                  ObjectName::AddFunctionButton, ObjectName::ChangeFunctionButton, ObjectName::DeleteFunctionsButton})
                QVERIFY2(!placed.intersects(OnScreen(f.find<QWidget>(name))), name);

            // After the move and a Cancel, reopening must keep the position within the same
            // window.
            editor->move(40, 420);
            QTest::mouseClick(f.inEditor<QPushButton>(ObjectName::CancelEditorButton), Qt::LeftButton);
            QVERIFY(!editor->isVisible());
            f.click(ObjectName::AddFunctionButton);
            QCOMPARE(editor->pos(), QPoint(40, 420));
            QTest::mouseClick(f.inEditor<QPushButton>(ObjectName::CancelEditorButton), Qt::LeftButton);
        }
        // A second window in the same process stands for the next run; UseScratchSettings keeps
        // its folder in a static, so it reads the same settings file that the first window wrote.
        TarvelWindow next;
        next.showPage(ObjectName::LogicPage);
        next.click(ObjectName::AddFunctionButton);
        QCOMPARE(next.window->functionEditor()->pos(), QPoint(40, 420));
    }
};

// A 1024×768 screen for the offscreen platform, as on the smallest machines
// the program serves.
int main(int argc, char** argv)
{
    // The screen description is written under TEST_TMPDIR when that is set, otherwise under /tmp.
    const std::filesystem::path config =
        std::filesystem::path(std::getenv("TEST_TMPDIR") != nullptr ? std::getenv("TEST_TMPDIR") : "/tmp") /
        "window_follows_project_screen.json";
    // One 1024×768 screen at 96 dpi with a device pixel ratio of 1, so logical and device pixels
    // are the same.
    WriteFileBytes(config, R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1024, "height": 768,
                               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // it.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config.string()));
    QApplication application(argc, argv);
    WindowFollowsProjectTest test;
    // qExec runs the private slots in the order they are declared.
    return QTest::qExec(&test, argc, argv);
}

#include "window_follows_project_test.moc"
