#include "canvas/ScreenCanvas.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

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
    // Every pixel is painted, from the image or as a bar, so Qt need not
    // clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Qt gathers what is marked here into one repaint at the end of the
    // event loop's turn, however many passes the turn ran; marking the parts
    // rather than their union keeps that repaint to what changed.
    connect(&decoder_, &OsdDecoder::painted, this, [this](const QRect&, const QRegion& parts) {
        QRegion area;
        for (const QRect& part : parts) area += toCanvas(part);
        update(area);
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

void ScreenCanvas::ClearScreen() {
    decoder_.Image1().fill(palette().color(QPalette::Button));
    update();
}

void ScreenCanvas::ShowStatusText(const QString& text, quint32 colour) {
    statusText_ = text;
    dimmedText_.clear();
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
    } else if (factor > 1) {
        for (const QRect& part : region)
            paintMultiplied(painter, part.intersected(picture), picture, factor, ratio);
    } else {
        // The whole picture is drawn and the painter clips it to the
        // repainted area, so a smooth scaling samples across the edge of a
        // changed rectangle exactly as across any other pixel: no seams.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, factor == 0);
        painter.drawImage(picture, decoder_.Image1());
    }
    if (!dimmedText_.isEmpty()) paintDimmed(painter, picture);
    // Bars where the canvas is larger than the picture.
    const QRegion bars = region - QRegion(picture);
    for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
}

// Each pixel of the image under `area` becomes a factor x factor square of
// device pixels in a buffer, which is then copied unscaled: a few times
// cheaper than the painter's own scaling, and the same pixels.
void ScreenCanvas::paintMultiplied(QPainter& painter, const QRect& area, const QRect& picture,
                                   int factor, qreal ratio) {
    if (area.isEmpty()) return;
    const QSize deviceSize = decoder_.Image1().size() * factor;
    if (multiplied_.size() != deviceSize) multiplied_ = QImage(deviceSize, QImage::Format_RGB32);
    multiplied_.setDevicePixelRatio(ratio);
    // The image pixels under the area, in device pixels of the picture.
    const QRectF device(QPointF(area.topLeft() - picture.topLeft()) * ratio,
                        QSizeF(area.size()) * ratio);
    const int left = std::max(0, int(std::floor(device.left())) / factor);
    const int top = std::max(0, int(std::floor(device.top())) / factor);
    const int right = std::min(kOsdWidth - 1, int(std::ceil(device.right())) / factor);
    const int bottom = std::min(kOsdHeight - 1, int(std::ceil(device.bottom())) / factor);
    const QImage& image = decoder_.Image1();
    const size_t span = size_t(right - left + 1) * size_t(factor) * sizeof(QRgb);
    for (int y = top; y <= bottom; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + left;
        auto* to = reinterpret_cast<QRgb*>(multiplied_.scanLine(y * factor)) + left * factor;
        for (int x = 0; x <= right - left; ++x)
            for (int k = 0; k < factor; ++k) *to++ = from[x];
        const uchar* first = multiplied_.constScanLine(y * factor) + left * factor * 4;
        for (int k = 1; k < factor; ++k)
            std::memcpy(multiplied_.scanLine(y * factor + k) + left * factor * 4, first, span);
    }
    const QRect source(left * factor, top * factor, (right - left + 1) * factor,
                       (bottom - top + 1) * factor);
    painter.drawImage(QPointF(picture.topLeft()) + QPointF(source.topLeft()) / ratio, multiplied_,
                      source);
}

void ScreenCanvas::setDimmedText(const QString& text) {
    if (text == dimmedText_) return;
    dimmedText_ = text;
    update();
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
