#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "handset/HandsetMouse.h"
#include "handset/HandsetTable.h"

class QWindow;

namespace nimbrel {

// One handset picture on the main window, drawn from the button table at the
// pixel density of the screen it is on (kept per density, drawn anew when the
// window moves to a screen of another). Its size, the coordinates it reports
// and its hit tests are in picture pixels whatever the density. Reports
// presses and releases with their modifier set, lights the button under the
// pointer, shows the held one pressed, and names the button under the pointer
// in a tooltip. It knows nothing of key codes: the panel decides what a click
// sends. Screen readers see one button per pictured button.
//
// The keyboard: the picture takes the focus from Tab only, never from a
// click, so clicking a button leaves the focus (and the key map) on the
// receiver's screen. While it has the focus, the arrow keys move a visible
// focus frame between its buttons and Space or Enter presses the framed
// button: a key press is a left button press there and its release the
// button's release, with the modifiers held, so the click's rules apply.
class RemoteImage : public QWidget {
    Q_OBJECT
public:
    RemoteImage(HandsetPicture picture, QWidget* parent);

    HandsetPicture picture() const { return picture_; }

    // The name of the button at picture pixel `pos`, and the note on a line
    // of its own; empty outside every button.
    QString toolTipAt(QPoint pos) const;
    // What every button's tooltip adds; empty: nothing.
    void setToolTipNote(const QString& note) { toolTipNote_ = note; }

    // Every button faded: its keys cannot reach the receiver now.
    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }
    // What shows around the handset's rounded body; none: the window's colour.
    void setSurround(std::optional<QColor> colour);

    // The rows lit and held now; -1 for none.
    int hoverRow() const { return hoverRow_; }
    int pressedRow() const { return pressedRow_; }

    // A press of the button of `row` from outside the mouse (a screen
    // reader's press action): a plain click on it.
    void pressButton(int row);

    // The row the keyboard's focus frame is on; -1 before the first focus.
    int focusRow() const { return focusRow_; }

signals:
    // The keyboard moved to the button within `area` (picture pixels), so
    // that whoever scrolls the picture can bring it into view.
    void focusMoved(QRect area);

    void mouseDown(Qt::MouseButton button, nimbrel::ShiftState shift, int x, int y);
    void mouseUp(Qt::MouseButton button, nimbrel::ShiftState shift, int x, int y);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    struct Drawn {
        qreal ratio;
        bool dimmed;
        QImage image;
    };
    const QImage& drawnAt(qreal ratio);
    void setHoverRow(int row);
    void setPressedRow(int row);
    void updateRow(int row);
    void setFocusRow(int row);
    void keyButton(QKeyEvent* e, bool press);

    HandsetPicture picture_;
    QString toolTipNote_;
    bool dimmed_ = false;
    std::optional<QColor> surround_;
    int hoverRow_ = -1;
    int pressedRow_ = -1;
    int focusRow_ = -1;
    int keyHeldRow_ = -1;  // pressed from the keyboard, awaiting its release
    std::vector<Drawn> drawn_;
    QPointer<QWindow> watchedWindow_;
};

}  // namespace nimbrel
