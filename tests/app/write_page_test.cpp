#include "window_fixture.h"

#include "app/function_editor.h"
#include "support/lent_bridge.h"

#include <QDir>
#include <QProgressBar>

#include <filesystem>

namespace {

const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";

struct WriteWindow : WindowFixture {
    SimulatedControlBlock block;
    std::function<void()> onRead;

    WriteWindow()
    {
        dialogs->textFile = kTarvel;
        click(ObjectName::ImportTarvelButton);
        window->setBridgeFactory([this] {
            auto lent = std::make_unique<LentBridge>(block);
            lent->beforeRead = onRead;
            return lent;
        });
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
        QCOMPARE(f.dialogs->texts(), std::vector<Text>{u"Запись завершена!"});
        QVERIFY(bar->maximum() > 10);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(valueDuringWrite >= 0);
        QVERIFY(!buttonEnabledDuringWrite);
        QVERIFY(f.find<QWidget>(ObjectName::WriteButton)->isEnabled());
        QVERIFY(!f.block.isOpen());
        QCOMPARE(f.block.structureMemory().size(), f.window->project().structureFile.size());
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
        QCOMPARE(f.dialogs->texts(), std::vector<Text>{u"Запись завершена!"});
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
        QCOMPARE(f.dialogs->texts().back(), Text(u"Запись завершена!"));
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
