#include "handset/RemoteImagePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace nimbrel {

namespace {

constexpr QRgb kBody = 0xFF26282D;
constexpr QRgb kBodyEdge = 0xFF3C3F46;
constexpr QRgb kCaption = 0xFF8A8F98;

// Every line of every symbol, in picture pixels: one weight across the
// handset, so no symbol looks bolder than its neighbour.
constexpr qreal kStroke = 1.75;
// Between a button's rectangle and the shape drawn in it: the gap between two
// neighbouring buttons is always visible, and antialiasing never reaches a
// pixel that belongs to the neighbour.
constexpr qreal kInset = 2.0;
// The same for the navigation pad, whose rectangles lie closer together.
constexpr qreal kPadMargin = 1.5;
// Half the angle between two pad segments.
constexpr qreal kPadGapDegrees = 3.0;

struct LookStyle {
    QRgb fill;
    QRgb ink;
};

// One style per ButtonLook, in the enum's order.
constexpr std::array<LookStyle, 21> kLookStyles{{
    {0xFFC62828, 0xFFFFFFFF},  // Power
    {0xFF41454E, 0xFFFFFFFF},  // Mute
    {0xFF4C515B, 0xFFFFFFFF},  // Digit
    {0xFF3B4A5E, 0xFFFFFFFF},  // ArrowUp
    {0xFF3B4A5E, 0xFFFFFFFF},  // ArrowDown
    {0xFF3B4A5E, 0xFFFFFFFF},  // ArrowLeft
    {0xFF3B4A5E, 0xFFFFFFFF},  // ArrowRight
    {0xFF2F6FBF, 0xFFFFFFFF},  // Ok
    {0xFFD03030, 0xFFFFFFFF},  // Red
    {0xFF2E9A3E, 0xFFFFFFFF},  // Green
    {0xFFE0B020, 0xFFFFFFFF},  // Yellow
    {0xFF2A62C9, 0xFFFFFFFF},  // Blue
    {0xFF41454E, 0xFFEF5350},  // Record
    {0xFF41454E, 0xFFFFFFFF},  // Pause
    {0xFF41454E, 0xFFFFFFFF},  // Stop
    {0xFF41454E, 0xFFFFFFFF},  // Play
    {0xFF41454E, 0xFFFFFFFF},  // Rewind
    {0xFF41454E, 0xFFFFFFFF},  // FastForward
    {0xFF41454E, 0xFFFFFFFF},  // Previous
    {0xFF41454E, 0xFFFFFFFF},  // Next
    {0xFF393C44, 0xFFE8EAED},  // Text
}};
static_assert(kLookStyles.size() == static_cast<std::size_t>(ButtonLook::Text) + 1);

// The type of a group of labels. Every label of a group is set in its size;
// one shrinks only when it cannot fit, and never below the group's smallest.
struct LabelType {
    qreal pixels;
    qreal smallest;
    bool condensed;  // words on narrow keys
};

constexpr LabelType kDigitType{15, 11, false};
constexpr LabelType kOkType{13, 10, false};
constexpr LabelType kWordType{10, 8, true};

const HandsetButton& buttonOf(int row) {
    return kHandsetButtons[static_cast<std::size_t>(row)];
}

bool isArrow(ButtonLook look) {
    return look == ButtonLook::ArrowUp || look == ButtonLook::ArrowDown ||
           look == ButtonLook::ArrowLeft || look == ButtonLook::ArrowRight;
}

bool onPad(ButtonLook look) {
    return isArrow(look) || look == ButtonLook::Ok;
}

// The direction an arrow points in.
QPointF directionOf(ButtonLook look) {
    switch (look) {
        case ButtonLook::ArrowUp:
            return {0, -1};
        case ButtonLook::ArrowDown:
            return {0, 1};
        case ButtonLook::ArrowLeft:
            return {-1, 0};
        default:
            return {1, 0};
    }
}

// The rectangle's pixels, both bounds inclusive.
QRectF areaOf(const ButtonRect& r) {
    return QRectF(r.x0, r.y0, r.x1 - r.x0 + 1.0, r.y1 - r.y0 + 1.0);
}

// The part of a button's rectangle that the hit test gives to it: where an
// earlier row covers some of it, the tallest band of full-width lines that
// stays uncovered.
QRectF ownArea(HandsetPicture picture, int row) {
    const ButtonRect& rect = buttonOf(row).rectOn(picture);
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

// True when every pixel that `shape` touches belongs to `row` by the hit test.
bool liesInOwnPixels(const QPainterPath& shape, HandsetPicture picture, int row) {
    const QRect pixels = shape.boundingRect().toAlignedRect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (hitTestRow(picture, x, y) == row) continue;
            if (shape.intersects(QRectF(x, y, 1, 1))) return false;
        }
    }
    return true;
}

// The navigation pad: four segments of one ring around the OK disc, all
// centred on the middle of the five buttons' rectangles, so the pad is
// symmetric whatever the rectangles' own asymmetry.
struct Pad {
    QPointF centre;
    qreal inner = 0;  // radius of the ring's inner edge
    qreal outer = 0;  // and of its outer edge
    qreal band = 0;   // half the width of a segment, across its axis
    qreal ok = 0;     // radius of the OK disc
};

QPainterPath ringSegment(const Pad& pad, QPointF direction) {
    QPainterPath ring;
    ring.addEllipse(pad.centre, pad.outer, pad.outer);
    QPainterPath hole;
    hole.addEllipse(pad.centre, pad.inner, pad.inner);
    ring = ring.subtracted(hole);

    // The wedge of the segment's quarter, less a gap on each side, and the
    // band along its axis.
    const QPointF across(-direction.y(), direction.x());
    const qreal reach = pad.outer * 2;
    const qreal spread = reach * std::tan(qDegreesToRadians(45.0 - kPadGapDegrees));
    QPainterPath wedge;
    wedge.addPolygon(QPolygonF({pad.centre, pad.centre + direction * reach + across * spread,
                                pad.centre + direction * reach - across * spread}));
    wedge.closeSubpath();
    QPainterPath band;
    band.addPolygon(QPolygonF({pad.centre + across * pad.band, pad.centre - across * pad.band,
                               pad.centre - across * pad.band + direction * reach,
                               pad.centre + across * pad.band + direction * reach}));
    band.closeSubpath();
    return ring.intersected(wedge).intersected(band).simplified();
}

QPainterPath okDisc(const Pad& pad) {
    QPainterPath disc;
    disc.addEllipse(pad.centre, pad.ok, pad.ok);
    return disc;
}

bool padFits(const Pad& pad, HandsetPicture picture) {
    for (int row = 0; row < static_cast<int>(kHandsetButtons.size()); ++row) {
        const HandsetButton& button = buttonOf(row);
        if (!button.rectOn(picture).present || !onPad(button.look)) continue;
        const QPainterPath shape =
            isArrow(button.look) ? ringSegment(pad, directionOf(button.look)) : okDisc(pad);
        if (!liesInOwnPixels(shape, picture, row)) return false;
    }
    return true;
}

// The ring's inner radius for segments `band` wide whose nearest point may
// come no closer to the centre than `nearest` along their axis: a segment's
// inner edge is an arc, and its corners, off the axis, come closest.
qreal innerRadius(qreal nearest, qreal band) {
    const qreal widest = qDegreesToRadians(45.0 - kPadGapDegrees);
    const qreal byBand = std::hypot(nearest, band);
    if (band / byBand <= std::sin(widest)) return byBand;
    return nearest / std::cos(widest);
}

// The ring's thinnest that still reads as a ring.
constexpr qreal kThinnestRing = 12;

// The widest symmetric pad that the rectangles hold: each bound from the
// nearest edge of any of the four, then narrowed until no segment reaches a
// pixel that another row takes.
std::optional<Pad> fitPad(HandsetPicture picture) {
    QRectF bounds;
    for (const HandsetButton& button : kHandsetButtons) {
        if (button.rectOn(picture).present && onPad(button.look)) {
            bounds = bounds.united(areaOf(button.rectOn(picture)));
        }
    }
    if (bounds.isEmpty()) return std::nullopt;
    Pad pad;
    pad.centre = bounds.center();
    pad.outer = pad.band = pad.ok = 1e9;
    qreal nearest = 0;
    const QPointF c = pad.centre;
    for (const HandsetButton& button : kHandsetButtons) {
        const ButtonRect& rect = button.rectOn(picture);
        if (!rect.present || !onPad(button.look)) continue;
        const QRectF a = areaOf(rect);
        // Distances from the centre to the rectangle's edges.
        const qreal toLeft = c.x() - a.left(), toRight = a.right() - c.x();
        const qreal toTop = c.y() - a.top(), toBottom = a.bottom() - c.y();
        qreal nearEdge = 0, farEdge = 0, side = 0;
        switch (button.look) {
            case ButtonLook::ArrowUp:
                nearEdge = -toBottom, farEdge = toTop, side = std::min(toLeft, toRight);
                break;
            case ButtonLook::ArrowDown:
                nearEdge = -toTop, farEdge = toBottom, side = std::min(toLeft, toRight);
                break;
            case ButtonLook::ArrowLeft:
                nearEdge = -toRight, farEdge = toLeft, side = std::min(toTop, toBottom);
                break;
            case ButtonLook::ArrowRight:
                nearEdge = -toLeft, farEdge = toRight, side = std::min(toTop, toBottom);
                break;
            default:
                pad.ok = std::min({toLeft, toRight, toTop, toBottom}) - kPadMargin;
                continue;
        }
        nearest = std::max(nearest, nearEdge + kPadMargin);
        pad.outer = std::min(pad.outer, farEdge - kPadMargin);
        pad.band = std::min(pad.band, side - kPadMargin);
    }
    const auto withBand = [&](qreal band) {
        pad.band = band;
        pad.inner = innerRadius(nearest, band);
        pad.ok = std::min(pad.ok, nearest - kPadMargin);
    };
    withBand(pad.band);
    while (pad.band > 4 && (pad.outer - pad.inner < kThinnestRing || !padFits(pad, picture))) {
        withBand(pad.band - 0.5);
    }
    return pad;
}

const std::optional<Pad>& padOf(HandsetPicture picture) {
    static const std::array<std::optional<Pad>, 2> pads{fitPad(HandsetPicture::Tms),
                                                        fitPad(HandsetPicture::Tf5000)};
    return pads[picture == HandsetPicture::Tms ? 0 : 1];
}

// Where the symbol or label of a button goes.
QRectF boxOf(HandsetPicture picture, int row) {
    const ButtonLook look = buttonOf(row).look;
    if (onPad(look)) {
        const Pad& pad = *padOf(picture);
        if (look == ButtonLook::Ok) {
            const qreal half = pad.ok * 0.75;
            return QRectF(pad.centre - QPointF(half, half), pad.centre + QPointF(half, half));
        }
        const QPointF middle = pad.centre + directionOf(look) * ((pad.inner + pad.outer) / 2);
        const qreal half = std::min(pad.band, (pad.outer - pad.inner) / 2);
        return QRectF(middle - QPointF(half, half), middle + QPointF(half, half));
    }
    return ownArea(picture, row).adjusted(kInset, kInset, -kInset, -kInset);
}

// A square of side at most `side` in the middle of `area`.
QRectF glyphBox(const QRectF& area, qreal side) {
    side = std::min({side, area.width(), area.height()});
    return QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
}

// A triangle inside `box` pointing along (dx, dy), one of the four directions.
QPolygonF triangle(const QRectF& box, QPointF direction) {
    const QPointF c = box.center();
    const qreal h = box.width() / 2;
    const QPointF across(-direction.y(), direction.x());
    return QPolygonF(
        {c - direction * h + across * h, c + direction * h, c - direction * h - across * h});
}

// Symbols are filled and outlined with the one stroke, round-joined, so their
// corners are as soft as their lines.
void useInk(QPainter& p, const QColor& ink, bool filled) {
    p.setPen(QPen(ink, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(filled ? QBrush(ink) : QBrush(Qt::NoBrush));
}

// The size of every media symbol; the outline adds half a stroke all round.
constexpr qreal kSymbolSide = 10;

void drawSymbol(QPainter& p, ButtonLook look, const QRectF& area, const QColor& ink) {
    const QRectF box = glyphBox(area, kSymbolSide);
    const qreal w = box.width();
    switch (look) {
        case ButtonLook::Power: {
            const QRectF ring = glyphBox(area, std::min(area.width(), area.height()) * 0.5);
            useInk(p, ink, false);
            p.drawArc(ring, 120 * 16, -240 * 16);
            p.drawLine(QPointF(ring.center().x(), ring.top() - ring.height() * 0.1),
                       QPointF(ring.center().x(), ring.center().y()));
            break;
        }
        case ButtonLook::Mute: {
            const qreal l = box.left(), t = box.top();
            useInk(p, ink, true);
            p.drawPolygon(
                QPolygonF({QPointF(l, t + w * 0.35), QPointF(l + w * 0.2, t + w * 0.35),
                           QPointF(l + w * 0.5, t + w * 0.1), QPointF(l + w * 0.5, t + w * 0.9),
                           QPointF(l + w * 0.2, t + w * 0.65), QPointF(l, t + w * 0.65)}));
            p.drawLine(QPointF(l + w * 0.72, t + w * 0.35), QPointF(l + w * 1.02, t + w * 0.65));
            p.drawLine(QPointF(l + w * 0.72, t + w * 0.65), QPointF(l + w * 1.02, t + w * 0.35));
            break;
        }
        case ButtonLook::ArrowUp:
        case ButtonLook::ArrowDown:
        case ButtonLook::ArrowLeft:
        case ButtonLook::ArrowRight:
            useInk(p, ink, true);
            p.drawPolygon(triangle(glyphBox(area, 8), directionOf(look)));
            break;
        case ButtonLook::Record:
            useInk(p, ink, true);
            p.drawEllipse(box.adjusted(1, 1, -1, -1));
            break;
        case ButtonLook::Stop:
            useInk(p, ink, true);
            p.drawRect(box.adjusted(1, 1, -1, -1));
            break;
        case ButtonLook::Play:
            useInk(p, ink, true);
            p.drawPolygon(triangle(box, {1, 0}));
            break;
        case ButtonLook::Pause:
            useInk(p, ink, true);
            p.drawRect(QRectF(box.left() + w * 0.15, box.top(), w * 0.2, w));
            p.drawRect(QRectF(box.left() + w * 0.65, box.top(), w * 0.2, w));
            break;
        case ButtonLook::Rewind:
        case ButtonLook::FastForward: {
            const QPointF d = look == ButtonLook::Rewind ? QPointF(-1, 0) : QPointF(1, 0);
            const QRectF half(box.left(), box.top() + w / 4, w / 2, w / 2);
            useInk(p, ink, true);
            p.drawPolygon(triangle(half, d));
            p.drawPolygon(triangle(half.translated(w / 2, 0), d));
            break;
        }
        case ButtonLook::Previous:
        case ButtonLook::Next: {
            const bool next = look == ButtonLook::Next;
            const QRectF tri(box.left() + (next ? 0 : w * 0.3), box.top() + w * 0.15, w * 0.7,
                             w * 0.7);
            useInk(p, ink, true);
            p.drawPolygon(triangle(tri, next ? QPointF(1, 0) : QPointF(-1, 0)));
            const qreal x = next ? box.right() : box.left();
            p.drawLine(QPointF(x, tri.top()), QPointF(x, tri.bottom()));
            break;
        }
        default:
            break;
    }
}

// Digits, and signs as short as digits ("V+", "P-"), share the digits' size.
const LabelType& typeOf(ButtonLook look, const char* label) {
    if (look == ButtonLook::Ok) return kOkType;
    if (look == ButtonLook::Digit || std::strlen(label) <= 2) return kDigitType;
    return kWordType;
}

QFont labelFont(const LabelType& type, qreal pixels) {
    QFont font(QString::fromLatin1(type.condensed ? "DejaVu Sans Condensed" : "DejaVu Sans"));
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setPixelSize(std::max(1, qRound(pixels)));
    return font;
}

// Short forms of the few words that no readable size fits on the narrowest
// keys (those of the TF5000 handset); elsewhere the words stand whole.
struct ShortForm {
    const char* word;
    const char* shortForm;
};
constexpr std::array<ShortForm, 2> kShortForms{{{"Archive", "Arch."}, {"TV/Radio", "TV/R"}}};

struct FittedLabel {
    QString text;
    QFont font;
};

// The label in its group's size, or smaller only as far as it must to fit;
// its short form in the smallest size that fits when even the smallest size
// cannot hold the whole word.
FittedLabel fitLabel(const char* label, const QRectF& box, ButtonLook look) {
    const LabelType& type = typeOf(look, label);
    const qreal room = box.width() - 2;
    const auto fits = [room](const QString& text, qreal pixels, const LabelType& t) {
        return QFontMetricsF(labelFont(t, pixels)).horizontalAdvance(text) <= room;
    };
    QString text = QString::fromUtf8(label);
    if (!fits(text, type.smallest, type)) {
        for (const ShortForm& form : kShortForms) {
            if (qstrcmp(form.word, label) == 0) text = QString::fromUtf8(form.shortForm);
        }
    }
    qreal pixels = type.pixels;
    while (pixels > type.smallest && !fits(text, pixels, type)) pixels -= 1;
    return {text, labelFont(type, pixels)};
}

// Fitting measures the label at each size it tries, and the answer depends
// on the picture and the row alone: it is worked out once per button, not at
// every hover or press. Only the text and the size are kept (fonts are made
// afresh), so nothing of the font machinery outlives the application.
FittedLabel fittedLabelOf(HandsetPicture picture, int row) {
    struct Fit {
        QString text;
        int pixels = 0;
    };
    static std::array<std::array<std::optional<Fit>, kHandsetButtonCount>, 2> fits;
    const HandsetButton& button = buttonOf(row);
    std::optional<Fit>& slot =
        fits[picture == HandsetPicture::Tms ? 0 : 1][static_cast<std::size_t>(row)];
    if (!slot) {
        const FittedLabel fitted = fitLabel(button.label, boxOf(picture, row), button.look);
        slot = Fit{fitted.text, fitted.font.pixelSize()};
    }
    return {slot->text, labelFont(typeOf(button.look, button.label), slot->pixels)};
}

void drawLabel(QPainter& p, const FittedLabel& label, const QRectF& box, const QColor& ink) {
    p.setFont(label.font);
    p.setPen(ink);
    p.drawText(box.adjusted(-2, 0, 2, 0), Qt::AlignCenter, label.text);
}

bool hasLabel(ButtonLook look) {
    return look == ButtonLook::Digit || look == ButtonLook::Ok || look == ButtonLook::Text;
}

// Mixes `a` towards `b` by `share` (0: a, 1: b).
QColor mixed(const QColor& a, const QColor& b, qreal share) {
    const auto mix = [share](int x, int y) { return qRound(x + (y - x) * share); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

void drawCaption(QPainter& p, HandsetPicture picture, const QRectF& body) {
    quint32 lowest = 0;
    for (const HandsetButton& button : kHandsetButtons) {
        const ButtonRect& rect = button.rectOn(picture);
        if (rect.present) lowest = std::max(lowest, rect.y1);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor::fromRgb(kCaption));
    const QString caption = picture == HandsetPicture::Tms ? QStringLiteral("TMS  \u00B7  TF7100HD")
                                                           : QStringLiteral("TF5000");
    const QRectF band(body.left(), lowest + 30.0, body.width(), 30);
    p.drawText(band, Qt::AlignCenter, caption);
}

}  // namespace

QPainterPath handsetButtonShape(HandsetPicture picture, int row) {
    if (row < 0 || row >= static_cast<int>(kHandsetButtons.size())) return {};
    const HandsetButton& button = buttonOf(row);
    if (!button.rectOn(picture).present) return {};
    QPainterPath shape;
    if (onPad(button.look)) {
        const Pad& pad = *padOf(picture);
        return isArrow(button.look) ? ringSegment(pad, directionOf(button.look)) : okDisc(pad);
    }
    const QRectF box = boxOf(picture, row);
    const qreal shortSide = std::min(box.width(), box.height());
    switch (button.look) {
        case ButtonLook::Power:
            shape.addEllipse(glyphBox(box, shortSide));
            break;
        case ButtonLook::Digit:
        case ButtonLook::Red:
        case ButtonLook::Green:
        case ButtonLook::Yellow:
        case ButtonLook::Blue:
            shape.addRoundedRect(box, shortSide / 2, shortSide / 2);
            break;
        default: {
            const qreal radius = std::min(5.0, shortSide / 3);
            shape.addRoundedRect(box, radius, radius);
            break;
        }
    }
    return shape;
}

QFont handsetLabelFont(HandsetPicture picture, int row) {
    return fittedLabelOf(picture, row).font;
}

QString handsetLabelText(HandsetPicture picture, int row) {
    const HandsetButton& button = buttonOf(row);
    if (!hasLabel(button.look)) return {};
    return fittedLabelOf(picture, row).text;
}

QPointF handsetButtonCentre(HandsetPicture picture, int row) {
    return boxOf(picture, row).center();
}

void paintHandsetButton(QPainter& p, HandsetPicture picture, int row, ButtonState state,
                        bool dimmed) {
    const QPainterPath shape = handsetButtonShape(picture, row);
    if (shape.isEmpty()) return;
    const HandsetButton& button = buttonOf(row);
    const LookStyle& style = kLookStyles[static_cast<std::size_t>(button.look)];
    QColor fill = QColor::fromRgb(style.fill);
    QColor ink = QColor::fromRgb(style.ink);
    if (state == ButtonState::Hover) fill = mixed(fill, Qt::white, 0.22);
    if (state == ButtonState::Pressed) fill = mixed(fill, Qt::black, 0.35);
    if (dimmed) {
        fill = mixed(fill, QColor::fromRgb(kBody), 0.6);
        ink = mixed(ink, fill, 0.55);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    const QRectF box = boxOf(picture, row);
    if (hasLabel(button.look)) {
        drawLabel(p, fittedLabelOf(picture, row), box, ink);
    } else {
        drawSymbol(p, button.look, box, ink);
    }
    p.restore();
}

QColor handsetBodyColour() {
    return QColor::fromRgb(kBody);
}

QImage paintHandsetPicture(HandsetPicture picture, qreal ratio, bool dimmed) {
    const PictureSize size = handsetPictureSize(picture);
    QImage image(qCeil(size.width * ratio), qCeil(size.height * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF body(1.5, 2.5, size.width - 3.0, size.height - 5.0);
    p.setPen(QPen(QColor::fromRgb(kBodyEdge), 2));
    p.setBrush(QColor::fromRgb(kBody));
    p.drawRoundedRect(body, 34, 34);

    for (int row = 0; row < static_cast<int>(kHandsetButtons.size()); ++row) {
        paintHandsetButton(p, picture, row, ButtonState::Normal, dimmed);
    }
    drawCaption(p, picture, body);
    p.end();
    return image;
}

}  // namespace nimbrel
