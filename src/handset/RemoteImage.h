#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "handset/HandsetMouse.h"
#include "handset/HandsetTable.h"

namespace nimbrel {

// One handset picture on the main window. Shows the shipped JPEG at its own
// size, reports presses and releases in picture pixels with their modifier
// set, and names the button under the pointer in a tooltip. It knows nothing
// of key codes: the panel decides what a click sends.
class RemoteImage : public QWidget {
    Q_OBJECT
public:
    RemoteImage(HandsetPicture picture, QWidget* parent);

    HandsetPicture picture() const { return picture_; }
    const QPixmap& pixmap() const { return pixmap_; }

    // The name of the button at picture pixel `pos`; empty outside every button.
    QString toolTipAt(QPoint pos) const;

signals:
    void mouseDown(Qt::MouseButton button, nimbrel::ShiftState shift, int x, int y);
    void mouseUp(Qt::MouseButton button, nimbrel::ShiftState shift, int x, int y);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    HandsetPicture picture_;
    QPixmap pixmap_;
};

// The resource path of a picture's JPEG.
QString handsetPictureResource(HandsetPicture picture);

}  // namespace nimbrel
