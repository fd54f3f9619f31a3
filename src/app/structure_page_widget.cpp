/*
 * Builds the structure page: the project's tree on the left, the network address table on the
 * right, and buttons to import, to collapse the tree and to move a block's address. Each change
 * and each lookup between tree and table runs as a command through the CommandRunner against the
 * Project. The widgets are refilled from the project by showTree and showAddressList. An event
 * filter on both viewports turns a mouse release in one view into selecting the matching entry in
 * the other.
 */
#include "app/structure_page_widget.h"

#include "app/app_text.h"
#include "app/icons.h"
#include "app/object_names.h"
#include "app/page_widgets.h"

#include "model/structure_page.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each item is created under its parent, so it is already in the tree when setExpanded runs, and
// its children are added before that.
void AddTreeItems(QTreeWidgetItem* parent, const std::vector<TreeNode>& nodes)
{
    for (const TreeNode& node : nodes) {
        auto* item = new QTreeWidgetItem(parent, QStringList{Q(node.text)});
        AddTreeItems(item, node.children);
        item->setExpanded(node.expanded);
    }
}

// A flat tool button with a 20×20 icon; with auto-raise its border shows only under the mouse.
QToolButton* MakeSpeedButton(const char* objectName, IconKind icon, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(MakeIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

StructurePageWidget::StructurePageWidget(CommandRunner& runner, QWidget* parent) : QWidget(parent), runner_(runner)
{
    setObjectName(QString::fromLatin1(ObjectName::StructurePage));

    auto* structureGroup = MakeGroup(QStringLiteral("Структура УДЗ"), this);
    collapseButton_ = MakeButton(ObjectName::CollapseButton, QStringLiteral("Свернуть"),
                                 QStringLiteral("Развернуть/Свернуть дерево"), structureGroup);
    auto* importDiagramButton = MakeButton(ObjectName::ImportDiagramButton, QStringLiteral("Импорт структуры Visio"),
                                           QStringLiteral("Импортировать данные из Visio"), structureGroup);
    auto* importTarvelButton = MakeButton(ObjectName::ImportTarvelButton, QStringLiteral("Импорт структуры Tarvel"),
                                          QStringLiteral("Импортировать данные из Tarvel"), structureGroup);
    tree_ = new QTreeWidget(structureGroup);
    tree_->setObjectName(QString::fromLatin1(ObjectName::StructureTree));
    tree_->setToolTip(QStringLiteral("Структура УДЗ"));
    tree_->setHeaderHidden(true);
    tree_->setIndentation(19);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    KeepSelectionVisible(tree_);
    // Clicks land on the viewport, including the empty area below the last item, so the filter
    // watches it and not the tree.
    tree_->viewport()->installEventFilter(this);
    // Whatever becomes current, by click or by keyboard, is expanded to show its children.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* current) {
        if (current)
            current->setExpanded(true);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(collapseButton_);
    buttons->addWidget(importDiagramButton);
    buttons->addWidget(importTarvelButton);
    buttons->addStretch();
    auto* structureLayout = new QVBoxLayout(structureGroup);
    structureLayout->addLayout(buttons);
    structureLayout->addWidget(tree_);

    auto* addressGroup = MakeGroup(QStringLiteral("Сетевые адреса"), this);
    addressList_ = new QTableWidget(0, 2, addressGroup);
    addressList_->setObjectName(QString::fromLatin1(ObjectName::AddressList));
    addressList_->setToolTip(QStringLiteral("Список сетевых адресов"));
    addressList_->setHorizontalHeaderLabels({QStringLiteral("Сетевой адрес"), QStringLiteral("Название блока")});
    addressList_->setColumnWidth(0, 100);
    addressList_->setColumnWidth(1, 250);
    // The address as wide as its heading, the block's name the rest.
    addressList_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    addressList_->horizontalHeader()->setStretchLastSection(true);
    addressList_->verticalHeader()->hide();
    // Each row is the font's height plus 6 pixels.
    addressList_->verticalHeader()->setDefaultSectionSize(addressList_->fontMetrics().height() + 6);
    addressList_->setWordWrap(false);
    addressList_->setShowGrid(true);
    addressList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    addressList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table cannot be edited; addresses change only through the two arrow buttons.
    addressList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KeepSelectionVisible(addressList_);
    addressList_->viewport()->installEventFilter(this);

    auto* lowerAddressButton =
        MakeSpeedButton(ObjectName::LowerAddressButton, IconKind::MoveUp,
                        QStringLiteral("Уменьшить сетевой адрес выбранного блока"), addressGroup);
    auto* raiseAddressButton =
        MakeSpeedButton(ObjectName::RaiseAddressButton, IconKind::MoveDown,
                        QStringLiteral("Увеличить сетевой адрес выбранного блока"), addressGroup);
    auto* addressButtons = new QHBoxLayout;
    addressButtons->addWidget(lowerAddressButton);
    addressButtons->addWidget(raiseAddressButton);
    addressButtons->addStretch();
    auto* addressLayout = new QVBoxLayout(addressGroup);
    addressLayout->addWidget(addressList_);
    addressLayout->addLayout(addressButtons);
    addressGroup->setMinimumWidth(380);

    // Half the page each: at 1024×768 the longest block names of a
    // switchboard still fit the address list beside the tree.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(structureGroup, 1);
    layout->addWidget(addressGroup, 1);

    connect(importDiagramButton, &QPushButton::clicked, this, &StructurePageWidget::importDiagramRequested);
    connect(importTarvelButton, &QPushButton::clicked, this, &StructurePageWidget::importTarvelRequested);
    connect(collapseButton_, &QPushButton::clicked, this, &StructurePageWidget::toggleTree);
    // Both buttons share exchangeAddress and differ only in the function that moves the address.
    connect(lowerAddressButton, &QToolButton::clicked, this, [this] { exchangeAddress(&LowerAddress); });
    connect(raiseAddressButton, &QToolButton::clicked, this, [this] { exchangeAddress(&RaiseAddress); });
}

void StructurePageWidget::showNewProject(const Project& project)
{
    showTree(project);
    showAddressList(project);
}

// A click anywhere on the tree or the address list, also below the last entry.
bool StructurePageWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Qt's views select on the press, so by the release the clicked entry is already current. The
    // event is passed on unchanged.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == tree_->viewport())
            showTreeBlockInAddressList();
        else if (watched == addressList_->viewport())
            showAddressRowInTree();
    }
    return QWidget::eventFilter(watched, event);
}

void StructurePageWidget::showTreeBlockInAddressList()
{
    runner_.runCommand([this](Project& project, UserDialogs&) {
        const QTreeWidgetItem* node = tree_->currentItem();
        // The current item can stay after the selection is cleared, so only an item that is also
        // selected counts.
        if (node == nullptr || !node->isSelected())
            return;
        // The block is looked up by the text of the tree item's only column.
        if (const auto row = AddressRowOfBlock(project, U(node->text(0))))
            selectAddressRow(*row);
        else // a port, the root or a block without an address: the arrows move no block now
            addressList_->selectionModel()->clear();
    });
}

void StructurePageWidget::showAddressRowInTree()
{
    runner_.runCommand([this](Project& project, UserDialogs&) {
        const auto row = selectedAddressRow();
        const auto path = row ? TreeNodeOfAddressRow(project, *row) : std::nullopt;
        if (!path)
            return;
        QTreeWidgetItem* item = nullptr;
        // The path holds indices from the top level down: the first picks a top-level item and
        // each later one a child. An index outside the widget's tree ends the lookup with nothing
        // selected.
        for (std::size_t index : *path) {
            item =
                item == nullptr ? tree_->topLevelItem(static_cast<int>(index)) : item->child(static_cast<int>(index));
            if (item == nullptr)
                return;
        }
        // Every ancestor is expanded so that the item can be shown and scrolled to.
        for (QTreeWidgetItem* ancestor = item->parent(); ancestor != nullptr; ancestor = ancestor->parent())
            ancestor->setExpanded(true);
        tree_->setCurrentItem(item);
        tree_->scrollToItem(item);
    });
}

void StructurePageWidget::toggleTree()
{
    runner_.runCommand([this](Project& project, UserDialogs&) {
        // When ToggleTree reports no change, the tree and the caption are left as they are.
        if (!ToggleTree(project))
            return;
        if (project.treeCollapsed)
            tree_->collapseAll();
        else
            tree_->expandAll();
        collapseButton_->setText(Q(CollapseButtonCaption(project)));
    });
}

// Lowering or raising the selected block's network address by one.
void StructurePageWidget::exchangeAddress(AddressExchange exchange)
{
    runner_.runCommand([this, exchange](Project& project, UserDialogs&) {
        // The exchange gets the selected row, or none, and gives back a row only when it moved a
        // block. The table is then refilled from the project and that row selected again.
        if (const auto row = exchange(project, selectedAddressRow())) {
            showAddressList(project);
            selectAddressRow(*row);
        }
    });
}

void StructurePageWidget::showTree(const Project& project)
{
    // clear deletes every item, so the tree is rebuilt entirely from project.tree.
    tree_->clear();
    AddTreeItems(tree_->invisibleRootItem(), project.tree);
    collapseButton_->setText(Q(CollapseButtonCaption(project)));
}

void StructurePageWidget::showAddressList(const Project& project)
{
    // The selection is cleared first, so no row stays selected when the rows are refilled.
    addressList_->clearSelection();
    // setRowCount adds or drops rows to match the project, and setItem replaces each cell's item
    // with a new one that the table owns.
    addressList_->setRowCount(static_cast<int>(project.addressList.size()));
    for (int row = 0; row < addressList_->rowCount(); ++row) {
        const AddressRow& entry = project.addressList[static_cast<std::size_t>(row)];
        addressList_->setItem(row, 0, new QTableWidgetItem(Q(entry.address)));
        addressList_->setItem(row, 1, new QTableWidgetItem(Q(entry.blockName)));
    }
}

std::optional<std::size_t> StructurePageWidget::selectedAddressRow() const
{
    // Rows count only when whole rows are selected, which the SelectRows setting gives; single
    // selection leaves at most one.
    const auto rows = addressList_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(rows.constFirst().row());
}

void StructurePageWidget::selectAddressRow(std::size_t row)
{
    const int r = static_cast<int>(row);
    // The current cell is set before the row is selected, so focus and selection are on the same
    // row, and column 0 is scrolled into view.
    addressList_->setCurrentCell(r, 0);
    addressList_->selectRow(r);
    addressList_->scrollToItem(addressList_->item(r, 0), QAbstractItemView::EnsureVisible);
}
