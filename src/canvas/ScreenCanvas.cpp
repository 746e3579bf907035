#include "canvas/ScreenCanvas.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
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
    // Every pixel is painted, from the image or as a bar, so Qt need not
    // clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&decoder_, &OsdDecoder::painted, this,
            [this](const QRect& changed) { update(toCanvas(changed)); });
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

void ScreenCanvas::ClearScreen() {
    decoder_.Image1().fill(palette().color(QPalette::Button));
    update();
}

void ScreenCanvas::ShowStatusText(const QString& text, quint32 colour) {
    ClearScreen();
    QImage& image = decoder_.Image1();
    QPainter painter(&image);
    painter.setFont(statusFont());
    painter.setPen(colorRefToColor(colour));
    const QFontMetrics metrics = painter.fontMetrics();
    const int x = floorHalf(image.width() - metrics.horizontalAdvance(text));
    const int top = image.height() / 2;
    painter.drawText(x, top + metrics.ascent(), text);
}

void ScreenCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect picture = pictureRect();
    const QRect area = event->rect();
    if (picture.size() == decoder_.Image1().size()) {
        painter.drawImage(area.intersected(picture), decoder_.Image1(),
                          area.intersected(picture).translated(-picture.topLeft()));
    } else {
        // The whole picture is drawn and the painter clips it to the
        // repainted area, so a smooth scaling samples across the edge of a
        // changed rectangle exactly as across any other pixel: no seams.
        // The device's ratio, which is the screen's or that of an image the
        // canvas is rendered into.
        const qreal ratio = painter.device()->devicePixelRatioF();
        const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-6; };
        const bool crisp = whole(picture.width() * ratio / kOsdWidth) &&
                           whole(picture.height() * ratio / kOsdHeight);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !crisp);
        painter.drawImage(picture, decoder_.Image1());
    }
    // Bars where the canvas is larger than the picture.
    const QRegion bars = QRegion(area) - QRegion(picture);
    for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
}

void ScreenCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

}  // namespace nimbrel
