#include "canvas/ScreenCanvas.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "osd/OsdBlock.h"
#include "osd/OsdColor.h"
#include "osd/OsdDecoder.h"

namespace nimbrel {

namespace {

constexpr int kStatusPointSize = 24;

QFont statusFont() {
    const QString calibri = QStringLiteral("Calibri");
    QFont font = QFontDatabase::hasFamily(calibri)
                     ? QFont(calibri)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(kStatusPointSize);
    return font;
}

// The device pixels per image pixel when that is one whole number across
// and down (nearest neighbour keeps the OSD's text sharp then), else 0.
int wholeFactor(const QRect& picture, qreal ratio) {
    const qreal across = picture.width() * ratio / kOsdWidth;
    const qreal down = picture.height() * ratio / kOsdHeight;
    const qreal factor = std::round(across);
    if (factor < 1 || std::abs(across - factor) > 1e-6 || std::abs(down - factor) > 1e-6) return 0;
    return int(factor);
}

// Division that rounds towards minus infinity, so a text wider than the
// picture starts half its excess left of the edge, not one pixel less.
int floorHalf(int value) {
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

}  // namespace

int aspectWidth(Aspect aspect) {
    switch (aspect) {
        case Aspect::FourThree:
            return 768;
        case Aspect::SixteenNine:
            return 1024;
        case Aspect::Pixels:
            break;
    }
    return kOsdWidth;
}

QSize scaledPictureSize(const PictureScale& scale) {
    return {aspectWidth(scale.aspect) * scale.zoomPercent / 100,
            kOsdHeight * scale.zoomPercent / 100};
}

ScreenCanvas::ScreenCanvas(OsdDecoder& decoder, QWidget* parent)
    : QWidget(parent), decoder_(decoder) {
    setFixedSize(decoder_.Image1().size());
    // A screen reader cannot read the picture: it says what the picture is,
    // and describes what it shows (see describe()).
    setAccessibleName(tr("Picture of the receiver's screen"));
    describe();
    // Every pixel is painted, from the image or as a bar, so Qt need not
    // clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Qt gathers what is marked here into one repaint at the end of the
    // event loop's turn, however many passes the turn ran; marking the parts
    // rather than their union keeps that repaint to what changed.
    connect(&decoder_, &OsdDecoder::painted, this, [this](const QRect&, const QRegion& parts) {
        QRegion area;
        for (const QRect& part : parts) area += repaintArea(part);
        update(area);
        // The receiver's picture has replaced the status text.
        if (!shownStatus_.isEmpty()) {
            shownStatus_.clear();
            describe();
        }
    });
}

void ScreenCanvas::setScale(const PictureScale& scale) {
    scale_ = scale;
    if (scale_.fit) {
        setMinimumSize(1, 1);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(scaledPictureSize(scale_));
    }
    update();
}

QRect ScreenCanvas::pictureRect() const {
    if (!scale_.fit) return QRect(QPoint(0, 0), scaledPictureSize(scale_));
    // The largest picture of the aspect that the canvas holds, centred.
    const QSize shape(aspectWidth(scale_.aspect), kOsdHeight);
    const QSize shown = shape.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

QRect ScreenCanvas::toCanvas(const QRect& imageRect) const {
    const QRect picture = pictureRect();
    const double sx = double(picture.width()) / kOsdWidth;
    const double sy = double(picture.height()) / kOsdHeight;
    const int left = int(std::floor(imageRect.left() * sx));
    const int top = int(std::floor(imageRect.top() * sy));
    const int right = int(std::ceil((imageRect.right() + 1) * sx));
    const int bottom = int(std::ceil((imageRect.bottom() + 1) * sy));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).translated(picture.topLeft());
}

// A smoothly scaled device pixel blends the image pixels on both sides of
// its centre, so pixels just outside the changed rectangle's own ones take
// part of their colour from inside it: one image pixel more on each side
// repaints them too.
QRect ScreenCanvas::repaintArea(const QRect& imageRect) const {
    if (!smoothNow()) return toCanvas(imageRect);
    return toCanvas(imageRect.adjusted(-1, -1, 1, 1).intersected(decoder_.Image1().rect()));
}

bool ScreenCanvas::smoothNow() const {
    return scale_.smooth && wholeFactor(pictureRect(), devicePixelRatioF()) == 0;
}

void ScreenCanvas::ClearScreen() {
    decoder_.Image1().fill(palette().color(QPalette::Button));
    update();
}

void ScreenCanvas::ShowStatusText(const QString& text, quint32 colour) {
    statusText_ = text;
    dimmedText_.clear();
    shownStatus_ = text;
    describe();
    ClearScreen();
    QImage& image = decoder_.Image1();
    QPainter painter(&image);
    painter.setFont(statusFont());
    // Black is the text colour of the button face it stands on: a dark
    // desktop's face takes its own, light text.
    painter.setPen(colour == 0 ? palette().color(QPalette::ButtonText) : colorRefToColor(colour));
    const QFontMetrics metrics = painter.fontMetrics();
    const int x = floorHalf(image.width() - metrics.horizontalAdvance(text));
    const int top = image.height() / 2;
    painter.drawText(x, top + metrics.ascent(), text);
}

void ScreenCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect picture = pictureRect();
    const QRegion region = event->region();
    // The device's ratio, which is the screen's or that of an image the
    // canvas is rendered into.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const int factor = wholeFactor(picture, ratio);
    if (picture.size() == decoder_.Image1().size() && factor == 1) {
        for (const QRect& part : region) {
            const QRect shown = part.intersected(picture);
            painter.drawImage(shown, decoder_.Image1(), shown.translated(-picture.topLeft()));
        }
    } else {
        paintScaled(painter, region, picture, factor == 0 && scale_.smooth);
    }
    if (!dimmedText_.isEmpty()) paintDimmed(painter, picture);
    // Bars where the canvas is larger than the picture.
    const QRegion bars = region - QRegion(picture);
    for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
}

// The paint engine scales each changed rectangle itself (Qt's raster engine
// does this about as fast as the unscaled copy, spreading large blits over
// its worker threads; a buffer of our own widened by hand cost twice the
// client's time per full screen). Whole image pixels are drawn, placed where
// the whole picture's scaling puts them, so every device pixel samples the
// image at the same point as in a full repaint. The painter's clip is the
// repainted region, no clip of our own: a clip rectangle on top of it costs
// the engine its fast scaled blit (twice the client's time at 200 %). A smooth scaling blends each
// device pixel from the image pixels around its centre, so the source takes one pixel more on each
// side: the engine clamps its samples to the source, which must not cut the blend short at the
// rectangle's edge (a seam) where the image goes on.
void ScreenCanvas::paintScaled(QPainter& painter, const QRegion& region, const QRect& picture,
                               bool smooth) {
    const QImage& image = decoder_.Image1();
    const qreal sx = qreal(picture.width()) / image.width();
    const qreal sy = qreal(picture.height()) / image.height();
    const QPointF origin(picture.topLeft());
    const int margin = smooth ? 1 : 0;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    for (const QRect& part : region) {
        const QRect area = part.intersected(picture);
        if (area.isEmpty()) continue;
        const QPointF at = QPointF(area.topLeft()) - origin;
        const QRectF inImage(at.x() / sx, at.y() / sy, area.width() / sx, area.height() / sy);
        const QRect source = inImage.toAlignedRect()
                                 .adjusted(-margin, -margin, margin, margin)
                                 .intersected(image.rect());
        const QRectF target(origin.x() + source.x() * sx, origin.y() + source.y() * sy,
                            source.width() * sx, source.height() * sy);
        painter.drawImage(target, image, source);
    }
}

void ScreenCanvas::setDimmedText(const QString& text) {
    if (text == dimmedText_) return;
    dimmedText_ = text;
    describe();
    update();
}

// What a screen reader says of the picture: the countdown over the last
// picture, else the status text until the receiver's picture replaces it,
// else that the picture is live. The status text is drawn cut at the
// picture's edges (screenshots keep it so); its tooltip holds it whole, so
// that a long profile name can still be read.
void ScreenCanvas::describe() {
    setToolTip(shownStatus_);
    setAccessibleDescription(!dimmedText_.isEmpty() ? dimmedText_
                             : !shownStatus_.isEmpty()
                                 ? shownStatus_
                                 : tr("The receiver's on-screen display, live. Keys typed "
                                      "here go to the receiver."));
}

// Drawn at the device's resolution over whatever part is repainted; the
// painter clips both to that part, so a partial repaint matches the rest.
void ScreenCanvas::paintDimmed(QPainter& painter, const QRect& picture) {
    painter.fillRect(picture, QColor(0, 0, 0, 150));
    painter.setFont(statusFont());
    painter.setPen(Qt::white);
    painter.drawText(picture, Qt::AlignCenter | Qt::TextWordWrap, dimmedText_);
}

void ScreenCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

}  // namespace nimbrel
