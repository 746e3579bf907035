#include "handset/RemoteImagePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace nimbrel {

namespace {

constexpr QRgb kOutside = 0xFFD4D4D4;  // around the handset, like the window behind it
constexpr QRgb kBody = 0xFF26282D;
constexpr QRgb kBodyEdge = 0xFF3C3F46;
constexpr QRgb kRing = 0xFF34373E;
constexpr QRgb kCaption = 0xFF8A8F98;

struct LookStyle {
    QRgb fill;
    QRgb ink;
    bool bold;
};

// One style per ButtonLook, in the enum's order.
constexpr std::array<LookStyle, 21> kLookStyles{{
    {0xFFB3261E, 0xFFFFFFFF, true},   // Power
    {0xFF4A4E56, 0xFFFFFFFF, true},   // Mute
    {0xFF5B6069, 0xFFFFFFFF, true},   // Digit
    {0xFF3F5A7A, 0xFFFFFFFF, true},   // ArrowUp
    {0xFF3F5A7A, 0xFFFFFFFF, true},   // ArrowDown
    {0xFF3F5A7A, 0xFFFFFFFF, true},   // ArrowLeft
    {0xFF3F5A7A, 0xFFFFFFFF, true},   // ArrowRight
    {0xFF2F6FBF, 0xFFFFFFFF, true},   // Ok
    {0xFFD03030, 0xFFFFFFFF, false},  // Red
    {0xFF2E9A3E, 0xFFFFFFFF, false},  // Green
    {0xFFE0B020, 0xFFFFFFFF, false},  // Yellow
    {0xFF2A62C9, 0xFFFFFFFF, false},  // Blue
    {0xFF4A4E56, 0xFFE53935, true},   // Record
    {0xFF4A4E56, 0xFFFFFFFF, true},   // Pause
    {0xFF4A4E56, 0xFFFFFFFF, true},   // Stop
    {0xFF4A4E56, 0xFFFFFFFF, true},   // Play
    {0xFF4A4E56, 0xFFFFFFFF, true},   // Rewind
    {0xFF4A4E56, 0xFFFFFFFF, true},   // FastForward
    {0xFF4A4E56, 0xFFFFFFFF, true},   // Previous
    {0xFF4A4E56, 0xFFFFFFFF, true},   // Next
    {0xFF4A4E56, 0xFFFFFFFF, false},  // Text
}};
static_assert(kLookStyles.size() == static_cast<std::size_t>(ButtonLook::Text) + 1);

const LookStyle& styleOf(ButtonLook look) {
    return kLookStyles[static_cast<std::size_t>(look)];
}

// The rectangle's pixels, both bounds inclusive.
QRectF areaOf(const ButtonRect& r) {
    return QRectF(r.x0, r.y0, r.x1 - r.x0 + 1.0, r.y1 - r.y0 + 1.0);
}

// A square of side `side` in the middle of `area`.
QRectF glyphBox(const QRectF& area, qreal share) {
    const qreal side = std::min(area.width(), area.height()) * share;
    return QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
}

// A triangle inside `box` pointing along (dx, dy), one of the four directions.
QPolygonF triangle(const QRectF& box, int dx, int dy) {
    const QPointF c = box.center();
    const qreal h = box.width() / 2;
    if (dx != 0) {
        return QPolygonF({QPointF(c.x() - dx * h, c.y() - h), QPointF(c.x() + dx * h, c.y()),
                          QPointF(c.x() - dx * h, c.y() + h)});
    }
    return QPolygonF({QPointF(c.x() - h, c.y() - dy * h), QPointF(c.x(), c.y() + dy * h),
                      QPointF(c.x() + h, c.y() - dy * h)});
}

void drawPower(QPainter& p, const QRectF& box, const QColor& ink) {
    QPen pen(ink, std::max(1.5, box.width() * 0.13), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // An open ring with the gap at the top, and the stroke through the gap.
    p.drawArc(box, 125 * 16, -250 * 16);
    p.drawLine(QPointF(box.center().x(), box.top() - box.height() * 0.08), box.center());
}

void drawMute(QPainter& p, const QRectF& box, const QColor& ink) {
    const qreal w = box.width();
    const qreal t = box.top();
    const qreal l = box.left();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({QPointF(l, t + w * 0.35), QPointF(l + w * 0.2, t + w * 0.35),
                             QPointF(l + w * 0.5, t + w * 0.1), QPointF(l + w * 0.5, t + w * 0.9),
                             QPointF(l + w * 0.2, t + w * 0.65), QPointF(l, t + w * 0.65)}));
    p.setPen(QPen(ink, std::max(1.5, w * 0.1), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(l + w * 0.65, t + w * 0.35), QPointF(l + w * 0.95, t + w * 0.65));
    p.drawLine(QPointF(l + w * 0.65, t + w * 0.65), QPointF(l + w * 0.95, t + w * 0.35));
}

// Two triangles side by side pointing along dx; with a bar in front of them
// when `bar` (previous / next).
void drawDoubleTriangle(QPainter& p, const QRectF& box, int dx, bool bar) {
    const qreal half = box.width() / 2;
    const QRectF first(box.left(), box.top() + half / 2, half, half);
    const QRectF second(box.left() + half, box.top() + half / 2, half, half);
    if (bar) {
        const QRectF single =
            dx > 0 ? first.translated(half * 0.3, 0) : second.translated(-half * 0.3, 0);
        p.drawPolygon(triangle(single, dx, 0));
        const qreal x = dx > 0 ? single.right() + half * 0.05 : single.left() - half * 0.3;
        p.drawRect(QRectF(x, single.top(), half * 0.25, half));
        return;
    }
    p.drawPolygon(triangle(first, dx, 0));
    p.drawPolygon(triangle(second, dx, 0));
}

void drawSymbol(QPainter& p, ButtonLook look, const QRectF& area, const QColor& ink) {
    const QRectF box = glyphBox(area, 0.55);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (look) {
        case ButtonLook::Power:
            drawPower(p, glyphBox(area, 0.6), ink);
            break;
        case ButtonLook::Mute:
            drawMute(p, glyphBox(area, 0.65), ink);
            break;
        case ButtonLook::ArrowUp:
            p.drawPolygon(triangle(glyphBox(area, 0.45), 0, -1));
            break;
        case ButtonLook::ArrowDown:
            p.drawPolygon(triangle(glyphBox(area, 0.45), 0, 1));
            break;
        case ButtonLook::ArrowLeft:
            p.drawPolygon(triangle(glyphBox(area, 0.45), -1, 0));
            break;
        case ButtonLook::ArrowRight:
            p.drawPolygon(triangle(glyphBox(area, 0.45), 1, 0));
            break;
        case ButtonLook::Record:
            p.drawEllipse(glyphBox(area, 0.5));
            break;
        case ButtonLook::Stop:
            p.drawRect(glyphBox(area, 0.42));
            break;
        case ButtonLook::Play:
            p.drawPolygon(triangle(glyphBox(area, 0.45), 1, 0));
            break;
        case ButtonLook::Pause: {
            const qreal w = box.width();
            p.drawRect(QRectF(box.left() + w * 0.15, box.top() + w * 0.1, w * 0.25, w * 0.8));
            p.drawRect(QRectF(box.left() + w * 0.6, box.top() + w * 0.1, w * 0.25, w * 0.8));
            break;
        }
        case ButtonLook::Rewind:
            drawDoubleTriangle(p, box, -1, false);
            break;
        case ButtonLook::FastForward:
            drawDoubleTriangle(p, box, 1, false);
            break;
        case ButtonLook::Previous:
            drawDoubleTriangle(p, box, -1, true);
            break;
        case ButtonLook::Next:
            drawDoubleTriangle(p, box, 1, true);
            break;
        default:
            break;
    }
}

// The label in the largest font (up to a comfortable size) that fits the button.
void drawLabel(QPainter& p, const QString& label, const QRectF& area, const LookStyle& style) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(style.bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    const qreal maxWidth = area.width() - 4;
    int pixels = std::clamp(static_cast<int>(area.height() * 0.6), 6, 14);
    for (; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(label) <= maxWidth) break;
    }
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(QColor::fromRgb(style.ink));
    p.drawText(area, Qt::AlignCenter, label);
}

// Where an earlier row's button covers part of this one, its label goes into
// the tallest band of full-width lines that stay uncovered.
QRectF labelArea(HandsetPicture picture, int row, const ButtonRect& rect) {
    quint32 bestTop = rect.y0;
    quint32 bestHeight = 0;
    quint32 runTop = rect.y0;
    for (quint32 y = rect.y0; y <= rect.y1 + 1; ++y) {
        bool uncovered = y <= rect.y1;
        for (quint32 x = rect.x0; uncovered && x <= rect.x1; ++x) {
            uncovered = hitTestRow(picture, static_cast<int>(x), static_cast<int>(y)) == row;
        }
        if (uncovered) continue;
        if (y - runTop > bestHeight) {
            bestTop = runTop;
            bestHeight = y - runTop;
        }
        runTop = y + 1;
    }
    if (bestHeight == 0) return areaOf(rect);
    return QRectF(rect.x0, bestTop, rect.x1 - rect.x0 + 1.0, bestHeight);
}

void drawButton(QPainter& p, HandsetPicture picture, int row) {
    const HandsetButton& button = kHandsetButtons[static_cast<std::size_t>(row)];
    const ButtonRect& rect = button.rectOn(picture);
    const QRectF area = areaOf(rect);
    const LookStyle& style = styleOf(button.look);
    const qreal radius = std::min({4.0, area.width() / 4, area.height() / 4});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(style.fill));
    p.drawRoundedRect(area, radius, radius);
    if (button.look == ButtonLook::Digit || button.look == ButtonLook::Ok ||
        button.look == ButtonLook::Text) {
        drawLabel(p, QString::fromUtf8(button.label), labelArea(picture, row, rect), style);
    } else {
        drawSymbol(p, button.look, area, QColor::fromRgb(style.ink));
    }
}

bool isRingButton(ButtonLook look) {
    return look == ButtonLook::ArrowUp || look == ButtonLook::ArrowDown ||
           look == ButtonLook::ArrowLeft || look == ButtonLook::ArrowRight;
}

// The ring behind the four direction buttons, with OK in its centre.
void drawRing(QPainter& p, HandsetPicture picture) {
    QRectF bounds;
    for (const HandsetButton& button : kHandsetButtons) {
        const ButtonRect& rect = button.rectOn(picture);
        if (rect.present && isRingButton(button.look)) bounds = bounds.united(areaOf(rect));
    }
    if (bounds.isEmpty()) return;
    const qreal side = std::max(bounds.width(), bounds.height()) + 6;
    const QRectF ring(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
    p.setPen(QPen(QColor::fromRgb(kBodyEdge), 2));
    p.setBrush(QColor::fromRgb(kRing));
    p.drawEllipse(ring);
}

void drawCaption(QPainter& p, HandsetPicture picture, const QRectF& body) {
    quint32 lowest = 0;
    for (const HandsetButton& button : kHandsetButtons) {
        const ButtonRect& rect = button.rectOn(picture);
        if (rect.present) lowest = std::max(lowest, rect.y1);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor::fromRgb(kCaption));
    const QString caption = picture == HandsetPicture::Tms ? QStringLiteral("TMS  \u00B7  TF7100HD")
                                                           : QStringLiteral("TF5000");
    const QRectF band(body.left(), lowest + 30.0, body.width(), 30);
    p.drawText(band, Qt::AlignCenter, caption);
}

}  // namespace

QColor handsetBodyColour() {
    return QColor::fromRgb(kBody);
}

QImage paintHandsetPicture(HandsetPicture picture) {
    const PictureSize size = handsetPictureSize(picture);
    QImage image(size.width, size.height, QImage::Format_RGB32);
    image.fill(kOutside);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF body(1.5, 2.5, size.width - 3.0, size.height - 5.0);
    p.setPen(QPen(QColor::fromRgb(kBodyEdge), 2));
    p.setBrush(QColor::fromRgb(kBody));
    p.drawRoundedRect(body, 34, 34);

    drawRing(p, picture);
    for (int row = static_cast<int>(kHandsetButtons.size()) - 1; row >= 0; --row) {
        if (kHandsetButtons[static_cast<std::size_t>(row)].rectOn(picture).present) {
            drawButton(p, picture, row);
        }
    }
    drawCaption(p, picture, body);
    p.end();
    return image;
}

}  // namespace nimbrel
