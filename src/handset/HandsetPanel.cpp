#include "handset/HandsetPanel.h"

#include <QComboBox>
#include <QScrollBar>
#include <QWidget>

#include "handset/HandsetTable.h"
#include "handset/RemoteImage.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

namespace nimbrel {

namespace {

// Places in the main window's client area.
constexpr QRect kSelectorGeometry(608, 8, 120, 21);
constexpr QRect kScrollBarGeometry(734, 0, 13, 612);
constexpr QPoint kPicturesAt(755, 0);

constexpr int kScrollRange = 224;  // 800-pixel pictures in the window's height
constexpr int kScrollPageStep = 10;

}  // namespace

HandsetPanel::HandsetPanel(QWidget* parent) : QObject(parent), window_(parent) {
    ComboBox_RemoteSelector = new QComboBox(parent);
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
    auto* pictures = pictures_ = new QWidget(parent);
    pictures->setObjectName(QStringLiteral("HandsetPictures"));
    const PictureSize widest = handsetPictureSize(HandsetPicture::Tf5000);
    pictures->setGeometry(QRect(kPicturesAt, QSize(widest.width, widest.height)));

    Image_Remote_TMS = new RemoteImage(HandsetPicture::Tms, pictures);
    Image_Remote_TMS->setObjectName(QStringLiteral("Image_Remote_TMS"));
    Image_Remote_5000 = new RemoteImage(HandsetPicture::Tf5000, pictures);
    Image_Remote_5000->setObjectName(QStringLiteral("Image_Remote_5000"));
    Image_Remote_TMS->hide();
    Image_Remote_5000->hide();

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
