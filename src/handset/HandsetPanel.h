#pragma once

#include <QObject>
#include <QRect>
#include <functional>

#include "handset/HandsetMouse.h"

class QComboBox;
class QScrollBar;
class QWheelEvent;
class QWidget;

namespace nimbrel {

class RemoteImage;

// The handset beside the screen image: the layout selector, the scroll bar
// and the two pictures, created as children of the main window's client
// widget at their places there. A click on a picture sends the button's key
// (press and release) over the session, or with Ctrl its infrared code
// through the Corvix transmitter.
//
// The panel reports the button and what the modifiers make of it; the window
// wires three callbacks, and an unset callback does nothing:
// - sendKey: a key for the session (the connection's userKey);
// - sendInfrared: an infrared code for the transmitter (the connection's
//   userInfrared, which sends through the current profile's transmitter);
// - saveSettings: the window's SaveSettings.
//
// Only a user's choice in the selector runs ComboBox_RemoteSelectorChange; a
// window that sets the index itself (LoadSettings) calls it afterwards.
//
// The window tells the panel whether a session is up and whether the
// profile uses the transmitter (setConnectionState). While no session is up
// the buttons look dimmed, and a click that would send over the session
// says why nothing happens through notice(). In full screen the panel
// stands on the handset's own colour, with a dark scroll bar.
//
// The wheel anywhere over the handset scrolls it by about a row of buttons a
// notch; a button the keyboard moves to (RemoteImage) is scrolled into view.
class HandsetPanel : public QObject {
    Q_OBJECT
public:
    explicit HandsetPanel(QWidget* parent);

    std::function<void(quint32 key)> sendKey;
    std::function<void()> saveSettings;
    std::function<void(quint16 code)> sendInfrared;

    // Children of the parent widget; Qt owns them. These names, and the
    // handlers below, are documented: keep them.
    QComboBox* ComboBox_RemoteSelector;
    QScrollBar* ScrollBar1;
    RemoteImage* Image_Remote_TMS;
    RemoteImage* Image_Remote_5000;
    // The box that holds both pictures (they scroll inside it).
    QWidget* pictures() const { return pictures_; }

    // The selector changed: saves the settings, then shows the picture of the
    // selected layout (none for index -1).
    void ComboBox_RemoteSelectorChange();
    // Both pictures move up by the scroll bar's position.
    void ScrollBar1Change();

    void Image_Remote_TMSMouseDown(Qt::MouseButton button, ShiftState shift, int x, int y);
    void Image_Remote_TMSMouseUp(Qt::MouseButton button, ShiftState shift, int x, int y);
    void Image_Remote_5000MouseDown(Qt::MouseButton button, ShiftState shift, int x, int y);
    void Image_Remote_5000MouseUp(Qt::MouseButton button, ShiftState shift, int x, int y);

    // The key code / infrared code at picture pixel (x, y) in the selected layout.
    quint32 HitTestKey(int x, int y) const;
    quint16 HitTestIrCode(int x, int y) const;

    // Whether a session is up, and whether the current profile uses the
    // transmitter (so that Ctrl+click still reaches the receiver).
    void setConnectionState(bool sessionUp, bool transmitterInUse);

    // Hands the infrared code to sendInfrared.
    void SendInfrared(quint16 code);

signals:
    // A short message for the user, shown by the window without a modal box.
    void notice(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selectorIndex() const;
    void setFullScreenLook(bool on);
    void fitColumn();
    void fitScrolling();
    void wheel(QWheelEvent& e);
    void scrollIntoView(QRect area);
    void showSelectedPicture();
    void mouseDown(ShiftState shift, int x, int y);
    void mouseUp(ShiftState shift, int x, int y);
    QWidget* window_;
    QWidget* pictures_;
    bool transmitterInUse_ = false;
    bool fullScreenLook_ = false;
    int wheelRemainder_ = 0;
};

}  // namespace nimbrel
