/*
 * Draws the progress list's check mark and red cross at run time: drawIcon gives each a
 * transparent 16 x 16 pixmap and a round-capped, antialiased pen 2.5 pixels wide, and a lambda
 * strokes the shape.
 */
#include "autoconnect/RowIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace nimbrel {

namespace {

constexpr int kIconSize = 16;

template <class Draw>
QIcon drawIcon(const QColor& colour, Draw&& draw) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(painter);
    // Painting ends before the pixmap becomes the icon, so the icon holds the finished strokes.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QIcon checkMarkIcon() {
    return drawIcon(QColor(0, 160, 0), [](QPainter& painter) {
        QPainterPath path;
        path.moveTo(3.0, 8.5);
        path.lineTo(6.5, 12.0);
        path.lineTo(13.0, 4.0);
        painter.drawPath(path);
    });
}

QIcon redCrossIcon() {
    return drawIcon(QColor(220, 0, 0), [](QPainter& painter) {
        // Two diagonals from 3.5 to 12.5 cross at the centre, 8.
        painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
}

}  // namespace nimbrel
