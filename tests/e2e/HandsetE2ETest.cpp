// Clicks on the handset picture of the real main window reach the simulated
// receiver, over the session and, with Ctrl, through its infrared
// transmitter, and come back as a changed OSD in the visible image.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "WindowE2EFixture.h"
#include "handset/HandsetPanel.h"
#include "handset/RemoteImage.h"
#include "osd/OsdDecoder.h"
#include "session/Session.h"

namespace nimbrel::test {
namespace {

// Centres of two buttons on the TMS picture.
constexpr QPoint kOk(103, 327);
constexpr QPoint kDown(104, 363);

TEST_F(WindowAgainstSimulator, HandsetClicksChangeTheReceiversOsd) {
    sim::Simulator& simulator = this->simulator();
    // The session runs without the transmitter; the Ctrl+click below opens
    // it for its one packet.
    {
        TForm1& form1 = openWindow();
        RemoteImage* picture = form1.handset().Image_Remote_TMS;
        ASSERT_TRUE(picture->isVisible());  // "TMS" is the stored choice's default

        // The picture before connecting: the OSD may be painted before the
        // test sees the login, so it is taken first.
        const QImage status = form1.decoder().Image1().copy();
        QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return form1.connection().session()->Connected(); }, 20000));
        ASSERT_TRUE(waitUntil([&] { return simulator.receiver().loggedInCount() == 1; }));
        ASSERT_TRUE(waitUntil([&] {
            return changedPixels(status, form1.decoder().Image1()) > 10000;
        })) << changedPixels(status, form1.decoder().Image1());

        // OK on the live picture opens the receiver's menu.
        using Screen = sim::ReceiverModel::Screen;
        const QImage live = form1.decoder().Image1().copy();
        QTest::mouseClick(picture, Qt::LeftButton, {}, kOk);
        ASSERT_TRUE(
            waitUntil([&] { return simulator.receiver().model().screen() == Screen::Menu; }));
        ASSERT_TRUE(
            waitUntil([&] { return changedPixels(live, form1.decoder().Image1()) > 1000; }));

        // Ctrl+Down goes by infrared and moves the menu's highlight.
        const QImage menu = form1.decoder().Image1().copy();
        ASSERT_EQ(simulator.receiver().model().menuIndex(), 0);
        currentConnectionProfile().CorvixInUse = true;
        currentConnectionProfile().CorvixIP = QStringLiteral("127.0.0.1");
        currentConnectionProfile().CorvixPort = simulator.transmitter().port();
        currentConnectionProfile().CorvixRemoteMode = 5;
        QTest::mouseClick(picture, Qt::LeftButton, Qt::ControlModifier, kDown);
        ASSERT_TRUE(waitUntil([&] { return simulator.receiver().model().menuIndex() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return changedPixels(menu, form1.decoder().Image1()) > 100; }));

        QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return simulator.receiver().clientCount() == 0; }));
        form1.close();
    }
}

}  // namespace
}  // namespace nimbrel::test
