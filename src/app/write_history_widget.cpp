/*
 * A group box that lists the project's writes into the device and, below them, the warnings from
 * reading its history. The constructor builds the empty list and hides the warnings. showHistoryOf
 * reads the history again on every call and replaces both.
 */
#include "app/write_history_widget.h"

#include "app/app_text.h"
#include "review/write_history.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

WriteHistoryWidget::WriteHistoryWidget(QWidget* parent) : QGroupBox(QStringLiteral("Записи в устройство"), parent)
{
    setObjectName(QStringLiteral("WriteHistory"));
    records_ = new QTreeWidget(this);
    records_->setObjectName(QStringLiteral("WriteHistoryList"));
    records_->setRootIsDecorated(false);
    records_->setHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Пользователь"), QStringLiteral("Отпечаток"),
                               QStringLiteral("Результат")});
    records_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    records_->setToolTip(QStringLiteral("Записи этого проекта в устройство, последняя внизу"));
    warnings_ = new QLabel(this);
    warnings_->setObjectName(QStringLiteral("WriteHistoryWarnings"));
    warnings_->setWordWrap(true);
    warnings_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(records_, 1);
    layout->addWidget(warnings_);
}

void WriteHistoryWidget::showHistoryOf(const std::optional<std::filesystem::path>& projectFile)
{
    const WriteHistory history = ProjectWriteHistory(projectFile);
    records_->clear();
    for (const WriteRecord& record : history.records) {
        auto* row = new QTreeWidgetItem(records_, {Q(WriteDateText(record)), Q(record.user + u"@" + record.host),
                                                   Q(record.fingerprint), Q(WriteResultText(record))});
        // The result column's tool tip counts the blocks written, partly written and untouched,
        // for example «Блоки записаны: 3, частично: 0, не тронуты: 1».
        row->setToolTip(3, Q(u"Блоки записаны: " + Decimal(static_cast<long long>(record.writtenBlocks.size())) +
                             u", частично: " + Decimal(static_cast<long long>(record.mixedBlocks.size())) +
                             u", не тронуты: " + Decimal(static_cast<long long>(record.untouchedBlocks.size()))));
    }
    // The latest write is last, so the list scrolls to its bottom; an empty list has no item to
    // scroll to.
    if (records_->topLevelItemCount() > 0)
        records_->scrollToItem(records_->topLevelItem(records_->topLevelItemCount() - 1));
    QStringList warnings;
    for (const Text& warning : history.warnings)
        warnings << Q(warning);
    warnings_->setText(warnings.join(QLatin1Char('\n')));
    // The label takes no room when the history had no warnings.
    warnings_->setVisible(!warnings.isEmpty());
}
