// The whole program window against the simulated receiver on loopback: the
// real auto-connector runs modally, the session logs in, the simulator's OSD
// shows in the picture, a key changes it, and Disconnect ends it.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QPushButton>
#include <QTest>

#include "WindowE2EFixture.h"
#include "canvas/ScreenCanvas.h"
#include "mainwindow/ViewController.h"
#include "osd/OsdDecoder.h"
#include "session/Session.h"

namespace nimbrel::test {
namespace {

// Pixels of the visible image that are not what the simulator last sent over
// the background (its colour 0 lets the background show).
int differencesFromReceiver(const OsdDecoder& decoder, const QImage& wireOsd) {
    int count = 0;
    for (int y = 0; y < wireOsd.height(); ++y) {
        const auto* v = reinterpret_cast<const QRgb*>(decoder.Image1().constScanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(wireOsd.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(decoder.Image2().constScanLine(y));
        for (int x = 0; x < wireOsd.width(); ++x) {
            const QRgb wire = w[x] & 0xFFFFFFu;
            count += v[x] != (wire == 0 ? b[x] : (0xFF000000u | wire)) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(WindowAgainstSimulator, ConnectSeeTheOsdChangeItWithAKeyAndDisconnect) {
    sim::Simulator& simulator = this->simulator();
    {
        TForm1& form1 = openWindow();
        ASSERT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(u'\n').toStdString();

        QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return form1.connection().session()->Connected(); }, 20000));
        EXPECT_EQ(form1.Button_Connect->text(), QStringLiteral("Disconnect"));
        ASSERT_TRUE(waitUntil([&] { return simulator.receiver().loggedInCount() == 1; }));

        // The simulator's OSD arrives and shows pixel for pixel.
        const auto showsReceiver = [&] {
            return differencesFromReceiver(form1.decoder(),
                                           simulator.receiver().currentWireOsd()) == 0;
        };
        ASSERT_TRUE(waitUntil(showsReceiver, 10000));
        const QImage live = form1.decoder().Image1().copy();

        // The Menu key, from the keyboard through the default key map's entry
        // for M, opens the receiver's menu, and the picture follows.
        form1.KeyMap[0x4D] = 0x0001001C;
        form1.Panel_Image->setFocus();
        QTest::keyClick(form1.Panel_Image, Qt::Key_M);
        ASSERT_TRUE(waitUntil([&] {
            return simulator.receiver().model().screen() == sim::ReceiverModel::Screen::Menu;
        }));
        ASSERT_TRUE(waitUntil(showsReceiver, 10000));
        EXPECT_GT(changedPixels(form1.decoder().Image1(), live), 1000);

        QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] {
            return !form1.connection().session()->Connected() && form1.Button_Connect->isEnabled();
        }));
        EXPECT_EQ(form1.Button_Connect->text(), QStringLiteral("Connect"));
        ASSERT_TRUE(waitUntil([&] { return simulator.receiver().clientCount() == 0; }));
        form1.close();
    }
}

// Pixels of the canvas at a whole zoom factor that are not the visible
// image's pixel under them (nearest neighbour: each a factor x factor square).
int differencesFromCanvas(const QImage& canvas, const QImage& visible, int factor) {
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* c = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        const auto* v = reinterpret_cast<const QRgb*>(visible.constScanLine(y / factor));
        for (int x = 0; x < canvas.width(); ++x) count += c[x] != v[x / factor] ? 1 : 0;
    }
    return count;
}

TEST_F(WindowAgainstSimulator, At200PercentTheReceiversPictureShowsTwiceAsLargePixelForPixel) {
    sim::Simulator& simulator = this->simulator();
    TForm1& form1 = openWindow();
    form1.view().Menu_View_Zoom200->trigger();
    ASSERT_EQ(form1.Image1->size(), QSize(1440, 1152));

    QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form1.connection().session()->Connected(); }, 20000));
    const auto showsReceiver = [&] {
        return differencesFromReceiver(form1.decoder(), simulator.receiver().currentWireOsd()) == 0;
    };
    const auto canvasFollows = [&] {
        const QImage shown = form1.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return differencesFromCanvas(shown, form1.decoder().Image1(), 2) == 0;
    };
    ASSERT_TRUE(waitUntil(showsReceiver, 10000));
    ASSERT_TRUE(waitUntil(canvasFollows, 10000));

    // A click on the zoomed picture gives it the keyboard; the Menu key opens
    // the receiver's menu and the zoomed picture follows.
    form1.KeyMap[0x4D] = 0x0001001C;
    form1.activateWindow();
    form1.Button_Connect->setFocus();
    ASSERT_FALSE(form1.Panel_Image->hasFocus());
    QTest::mouseClick(form1.Image1, Qt::LeftButton, {}, QPoint(1200, 1000));
    ASSERT_TRUE(waitUntil([&] { return form1.Panel_Image->hasFocus(); }));
    QTest::keyClick(form1.Panel_Image, Qt::Key_M);
    ASSERT_TRUE(waitUntil(
        [&] { return simulator.receiver().model().screen() == sim::ReceiverModel::Screen::Menu; }));
    ASSERT_TRUE(waitUntil(showsReceiver, 10000));
    ASSERT_TRUE(waitUntil(canvasFollows, 10000));
    form1.close();
}

}  // namespace
}  // namespace nimbrel::test
