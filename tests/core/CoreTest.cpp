// The core without any window, over recording fakes of the controller's
// ports: the start of a run without windows, with and without profiles, and
// the tick.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTimer>
#include <memory>

#include "ControllerFakes.h"
#include "TestSupport.h"
#include "core/Core.h"
#include "platform/Clock.h"
#include "profiles/ProfileStore.h"
#include "profiles/SettingsStore.h"

namespace nimbrel {
namespace {

class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        Clock::setDriven(1000);
        auto session = std::make_unique<FakeSession>(calls);
        session_ = session.get();
        auto controller = std::make_unique<ConnectionController>(
            std::move(session), std::make_unique<FakeAttempt>(calls));
        session_->controller = controller.get();
        core = std::make_unique<Core>(std::move(controller));
    }
    ~CoreTest() override {
        core.reset();
        Clock::useRealTime();
        ProfileCount = 0;
        CurrentProfile = 0;
    }

    void storeProfiles(int count) {
        for (int i = 0; i < count; ++i) {
            tConnectionProfile p = NewConnectionProfile();
            p.Name = QStringLiteral("P%1").arg(i + 1);
            p.ToppyIP = QStringLiteral("10.0.0.%1").arg(i + 1);
            SaveConnectionProfile(i, p);
        }
    }
    void storeInteger(const QString& name, qint32 value) {
        SettingsKey key;
        key.WriteInteger(name, value);
        key.Close();
    }

    test::TempEnvironment env;
    test::LogCapture log;
    QStringList calls;
    FakeSession* session_ = nullptr;
    std::unique_ptr<Core> core;
};

// Without a profile the program cannot do anything: the core says it must
// end, with 1, whatever else the store holds.
TEST_F(CoreTest, AStartWithoutProfilesAsksToEndWithOne) {
    storeInteger(QStringLiteral("CurrentConnectionProfile"), 2);
    EXPECT_FALSE(core->startWithoutWindows());
    EXPECT_EQ(core->exitRequest(), 1);
    EXPECT_EQ(core->profiles().count(), 0);
}

TEST_F(CoreTest, AStartWithoutWindowsTakesTheStoredProfileAndClearsDirect) {
    struct Case {
        const char* what;
        std::optional<qint32> stored;
        int current;
    };
    const Case cases[] = {
        {"nothing stored: the first", std::nullopt, 0},
        {"the second", 2, 1},
        {"past the end: the first", 7, 0},
        {"the smallest number: the first", -2147483647 - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(SettingsKey::FileName());
        storeProfiles(3);
        if (c.stored) storeInteger(QStringLiteral("CurrentConnectionProfile"), *c.stored);
        calls.clear();
        ASSERT_TRUE(core->startWithoutWindows());
        EXPECT_EQ(core->exitRequest(), std::nullopt);
        EXPECT_EQ(core->profiles().current(), c.current);
        EXPECT_TRUE(calls.contains(QStringLiteral("directMode 0")))
            << calls.join(u',').toStdString();
    }
}

// The tick runs every 100 ms from the core's start, the session's share
// before the controller's: a due reconnect attempt starts after the
// session's duty of the same tick. After the shutdown nothing ticks.
TEST_F(CoreTest, TheTickRunsTheSessionThenTheControllerUntilTheShutdown) {
    EXPECT_EQ(core->tickTimer()->interval(), Core::kTickMs);
    EXPECT_TRUE(core->tickTimer()->isActive());
    core->tickTimer()->stop();  // the test ticks by hand

    storeProfiles(1);
    ASSERT_TRUE(core->startWithoutWindows());
    ConnectionController& connection = core->connection();
    connection.connectProfile(core->profiles().currentProfile());
    session_->up = true;
    connection.sessionConnected();
    session_->up = false;
    connection.sessionClosed();  // lost: waiting to reconnect
    ASSERT_EQ(connection.state(), ConnectionController::State::WaitingToReconnect);

    calls.clear();
    core->tick();  // not due yet
    EXPECT_EQ(calls, QStringList{QStringLiteral("tick")});
    Clock::advance(60000);
    calls.clear();
    core->tick();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.first(), QStringLiteral("tick"));
    EXPECT_TRUE(calls.last().startsWith(QStringLiteral("attempt P1")))
        << calls.join(u',').toStdString();

    core->shutdown();
    EXPECT_FALSE(core->tickTimer()->isActive());
    calls.clear();
    core->tick();
    EXPECT_EQ(calls, QStringList());
}

}  // namespace
}  // namespace nimbrel
