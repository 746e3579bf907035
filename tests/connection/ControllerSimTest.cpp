// The controller over the real session and the auto-connector's core,
// against the simulator on loopback, with no window at all: a dropped
// session comes back through the transmitter's status request and the
// service probe, and a receiver switched off with its own handset is never
// switched back on. The waits run on the driven clock.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdio>
#include <memory>

#include "LoopbackSimulator.h"
#include "TestSupport.h"
#include "connection/ConnectionController.h"
#include "platform/Clock.h"
#include "profiles/ConnectionProfile.h"
#include "session/Session.h"
#include "sim/Simulator.h"

namespace nimbrel::test {
namespace {

using State = ConnectionController::State;

class ControllerAgainstSimulator : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setDriven(0x7FFFF000u);
        sim::SimConfig config = loopbackSimConfig();
        simulator_ = std::make_unique<sim::Simulator>(config);
        QString error;
        ASSERT_TRUE(simulator_->start(&error)) << error.toStdString();
        QObject::connect(&simulator_->receiver(), &sim::SimReceiver::powerChanged,
                         [this](sim::SimReceiver::Power power) { powers_.push_back(power); });

        profile_ = NewConnectionProfile();
        profile_.Name = QStringLiteral("Simulator");
        profile_.ToppyIP = QStringLiteral("127.0.0.1");
        profile_.ToppyPort = simulator_->receiver().servicePort();
        profile_.NimbrelTimeout = 10;
        profile_.CorvixInUse = true;
        profile_.CorvixIP = QStringLiteral("127.0.0.1");
        profile_.CorvixPort = simulator_->transmitter().port();
        profile_.CorvixPingIP = QStringLiteral("127.0.0.1");
        profile_.CorvixPingMAC = QStringLiteral("00:11:22:33:44:55");
        profile_.CorvixTimeout = 1;
        profile_.CorvixRetries = 3;
        ConnectionProfiles[0] = profile_;
        ProfileCount = 1;
        CurrentProfile = 0;
    }
    void TearDown() override {
        controller_.reset();
        simulator_.reset();
        ProfileCount = 0;
        Clock::useRealTime();
    }

    ConnectionController& connected() {
        controller_ = std::make_unique<ConnectionController>();
        controller_->connectProfile(profile_);
        EXPECT_TRUE(waitUntil([&] { return simulator_->receiver().loggedInCount() == 1; }, 20000));
        EXPECT_EQ(controller_->state(), State::Connected);
        return *controller_;
    }

    // Drives the clock in half seconds for `ms`, letting each attempt that
    // falls due run to its end; gives the number of attempts.
    int driveFor(quint32 ms) {
        int attempts = 0;
        for (quint32 driven = 0; driven < ms; driven += 500) {
            Clock::advance(500);
            controller_->tick();
            if (controller_->state() != State::AutoConnectingAutomatic) continue;
            ++attempts;
            EXPECT_TRUE(waitUntil(
                [&] { return controller_->state() != State::AutoConnectingAutomatic; }, 20000));
        }
        return attempts;
    }

    static bool anyWindowShown() {
        for (const QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible()) return true;
        return false;
    }

    LogCapture log_;
    tConnectionProfile profile_;
    std::unique_ptr<sim::Simulator> simulator_;
    std::unique_ptr<ConnectionController> controller_;
    std::vector<sim::SimReceiver::Power> powers_;
};

TEST_F(ControllerAgainstSimulator, ADroppedSessionComesBackWithNoWindow) {
    ConnectionController& controller = connected();
    simulator_->receiver().dropClients();
    ASSERT_TRUE(waitUntil([&] { return controller.state() == State::WaitingToReconnect; }));

    Clock::advance(1000);
    controller.tick();
    EXPECT_EQ(controller.state(), State::AutoConnectingAutomatic);
    ASSERT_TRUE(waitUntil([&] { return simulator_->receiver().loggedInCount() == 1; }, 20000));
    EXPECT_EQ(controller.state(), State::Connected);
    EXPECT_FALSE(anyWindowShown());
    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    // The auto-connector's own steps ran, without their window.
    EXPECT_TRUE(log_.contains(QStringLiteral("Toppy is ON")));
    EXPECT_TRUE(log_.contains(QStringLiteral("Sucessfully connected, returning to Nimbrel")));
    EXPECT_TRUE(powers_.empty());
}

TEST_F(ControllerAgainstSimulator, AReceiverSwitchedOffWithItsOwnHandsetStaysOff) {
    ConnectionController& controller = connected();
    simulator_->receiver().pressKey(0x0001000A);
    ASSERT_TRUE(waitUntil([&] { return controller.state() == State::WaitingToReconnect; }));
    ASSERT_EQ(simulator_->receiver().power(), sim::SimReceiver::Power::Off);
    powers_.clear();

    // A minute of driven time: attempts after 1, 2, 4, 8 and 16 s more.
    EXPECT_EQ(driveFor(60000), 5);
    EXPECT_EQ(controller.state(), State::WaitingToReconnect);
    EXPECT_TRUE(powers_.empty()) << "the receiver was switched on";
    EXPECT_EQ(simulator_->receiver().power(), sim::SimReceiver::Power::Off);
    EXPECT_TRUE(log_.contains(QStringLiteral("Toppy is OFF")));
    EXPECT_FALSE(log_.contains(QStringLiteral("Sending power on command")));
    EXPECT_FALSE(anyWindowShown());

    // Switched on by someone else, it is found at the next check.
    simulator_->receiver().infraredKey(0x50AF);
    ASSERT_TRUE(waitUntil(
        [&] {
            Clock::advance(100);  // the receiver boots on the driven clock
            return simulator_->receiver().isOn();
        },
        20000));
    driveFor(30000);
    ASSERT_TRUE(waitUntil([&] { return simulator_->receiver().loggedInCount() == 1; }, 20000));
    EXPECT_EQ(controller.state(), State::Connected);
}

// A receiver whose service is away (its port refusing) for ten minutes of
// driven time costs a handful of attempts and log lines a minute; each says
// what it found. Once the service is back the next attempt finds it.
TEST_F(ControllerAgainstSimulator, AServiceAwayForTenMinutesCostsLittleAndIsFoundOnItsReturn) {
    profile_.CorvixInUse = false;
    ConnectionProfiles[0] = profile_;
    ConnectionController& controller = connected();
    sim::SimConfig config = loopbackSimConfig();
    config.servicePort = profile_.ToppyPort;
    simulator_.reset();
    ASSERT_TRUE(waitUntil([&] { return controller.state() == State::WaitingToReconnect; }));

    constexpr quint32 kMinute = 60000;
    driveFor(kMinute);
    const qsizetype linesBefore = log_.lines().size();
    const int attempts = driveFor(9 * kMinute);
    const auto lines = static_cast<double>(log_.lines().size() - linesBefore);
    const int refusals =
        static_cast<int>(log_.lines().filter(QStringLiteral("failed (connection refused)")).size());
    std::printf("away: %.1f attempts and %.1f log lines a minute after the first minute\n",
                attempts / 9.0, lines / 9.0);
    EXPECT_LE(attempts, 10) << "one attempt a minute";
    EXPECT_GE(attempts, 8);
    EXPECT_LE(lines / attempts, 10.0) << "a few lines an attempt";
    EXPECT_GE(refusals, attempts);
    EXPECT_EQ(controller.state(), State::WaitingToReconnect);

    // Back on the same port, half-way through a wait: driven time until the
    // session is up again.
    driveFor(kMinute / 2);
    simulator_ = std::make_unique<sim::Simulator>(config);
    QString error;
    ASSERT_TRUE(simulator_->start(&error)) << error.toStdString();
    quint32 driven = 0;
    while (controller.state() != State::Connected && driven <= kMinute) {
        driven += 500;
        driveFor(500);
        waitUntil([&] { return controller.state() != State::ConnectingAutomatic; });
    }
    std::printf("back: connected after %u ms of driven time\n", driven);
    EXPECT_EQ(controller.state(), State::Connected);
    EXPECT_LE(driven, kMinute + 500) << "the next attempt finds it";
}

}  // namespace
}  // namespace nimbrel::test
