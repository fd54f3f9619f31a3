#include "window_fixture.h"

#include "app/app_text.h"
#include "app/function_editor.h"
#include "app/qt_user_dialogs.h"
#include "link/fingerprint.h"
#include "link/write_log_folder.h"
#include "support/lent_bridge.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace {

const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";

struct WriteWindow : WindowFixture {
    SimulatedControlBlock block;
    std::function<void()> onRead;
    int reads = 0;

    WriteWindow()
    {
        dialogs->textFile = kTarvel;
        click(ObjectName::ImportTarvelButton);
        window->setBridgeFactory([this] {
            auto lent = std::make_unique<LentBridge>(block);
            lent->beforeRead = [this] {
                ++reads;
                if (onRead)
                    onRead();
            };
            return lent;
        });
    }

    // The commands that wait while a write runs.
    std::vector<QWidget*> waitingCommands() const
    {
        return {find<QWidget>(ObjectName::GenerateButton),
                find<QWidget>(ObjectName::WriteButton),
                find<QWidget>(ObjectName::GeneratedBlockList),
                find<QWidget>(ObjectName::StructurePage),
                find<QWidget>(ObjectName::LogicPage),
                find<QWidget>(ObjectName::ToolBar),
                window->functionEditor()};
    }
};

std::vector<std::filesystem::path> WriteLogs()
{
    std::vector<std::filesystem::path> logs;
    const auto folder = WriteLogFolder();
    std::error_code error;
    if (folder)
        for (const auto& entry : std::filesystem::directory_iterator(*folder, error))
            if (entry.path().filename().string().starts_with("write-")) // not the history of writes
                logs.push_back(entry.path());
    std::sort(logs.begin(), logs.end());
    return logs;
}

std::size_t LineCount(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

// Answers the real message boxes as they come up, one action each, and keeps
// their texts. It looks for a box on every turn of the event loop that runs
// it, so it needs no sleep.
class BoxAnswers : public QObject {
public:
    using Action = std::function<void(QMessageBox*)>;

    explicit BoxAnswers(std::deque<Action> actions) : actions_(std::move(actions))
    {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }

    QStringList texts;

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == last_ || actions_.empty())
            return;
        last_ = box;
        texts << box->text();
        Action action = std::move(actions_.front());
        actions_.pop_front();
        action(box);
    }

    std::deque<Action> actions_;
    QTimer timer_;
    QMessageBox* last_ = nullptr;
};

void PressEscape(QMessageBox* box)
{
    QTest::keyClick(box, Qt::Key_Escape);
}
void CloseBox(QMessageBox* box)
{
    box->close();
}
void PressEnter(QMessageBox* box)
{
    QTest::keyClick(box, Qt::Key_Return);
}
BoxAnswers::Action Click(QMessageBox::StandardButton button)
{
    return [button](QMessageBox* box) { box->button(button)->click(); };
}

// A click that reaches the window as the user's does: queued, handled only
// when the window next lets its events through.
void PostClick(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The window's close button, queued the same way.
void PostClose(QWidget* window)
{
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

// The frames of the imported example: the structure file's, then each imaged block's.
struct ExampleFrames {
    std::size_t structure = 0;
    std::vector<const BlockRecord*> blocks;
    std::vector<std::size_t> ofBlock;

    explicit ExampleFrames(const Project& project) : structure((project.structureFile.size() + 9) / 10)
    {
        for (const BlockRecord& record : project.blocks)
            if (record.codeLength > 0) {
                blocks.push_back(&record);
                ofBlock.push_back((record.codeLength + 7) / 8);
            }
    }
    std::size_t total() const { return std::accumulate(ofBlock.begin(), ofBlock.end(), structure); }
    // Index of the first frame of the k-th imaged block.
    std::size_t firstOf(std::size_t k) const
    {
        return std::accumulate(ofBlock.begin(), ofBlock.begin() + k, structure);
    }
};

} // namespace

class WritePageTest : public QObject {
    Q_OBJECT

private slots:
    void generateListsTheBlocksAndShowsAProgram()
    {
        WriteWindow f;
        f.click(ObjectName::GenerateButton);
        QVERIFY(f.dialogs->shown.empty());
        QCOMPARE(f.listTexts(ObjectName::GeneratedBlockList),
                 (QStringList{"КРЛ-1 Ввод 1 Q1", "КРЛ-1 Секционный выключатель Q2", "КРЛ-2 Отходящая линия Q3"}));
        auto* blocks = f.find<QListWidget>(ObjectName::GeneratedBlockList);
        blocks->setCurrentRow(0);
        QTest::mouseClick(blocks->viewport(), Qt::LeftButton, {}, blocks->visualItemRect(blocks->item(0)).center());
        const QStringList view = f.listTexts(ObjectName::BlockProgramView);
        QVERIFY(!view.isEmpty());
        QVERIFY(view.first().startsWith(QStringLiteral("ST1 (")));
        QVERIFY(view.last().startsWith(QStringLiteral("END (")));
    }

    void writeRunsTheProgressBarToItsMaximum()
    {
        WriteWindow f;
        f.click(ObjectName::GenerateButton);
        auto* bar = f.find<QProgressBar>(ObjectName::WriteProgressBar);
        int valueDuringWrite = -1;
        bool buttonEnabledDuringWrite = true;
        f.onRead = [&] {
            valueDuringWrite = bar->value();
            buttonEnabledDuringWrite = f.find<QWidget>(ObjectName::WriteButton)->isEnabled();
        };
        f.click(ObjectName::WriteButton);
        // After a complete write, the configuration the device now holds.
        const Text fingerprint = ConfigurationFingerprint(f.window->project());
        QCOMPARE(fingerprint.size(), std::size_t(8));
        QCOMPARE(f.dialogs->texts(),
                 (std::vector<Text>{u"Запись завершена!", u"В устройство записана конфигурация " + fingerprint}));
        QVERIFY(bar->maximum() > 10);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(valueDuringWrite >= 0);
        QVERIFY(!buttonEnabledDuringWrite);
        QVERIFY(f.find<QWidget>(ObjectName::WriteButton)->isEnabled());
        QVERIFY(!f.block.isOpen());
        QCOMPARE(f.block.structureMemory().size(), f.window->project().structureFile.size());
    }

    // While writing, "Остановить" is there and every other command visibly waits.
    void whileWritingOnlyTheStopButtonIsEnabled()
    {
        WriteWindow f;
        f.click(ObjectName::GenerateButton);
        auto* stop = f.find<QWidget>(ObjectName::StopWriteButton);
        QVERIFY(stop->isHidden());
        bool checked = false;
        f.onRead = [&] {
            if (checked)
                return;
            checked = true;
            QVERIFY(!stop->isHidden());
            QVERIFY(stop->isEnabled());
            for (QWidget* command : f.waitingCommands())
                QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
        };
        f.click(ObjectName::WriteButton);
        QVERIFY(checked);
        QVERIFY(stop->isHidden());
        for (QWidget* command : f.waitingCommands())
            QVERIFY2(command->isEnabled(), qPrintable(command->objectName()));
    }

    // "Остановить", clicked while the device answers a frame, is seen before
    // the next frame goes out: the frame in flight is finished and its reply
    // read, nothing after it is sent, and the message says what the device
    // now holds and where the log is.
    void stopEndsTheWriteAfterTheFrameInFlight()
    {
        WriteWindow f;
        f.click(ObjectName::GenerateButton);
        const std::size_t logsBefore = WriteLogs().size();
        f.onRead = [&] {
            if (f.reads == 4)
                PostClick(f.find<QWidget>(ObjectName::StopWriteButton));
        };
        f.click(ObjectName::WriteButton);
        QCOMPARE(f.block.framesReceived(), std::size_t(4));
        QCOMPARE(f.block.partialFrameBytes(), std::size_t(0));
        QVERIFY(!f.block.isOpen());
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1));
        const Text outcome = f.dialogs->shown.back().text;
        QCOMPARE(f.dialogs->shown.back().severity, Severity::error);
        QVERIFY(
            outcome.starts_with(u"Запись остановлена.\nСейчас в устройстве:\n– файл конфигурации записан частично"));
        QVERIFY(outcome.find(u"«КРЛ-2 Отходящая линия Q3»") != Text::npos);
        const std::vector<std::filesystem::path> logs = WriteLogs();
        QCOMPARE(logs.size(), std::min(logsBefore + 1, kKeptWriteLogs));
        QVERIFY(outcome.ends_with(u"\nЖурнал обмена: «" + FromUtf8(logs.back().string()) + u"»"));
        QCOMPARE(LineCount(logs.back()), std::size_t(5)); // four acknowledged, one kept back
        QVERIFY(f.find<QWidget>(ObjectName::StopWriteButton)->isHidden());
    }

    // Stopped while the device answers the structure file's last frame, or
    // a block's: not one frame of what follows goes out.
    void stopAtTheEndOfAnImageSendsNothingOfTheNext()
    {
        WriteWindow f;
        f.click(ObjectName::GenerateButton);
        const ExampleFrames frames(f.window->project());
        for (const std::size_t stopAt : {frames.structure, frames.firstOf(1), frames.firstOf(2)}) {
            f.block = SimulatedControlBlock();
            f.reads = 0;
            f.onRead = [&] {
                if (f.reads == static_cast<int>(stopAt))
                    PostClick(f.find<QWidget>(ObjectName::StopWriteButton));
            };
            f.click(ObjectName::WriteButton);
            QCOMPARE(f.block.framesReceived(), stopAt);
            QCOMPARE(f.block.partialFrameBytes(), std::size_t(0));
            QVERIFY(f.dialogs->texts().back().starts_with(u"Запись остановлена.\nСейчас в устройстве:\n"
                                                          u"– файл конфигурации записан полностью;\n"));
        }
    }

    // The close asked for while the device answers a frame is put as a
    // question before the next frame goes out; "Да" stops the write there.
    void closingDuringAWriteAsksAndClosesOnceStopped()
    {
        WriteWindow f;
        f.click(ObjectName::GenerateButton);
        f.dialogs->stopWriteAnswers = {true};
        f.onRead = [&] {
            if (f.reads == 3)
                PostClose(f.window.get());
        };
        f.click(ObjectName::WriteButton);
        QCOMPARE(f.block.framesReceived(), std::size_t(3));
        QCOMPARE(f.block.partialFrameBytes(), std::size_t(0));
        // The question, what the device holds, then the unsaved imported project's question before the window goes.
        const std::vector<Text> texts = f.dialogs->texts();
        QVERIFY(texts.size() >= 3);
        QCOMPARE(f.dialogs->shown.front().kind, std::string("askStopWriteToClose"));
        QCOMPARE(texts.front(), Text(u"Идёт запись в устройство. Остановить запись и закрыть окно?"));
        QVERIFY(texts[texts.size() - 2].starts_with(u"Запись остановлена."));
        QCOMPARE(f.dialogs->shown.back().kind, std::string("askSaveChanges"));
        QVERIFY(!f.window->isVisible());
    }

    // "Нет" lets the write go on and the window stay.
    void closingDuringAWriteCanBeCalledOff()
    {
        WriteWindow f;
        f.click(ObjectName::GenerateButton);
        f.dialogs->stopWriteAnswers = {false};
        f.onRead = [&] {
            if (f.reads == 3)
                PostClose(f.window.get());
        };
        f.click(ObjectName::WriteButton);
        QCOMPARE(f.dialogs->shown.front().kind, std::string("askStopWriteToClose"));
        QCOMPARE(f.dialogs->texts().at(1), Text(u"Запись завершена!"));
        QCOMPARE(f.block.framesReceived(), ExampleFrames(f.window->project()).total());
        QVERIFY(f.window->isVisible());
        // Once the write has ended, the window closes without the stop question
        // (only the unsaved imported project's question comes).
        QVERIFY(f.window->close());
        QCOMPARE(std::count_if(f.dialogs->shown.begin(), f.dialogs->shown.end(),
                               [](const RecordingDialogs::Shown& s) { return s.kind == "askStopWriteToClose"; }),
                 std::ptrdiff_t(1));
    }

    // The box of the stop question: only "Да" stops; Escape and its close box answer "Нет".
    void stopQuestionTakesEscapeAndClosingAsNo()
    {
        struct Case {
            const char* name;
            BoxAnswers::Action action;
            bool yes;
        };
        for (const Case& c : {Case{"escape", PressEscape, false}, Case{"close", CloseBox, false},
                              Case{"Да", Click(QMessageBox::Yes), true}, Case{"Нет", Click(QMessageBox::No), false}}) {
            QWidget parent;
            QtUserDialogs dialogs(&parent);
            BoxAnswers answers({c.action});
            QCOMPARE(dialogs.askStopWriteToClose(u"Остановить?"), c.yes);
            QCOMPARE(answers.texts, QStringList{QStringLiteral("Остановить?")});
        }
    }

    // The skip question counts every way of closing it but "Нет" as "Да".
    void skipQuestionTakesEscapeAndClosingAsYes()
    {
        struct Case {
            const char* name;
            BoxAnswers::Action action;
            bool yes;
        };
        for (const Case& c : {Case{"escape", PressEscape, true}, Case{"close", CloseBox, true},
                              Case{"Да", Click(QMessageBox::Yes), true}, Case{"Нет", Click(QMessageBox::No), false}}) {
            QWidget parent;
            QtUserDialogs dialogs(&parent);
            BoxAnswers answers({c.action});
            QCOMPARE(dialogs.askYesNo(u"Ошибка! Ошибка связи! Пропустить блок?"), c.yes);
            QCOMPARE(answers.texts, QStringList{QStringLiteral("Ошибка! Ошибка связи! Пропустить блок?")});
        }
    }

    // The window with its real message boxes: the skip question names the
    // block; Escape or "Да" skips the rest of it and the write goes on with
    // the next block, "Нет" sends nothing more. Either way the write ends with
    // what the device holds, never "Запись завершена!", and the port is free
    // by the time that box shows.
    void theSkipQuestionNamesTheBlockAndItsAnswerDecidesTheNextFrame()
    {
        struct Case {
            const char* name;
            BoxAnswers::Action answer;
            bool skip;
        };
        for (const Case& c : {Case{"Escape", PressEscape, true}, Case{"Да", Click(QMessageBox::Yes), true},
                              Case{"Нет", Click(QMessageBox::No), false}}) {
            // File choices from the script, messages and questions in real boxes.
            struct RealBoxes : RecordingDialogs {
                QtUserDialogs boxes{nullptr};
                void show(const Message& message) override
                {
                    RecordingDialogs::show(message);
                    boxes.show(message);
                }
                bool askYesNo(const Text& text) override
                {
                    RecordingDialogs::askYesNo(text);
                    return boxes.askYesNo(text);
                }
            };
            auto owned = std::make_unique<RealBoxes>();
            RealBoxes* dialogs = owned.get();
            TForm2 window(std::move(owned));
            window.show();
            SimulatedControlBlock block;
            window.setBridgeFactory([&block] { return std::make_unique<LentBridge>(block); });
            dialogs->textFile = kTarvel;
            QTest::mouseClick(window.findChild<QAbstractButton*>(ObjectName::ImportTarvelButton), Qt::LeftButton);
            QTest::mouseClick(window.findChild<QAbstractButton*>(ObjectName::GenerateButton), Qt::LeftButton);
            QVERIFY(dialogs->shown.empty());

            // The first frame of the second block's image draws an error reply.
            const ExampleFrames frames(window.project());
            QCOMPARE(frames.blocks.size(), std::size_t(3));
            const std::size_t refused = frames.firstOf(1);
            block.setFault(refused, {SimulatedControlBlock::Fault::Kind::errorCode, 3, {}});

            bool openAtTheOutcome = true;
            BoxAnswers answers({c.answer, [&](QMessageBox* box) {
                                    openAtTheOutcome = block.isOpen();
                                    PressEnter(box);
                                }});
            QTest::mouseClick(window.findChild<QAbstractButton*>(ObjectName::WriteButton), Qt::LeftButton);
            QCOMPARE(answers.texts.size(), 2);
            const QString second = Q(frames.blocks[1]->name);
            const QString address = QString::number(frames.blocks[1]->address).rightJustified(3, QLatin1Char('0'));
            QCOMPARE(answers.texts[0],
                     QStringLiteral("Ошибка! Ошибка связи! Пропустить блок?\nКЦУ не принял кадр: блок «%1» (адрес "
                                    "%2).\n«Да» — не отправлять остальные кадры этого блока (%3) и продолжить запись "
                                    "со следующего блока; «Нет» — остановить запись.")
                         .arg(second, address)
                         .arg(frames.ofBlock[1] - 1));
            QVERIFY(!answers.texts[1].contains(QStringLiteral("Запись завершена!")));
            QVERIFY(!openAtTheOutcome);
            QVERIFY(block.programMemory(frames.blocks[1]->address).empty());
            if (c.skip) {
                QVERIFY(answers.texts[1].startsWith(QStringLiteral("Запись выполнена не полностью")));
                QVERIFY(answers.texts[1].contains(QStringLiteral("– программы пропущены после отказа КЦУ: «%1» "
                                                                 "(адрес %2) — в блоке прежняя программа")
                                                      .arg(second, address)));
                // Every frame but the rest of the skipped block's.
                QCOMPARE(block.framesReceived(), frames.total() - (frames.ofBlock[1] - 1));
                QVERIFY(!block.programMemory(frames.blocks[2]->address).empty());
            } else {
                QVERIFY(answers.texts[1].startsWith(QStringLiteral("Запись прервана.")));
                QCOMPARE(block.framesReceived(), refused + 1);
            }
        }
    }

    void secondWriteCannotStartWhileOneRuns()
    {
        WriteWindow f;
        f.click(ObjectName::GenerateButton);
        bool clickedAgain = false;
        f.onRead = [&] {
            if (!clickedAgain) {
                clickedAgain = true;
                f.click(ObjectName::WriteButton);    // disabled: nothing happens
                f.click(ObjectName::GenerateButton); // a generation would change the images under the transfer
            }
        };
        f.click(ObjectName::WriteButton);
        QVERIFY(clickedAgain);
        QCOMPARE(f.dialogs->texts().front(), Text(u"Запись завершена!"));
        QCOMPARE(f.dialogs->texts().size(), std::size_t(2));
        QCOMPARE(f.block.openCount(), std::size_t(1));
    }

    // The function editor's requests wait for the write like every command;
    // its kind buttons go on showing the kind that "OK" would commit.
    void theFunctionEditorWaitsForTheWrite()
    {
        WriteWindow f;
        f.click(ObjectName::GenerateButton);
        f.click(ObjectName::AddFunctionButton);
        TForm1* editor = f.window->functionEditor();
        bool clicked = false;
        f.onRead = [&] {
            if (!clicked) {
                clicked = true;
                QTest::mouseClick(editor->findChild<QAbstractButton*>(ObjectName::BreakerFailureKind), Qt::LeftButton);
            }
        };
        f.click(ObjectName::WriteButton);
        QVERIFY(clicked);
        QVERIFY(editor->findChild<QAbstractButton*>(ObjectName::AndKind)->isChecked());
        QVERIFY(!editor->findChild<QWidget*>(ObjectName::MInputGroup)->isEnabled());

        QTest::mouseClick(editor->findChild<QAbstractButton*>(ObjectName::BreakerFailureKind), Qt::LeftButton);
        QVERIFY(editor->findChild<QWidget*>(ObjectName::MInputGroup)->isEnabled());
    }

    void writeRefusesWhatIsNotFreshlyGenerated()
    {
        WriteWindow f;
        f.click(ObjectName::WriteButton);
        QCOMPARE(f.dialogs->texts().back(), Text(u"Ошибка! Программы не сгенерированны!"));

        f.click(ObjectName::GenerateButton);
        auto* outputs = f.find<QListWidget>(ObjectName::OutputList);
        outputs->setCurrentRow(
            outputs->row(outputs->findItems(QStringLiteral("O001=Откл Q1"), Qt::MatchExactly).first()));
        f.click(ObjectName::UnbindOutputButton); // unbind after generating
        f.click(ObjectName::WriteButton);
        QVERIFY(f.dialogs->texts().back().starts_with(u"Ошибка! Проект изменён после генерации"));
        QCOMPARE(f.block.openCount(), std::size_t(0));

        f.click(ObjectName::GenerateButton);
        f.click(ObjectName::WriteButton);
        QCOMPARE(f.dialogs->texts().back(),
                 u"В устройство записана конфигурация " + ConfigurationFingerprint(f.window->project()));
    }

    // A new project, or a new generation, starts with an empty progress bar.
    void theProgressBarStartsEmptyForEveryProject()
    {
        WriteWindow f;
        auto* bar = f.find<QProgressBar>(ObjectName::WriteProgressBar);
        QVERIFY(bar->text().isEmpty());
        f.click(ObjectName::GenerateButton);
        f.click(ObjectName::WriteButton);
        QCOMPARE(bar->value(), bar->maximum());
        f.click(ObjectName::ImportTarvelButton);
        QVERIFY(bar->text().isEmpty());
        QVERIFY(bar->value() < bar->minimum());
    }

    void savedProjectOpensAndGeneratesTheSamePrograms()
    {
        const auto folder = std::filesystem::path(QDir::tempPath().toStdString()) / "mini_tarvel_write_page";
        std::filesystem::remove_all(folder);
        std::vector<std::vector<Text>> programs;
        {
            WriteWindow f;
            f.click(ObjectName::GenerateButton);
            for (const BlockRecord& block : f.window->project().blocks)
                programs.push_back(block.programList.value_or(std::vector<Text>{}));
            f.dialogs->projectToSave = folder / "ps12.uul";
            f.click(ObjectName::SaveProjectTool);
        }
        WindowFixture g;
        SimulatedControlBlock block;
        g.window->setBridgeFactory([&block] { return std::make_unique<LentBridge>(block); });
        g.dialogs->projectToOpen = folder / "ps12" / "ps12.uul";
        g.click(ObjectName::OpenProjectTool);
        QVERIFY(g.dialogs->shown.empty());
        g.click(ObjectName::WriteButton); // nothing generated since the open
        QCOMPARE(g.dialogs->texts().back(), Text(u"Ошибка! Программы не сгенерированны!"));
        g.click(ObjectName::GenerateButton);
        for (std::size_t i = 0; i < programs.size(); ++i)
            QCOMPARE(g.window->project().blocks[i].programList.value_or(std::vector<Text>{}), programs[i]);
        QCOMPARE(g.listTexts(ObjectName::GeneratedBlockList).size(), 3);
    }
};

QTEST_MAIN(WritePageTest)
#include "write_page_test.moc"
