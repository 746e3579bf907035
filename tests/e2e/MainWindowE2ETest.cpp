// The whole program window against the simulated receiver on loopback: the
// real auto-connector runs modally, the session logs in, the simulator's OSD
// shows in the picture, a key changes it, and Disconnect ends it.
#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>
#include <QTest>

#include "TestSupport.h"
#include "autoconnect/NimbrelUnit2.h"
#include "mainwindow/NimbrelUnit1.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/NimbrelUnit3.h"
#include "profiles/ProfileStore.h"
#include "session/OsdDecoder.h"
#include "session/Session.h"
#include "sim/Simulator.h"

namespace nimbrel::test {
namespace {

// Pixels of the visible image that differ from `other`.
int changedPixels(const QImage& visible, const QImage& other) {
    int changed = 0;
    for (int y = 0; y < visible.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(visible.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(y));
        for (int x = 0; x < visible.width(); ++x) changed += a[x] != b[x] ? 1 : 0;
    }
    return changed;
}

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

TEST(MainWindowE2E, ConnectSeeTheOsdChangeItWithAKeyAndDisconnect) {
    TempEnvironment env;
    FakeDialogs dialogs;  // the auto-connector runs for real (exec)
    sim::SimConfig config;
    config.servicePort = 0;
    config.transmitterPort = 0;
    config.quiet = true;
    sim::Simulator simulator(config);
    QString error;
    ASSERT_TRUE(simulator.start(&error)) << error.toStdString();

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
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();

        QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return form1.session().Connected(); }, 20000));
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
        ASSERT_TRUE(waitUntil(
            [&] { return !form1.session().Connected() && form1.Button_Connect->isEnabled(); }));
        EXPECT_EQ(form1.Button_Connect->text(), QStringLiteral("Connect"));
        ASSERT_TRUE(waitUntil([&] { return simulator.receiver().clientCount() == 0; }));
        form1.close();
    }
    ProfileCount = 0;
}

}  // namespace
}  // namespace nimbrel::test
