#include "handset/HandsetPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "handset/HandsetTable.h"
#include "handset/RemoteImage.h"
#include "handset/RemoteImagePainter.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/NamedComboBox.h"

namespace nimbrel {

namespace {

// Places in the main window's client area.
constexpr QRect kSelectorGeometry(608, 8, 120, 21);
constexpr QRect kScrollBarGeometry(734, 0, 13, 612);
constexpr QPoint kPicturesAt(755, 0);

constexpr int kPictureHeight = 800;
constexpr int kScrollRange = 224;  // 800-pixel pictures in the window's height
constexpr int kScrollPageStep = 10;
// A notch of the wheel over the handset moves it by about one row of its
// buttons; the scroll bar's own steps above stay as they are.
constexpr int kWheelRowStep = 36;
constexpr int kNotch = 120;  // QWheelEvent's angle delta of one notch

// The scroll bar beside the handset in full screen: dark like the handset.
QPalette darkScrollBarPalette() {
    QPalette dark;
    const QColor body = handsetBodyColour();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, body.darker(140));
        dark.setColor(group, QPalette::Base, body.darker(140));
        dark.setColor(group, QPalette::Button, body.lighter(170));
        dark.setColor(group, QPalette::Light, body.lighter(200));
        dark.setColor(group, QPalette::Midlight, body.lighter(180));
        dark.setColor(group, QPalette::Mid, body.lighter(130));
        dark.setColor(group, QPalette::Dark, body.darker(160));
        dark.setColor(group, QPalette::Shadow, Qt::black);
        dark.setColor(group, QPalette::ButtonText, QColor(0xC8, 0xCB, 0xD0));
        dark.setColor(group, QPalette::WindowText, QColor(0xC8, 0xCB, 0xD0));
    }
    return dark;
}

}  // namespace

HandsetPanel::HandsetPanel(QWidget* parent) : QObject(parent), window_(parent) {
    ComboBox_RemoteSelector = new NamedComboBox(parent);
    ComboBox_RemoteSelector->setObjectName(QStringLiteral("ComboBox_RemoteSelector"));
    ComboBox_RemoteSelector->setEditable(false);
    ComboBox_RemoteSelector->move(kSelectorGeometry.topLeft());
    ComboBox_RemoteSelector->resize(kSelectorGeometry.width(),
                                    ComboBox_RemoteSelector->sizeHint().height());
    for (const HandsetLayout& layout : kHandsetLayouts) {
        ComboBox_RemoteSelector->addItem(QString::fromLatin1(layout.item));
    }
    // Nothing is selected until the window applies the stored choice.
    ComboBox_RemoteSelector->setCurrentIndex(-1);

    ScrollBar1 = new QScrollBar(Qt::Vertical, parent);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setGeometry(kScrollBarGeometry);
    ScrollBar1->setRange(0, kScrollRange);
    ScrollBar1->setPageStep(kScrollPageStep);
    ScrollBar1->setSingleStep(1);

    // The pictures are longer than the window; moving them inside a container
    // of their own keeps them clear of the controls to their left.
    pictures_ = new QWidget(parent);
    pictures_->setObjectName(QStringLiteral("HandsetPictures"));
    const PictureSize widest = handsetPictureSize(HandsetPicture::Tf5000);
    pictures_->setGeometry(QRect(kPicturesAt, QSize(widest.width, widest.height)));

    Image_Remote_TMS = new RemoteImage(HandsetPicture::Tms, pictures_);
    Image_Remote_TMS->setObjectName(QStringLiteral("Image_Remote_TMS"));
    Image_Remote_5000 = new RemoteImage(HandsetPicture::Tf5000, pictures_);
    Image_Remote_5000->setObjectName(QStringLiteral("Image_Remote_5000"));
    Image_Remote_TMS->hide();
    Image_Remote_5000->hide();
    setConnectionState(false, false);
    // Full screen is the top-level window's state; the client area's size
    // is what the handset's column follows then.
    parent->window()->installEventFilter(this);
    parent->installEventFilter(this);
    // The wheel over the pictures, their box or the scroll bar (which would
    // take a single step, 3 px, a notch) scrolls by rows.
    const std::initializer_list<QObject*> wheeled{pictures_, Image_Remote_TMS, Image_Remote_5000,
                                                  ScrollBar1};
    for (QObject* over : wheeled) over->installEventFilter(this);

    connect(ComboBox_RemoteSelector, &QComboBox::activated, this,
            [this](int) { guarded(window_, [this] { ComboBox_RemoteSelectorChange(); }); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int) { ScrollBar1Change(); });
    connect(Image_Remote_TMS, &RemoteImage::mouseDown, this,
            [this](Qt::MouseButton b, ShiftState s, int x, int y) {
                guarded(window_, [&] { Image_Remote_TMSMouseDown(b, s, x, y); });
            });
    connect(Image_Remote_TMS, &RemoteImage::mouseUp, this,
            [this](Qt::MouseButton b, ShiftState s, int x, int y) {
                guarded(window_, [&] { Image_Remote_TMSMouseUp(b, s, x, y); });
            });
    connect(Image_Remote_5000, &RemoteImage::mouseDown, this,
            [this](Qt::MouseButton b, ShiftState s, int x, int y) {
                guarded(window_, [&] { Image_Remote_5000MouseDown(b, s, x, y); });
            });
    for (RemoteImage* image : {Image_Remote_TMS, Image_Remote_5000})
        connect(image, &RemoteImage::focusMoved, this, &HandsetPanel::scrollIntoView);
    connect(Image_Remote_5000, &RemoteImage::mouseUp, this,
            [this](Qt::MouseButton b, ShiftState s, int x, int y) {
                guarded(window_, [&] { Image_Remote_5000MouseUp(b, s, x, y); });
            });
}

int HandsetPanel::selectorIndex() const {
    return ComboBox_RemoteSelector->currentIndex();
}

void HandsetPanel::ComboBox_RemoteSelectorChange() {
    // The hit test reads the selector, so the picture follows it whether or
    // not the save succeeds: a picture left behind would send the keys of
    // buttons pictured elsewhere. The error is reported after that.
    saveThenShow(
        [this] {
            if (saveSettings) saveSettings();
        },
        [this] { showSelectedPicture(); });
}

void HandsetPanel::showSelectedPicture() {
    const HandsetLayout* layout = handsetLayout(selectorIndex());
    Image_Remote_TMS->setVisible(layout != nullptr && layout->picture == HandsetPicture::Tms);
    Image_Remote_5000->setVisible(layout != nullptr && layout->picture == HandsetPicture::Tf5000);
}

void HandsetPanel::setConnectionState(bool sessionUp, bool transmitterInUse) {
    transmitterInUse_ = transmitterInUse;
    // Ctrl+click does nothing then: the tooltip says why.
    const QString note =
        transmitterInUse ? QString() : tr("This profile has no infrared transmitter.");
    Image_Remote_TMS->setToolTipNote(note);
    Image_Remote_5000->setToolTipNote(note);
    Image_Remote_TMS->setDimmed(!sessionUp);
    Image_Remote_5000->setDimmed(!sessionUp);
}

bool HandsetPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched != window_ && watched != window_->window()) {
        wheel(*static_cast<QWheelEvent*>(event));
        return true;
    }
    if (watched == window_->window() && event->type() == QEvent::WindowStateChange) {
        setFullScreenLook(window_->window()->isFullScreen());
    } else if (watched == window_ && event->type() == QEvent::Resize) {
        // The handset's colour runs down the whole column, however tall the screen.
        if (fullScreenLook_) fitColumn();
        fitScrolling();
    }
    return QObject::eventFilter(watched, event);
}

// In a window the handset stands on the window's colour; in full screen, on
// black, a light frame around it would catch the eye: there the column is
// the handset's own colour and the scroll bar dark.
void HandsetPanel::setFullScreenLook(bool on) {
    if (on == fullScreenLook_) return;
    fullScreenLook_ = on;
    const std::optional<QColor> surround =
        on ? std::optional<QColor>(handsetBodyColour()) : std::nullopt;
    Image_Remote_TMS->setSurround(surround);
    Image_Remote_5000->setSurround(surround);
    QPalette column = pictures_->palette();
    column.setColor(QPalette::Window, handsetBodyColour());
    pictures_->setPalette(on ? column : QPalette());
    pictures_->setAutoFillBackground(on);
    fitColumn();
    ScrollBar1->setPalette(on ? darkScrollBarPalette() : QPalette());
}

void HandsetPanel::fitColumn() {
    pictures_->resize(pictures_->width(), fullScreenLook_
                                              ? std::max(window_->height(), kPictureHeight)
                                              : kPictureHeight);
}

// A window shorter than designed (a small screen) shows less of the handset
// at once: the scroll bar keeps within the window and reaches further, down
// to the handset's last button.
void HandsetPanel::fitScrolling() {
    const int shown = window_->height();
    ScrollBar1->resize(ScrollBar1->width(), std::min(kScrollBarGeometry.height(), shown));
    ScrollBar1->setMaximum(std::max(kScrollRange, kPictureHeight - shown));
}

// Touchpads report pixels; a wheel reports angles, in notches or in finer
// parts of one, whose remainder is kept for the next turn.
void HandsetPanel::wheel(QWheelEvent& e) {
    int pixels = e.pixelDelta().y();
    if (pixels == 0) {
        const int scaled = wheelRemainder_ + e.angleDelta().y() * kWheelRowStep;
        pixels = scaled / kNotch;
        wheelRemainder_ = scaled % kNotch;
    }
    ScrollBar1->setValue(ScrollBar1->value() - pixels);
    e.accept();
}

// The button the keyboard moved to, scrolled just into the window.
void HandsetPanel::scrollIntoView(QRect area) {
    // A picture row r stands at y = pictures_->y() - value + r in the window.
    const int top = pictures_->y();
    int value = ScrollBar1->value();
    if (area.bottom() + top - value >= window_->height())
        value = area.bottom() + top + 1 - window_->height();
    if (area.top() + top - value < 0) value = area.top() + top;
    ScrollBar1->setValue(value);
}

void HandsetPanel::ScrollBar1Change() {
    const int top = -ScrollBar1->value();
    Image_Remote_TMS->move(0, top);
    Image_Remote_5000->move(0, top);
}

// Both pictures share one behaviour: the layout, not the picture, decides.
void HandsetPanel::Image_Remote_TMSMouseDown(Qt::MouseButton, ShiftState shift, int x, int y) {
    mouseDown(shift, x, y);
}

void HandsetPanel::Image_Remote_TMSMouseUp(Qt::MouseButton, ShiftState shift, int x, int y) {
    mouseUp(shift, x, y);
}

void HandsetPanel::Image_Remote_5000MouseDown(Qt::MouseButton, ShiftState shift, int x, int y) {
    mouseDown(shift, x, y);
}

void HandsetPanel::Image_Remote_5000MouseUp(Qt::MouseButton, ShiftState shift, int x, int y) {
    mouseUp(shift, x, y);
}

void HandsetPanel::mouseDown(ShiftState shift, int x, int y) {
    const HandsetPress press = handsetPress(selectorIndex(), shift, x, y);
    switch (press.kind) {
        case HandsetPress::Kind::Nothing:
            break;
        case HandsetPress::Kind::Infrared:
            SendInfrared(press.ir);
            break;
        case HandsetPress::Kind::Key:
            // The key goes all the same (the session drops it); the user
            // learns why nothing happens, and the way that still works.
            if (Image_Remote_TMS->dimmed()) {
                emit notice(transmitterInUse_
                                ? tr("Not connected. Ctrl+click sends the key by infrared.")
                                : tr("Not connected."));
            }
            if (sendKey) sendKey(press.key);
            break;
    }
}

void HandsetPanel::mouseUp(ShiftState shift, int x, int y) {
    const quint32 key = handsetRelease(selectorIndex(), shift, x, y);
    if (key != 0 && sendKey) sendKey(key);
}

quint32 HandsetPanel::HitTestKey(int x, int y) const {
    return nimbrel::HitTestKey(selectorIndex(), x, y);
}

quint16 HandsetPanel::HitTestIrCode(int x, int y) const {
    return nimbrel::HitTestIrCode(selectorIndex(), x, y);
}

void HandsetPanel::SendInfrared(quint16 code) {
    if (sendInfrared) sendInfrared(code);
}

}  // namespace nimbrel
