// The structure page of the main window and the refreshing of the widgets
// from the project.
#include "app/app_text.h"
#include "app/main_window.h"

#include "import/diagram_import.h"
#include "import/tarvel_import.h"
#include "model/structure_page.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Depth first: each item gets its children before its expanded flag is set.
void AddTreeItems(QTreeWidgetItem* parent, const std::vector<TreeNode>& nodes)
{
    for (const TreeNode& node : nodes) {
        auto* item = new QTreeWidgetItem(parent, QStringList{Q(node.text)});
        AddTreeItems(item, node.children);
        item->setExpanded(node.expanded);
    }
}

void FillListBox(QListWidget* list, const std::vector<Text>& texts)
{
    list->clear();
    for (const Text& text : texts)
        list->addItem(Q(text));
}

// Only the first selected row counts; no selection gives nullopt.
std::optional<std::size_t> SelectedRow(const QTableWidget* table)
{
    const auto rows = table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(rows.constFirst().row());
}

} // namespace

void TForm2::runImport(bool (*import)(Project&, const std::filesystem::path&, MessageSink&))
{
    runCommand([this, import] {
        // A cancelled file dialog leaves the project and the widgets untouched.
        const auto path = dialogs_->chooseTextFile();
        if (!path)
            return;
        // Once a file is chosen, every view is rebuilt on leaving this scope, also when the import
        // throws, since the destructor runs during unwinding; the import's bool result is not
        // used.
        struct RefreshOnExit {
            TForm2* window;
            ~RefreshOnExit() { window->refreshAfterReset(); }
        } refresh{this};
        import(project_, *path, *dialogs_);
    });
}

void TForm2::importDiagram()
{
    runImport(&ImportDiagramFile);
}

void TForm2::importTarvel()
{
    runImport(&ImportTarvelFile);
}

void TForm2::showTreeBlockInAddressList()
{
    const QTreeWidgetItem* node = treeView1_->currentItem();
    // The item must be current and also selected; its first-column text is the block name looked
    // up.
    if (node == nullptr || !node->isSelected())
        return;
    if (const auto row = AddressRowOfBlock(project_, U(node->text(0))))
        selectAddressRow(*row);
}

void TForm2::showAddressRowInTree()
{
    const auto row = SelectedRow(listView1_);
    // The row must lie within addressList, since the table may still show rows the project no
    // longer has.
    if (!row || *row >= project_.addressList.size())
        return;
    // The path lists child indices from the top level: {2, 0} means top-level item 2, then its
    // first child; a missing index ends the walk with nothing selected.
    const auto path = FindTreeNode(project_, project_.addressList[*row].blockName);
    if (!path)
        return;
    QTreeWidgetItem* item = nullptr;
    for (std::size_t index : *path) {
        item = item == nullptr ? treeView1_->topLevelItem(static_cast<int>(index))
                               : item->child(static_cast<int>(index));
        if (item == nullptr)
            return;
    }
    // Every ancestor is expanded so the item is visible before it is scrolled to.
    for (QTreeWidgetItem* ancestor = item->parent(); ancestor != nullptr; ancestor = ancestor->parent())
        ancestor->setExpanded(true);
    treeView1_->setCurrentItem(item);
    treeView1_->scrollToItem(item);
}

void TForm2::toggleTree()
{
    runCommand([this] {
        // When ToggleTree returns false, the tree and the caption stay as they are.
        if (!ToggleTree(project_))
            return;
        if (project_.treeCollapsed)
            treeView1_->collapseAll();
        else
            treeView1_->expandAll();
        button10_->setText(Q(CollapseButtonCaption(project_)));
    });
}

void TForm2::lowerAddress()
{
    runCommand([this] {
        // The returned row is where the moved entry now is; the table is rebuilt first, so the
        // selection lands on the new row.
        if (const auto row = LowerAddress(project_, SelectedRow(listView1_))) {
            refreshAddressList();
            selectAddressRow(*row);
        }
    });
}

void TForm2::raiseAddress()
{
    runCommand([this] {
        if (const auto row = RaiseAddress(project_, SelectedRow(listView1_))) {
            refreshAddressList();
            selectAddressRow(*row);
        }
    });
}

void TForm2::selectAddressRow(std::size_t row)
{
    const int r = static_cast<int>(row);
    listView1_->setCurrentCell(r, 0);
    listView1_->selectRow(r);
    // Current cell, whole-row selection and scrolling together make the row visible and the one
    // later read by SelectedRow.
    listView1_->scrollToItem(listView1_->item(r, 0), QAbstractItemView::EnsureVisible);
}

// Every view is rebuilt from the project; both program views are cleared since they showed items
// of the earlier state.
void TForm2::refreshAfterReset()
{
    refreshTree();
    refreshAddressList();
    refreshSignalLists();
    refreshFunctionList();
    refreshGeneratedBlocks();
    listBox6_->clear();
    listBox7_->clear();
    // The reset ends the function editor's change mode.
    editor_.editMode = false;
}

void TForm2::refreshTree()
{
    treeView1_->clear();
    AddTreeItems(treeView1_->invisibleRootItem(), project_.tree);
    button10_->setText(Q(CollapseButtonCaption(project_)));
}

void TForm2::refreshAddressList()
{
    // setRowCount drops or adds rows, and setItem replaces each remaining row's old items.
    listView1_->clearSelection();
    listView1_->setRowCount(static_cast<int>(project_.addressList.size()));
    for (int row = 0; row < listView1_->rowCount(); ++row) {
        const AddressRow& entry = project_.addressList[static_cast<std::size_t>(row)];
        listView1_->setItem(row, 0, new QTableWidgetItem(Q(entry.address)));
        listView1_->setItem(row, 1, new QTableWidgetItem(Q(entry.blockName)));
    }
}

void TForm2::refreshSignalLists()
{
    FillListBox(listBox1_, project_.sensors.items());
    FillListBox(listBox2_, project_.discreteInputs.items());
    FillListBox(listBox4_, project_.outputs.items());
}

void TForm2::refreshFunctionList()
{
    listBox3_->clear();
    for (const FunctionEntry& entry : project_.functions)
        listBox3_->addItem(Q(entry.text));
}

void TForm2::refreshGeneratedBlocks()
{
    FillListBox(listBox5_, project_.generatedBlocks);
}
