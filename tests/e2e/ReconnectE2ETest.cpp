// Reconnecting by itself, the real window against the simulator: a session
// the receiver drops counts down on the picture and comes back through the
// Connect path; the user's stops and a refused login end it. The window's
// deadlines run on the driven clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "WindowE2EFixture.h"
#include "canvas/ScreenCanvas.h"
#include "handset/HandsetPanel.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "profiles/SettingsStore.h"
#include "session/Session.h"

namespace nimbrel::test {
namespace {

class Reconnecting : public WindowAgainstSimulator {
protected:
    void SetUp() override {
        WindowAgainstSimulator::SetUp();
        Clock::setDriven(0xFFFFF000u);  // the countdown crosses the wrap
    }
    void TearDown() override {
        WindowAgainstSimulator::TearDown();
        Clock::useRealTime();
    }

    // Connected, logged in and showing the receiver's picture.
    TForm1& connected() {
        TForm1& form1 = openWindow();
        QObject::connect(&form1.decoder(), &OsdDecoder::painted, &form1, [this] { ++paints_; });
        QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return simulator().receiver().loggedInCount() == 1; }, 20000));
        EXPECT_TRUE(pictureArrives());
        return form1;
    }

    // A picture since the session was last dropped.
    bool pictureArrives() {
        return waitUntil([&] { return paints_ > 0; });
    }

    // The receiver drops the session; the window must notice.
    void dropSession(TForm1& form1) {
        simulator().receiver().dropClients();
        paints_ = 0;
        ASSERT_TRUE(waitUntil([&] { return !form1.session().Connected(); }));
    }

    // No attempt reaches the receiver while the event loop runs a while (a
    // bounded look for something that must not happen).
    bool staysAway() {
        return !waitUntil([&] { return simulator().receiver().clientCount() > 0; }, 300);
    }

    LogCapture log_;
    int paints_ = 0;
};

TEST_F(Reconnecting, ALostSessionCountsDownAndComesBack) {
    TForm1& form1 = connected();
    dropSession(form1);
    EXPECT_EQ(form1.Image1->statusText(), QStringLiteral("Reconnecting in 1 s"));
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: attempt 1 in 1 s")));
    Clock::advance(999);
    EXPECT_TRUE(staysAway());

    Clock::advance(1);
    ASSERT_TRUE(waitUntil([&] { return simulator().receiver().loggedInCount() == 1; }, 20000));
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: attempt 1 to 'Simulator'")));
    EXPECT_EQ(form1.Button_Connect->text(), QStringLiteral("Disconnect"));

    // Lost again once the picture was back: the schedule starts at 1 s again.
    ASSERT_TRUE(pictureArrives());
    dropSession(form1);
    EXPECT_EQ(form1.Image1->statusText(), QStringLiteral("Reconnecting in 1 s"));
}

TEST_F(Reconnecting, AFailedAttemptWaitsLongerAndAsksNothing) {
    TForm1& form1 = connected();
    simulator().receiver().pressKey(0x0001000A);  // off by itself: the service goes away
    ASSERT_TRUE(waitUntil([&] { return !form1.session().Connected(); }));
    // The attempt's auto-connector probes in vain until the profile's 10 s
    // are over; the clock runs fast while it is open.
    dialogs_.onExecModal = [](QDialog& dialog) {
        QTimer fast;
        QObject::connect(&fast, &QTimer::timeout, [] { Clock::advance(500); });
        fast.start(10);
        return dialog.exec();
    };
    Clock::advance(1000);
    ASSERT_TRUE(waitUntil(
        [&] { return log_.contains(QStringLiteral("Reconnect: attempt 2 in 2 s")); }, 10000));
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: attempt 1 to 'Simulator'")));
    EXPECT_EQ(form1.Image1->statusText(), QStringLiteral("Reconnecting in 2 s"));
    EXPECT_TRUE(log_.contains(QStringLiteral(
        "AutoConnector: Toppy is not reachable (powered off or Nimbrel is not responding)")));
    EXPECT_TRUE(dialogs_.messages.empty()) << "no message box halts the retries";
}

TEST_F(Reconnecting, ThePowerKeyEndsTheSessionForGood) {
    TForm1& form1 = connected();
    form1.handset().sendKey(0x0001000A);
    ASSERT_TRUE(waitUntil([&] { return !form1.session().Connected(); }));
    EXPECT_FALSE(form1.reconnector().waiting());
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: stopped (the receiver is switched off)")));
}

TEST_F(Reconnecting, ConnectDuringTheWaitConnectsAtOnce) {
    TForm1& form1 = connected();
    dropSession(form1);
    ASSERT_TRUE(form1.reconnector().waiting());
    QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return simulator().receiver().loggedInCount() == 1; }, 20000));
    EXPECT_FALSE(form1.reconnector().waiting());
}

TEST_F(Reconnecting, EachStopEndsTheWaitForGood) {
    struct Stop {
        const char* name;
        std::function<void(TForm1&)> act;
    };
    // The switch goes last: it stays off for the windows after it.
    const Stop stops[] = {
        {"another profile chosen",
         [](TForm1& f) {
             f.ComboBox_Profile->setCurrentIndex(1);
             f.ComboBox_ProfileChange();
         }},
        {"Reconnect Automatically switched off",
         [](TForm1& f) { f.File_Menu_ReconnectAutomatically->trigger(); }},
    };
    tConnectionProfile second = NewConnectionProfile();
    second.Name = QStringLiteral("Elsewhere");
    second.ToppyIP = QStringLiteral("127.0.0.1");
    SaveConnectionProfile(1, second);
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        TForm1& form1 = connected();
        dropSession(form1);
        ASSERT_TRUE(form1.reconnector().waiting());
        stop.act(form1);
        EXPECT_FALSE(form1.reconnector().waiting());
        EXPECT_EQ(form1.Image1->statusText(), QStringLiteral("Disconnected"));
        Clock::advance(60000);
        EXPECT_TRUE(staysAway());
        form1.close();
    }
    // The switch is kept for the next start.
    EXPECT_EQ(SettingsKey().ReadInteger(QStringLiteral("ReconnectAutomatically")), 0);
}

TEST_F(Reconnecting, DisconnectAndClosingLeaveNothingToRetry) {
    TForm1& form1 = connected();
    QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);  // Disconnect
    ASSERT_TRUE(waitUntil([&] { return !form1.session().Connected(); }));
    EXPECT_FALSE(form1.reconnector().waiting());
    EXPECT_EQ(form1.Image1->statusText(), QStringLiteral("Disconnected"));

    QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return simulator().receiver().loggedInCount() == 1; }, 20000));
    form1.close();
    ASSERT_TRUE(waitUntil([&] { return simulator().receiver().clientCount() == 0; }));
    Clock::advance(60000);
    EXPECT_TRUE(staysAway());
}

TEST_F(Reconnecting, ARefusedLoginIsNotTriedAgain) {
    sim::SimConfig config;
    config.servicePort = 0;
    config.transmitterPort = 0;
    config.quiet = true;
    config.password = QStringLiteral("secret");
    sim::Simulator locked(config);
    QString error;
    ASSERT_TRUE(locked.start(&error)) << error.toStdString();
    tConnectionProfile profile = NewConnectionProfile();
    profile.Name = QStringLiteral("Guarded");
    profile.ToppyIP = QStringLiteral("127.0.0.1");
    profile.ToppyPort = locked.receiver().servicePort();
    profile.NimbrelTimeout = 10;
    SaveConnectionProfile(0, profile);

    TForm1& form1 = openWindow();
    QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form1.session().AuthFailed(); }, 20000));
    locked.receiver().dropClients();
    ASSERT_TRUE(waitUntil([&] { return !form1.session().Connected(); }));
    EXPECT_EQ(form1.Image1->statusText(), QStringLiteral("Authentication failed"));
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: stopped (Authentication failed)")));
    Clock::advance(60000);
    EXPECT_FALSE(waitUntil([&] { return locked.receiver().clientCount() > 0; }, 300));
}

}  // namespace
}  // namespace nimbrel::test
