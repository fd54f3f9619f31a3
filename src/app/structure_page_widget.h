// The page "Структура": the structure tree and the address list, kept
// pointing at the same block, the tree's collapse button and the two buttons
// that move a block in the address order. Its import buttons ask the main
// window, which imports as from its tool bar.
#pragma once

#include "app/command_runner.h"

#include <QWidget>

#include <optional>

class QPushButton;
class QTableWidget;
class QTreeWidget;

class StructurePageWidget : public QWidget {
    Q_OBJECT
public:
    explicit StructurePageWidget(CommandRunner& runner, QWidget* parent = nullptr);

    // The tree, its collapse button's caption and the address list of a new project.
    void showNewProject(const Project& project);

signals:
    void importDiagramRequested(); // "Импорт структуры Visio"
    void importTarvelRequested();  // "Импорт структуры Tarvel"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using AddressExchange = std::optional<std::size_t> (*)(Project&, std::optional<std::size_t>);

    // Commands
    void showTreeBlockInAddressList();
    void showAddressRowInTree();
    void toggleTree();
    void exchangeAddress(AddressExchange exchange);

    void showTree(const Project& project);
    void showAddressList(const Project& project);
    std::optional<std::size_t> selectedAddressRow() const;
    void selectAddressRow(std::size_t row);

    CommandRunner& runner_;
    QTreeWidget* tree_ = nullptr;
    QTableWidget* addressList_ = nullptr;
    QPushButton* collapseButton_ = nullptr;
};
