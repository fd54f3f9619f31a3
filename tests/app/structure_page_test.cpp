/*
 * Drives the main window through its structure page: importing a diagram text fills the structure
 * tree, the address table and the signal lists, and clicks keep the tree and the table in step.
 * Each slot builds a fresh WindowFixture and sets the path its dialogs hand to the import. It then
 * clicks widgets found by object name and checks both what they show and what the project holds.
 * The address buttons must renumber blocks in the project while signal codes keep their old
 * addresses. Failed imports must report through the dialogs and still leave the window usable.
 */
#include "window_fixture.h"

#include "app/about_box.h"
#include "app/function_editor.h"

#include <QLabel>

#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "text/text_file.h"

#include <QDir>

namespace {

// The example description most slots import; it is expected to give 13 blocks under one root and
// 11 address rows.
const QString kExample = QStringLiteral(MT_EXAMPLES "/switchboard.txt");

// Scrolls the row into view first, so that visualItemRect gives a point inside the viewport for
// the click to land on. The click goes to column 1, the block name, so selection runs through the
// table's own mouse handling rather than being set directly.
void ClickRow(QTableWidget* table, int row)
{
    table->scrollToItem(table->item(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 1)).center());
}

// Gives the first selected row, or -1 when nothing is selected, so tests can check that a tree
// click left the table with no selection.
int SelectedRow(QTableWidget* table)
{
    const auto rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

} // namespace

class StructurePageTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh window shows the first tab, has nothing imported and keeps the editor and the about
    // box hidden. The project already has a first block record, of type code 0, before any import.
    void startsOnTheStructurePageWithEverythingEmpty()
    {
        WindowFixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("mini_Tarvel"));
        QCOMPARE(f.find<QTabWidget>(ObjectName::PageControl)->currentIndex(), 0);
        QCOMPARE(f.find<QTabWidget>(ObjectName::PageControl)->tabText(2), QStringLiteral("Запись\\Чтение"));
        QCOMPARE(f.find<QTreeWidget>(ObjectName::StructureTree)->topLevelItemCount(), 0);
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 0);
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->horizontalHeaderItem(1)->text(),
                 QStringLiteral("Название блока"));
        // The lists by the names the system gives them, spelt out.
        for (const char* list : {"ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5", "ListBox6", "ListBox7"})
            QVERIFY2(f.listTexts(list).isEmpty(), list);
        QCOMPARE(f.find<QWidget>(ObjectName::OpenProjectTool)->toolTip(), QStringLiteral("Открыть проект"));
        // The about tool has no tooltip at all, unlike the open-project tool checked above.
        QCOMPARE(f.find<QWidget>(ObjectName::AboutTool)->toolTip(), QString());
        QCOMPARE(f.find<QWidget>(ObjectName::UnbindOutputButton)->toolTip(),
                 QStringLiteral("Отменить связь дискретног овыхода"));
        QCOMPARE(f.find<QAbstractButton>(ObjectName::CollapseButton)->text(), QStringLiteral("Свернуть"));
        QVERIFY(!f.window->functionEditor()->isVisible());
        QVERIFY(!f.window->aboutBox()->isVisible());
        QVERIFY(CodeOf(f.window->project().blocks[0].type) == 0);
    }

    // Two rows, the page's import button and the tool bar's import tool, which must give the same
    // result.
    void importThroughEitherButtonFillsEveryWidget_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("page button") << ObjectName::ImportDiagramButton;
        QTest::newRow("tool button") << ObjectName::ImportDiagramTool;
    }

    void importThroughEitherButtonFillsEveryWidget()
    {
        QFETCH(QString, button);
        WindowFixture f;
        // The fixture's dialogs give the import this path in place of a file choice.
        f.dialogs->textFile = kExample.toStdString();
        // The object name comes in as a QString; toLatin1 gives the char pointer click takes, and
        // the temporary lives until the call returns.
        f.click(button.toLatin1().constData());

        // No message at all: the example imports without a warning.
        QVERIFY(f.dialogs->shown.empty());
        auto* tree = f.find<QTreeWidget>(ObjectName::StructureTree);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("ЛИРАН-Л"));
        // All 13 blocks hang under the one root, and after import both the root and the sixth
        // block are expanded.
        QCOMPARE(root->childCount(), 13);
        QVERIFY(root->isExpanded());
        // The third child of the sixth block is its first output node, so two nodes come before
        // the outputs under that block.
        QCOMPARE(root->child(5)->child(2)->text(0), QStringLiteral("Выход1: Откл Q1"));
        QVERIFY(root->child(5)->isExpanded());

        auto* table = f.find<QTableWidget>(ObjectName::AddressList);
        // 11 rows against 13 blocks: only blocks with an address get a row, so a row index and a
        // child index under the root differ.
        QCOMPARE(table->rowCount(), 11);
        QCOMPARE(AddressRows(table).first(), QStringLiteral("001 КСД-1 Ячейка 1 Ввод 1"));
        QCOMPARE(f.listTexts(ObjectName::SensorList).size(), 7);
        QCOMPARE(f.listTexts(ObjectName::DiscreteInputList),
                 (QStringList{"ЗМН 002", "ЗМН 013", "МТЗ 001", "МТЗ 003", "МТЗ 012"}));
        QCOMPARE(f.listTexts(ObjectName::OutputList).first(), QStringLiteral("Запрет АВР Q2"));
        QCOMPARE(f.window->project().blockCount, 13);
    }

    // Selection runs both ways: a tree click selects the matching address row, and a table click
    // makes the matching tree node current, selected and visible.
    void treeAndAddressListFollowEachOthersClick()
    {
        WindowFixture f;
        f.dialogs->textFile = kExample.toStdString();
        f.click(ObjectName::ImportDiagramButton);
        auto* tree = f.find<QTreeWidget>(ObjectName::StructureTree);
        auto* table = f.find<QTableWidget>(ObjectName::AddressList);

        ClickTreeItem(tree, FindTreeItem(tree, QStringLiteral("КРЛ-2 Отходящая линия Q3")));
        // The block's row in the table is 7, which is not its child index under the root.
        QCOMPARE(SelectedRow(table), 7);

        // An input node, or a block without an address, has no row: none stays selected.
        ClickTreeItem(tree, FindTreeItem(tree, QStringLiteral("Вход1: ВОД 3-Ячейка 2 отсек выключателя")));
        QCOMPARE(SelectedRow(table), -1);
        // Selecting a row first and then clicking a block without an address checks that the
        // earlier selection is cleared, not left standing.
        ClickTreeItem(tree, FindTreeItem(tree, QStringLiteral("КРЛ-2 Отходящая линия Q3")));
        ClickTreeItem(tree, FindTreeItem(tree, QStringLiteral("КЦУ Центральный блок управления")));
        QCOMPARE(SelectedRow(table), -1);

        // Collapsing everything first proves that the table click itself expands the parent of the
        // node it selects.
        tree->collapseAll();
        // Row 2 is the third address, the block КСД-2 Ячейка 3, as the address-button rows below
        // also show.
        ClickRow(table, 2);
        QTreeWidgetItem* current = tree->currentItem();
        QVERIFY(current != nullptr);
        QCOMPARE(current->text(0), QStringLiteral("КСД-2 Ячейка 3 Отходящая линия"));
        QVERIFY(current->isSelected());
        QVERIFY(current->parent()->isExpanded());
    }

    // The caption names what the next click will do: "Свернуть" while the tree is expanded,
    // "Развернуть" once it is collapsed.
    void collapseButtonCaptionNamesTheNextAction()
    {
        WindowFixture f;
        f.click(ObjectName::CollapseButton); // an empty tree: nothing happens
        // With nothing imported the caption does not flip.
        QCOMPARE(f.find<QAbstractButton>(ObjectName::CollapseButton)->text(), QStringLiteral("Свернуть"));

        f.dialogs->textFile = kExample.toStdString();
        f.click(ObjectName::ImportDiagramButton);
        auto* tree = f.find<QTreeWidget>(ObjectName::StructureTree);
        f.click(ObjectName::CollapseButton);
        QCOMPARE(f.find<QAbstractButton>(ObjectName::CollapseButton)->text(), QStringLiteral("Развернуть"));
        // Collapse reaches below the root: the first block is closed as well.
        QVERIFY(!tree->topLevelItem(0)->isExpanded());
        QVERIFY(!tree->topLevelItem(0)->child(0)->isExpanded());
        f.click(ObjectName::CollapseButton);
        QCOMPARE(f.find<QAbstractButton>(ObjectName::CollapseButton)->text(), QStringLiteral("Свернуть"));
        // Expanding again reopens the first block too, not only the root.
        QVERIFY(tree->topLevelItem(0)->child(0)->isExpanded());

        f.click(ObjectName::CollapseButton);
        f.click(ObjectName::ImportDiagramButton); // a new import leaves the tree expanded
        // The caption resets with the new import, even though the last click had collapsed the
        // tree.
        QCOMPARE(f.find<QAbstractButton>(ObjectName::CollapseButton)->text(), QStringLiteral("Свернуть"));
        QVERIFY(tree->topLevelItem(0)->isExpanded());
    }

    // Each row gives the button, the row selected before the click, the row that should be
    // selected after it, and the first three address rows that should follow.
    void addressButtonsExchangeNeighbours_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("movedTo");
        QTest::addColumn<QStringList>("firstThree");
        // Lowering row 1 swaps it with row 0 and raising it swaps it with row 2. In each case the
        // numbers 001, 002 and 003 stay in place while the names trade rows.
        QTest::newRow("lower") << ObjectName::LowerAddressButton << 1 << 0
                               << QStringList{"001 КСД-1 Ячейка 2 Секционный выключатель", "002 КСД-1 Ячейка 1 Ввод 1",
                                              "003 КСД-2 Ячейка 3 Отходящая линия"};
        QTest::newRow("raise") << ObjectName::RaiseAddressButton << 1 << 2
                               << QStringList{"001 КСД-1 Ячейка 1 Ввод 1", "002 КСД-2 Ячейка 3 Отходящая линия",
                                              "003 КСД-1 Ячейка 2 Секционный выключатель"};
        // Lowering row 0 changes nothing, since there is no row above it, and the selection stays
        // on row 0.
        QTest::newRow("lower first") << ObjectName::LowerAddressButton << 0 << 0
                                     << QStringList{"001 КСД-1 Ячейка 1 Ввод 1",
                                                    "002 КСД-1 Ячейка 2 Секционный выключатель",
                                                    "003 КСД-2 Ячейка 3 Отходящая линия"};
    }

    void addressButtonsExchangeNeighbours()
    {
        QFETCH(QString, button);
        QFETCH(int, selected);
        QFETCH(int, movedTo);
        QFETCH(QStringList, firstThree);
        WindowFixture f;
        f.dialogs->textFile = kExample.toStdString();
        f.click(ObjectName::ImportDiagramButton);
        auto* table = f.find<QTableWidget>(ObjectName::AddressList);
        // A real click rather than setCurrentCell, so the button acts on the selection a user
        // would make.
        ClickRow(table, selected);
        f.click(button.toLatin1().constData());

        // An address belongs to the position, not to the block: after the swap the number text is
        // still 001, 002, 003 down the rows.
        QCOMPARE(AddressRows(table).mid(0, 3), firstThree);
        QCOMPARE(SelectedRow(table), movedTo);
        // The block table follows the rows.
        const Project& project = f.window->project();
        // For each of the first three rows, the block record with that row's name must hold
        // address row + 1. For example, row 0 must hold address 1.
        for (int row = 0; row < 3; ++row) {
            const Text name = table->item(row, 1)->text().toStdU16String();
            const auto it = std::find_if(project.blocks.begin(), project.blocks.end(),
                                         [&](const BlockRecord& b) { return b.name == name; });
            QVERIFY(it != project.blocks.end());
            QCOMPARE(int(it->address), row + 1);
        }
        // Signal codes keep the old addresses.
        QCOMPARE(project.blocks[1].inputs[0].code, Text(u"FOS004"));
    }

    // The last row has no neighbour to swap with on raising, so every row stays as it was.
    void lastRowCannotBeRaised()
    {
        WindowFixture f;
        f.dialogs->textFile = kExample.toStdString();
        f.click(ObjectName::ImportDiagramButton);
        auto* table = f.find<QTableWidget>(ObjectName::AddressList);
        const QStringList before = AddressRows(table);
        ClickRow(table, table->rowCount() - 1);
        f.click(ObjectName::RaiseAddressButton);
        QCOMPARE(AddressRows(table), before);
    }

    // An import that fails part-way shows one report titled with the program name. The report
    // starts with the error text, then names the file and the line where reading stopped.
    void generalErrorReportShowsWhatWasRead()
    {
        WindowFixture f;
        f.dialogs->textFile = std::string(MT_FIXTURES "/incomplete_group.txt");
        f.click(ObjectName::ImportDiagramButton);
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1));
        QCOMPARE(f.dialogs->shown[0].title, Text(u"mini_Tarvel"));
        QVERIFY(f.dialogs->shown[0].text.starts_with(u"List index out of bounds (8)\nФайл «" MT_FIXTURES
                                                     "/incomplete_group.txt», строка 9: "));
        auto* tree = f.find<QTreeWidget>(ObjectName::StructureTree);
        QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
        QVERIFY(!tree->topLevelItem(0)->isExpanded());
        QCOMPARE(f.listTexts(ObjectName::SensorList), (QStringList{"ВОД 001", "ВОД 002", "ВОД 003"}));
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 2);

        // The program goes on: the next import works.
        f.dialogs->textFile = kExample.toStdString();
        f.click(ObjectName::ImportDiagramButton);
        // 11 rows, not 13: the good import replaces the partial result instead of adding to it.
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 11);
    }

    // A path that does not exist gives a message naming the file, here through the tool button,
    // and the tree stays empty.
    void missingFileShowsItsBox()
    {
        WindowFixture f;
        f.dialogs->textFile = std::string(MT_FIXTURES "/no_such_file.txt");
        f.click(ObjectName::ImportDiagramTool);
        QCOMPARE(f.dialogs->shown.back().text, Text(u"File does not exist\nФайл «" MT_FIXTURES "/no_such_file.txt»"));
        QCOMPARE(f.find<QTreeWidget>(ObjectName::StructureTree)->topLevelItemCount(), 0);
    }

    // Writes a description of five lines for each i from 1 to 111, 555 lines in all. For i = 1
    // those lines are "КСД-1 Ячейка 1", "ВОД 1-a", "МТЗ-1 (Q)", "Откл Q1" and "Запрет АПВ Q1".
    void largestStructureImportsQuickly()
    {
        Lines lines;
        for (int i = 1; i <= 111; ++i) {
            const Text n = Decimal(i);
            for (const Text& line :
                 {u"КСД-1 Ячейка " + n, u"ВОД " + n + u"-a", u"МТЗ-" + n + u" (Q)", u"Откл Q" + n, u"Запрет АПВ Q" + n})
                lines.push_back(line);
        }
        // The file goes to the system temp folder, encoded as CP1251 lines.
        const Path path = QDir::temp().filePath(QStringLiteral("mini_tarvel_111.txt")).toStdString();
        WriteFileBytes(path, EncodeCp1251Lines(lines));

        WindowFixture f;
        f.dialogs->textFile = path;
        f.click(ObjectName::ImportDiagramButton);
        // Every one of the 111 blocks gets an address row.
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 111);
        QCOMPARE(f.dialogs->shown.size(), std::size_t(1)); // the 111th addressed block's message
    }

    // The about box opens non-modal, and while it is shown the main window still takes an import
    // and a second About click; its OK button hides it.
    void aboutBoxIsNonModal()
    {
        WindowFixture f;
        f.click(ObjectName::AboutTool);
        TAboutBox* about = f.window->aboutBox();
        QVERIFY(about->isVisible());
        QVERIFY(!about->isModal());
        QCOMPARE(about->windowTitle(), QStringLiteral("About"));
        QVERIFY(about->findChild<QLabel*>(ObjectName::AboutProductName)->text() == QStringLiteral("Среда mini_Tarvel"));
        QVERIFY(about->findChild<QLabel*>(ObjectName::AboutVersion)->text() == QStringLiteral("Версия 1.00"));
        // The main window stays usable while it is shown.
        f.dialogs->textFile = kExample.toStdString();
        f.click(ObjectName::ImportDiagramButton);
        QCOMPARE(f.find<QTableWidget>(ObjectName::AddressList)->rowCount(), 11);
        // A second click on the tool while the box is open leaves it visible rather than toggling
        // it off.
        f.click(ObjectName::AboutTool);
        QVERIFY(about->isVisible());
        QTest::mouseClick(about->findChild<QPushButton*>(ObjectName::AboutOkButton), Qt::LeftButton);
        QVERIFY(!about->isVisible());
    }
};

QTEST_MAIN(StructurePageTest)
#include "structure_page_test.moc"
