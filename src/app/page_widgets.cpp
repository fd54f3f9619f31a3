/*
 * Builds the named, tool-tipped buttons, list boxes and group boxes the pages are made of, and
 * moves texts between the core's Text values and list boxes through Q and U. Object names are set
 * from Latin-1 strings, so a lookup by the same string finds the widget. FitListWidthToItems
 * measures the items a list holds when it is called, so it belongs after the list is filled.
 */
#include "app/page_widgets.h"

#include "app/app_text.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

QPushButton* MakeButton(const char* objectName, const QString& caption, const QString& toolTip, QWidget* parent)
{
    // The parent widget takes ownership under Qt's parent rules, so the caller does not delete the
    // button.
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(toolTip);
    return button;
}

QListWidget* MakeListBox(const char* objectName, const QString& toolTip, QAbstractItemView::SelectionMode mode,
                         QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    list->setToolTip(toolTip);
    list->setSelectionMode(mode);
    return list;
}

QGroupBox* MakeGroup(const QString& title, QWidget* parent)
{
    return new QGroupBox(title, parent);
}

void KeepSelectionVisible(QWidget* widget)
{
    // The active highlight colours are copied into the inactive colour group, so a selected row
    // looks the same while another control has focus.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    widget->setPalette(palette);
}

namespace {

// Lower bound, in pixels, for a fitted list's width.
constexpr int kNarrowestList = 100;

} // namespace

void FitListWidthToItems(QListWidget* list, int maxWidth)
{
    // boldExtra is the largest extra width any item needs when drawn bold, because
    // sizeHintForColumn measures with the list's own font; an item 80 px wide plain and 86 px bold
    // adds 6.
    QFont bold = list->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    int boldExtra = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        boldExtra =
            std::max(boldExtra, boldMetrics.horizontalAdvance(text) - list->fontMetrics().horizontalAdvance(text));
    }
    // Both frame edges and the vertical scroll bar are added to the widest item; std::clamp needs
    // maxWidth of at least 100, the lower bound.
    const int needed =
        list->sizeHintForColumn(0) + boldExtra + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    list->setFixedWidth(std::clamp(needed, kNarrowestList, maxWidth));
}

std::vector<Text> ListTexts(const QListWidget* list)
{
    std::vector<Text> texts;
    for (int row = 0; row < list->count(); ++row)
        texts.push_back(U(list->item(row)->text()));
    return texts;
}

void FillListBox(QListWidget* list, const std::vector<Text>& texts)
{
    list->clear();
    for (const Text& text : texts)
        list->addItem(Q(text));
}

// selectedIndexes comes in selection order, so the rows are sorted; picking row 4 and then row 1
// gives {1, 4}.
std::vector<std::size_t> SelectedRows(const QListWidget* list)
{
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
        rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}
