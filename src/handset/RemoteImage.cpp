#include "handset/RemoteImage.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>

#include "handset/RemoteImagePainter.h"
#include "platform/WriteLog.h"

// Resources of a static library are registered by hand, from outside any
// namespace.
static void initHandsetResources() {
    Q_INIT_RESOURCE(handset);
}

namespace nimbrel {

namespace {

QPixmap loadPicture(HandsetPicture picture) {
    static const bool registered = (initHandsetResources(), true);
    Q_UNUSED(registered);
    const QString path = handsetPictureResource(picture);
    QPixmap pixmap(path);
    const PictureSize size = handsetPictureSize(picture);
    if (pixmap.width() == size.width && pixmap.height() == size.height) return pixmap;
    // A broken build would lose the picture, not the handset: draw it afresh.
    WriteLog(
        QStringLiteral("RemoteImage: %1 missing or of the wrong size, drawn instead").arg(path));
    return QPixmap::fromImage(paintHandsetPicture(picture));
}

// The pixel under the pointer. Rounded down, so a pointer just left of or
// above the picture (a release after dragging out) is at a negative
// coordinate and in no button.
QPoint picturePixel(const QMouseEvent* e) {
    const QPointF p = e->position();
    return QPoint(qFloor(p.x()), qFloor(p.y()));
}

}  // namespace

QString handsetPictureResource(HandsetPicture picture) {
    return picture == HandsetPicture::Tms ? QStringLiteral(":/handset/handset_tms.jpg")
                                          : QStringLiteral(":/handset/handset_5000.jpg");
}

RemoteImage::RemoteImage(HandsetPicture picture, QWidget* parent)
    : QWidget(parent), picture_(picture), pixmap_(loadPicture(picture)) {
    const PictureSize size = handsetPictureSize(picture);
    setFixedSize(size.width, size.height);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString RemoteImage::toolTipAt(QPoint pos) const {
    const int row = hitTestRow(picture_, pos.x(), pos.y());
    if (row < 0) return {};
    return QString::fromUtf8(kHandsetButtons[static_cast<std::size_t>(row)].name);
}

bool RemoteImage::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            // The tip stays while the pointer is over the same button.
            const int row = hitTestRow(picture_, help->pos().x(), help->pos().y());
            const ButtonRect& r = kHandsetButtons[static_cast<std::size_t>(row)].rectOn(picture_);
            const QRect area(static_cast<int>(r.x0), static_cast<int>(r.y0),
                             static_cast<int>(r.x1 - r.x0 + 1), static_cast<int>(r.y1 - r.y0 + 1));
            QToolTip::showText(help->globalPos(), text, this, area);
        }
        return true;
    }
    return QWidget::event(e);
}

void RemoteImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, pixmap_);
}

void RemoteImage::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = picturePixel(e);
    emit mouseDown(e->button(), shiftStateOf(e->modifiers(), e->buttons(), false), pos.x(),
                   pos.y());
}

void RemoteImage::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint pos = picturePixel(e);
    emit mouseDown(e->button(), shiftStateOf(e->modifiers(), e->buttons(), true), pos.x(), pos.y());
}

void RemoteImage::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = picturePixel(e);
    emit mouseUp(e->button(), shiftStateOf(e->modifiers(), e->buttons(), false), pos.x(), pos.y());
}

}  // namespace nimbrel
