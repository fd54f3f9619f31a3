/*
 * Shows a ConfigurationReport in a scrolling dialog: the report's facts as a label–value form,
 * then for each section its bold heading, its lines and, when it has one, its table. The dialog
 * deletes itself when closed. savePdf takes the target path from the chooser given to the
 * constructor when one is set, else from a save dialog, and writes the report as PDF. preview
 * paints the same report into a print preview. Errors from either are caught and shown in a
 * message box rather than passed on.
 */
#include "app/changes_dialog.h"

#include "app/app_text.h"
#include "app/print/report_document.h"
#include "app/print/report_pdf.h"
#include "model/error_report.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Builds a flat, undecorated list with one item per table row. Rows are not of uniform height, so
// that wrapped cells show in full.
QTreeWidget* TableWidget(const ReportTable& table, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setRootIsDecorated(false);
    tree->setWordWrap(true);
    tree->setUniformRowHeights(false);
    QStringList head;
    for (const Text& cell : table.head)
        head << Q(cell);
    tree->setHeaderLabels(head);
    for (const auto& row : table.rows) {
        QStringList cells;
        for (const Text& cell : row)
            cells << Q(cell);
        // The tree becomes the item's parent and owns it.
        new QTreeWidgetItem(tree, cells);
    }
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const int rows = static_cast<int>(table.rows.size());
    // The minimum height allows 40 pixels per row plus 40, capped at 400: 3 rows ask for 160, 10
    // or more rows ask for 400.
    tree->setMinimumHeight(std::min(400, 40 + rows * 40));
    return tree;
}

} // namespace

ChangesDialog::ChangesDialog(ConfigurationReport report, PathChooser choosePdfPath, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), choosePdfPath_(std::move(choosePdfPath))
{
    setObjectName(QStringLiteral("ChangesDialog"));
    setWindowTitle(Q(report_.title));
    // Closing destroys the dialog, so a caller must not use its pointer after it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 700);

    // The content widget has no parent until the scroll area takes it over with setWidget below.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* facts = new QFormLayout;
    for (const auto& [label, value] : report_.facts) {
        auto* valueLabel = new QLabel(Q(value), content);
        valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        facts->addRow(Q(label) + QLatin1Char(':'), valueLabel);
    }
    layout->addLayout(facts);
    // The index counts every section, also those without a table, so a table in the third section
    // is named ChangesTable2 even when the first two sections have none.
    int index = 0;
    for (const ReportSection& section : report_.sections) {
        // The heading goes into rich text, so it is escaped: a "<" in it shows as a character
        // rather than starting markup.
        auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(Q(section.heading).toHtmlEscaped()), content);
        layout->addWidget(heading);
        for (const Text& line : section.lines) {
            auto* text = new QLabel(Q(line), content);
            text->setWordWrap(true);
            layout->addWidget(text);
        }
        if (section.table) {
            QTreeWidget* table = TableWidget(*section.table, content);
            table->setObjectName(QStringLiteral("ChangesTable%1").arg(index));
            layout->addWidget(table);
        }
        ++index;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* pdf = buttons->addButton(QStringLiteral("Сохранить в PDF…"), QDialogButtonBox::ActionRole);
    pdf->setObjectName(QStringLiteral("ChangesPdfButton"));
    QPushButton* print = buttons->addButton(QStringLiteral("Печать…"), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("ChangesPrintButton"));
    // The Close button emits rejected; close then deletes the dialog because of WA_DeleteOnClose.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(pdf, &QPushButton::clicked, this, &ChangesDialog::savePdf);
    connect(print, &QPushButton::clicked, this, &ChangesDialog::preview);

    auto* outer = new QVBoxLayout(this);
    // The stretch of 1 gives the scroll area all the extra height; the buttons keep their own.
    outer->addWidget(scroll, 1);
    outer->addWidget(buttons);
}

void ChangesDialog::savePdf()
{
    std::optional<std::filesystem::path> path;
    // A chooser that returns no path cancels, just as an empty name from the file dialog does.
    if (choosePdfPath_) {
        path = choosePdfPath_();
    } else {
        const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить изменения конфигурации"),
                                                            QString(), QStringLiteral("PDF (*.pdf)"));
        if (!chosen.isEmpty())
            path = std::filesystem::path(chosen.toStdString());
    }
    if (!path)
        return;
    // A name without an extension gets ".pdf": "report" becomes "report.pdf", while "report.txt"
    // is kept as it is.
    if (path->extension().empty())
        path->replace_extension(".pdf");
    try {
        WriteConfigurationReportPdf(report_, *path);
    } catch (const std::exception& error) {
        // The exception text is read as UTF-8 and passed through ErrorReportText before it is
        // shown.
        QMessageBox::critical(this, QStringLiteral("mini_Tarvel"), Q(ErrorReportText(FromUtf8(error.what()))));
    }
}

void ChangesDialog::preview()
{
    QPrinter printer(QPrinter::HighResolution);
    // A4 portrait with a 15 mm left margin and 12 mm on the other sides.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 12, 12),
                                      QPageLayout::Millimeter));
    printer.setDocName(Q(report_.title));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(Q(report_.title) + QStringLiteral(" — предварительный просмотр"));
    QString failure;
    // The preview may ask for painting more than once; an exception must not leave the slot, so
    // its text is kept in failure and shown after the dialog ends, the last failure's text
    // winning.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &failure](QPrinter* target) {
        try {
            PaintConfigurationReport(report_, *target);
        } catch (const std::exception& error) {
            failure = QString::fromStdString(error.what());
        }
    });
    // Runs modally; the lambda's reference to failure stays valid because it lives until this
    // method returns.
    dialog.exec();
    if (!failure.isEmpty())
        QMessageBox::critical(this, QStringLiteral("mini_Tarvel"), failure);
}
