/*
 * Lays out a configuration report as one QTextDocument (title, a facts table, sections of heading,
 * lines and optional table, then a sign-off table) and paints it onto a paged device, each page
 * with a footer rule, the report's footer text and a page counter. BuildDocument records where the
 * later sections and the sign-off start and end. Once the document is sized to the page body,
 * KeepTogether moves each such group that would straddle a page break onto a new page.
 * PaintConfigurationReport then draws each page-height slice of the single layout under a clip.
 */
#include "app/print/report_document.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// Text is UTF-16, so it converts directly.
QString Q(const Text& text)
{
    return QString::fromStdU16String(text);
}

// DejaVu carries Cyrillic on every Debian desktop; any sans face will do elsewhere.
QFont ReportFont(qreal points, bool bold = false)
{
    // The sans-serif style hint lets font matching pick another sans face when this family is
    // absent.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QTextCharFormat CharFormat(qreal points, bool bold = false)
{
    QTextCharFormat format;
    format.setFont(ReportFont(points, bold));
    return format;
}

void AddParagraph(QTextCursor& cursor, const Text& text, const QTextCharFormat& format, qreal spaceBefore,
                  qreal spaceAfter)
{
    // Top and bottom margins act as space before and after; insertBlock starts a new block after
    // the cursor's current one.
    QTextBlockFormat block;
    block.setTopMargin(spaceBefore);
    block.setBottomMargin(spaceAfter);
    cursor.insertBlock(block, format);
    cursor.insertText(Q(text), format);
}

// Defaults are for section tables; the facts and sign-off tables pass their own: no repeated head,
// 9 pt, row padding 1.5 and 14.
struct TableStyle {
    bool headRepeated = true;
    qreal bodyPoints = 8;
    qreal rowPadding = 2.5; // points above and below a cell's text
};

// A table of the given column widths; its head (when it has one) repeated at
// the top of every page it reaches.
void AddTable(QTextCursor& cursor, const ReportTable& table, const TableStyle& style)
{
    const int columns = static_cast<int>(table.widths.size());
    // A head row exists only when the head is non-empty: 3 body rows plus a head make 4 rows.
    const int headRows = table.head.empty() ? 0 : 1;
    const int rows = static_cast<int>(table.rows.size()) + headRows;
    QTextTableFormat format;
    format.setHeaderRowCount(style.headRepeated ? headRows : 0);
    format.setBorder(1);
    format.setBorderBrush(QColor(0x50, 0x50, 0x50));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    // The table spans the full width and columns take percentages of it, the facts table 28 and
    // 72.
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setTopMargin(4);
    format.setBottomMargin(6);
    QList<QTextLength> widths;
    for (const int width : table.widths)
        widths << QTextLength(QTextLength::PercentageLength, width);
    format.setColumnWidthConstraints(widths);
    QTextTable* textTable = cursor.insertTable(rows, columns, format);

    // Head cells get fixed 2 pt padding, a grey background and bold type; body cells use the
    // style's padding and size.
    auto fill = [&](int row, int column, const Text& text, bool head) {
        QTextTableCell cell = textTable->cellAt(row, column);
        QTextTableCellFormat cellFormat;
        cellFormat.setLeftPadding(3);
        cellFormat.setRightPadding(3);
        cellFormat.setTopPadding(head ? 2 : style.rowPadding);
        cellFormat.setBottomPadding(head ? 2 : style.rowPadding);
        if (head)
            cellFormat.setBackground(QColor(0xE8, 0xE8, 0xE8));
        const QTextCharFormat charFormat = CharFormat(style.bodyPoints, head);
        cellFormat.setFont(charFormat.font());
        cell.setFormat(cellFormat);
        cell.firstCursorPosition().insertText(Q(text), charFormat);
    };
    // Texts beyond the column count are dropped, and short rows leave their last cells empty.
    for (int c = 0; c < columns && c < static_cast<int>(table.head.size()); ++c)
        fill(0, c, table.head[static_cast<std::size_t>(c)], true);
    for (int r = headRows; r < rows; ++r) {
        const std::vector<Text>& row = table.rows[static_cast<std::size_t>(r - headRows)];
        for (int c = 0; c < columns && c < static_cast<int>(row.size()); ++c)
            fill(r, c, row[static_cast<std::size_t>(c)], false);
    }
    // The cursor is moved past the table so the next paragraph follows it.
    cursor.movePosition(QTextCursor::End);
}

// A heading and the table under it, to be kept on one page when they fit.
struct KeptTogether {
    int headingPosition = 0;
    int endPosition = 0; // the first position after the table
};

// Returns the block sections and the sign-off box, which are kept together.
std::vector<KeptTogether> BuildDocument(QTextDocument& document, const ConfigurationReport& report)
{
    // No document margin, since the device's paint rectangle already excludes the page margins.
    document.setDefaultFont(ReportFont(8));
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    {
        QTextBlockFormat block;
        block.setBottomMargin(8);
        cursor.setBlockFormat(block);
        cursor.insertText(Q(report.title), CharFormat(15, true));
    }
    // No head and two columns of 28 and 72 per cent, one row per fact.
    ReportTable facts{{}, {28, 72}, {}};
    for (const auto& [label, value] : report.facts)
        facts.rows.push_back({label, value});
    AddTable(cursor, facts, {false, 9, 1.5});

    std::vector<KeptTogether> kept;
    const std::size_t flowing = report.flowingSections;
    for (std::size_t i = 0; i < report.sections.size(); ++i) {
        const ReportSection& section = report.sections[i];
        AddParagraph(cursor, section.heading, CharFormat(11, true), 10, 2);
        // Read after AddParagraph, so the position is the heading's block.
        const int heading = cursor.block().position();
        for (const Text& line : section.lines)
            AddParagraph(cursor, line, CharFormat(8), 0, 2);
        if (section.table)
            AddTable(cursor, *section.table, {});
        // Sections before flowingSections may break anywhere; with 2 flowing and 5 sections,
        // sections 2, 3 and 4 are kept together.
        if (i >= flowing)
            kept.push_back({heading, cursor.position()});
    }
    AddParagraph(cursor, u"Подписи", CharFormat(11, true), 14, 2);
    // The sign-off box is always kept together.
    const int signOff = cursor.block().position();
    AddTable(cursor, report.signOff, {false, 9, 14});
    kept.push_back({signOff, cursor.position()});
    return kept;
}

// A group that would break over a page starts a new one, unless it is longer than a page.
void KeepTogether(QTextDocument& document, const std::vector<KeptTogether>& groups, qreal pageHeight)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (const KeptTogether& group : groups) {
        const QTextBlock heading = document.findBlock(group.headingPosition);
        const qreal top = layout->blockBoundingRect(heading).top();
        // The group's bottom is the top of the block after its table.
        const qreal bottom = layout->blockBoundingRect(document.findBlock(group.endPosition)).top();
        // Skipped when the group is over 90% of a page high or already on one page; with 1000-high
        // pages, top 1850 and bottom 2100 fall on pages 1 and 2, so a break goes before the
        // heading.
        if (bottom - top > pageHeight * 0.9 || std::floor(top / pageHeight) == std::floor((bottom - 1) / pageHeight))
            continue;
        QTextBlockFormat format = heading.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(heading).setBlockFormat(format);
    }
}

} // namespace

void PaintConfigurationReport(const ConfigurationReport& report, QPagedPaintDevice& device)
{
    QPainter painter;
    // Without a started painter nothing can be drawn, so the report fails with an exception.
    if (!painter.begin(&device))
        throw std::runtime_error("Ошибка! Не удалось начать печать отчёта.");

    QTextDocument document;
    const std::vector<KeptTogether> kept = BuildDocument(document, report);
    // Laid out once it is whole (not after every edit), in the device's own
    // units, so that the fonts measure as they print.
    document.documentLayout()->setPaintDevice(&device);

    // The page rectangle is in device pixels; the body leaves two footer-font lines at the bottom.
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QFont footerFont = ReportFont(7);
    const QFontMetricsF footerMetrics(footerFont, &device);
    const qreal footerHeight = footerMetrics.height() * 2;
    const QSizeF body(page.width(), page.height() - footerHeight);
    // Page size drives pageCount and the page breaks KeepTogether sets.
    document.setPageSize(body);
    KeepTogether(document, kept, body.height());
    const int pages = document.pageCount();

    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            device.newPage();
        painter.save();
        // Page p shows layout heights p·h to (p+1)·h; the translation lifts that slice to the top
        // and the clip keeps the next page's text out of the footer.
        const QRectF clip(0, p * body.height(), body.width(), body.height());
        painter.setClipRect(QRectF(QPointF(0, 0), body));
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        // The footer text sits half a line below the body with the rule a quarter line above it:
        // with 12-high lines, text from body+6 and rule at body+3.
        const QRectF footer(0, body.height() + footerMetrics.height() * 0.5, body.width(), footerMetrics.height());
        painter.drawLine(QPointF(0, footer.top() - footerMetrics.height() * 0.25),
                         QPointF(body.width(), footer.top() - footerMetrics.height() * 0.25));
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, Q(report.footer));
        // Pages are counted from 1, as in "стр. 2 из 5".
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("стр. %1 из %2").arg(p + 1).arg(pages));
    }
    painter.end();
}
