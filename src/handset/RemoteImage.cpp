#include "handset/RemoteImage.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QToolTip>
#include <QWindow>
#include <QtMath>

#include "handset/HandsetAccessible.h"
#include "handset/RemoteImagePainter.h"

namespace nimbrel {

namespace {

// The pixel under the pointer. Rounded down, so a pointer just left of or
// above the picture (a release after dragging out) is at a negative
// coordinate and in no button.
QPoint picturePixel(const QMouseEvent* e) {
    const QPointF p = e->position();
    return QPoint(qFloor(p.x()), qFloor(p.y()));
}

// Around the button, clear of its edge; updateRow repaints it with the button.
QRect focusFrame(HandsetPicture picture, int row) {
    return handsetButtonShape(picture, row).boundingRect().toAlignedRect().adjusted(-3, -3, 3, 3);
}

// Drawings kept per widget: the screens a window visits, each dimmed or not.
constexpr std::size_t kMostDrawings = 4;

}  // namespace

RemoteImage::RemoteImage(HandsetPicture picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {
    installHandsetAccessibility();
    const PictureSize size = handsetPictureSize(picture);
    setFixedSize(size.width, size.height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
}

QString RemoteImage::toolTipAt(QPoint pos) const {
    const int row = hitTestRow(picture_, pos.x(), pos.y());
    if (row < 0) return {};
    if (toolTipNote_.isEmpty()) return handsetButtonName(row);
    return handsetButtonName(row) + u'\n' + toolTipNote_;
}

void RemoteImage::setDimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    update();
}

void RemoteImage::setSurround(std::optional<QColor> colour) {
    if (colour == surround_) return;
    surround_ = colour;
    update();
}

void RemoteImage::pressButton(int row) {
    const QPointF centre = handsetButtonCentre(picture_, row);
    const int x = qFloor(centre.x());
    const int y = qFloor(centre.y());
    emit mouseDown(Qt::LeftButton, ssLeft, x, y);
    emit mouseUp(Qt::LeftButton, 0, x, y);
}

const QImage& RemoteImage::drawnAt(qreal ratio) {
    for (const Drawn& d : drawn_) {
        if (qFuzzyCompare(d.ratio, ratio) && d.dimmed == dimmed_) return d.image;
    }
    if (drawn_.size() >= kMostDrawings) drawn_.erase(drawn_.begin());
    drawn_.push_back({ratio, dimmed_, paintHandsetPicture(picture_, ratio, dimmed_)});
    return drawn_.back().image;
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

void RemoteImage::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // The window's colour as the palette has it now: a desktop switched to a
    // dark theme repaints the widget with its new palette.
    p.fillRect(e->rect(), surround_.value_or(palette().color(QPalette::Window)));
    // The ratio of what is painted on: the window's backing store on its
    // screen, or an image the widget is rendered into (the painter's own
    // device is the widget, whose ratio is its screen's either way).
    p.drawImage(QPointF(0, 0), drawnAt(p.paintEngine()->paintDevice()->devicePixelRatioF()));
    if (pressedRow_ >= 0) {
        paintHandsetButton(p, picture_, pressedRow_, ButtonState::Pressed, dimmed_);
    }
    if (hoverRow_ >= 0 && hoverRow_ != pressedRow_) {
        paintHandsetButton(p, picture_, hoverRow_, ButtonState::Hover, dimmed_);
    }
    if (hasFocus() && focusRow_ >= 0) {
        // Light over dark: seen on the handset's body and on any button.
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        const QRectF frame = QRectF(focusFrame(picture_, focusRow_)).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Qt::black, 3));
        p.drawRoundedRect(frame, 4, 4);
        p.setPen(QPen(palette().color(QPalette::Highlight).lighter(150), 1.5));
        p.drawRoundedRect(frame, 4, 4);
    }
}

void RemoteImage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt repaints a window that changes screens; the drawing for the new
    // screen's density is then made on first use. Asking for the repaint here
    // as well keeps that true on platforms that only report the move.
    QWindow* handle = window()->windowHandle();
    if (handle != nullptr && handle != watchedWindow_) {
        watchedWindow_ = handle;
        connect(handle, &QWindow::screenChanged, this, [this] { update(); });
    }
}

void RemoteImage::updateRow(int row) {
    if (row < 0) return;
    update(focusFrame(picture_, row).adjusted(-2, -2, 2, 2));
}

void RemoteImage::setHoverRow(int row) {
    if (row == hoverRow_) return;
    updateRow(hoverRow_);
    hoverRow_ = row;
    updateRow(hoverRow_);
}

void RemoteImage::setPressedRow(int row) {
    if (row == pressedRow_) return;
    updateRow(pressedRow_);
    pressedRow_ = row;
    updateRow(pressedRow_);
}

void RemoteImage::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = picturePixel(e);
    setPressedRow(hitTestRow(picture_, pos.x(), pos.y()));
    emit mouseDown(e->button(), shiftStateOf(e->modifiers(), e->buttons(), false), pos.x(),
                   pos.y());
}

void RemoteImage::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint pos = picturePixel(e);
    setPressedRow(hitTestRow(picture_, pos.x(), pos.y()));
    emit mouseDown(e->button(), shiftStateOf(e->modifiers(), e->buttons(), true), pos.x(), pos.y());
}

void RemoteImage::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = picturePixel(e);
    if (e->buttons() == Qt::NoButton) setPressedRow(-1);
    setHoverRow(rect().contains(pos) ? hitTestRow(picture_, pos.x(), pos.y()) : -1);
    emit mouseUp(e->button(), shiftStateOf(e->modifiers(), e->buttons(), false), pos.x(), pos.y());
}

void RemoteImage::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = picturePixel(e);
    setHoverRow(rect().contains(pos) ? hitTestRow(picture_, pos.x(), pos.y()) : -1);
    QWidget::mouseMoveEvent(e);
}

void RemoteImage::leaveEvent(QEvent* e) {
    setHoverRow(-1);
    QWidget::leaveEvent(e);
}

void RemoteImage::setFocusRow(int row) {
    if (row != focusRow_) {
        updateRow(focusRow_);
        focusRow_ = row;
        updateRow(focusRow_);
    }
    if (focusRow_ < 0) return;
    emit focusMoved(focusFrame(picture_, focusRow_));
    if (QAccessible::isActive()) {
        // The screen reader's child of the button: buttons are listed in table
        // order, those the picture lacks left out.
        int child = 0;
        for (int r = 0; r < focusRow_; ++r)
            child += kHandsetButtons[static_cast<std::size_t>(r)].rectOn(picture_).present ? 1 : 0;
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(child);
        QAccessible::updateAccessibility(&focus);
    }
}

void RemoteImage::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    setFocusRow(focusRow_ >= 0 ? focusRow_ : firstHandsetRow(picture_));
}

void RemoteImage::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    updateRow(focusRow_);
    // Its release would go to another control: the button is let go here,
    // as a mouse button is let go where the pointer is.
    if (keyHeldRow_ >= 0) {
        const QPointF centre = handsetButtonCentre(picture_, keyHeldRow_);
        keyHeldRow_ = -1;
        setPressedRow(-1);
        emit mouseUp(Qt::LeftButton, 0, qFloor(centre.x()), qFloor(centre.y()));
    }
}

void RemoteImage::keyPressEvent(QKeyEvent* e) {
    static constexpr struct {
        int key;
        HandsetStep step;
    } kArrows[] = {{Qt::Key_Left, HandsetStep::Left},
                   {Qt::Key_Right, HandsetStep::Right},
                   {Qt::Key_Up, HandsetStep::Up},
                   {Qt::Key_Down, HandsetStep::Down}};
    for (const auto& arrow : kArrows) {
        if (e->key() == arrow.key) {
            if (focusRow_ >= 0) setFocusRow(handsetNeighbour(picture_, focusRow_, arrow.step));
            e->accept();
            return;
        }
    }
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        keyButton(e, true);
        return;
    }
    QWidget::keyPressEvent(e);
}

void RemoteImage::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        keyButton(e, false);
        return;
    }
    QWidget::keyReleaseEvent(e);
}

// A held key repeats; a held mouse button does not, and neither does this.
void RemoteImage::keyButton(QKeyEvent* e, bool press) {
    e->accept();
    if (e->isAutoRepeat()) return;
    const int row = press ? focusRow_ : keyHeldRow_;
    if (row < 0 || (press && keyHeldRow_ >= 0)) return;
    const QPointF centre = handsetButtonCentre(picture_, row);
    const int x = qFloor(centre.x());
    const int y = qFloor(centre.y());
    keyHeldRow_ = press ? row : -1;
    setPressedRow(press ? row : -1);
    if (press)
        emit mouseDown(Qt::LeftButton, shiftStateOf(e->modifiers(), Qt::LeftButton, false), x, y);
    else
        emit mouseUp(Qt::LeftButton, shiftStateOf(e->modifiers(), Qt::NoButton, false), x, y);
}

}  // namespace nimbrel
