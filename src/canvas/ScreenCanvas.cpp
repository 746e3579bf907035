#include "canvas/ScreenCanvas.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>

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

ScreenCanvas::ScreenCanvas(OsdDecoder& decoder, QWidget* parent)
    : QWidget(parent), decoder_(decoder) {
    setFixedSize(decoder_.Image1().size());
    // Every pixel is painted from the image, so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&decoder_, &OsdDecoder::painted, this,
            [this](const QRect& changed) { update(changed); });
}

void ScreenCanvas::ClearScreen() {
    decoder_.Image1().fill(palette().color(QPalette::Button));
    update();
}

void ScreenCanvas::ShowStatusText(const QString& text, quint32 colour) {
    statusText_ = text;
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
    const QRect area = event->rect();
    painter.drawImage(area, decoder_.Image1(), area);
}

}  // namespace nimbrel
