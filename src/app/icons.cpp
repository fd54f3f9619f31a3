/*
 * Paints each icon and the logo into a pixmap with QPainter at run time, so no image files are
 * needed. MakeIcon gives every icon kind its own drawing routine on a 32-pixel transparent square.
 * MakeLogo draws in a 64-unit coordinate system that is scaled to the size asked for.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Every icon is drawn in coordinates 0 to 32.
constexpr int kSize = 32;

// The back panel with its raised tab, then a slanted front panel drawn over it.
void DrawFolder(QPainter& p)
{
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x00), 1.5));
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(15, 11);
    back.lineTo(28, 11);
    back.lineTo(28, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xf8, 0xd7, 0x7a));
    QPolygonF front({QPointF(3, 26), QPointF(7, 15), QPointF(31, 15), QPointF(28, 26)});
    p.drawPolygon(front);
}

// A rounded body with two rectangles drawn over it.
void DrawDisk(QPainter& p)
{
    p.setPen(QPen(QColor(0x1f, 0x3a, 0x68), 1.5));
    p.setBrush(QColor(0x3c, 0x6e, 0xb4));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(QColor(0xee, 0xee, 0xee));
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawRect(QRectF(8, 17, 16, 11));
}

// A page with one corner cut off, an arrow that enters it from the left, and a letter in its upper
// right; both arrow and letter take the accent colour.
void DrawDocumentWithArrow(QPainter& p, const QColor& accent, const QString& letter)
{
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.2));
    p.setBrush(Qt::white);
    QPolygonF page({QPointF(9, 3), QPointF(22, 3), QPointF(28, 9), QPointF(28, 29), QPointF(9, 29)});
    p.drawPolygon(page);
    // Thick round-capped strokes so the arrow reads at 32 pixels.
    p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(2, 18), QPointF(14, 18));
    p.drawPolyline(QPolygonF({QPointF(10, 13), QPointF(15, 18), QPointF(10, 23)}));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(accent);
    p.drawText(QRectF(15, 8, 13, 12), Qt::AlignCenter, letter);
}

// A filled circle with a bold "i" centred in the same rectangle.
void DrawAbout(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x7d, 0x32));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("i"));
}

// One seven-point polygon; the down arrow is the up arrow turned over, with its tip at y 28
// instead of y 4.
void DrawArrow(QPainter& p, bool up)
{
    p.setPen(QPen(QColor(0x1f, 0x3a, 0x68), 1.2));
    p.setBrush(QColor(0x3c, 0x6e, 0xb4));
    QPolygonF arrow = up ? QPolygonF({QPointF(16, 4), QPointF(28, 17), QPointF(20, 17), QPointF(20, 28),
                                      QPointF(12, 28), QPointF(12, 17), QPointF(4, 17)})
                         : QPolygonF({QPointF(16, 28), QPointF(28, 15), QPointF(20, 15), QPointF(20, 4), QPointF(12, 4),
                                      QPointF(12, 15), QPointF(4, 15)});
    p.drawPolygon(arrow);
}

// A half-turn arrow, pointing left for undo and right for redo.
void DrawTurnArrow(QPainter& p, bool back)
{
    // For redo the whole drawing is mirrored: x becomes 32 minus x, so the head's tip at x 2 lands
    // at x 30.
    if (!back) {
        p.translate(kSize, 0);
        p.scale(-1, 1);
    }
    const QColor colour(0x2e, 0x5c, 0x9e);
    QPainterPath turn;
    turn.moveTo(9, 13);
    turn.lineTo(20, 13);
    // The curve turns the line from y 13 back to y 27 in a bulge to the right.
    turn.cubicTo(30, 13, 30, 27, 20, 27);
    turn.lineTo(12, 27);
    p.setPen(QPen(colour, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(turn);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The head is filled with no outline, pointing left from the top of the turn.
    p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(11, 5), QPointF(11, 21)}));
}

} // namespace

QIcon MakeIcon(IconKind kind)
{
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap holds undefined pixels, so it is cleared to transparent first.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case IconKind::OpenProject: DrawFolder(p); break;
    case IconKind::SaveProject: DrawDisk(p); break;
    case IconKind::ImportDiagram: DrawDocumentWithArrow(p, QColor(0x1e, 0x88, 0xe5), QStringLiteral("V")); break;
    case IconKind::ImportTarvel: DrawDocumentWithArrow(p, QColor(0xd8, 0x43, 0x15), QStringLiteral("T")); break;
    case IconKind::About: DrawAbout(p); break;
    case IconKind::MoveUp: DrawArrow(p, true); break;
    case IconKind::MoveDown: DrawArrow(p, false); break;
    case IconKind::Undo: DrawTurnArrow(p, true); break;
    case IconKind::Redo: DrawTurnArrow(p, false); break;
    }
    // The painter must release the pixmap before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

// Square logo with an opaque background, drawn at any size.
QPixmap MakeLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(QColor(0x10, 0x1c, 0x2e));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 32 the factor is 0.5, so the electrode at x 12 lands at x 6.
    const double s = size / 64.0;
    p.scale(s, s);
    // An arc between two electrodes, the thing the device guards against.
    p.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 10), QPointF(12, 54));
    p.drawLine(QPointF(52, 10), QPointF(52, 54));
    QPainterPath arc;
    arc.moveTo(14, 32);
    arc.lineTo(24, 24);
    arc.lineTo(30, 36);
    arc.lineTo(38, 22);
    arc.lineTo(44, 34);
    arc.lineTo(50, 30);
    p.setPen(QPen(QColor(0xff, 0xd5, 0x4f), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // The same path again, with a wider half-transparent pen drawn over the first stroke.
    p.setPen(QPen(QColor(0x64, 0xb5, 0xf6, 160), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arc);
    p.end();
    return pixmap;
}
