/*
 * Sets each list entry's tool tip from the entry's own text, which is looked up as an input or an
 * output of the project. An entry whose origin is not found gets an empty tool tip, which clears
 * any earlier one.
 */
#include "app/signal_tool_tips.h"

#include "app/app_text.h"

#include "review/signal_origin.h"

#include <QListWidget>

void SetOriginToolTips(QListWidget* list, const Project& project, SignalListKind kind)
{
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const Text entry = U(item->text());
        const auto origin = kind == SignalListKind::inputs ? InputOrigin(project, entry) : OutputOrigin(project, entry);
        item->setToolTip(origin ? Q(entry + u"\n" + OriginText(*origin)) : QString());
    }
}
