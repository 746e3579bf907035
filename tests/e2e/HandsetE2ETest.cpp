// Clicks on the handset picture of the real main window reach the simulated
// receiver, over the session and, with Ctrl, through its infrared
// transmitter, and come back as a changed OSD in the visible image.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "TestSupport.h"
#include "autoconnect/NimbrelUnit2.h"
#include "mainwindow/HandsetPanel.h"
#include "mainwindow/NimbrelUnit1.h"
#include "mainwindow/RemoteImage.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/NimbrelUnit3.h"
#include "profiles/ProfileStore.h"
#include "session/OsdDecoder.h"
#include "session/Session.h"
#include "sim/Simulator.h"

namespace nimbrel::test {
namespace {

// Centres of two buttons on the TMS picture.
constexpr QPoint kOk(103, 327);
constexpr QPoint kDown(104, 363);

int changedPixels(const QImage& before, const QImage& after) {
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x) changed += a[x] != b[x] ? 1 : 0;
    }
    return changed;
}

TEST(HandsetE2E, ClicksOnThePictureChangeTheReceiversOsd) {
    TempEnvironment env;
    FakeDialogs dialogs;
    sim::SimConfig config;
    config.servicePort = 0;
    config.transmitterPort = 0;
    config.quiet = true;
    sim::Simulator simulator(config);
    QString error;
    ASSERT_TRUE(simulator.start(&error)) << error.toStdString();

    // The session runs without the transmitter; the Ctrl+click below opens
    // it for its one packet.
    tConnectionProfile profile = NewConnectionProfile();
    profile.Name = QStringLiteral("Simulator");
    profile.ToppyIP = QStringLiteral("127.0.0.1");
    profile.ToppyPort = simulator.receiver().servicePort();
    profile.NimbrelTimeout = 10;
    SaveConnectionProfile(0, profile);
    ProfileCount = 0;
    CurrentProfile = 0;

    {
        TForm1 form1;
        auto* form2 = new TForm2(&form1);
        auto* form3 = new TForm3(&form1);
        form1.setForms(form2, form3);
        form1.show();
        ASSERT_EQ(form1.exitRequest(), std::nullopt);
        RemoteImage* picture = form1.handset().Image_Remote_TMS;
        ASSERT_TRUE(picture->isVisible());  // "TMS" is the stored choice's default

        // The picture before connecting: the OSD may be painted before the
        // test sees the login, so it is taken first.
        const QImage status = form1.decoder().Image1().copy();
        QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return form1.session().Connected(); }, 20000));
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
    ProfileCount = 0;
}

}  // namespace
}  // namespace nimbrel::test
