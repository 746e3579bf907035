// Reconnecting by itself, the real window against the simulator: a session
// the receiver drops counts down over the dimmed last picture and comes back
// without any window; the user's stops and a refused login end it. The
// window's deadlines run on the driven clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "LoopbackSimulator.h"
#include "WindowE2EFixture.h"
#include "canvas/ScreenCanvas.h"
#include "connection/ConnectionController.h"
#include "handset/HandsetPanel.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "profiles/SettingsStore.h"
#include "session/Session.h"

namespace nimbrel::test {
namespace {

using State = ConnectionController::State;

class Reconnecting : public WindowAgainstSimulator {
protected:
    void SetUp() override {
        WindowAgainstSimulator::SetUp();
        Clock::setDriven(0xFFFFF000u);  // the countdown crosses the wrap
        // The auto-connector's window is the user's alone: count its runs.
        dialogs_.onExecModal = [this](QDialog& dialog) {
            ++modalRuns_;
            return dialog.exec();
        };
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
        ASSERT_TRUE(waitUntil([&] { return !form1.connection().session()->Connected(); }));
    }

    static bool waiting(TForm1& form1) {
        return form1.connection().state() == State::WaitingToReconnect;
    }

    // Runs the clock fast while `condition` is awaited (an attempt that must
    // time out on the profile's deadlines).
    static bool waitWithFastClock(const std::function<bool()>& condition) {
        QTimer fast;
        QObject::connect(&fast, &QTimer::timeout, [] { Clock::advance(500); });
        fast.start(10);
        return waitUntil(condition, 20000);
    }

    // No attempt reaches the receiver while the event loop runs a while (a
    // bounded look for something that must not happen).
    bool staysAway() {
        return !waitUntil([&] { return simulator().receiver().clientCount() > 0; }, 300);
    }

    LogCapture log_;
    int paints_ = 0;
    int modalRuns_ = 0;
};

TEST_F(Reconnecting, ALostSessionCountsDownAndComesBack) {
    TForm1& form1 = connected();
    const int runsToConnect = modalRuns_;
    const QImage lastPicture = form1.decoder().Image1().copy();
    dropSession(form1);
    // The last picture stays, dimmed, with the countdown over it.
    EXPECT_EQ(changedPixels(form1.decoder().Image1(), lastPicture), 0);
    EXPECT_EQ(form1.Image1->dimmedText(), QStringLiteral("Reconnecting in 1 s"));
    EXPECT_EQ(form1.Button_Connect->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(form1.Button_Connect->isEnabled());
    EXPECT_EQ(form1.TrayMenu_Connect->text(), QStringLiteral("Stop reconnecting"));
    EXPECT_TRUE(form1.TrayMenu_Connect->isEnabled());
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: attempt 1 in 1 s")));
    Clock::advance(999);
    EXPECT_TRUE(staysAway());

    Clock::advance(1);
    ASSERT_TRUE(waitUntil([&] { return simulator().receiver().loggedInCount() == 1; }, 20000));
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: attempt 1 to 'Simulator'")));
    EXPECT_EQ(form1.Button_Connect->text(), QStringLiteral("Disconnect"));
    // No window came up for it.
    EXPECT_EQ(modalRuns_, runsToConnect);

    // The new session's picture ends the dimming. Lost again once it was
    // back: the schedule starts at 1 s again.
    ASSERT_TRUE(pictureArrives());
    EXPECT_EQ(form1.Image1->dimmedText(), QString());
    dropSession(form1);
    EXPECT_EQ(form1.Image1->dimmedText(), QStringLiteral("Reconnecting in 1 s"));
}

TEST_F(Reconnecting, AFailedAttemptWaitsLongerAndAsksNothing) {
    TForm1& form1 = connected();
    const int runsToConnect = modalRuns_;
    simulator().receiver().pressKey(0x0001000A);  // off by itself: the service goes away
    ASSERT_TRUE(waitUntil([&] { return !form1.connection().session()->Connected(); }));
    // The attempt probes in vain until the profile's 10 s are over.
    Clock::advance(1000);
    ASSERT_TRUE(waitWithFastClock(
        [&] { return log_.contains(QStringLiteral("Reconnect: attempt 2 in 2 s")); }));
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: attempt 1 to 'Simulator'")));
    EXPECT_TRUE(log_.contains(QStringLiteral("Nimbrel did not respond")));
    EXPECT_TRUE(dialogs_.messages.empty()) << "no message box halts the retries";
    EXPECT_EQ(modalRuns_, runsToConnect) << "no window for an automatic attempt";
    EXPECT_TRUE(form1.Image1->dimmedText().startsWith(QStringLiteral("Reconnecting in ")));
}

// A settings file that cannot be written (a full disk) stops nothing: an
// automatic attempt saves nothing, so no error box piles up.
TEST_F(Reconnecting, AnUnwritableSettingsFileShowsNoBoxDuringTheAttempts) {
    TForm1& form1 = connected();
    const QString file = SettingsKey::FileName();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    dropSession(form1);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        Clock::advance(Reconnector::delayMs(attempt));
        ASSERT_TRUE(waitUntil([&] { return simulator().receiver().loggedInCount() == 1; }, 20000));
        dropSession(form1);
    }
    EXPECT_TRUE(dialogs_.errors.empty());
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(Reconnecting, ThePowerKeyEndsTheSessionForGood) {
    TForm1& form1 = connected();
    form1.handset().sendKey(0x0001000A);
    ASSERT_TRUE(waitUntil([&] { return !form1.connection().session()->Connected(); }));
    EXPECT_EQ(form1.connection().state(), State::Idle);
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: stopped (the receiver is switched off)")));
}

// Exit is reachable at any moment and ends the program as usual.
TEST_F(Reconnecting, ExitDuringTheWaitEndsTheProgramWithCode0) {
    TForm1& form1 = connected();
    dropSession(form1);
    ASSERT_TRUE(waiting(form1));
    QTimer::singleShot(0, form1.Menu_File_Exit, &QAction::trigger);
    // A bound on the loop, should the exit not come; gone with the test.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    bound.start(20000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(form1.connection().state(), State::Idle);
    Clock::advance(60000);
    EXPECT_TRUE(staysAway());
}

// The profiles window stops the waiting while it is open; closed unchanged
// the waiting goes on, with the profile deleted it ends.
TEST_F(Reconnecting, TheProfilesWindowPausesTheWaiting) {
    struct Case {
        const char* name;
        bool deleteIt;
        State after;
    };
    for (const Case& c : {Case{"closed unchanged", false, State::WaitingToReconnect},
                          Case{"its profile deleted", true, State::Idle}}) {
        SCOPED_TRACE(c.name);
        TForm1& form1 = connected();
        dropSession(form1);
        const auto autoConnectorRun = dialogs_.onExecModal;
        dialogs_.onExecModal = [&](QDialog&) {
            // A minute in the window: no attempt runs meanwhile.
            Clock::advance(60000);
            form1.Timer1Timer();
            EXPECT_TRUE(staysAway());
            if (c.deleteIt) {
                tConnectionProfile other = NewConnectionProfile();
                other.Name = QStringLiteral("Other");
                ConnectionProfiles[0] = other;
            }
            return int(mrCancel);
        };
        form1.Menu_File_ConnectionProfilesClick();
        dialogs_.onExecModal = autoConnectorRun;
        EXPECT_EQ(form1.connection().state(), c.after);
        form1.close();
        SaveConnectionProfile(0, form1.connection().lostProfile());
    }
}

TEST_F(Reconnecting, TheButtonCancelsTheWait) {
    TForm1& form1 = connected();
    dropSession(form1);
    ASSERT_TRUE(waiting(form1));
    QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
    EXPECT_EQ(form1.connection().state(), State::Idle);
    EXPECT_EQ(form1.Image1->statusText(), QStringLiteral("Disconnected"));
    EXPECT_EQ(form1.Button_Connect->text(), QStringLiteral("Connect"));
    Clock::advance(60000);
    EXPECT_TRUE(staysAway());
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
        {"the power key by infrared", [](TForm1& f) { f.handset().SendInfrared(0x50AF); }},
        {"Reconnect Automatically switched off",
         [](TForm1& f) { f.reconnectAutomatically->trigger(); }},
    };
    tConnectionProfile second = NewConnectionProfile();
    second.Name = QStringLiteral("Elsewhere");
    second.ToppyIP = QStringLiteral("127.0.0.1");
    SaveConnectionProfile(1, second);
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        TForm1& form1 = connected();
        dropSession(form1);
        ASSERT_TRUE(waiting(form1));
        stop.act(form1);
        EXPECT_EQ(form1.connection().state(), State::Idle);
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
    ASSERT_TRUE(waitUntil([&] { return !form1.connection().session()->Connected(); }));
    EXPECT_EQ(form1.connection().state(), State::Idle);
    EXPECT_EQ(form1.Image1->statusText(), QStringLiteral("Disconnected"));

    QTest::mouseClick(form1.Button_Connect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return simulator().receiver().loggedInCount() == 1; }, 20000));
    form1.close();
    ASSERT_TRUE(waitUntil([&] { return simulator().receiver().clientCount() == 0; }));
    Clock::advance(60000);
    EXPECT_TRUE(staysAway());
}

TEST_F(Reconnecting, ARefusedLoginIsNotTriedAgain) {
    sim::SimConfig config = loopbackSimConfig();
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
    ASSERT_TRUE(waitUntil([&] { return form1.connection().session()->AuthFailed(); }, 20000));
    locked.receiver().dropClients();
    ASSERT_TRUE(waitUntil([&] { return !form1.connection().session()->Connected(); }));
    EXPECT_EQ(form1.Image1->statusText(), QStringLiteral("Authentication failed"));
    EXPECT_TRUE(log_.contains(QStringLiteral("Reconnect: stopped (Authentication failed)")));
    Clock::advance(60000);
    EXPECT_FALSE(waitUntil([&] { return locked.receiver().clientCount() > 0; }, 300));
}

}  // namespace
}  // namespace nimbrel::test
