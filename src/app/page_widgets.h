// The plain widgets the pages and the function editor are made of, and the
// one way a list box shows texts of the core and tells its selected rows.
#pragma once

#include "text/text.h"

#include <QAbstractItemView>
#include <QString>

#include <vector>

class QGroupBox;
class QListWidget;
class QPushButton;
class QWidget;

QPushButton* MakeButton(const char* objectName, const QString& caption, const QString& toolTip, QWidget* parent);
QListWidget* MakeListBox(const char* objectName, const QString& toolTip, QAbstractItemView::SelectionMode mode,
                         QWidget* parent);
QGroupBox* MakeGroup(const QString& title, QWidget* parent);

// Keeps the selection's colours when the control loses focus.
void KeepSelectionVisible(QWidget* widget);

// A list as wide as its widest item needs, bold or not, so that no name is
// cut short and the page's other views get the rest; never wider than maxWidth.
void FitListWidthToItems(QListWidget* list, int maxWidth);

// The texts a list box shows, top to bottom.
std::vector<Text> ListTexts(const QListWidget* list);
// Replaces the list box's entries with the texts, in their order.
void FillListBox(QListWidget* list, const std::vector<Text>& texts);

// The selected rows from top to bottom.
std::vector<std::size_t> SelectedRows(const QListWidget* list);
