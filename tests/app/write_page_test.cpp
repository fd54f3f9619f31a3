#include "window_fixture.h"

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
        click("Button9");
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
        f.click("Button6");
        QVERIFY(f.dialogs->shown.empty());
        QCOMPARE(f.listTexts("ListBox5"),
                 (QStringList{"КРЛ-1 Ввод 1 Q1", "КРЛ-1 Секционный выключатель Q2", "КРЛ-2 Отходящая линия Q3"}));
        auto* blocks = f.find<QListWidget>("ListBox5");
        blocks->setCurrentRow(0);
        QTest::mouseClick(blocks->viewport(), Qt::LeftButton, {}, blocks->visualItemRect(blocks->item(0)).center());
        const QStringList view = f.listTexts("ListBox7");
        QVERIFY(!view.isEmpty());
        QVERIFY(view.first().startsWith(QStringLiteral("ST1 (")));
        QVERIFY(view.last().startsWith(QStringLiteral("END (")));
    }

    void writeRunsTheProgressBarToItsMaximum()
    {
        WriteWindow f;
        f.click("Button6");
        auto* bar = f.find<QProgressBar>("ProgressBar1");
        int valueDuringWrite = -1;
        bool buttonEnabledDuringWrite = true;
        f.onRead = [&] {
            valueDuringWrite = bar->value();
            buttonEnabledDuringWrite = f.find<QWidget>("Button7")->isEnabled();
        };
        f.click("Button7");
        QCOMPARE(f.dialogs->texts(), std::vector<Text>{u"Запись завершена!"});
        QVERIFY(bar->maximum() > 10);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(valueDuringWrite >= 0);
        QVERIFY(!buttonEnabledDuringWrite);
        QVERIFY(f.find<QWidget>("Button7")->isEnabled());
        QVERIFY(!f.block.isOpen());
        QCOMPARE(f.block.structureMemory().size(), f.window->project().structureFile.size());
    }

    void secondWriteCannotStartWhileOneRuns()
    {
        WriteWindow f;
        f.click("Button6");
        bool clickedAgain = false;
        f.onRead = [&] {
            if (!clickedAgain) {
                clickedAgain = true;
                f.click("Button7");      // disabled: nothing happens
                f.click("Button6");      // a generation would change the images under the transfer
            }
        };
        f.click("Button7");
        QVERIFY(clickedAgain);
        QCOMPARE(f.dialogs->texts(), std::vector<Text>{u"Запись завершена!"});
        QCOMPARE(f.block.openCount(), std::size_t(1));
    }

    void writeRefusesWhatIsNotFreshlyGenerated()
    {
        WriteWindow f;
        f.click("Button7");
        QCOMPARE(f.dialogs->texts().back(), Text(u"Ошибка! Программы не сгенерированны!"));

        f.click("Button6");
        auto* outputs = f.find<QListWidget>("ListBox4");
        outputs->setCurrentRow(outputs->row(outputs->findItems(QStringLiteral("O001=Откл Q1"), Qt::MatchExactly).first()));
        f.click("Button5"); // unbind after generating
        f.click("Button7");
        QVERIFY(f.dialogs->texts().back().starts_with(u"Ошибка! Проект изменён после генерации"));
        QCOMPARE(f.block.openCount(), std::size_t(0));

        f.click("Button6");
        f.click("Button7");
        QCOMPARE(f.dialogs->texts().back(), Text(u"Запись завершена!"));
    }

    void savedProjectOpensAndGeneratesTheSamePrograms()
    {
        const auto folder = std::filesystem::path(QDir::tempPath().toStdString()) / "mini_tarvel_write_page";
        std::filesystem::remove_all(folder);
        std::vector<std::vector<Text>> programs;
        {
            WriteWindow f;
            f.click("Button6");
            for (const sUDZUnit& block : f.window->project().blocks)
                programs.push_back(block.programList.value_or(std::vector<Text>{}));
            f.dialogs->projectToSave = folder / "ps12.uul";
            f.click("ToolButton2");
        }
        WindowFixture g;
        SimulatedControlBlock block;
        g.window->setBridgeFactory([&block] { return std::make_unique<LentBridge>(block); });
        g.dialogs->projectToOpen = folder / "ps12" / "ps12.uul";
        g.click("ToolButton1");
        QVERIFY(g.dialogs->shown.empty());
        g.click("Button7"); // nothing generated since the open
        QCOMPARE(g.dialogs->texts().back(), Text(u"Ошибка! Программы не сгенерированны!"));
        g.click("Button6");
        for (std::size_t i = 0; i < programs.size(); ++i)
            QCOMPARE(g.window->project().blocks[i].programList.value_or(std::vector<Text>{}), programs[i]);
        QCOMPARE(g.listTexts("ListBox5").size(), 3);
    }
};

QTEST_MAIN(WritePageTest)
#include "write_page_test.moc"
