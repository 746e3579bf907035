// The connection controller's transitions as a table, on the driven clock,
// with a recording fake session and a fake auto-connector: from a state,
// one event, the state it must end in and every call it must make on the
// way. The fakes report nothing by themselves; each row reports the
// outcomes a real session or auto-connector would.
#include <gtest/gtest.h>

#include <QMetaEnum>
#include <QStringList>
#include <functional>
#include <set>
#include <utility>

#include "ControllerFakes.h"
#include "TestSupport.h"
#include "connection/ConnectionController.h"
#include "platform/Clock.h"
#include "profiles/ConnectionProfile.h"

namespace nimbrel {
namespace {

using State = ConnectionController::State;

// The rows show kPower and kShiftedPower ending the reconnect wait and kPowerRelease acting as an
// ordinary key. The fake records codes in lowercase hex without leading zeros, as in "key 1000a".
constexpr quint32 kPower = 0x0001000A;
constexpr quint32 kShiftedPower = 0x1001000A;
constexpr quint32 kPowerRelease = 0x0201000A;
// Sent by infrared, this code ends the wait, while the other infrared code in the rows does not.
constexpr quint16 kInfraredPower = 0x50AF;

tConnectionProfile profileNamed(const QString& name, const QString& ip) {
    tConnectionProfile p = NewConnectionProfile();
    p.Name = name;
    p.ToppyIP = ip;
    p.CorvixInUse = true;
    return p;
}

class ControllerTest : public ::testing::Test {
public:  // the rows below reach into the fixture
    // The controller reads the global profile table, so every SetUp puts Kitchen and Lounge back
    // in slots 0 and 1. The Transitions test calls SetUp again for each row, so nothing a row
    // changes may survive it.
    void SetUp() override {
        // The driven clock starts 2048 ms below the 32-bit wrap, so the 1 s, 2 s and 60 s waits
        // run past zero and catch deadline sums that ignore the wrap.
        Clock::setDriven(0xFFFFF800u);  // the waits cross the wrap
        windowSaysOk = true;
        answerYes = false;
        statusTexts.clear();
        reconnectTexts.clear();
        ConnectionProfiles[0] = kitchen;
        ConnectionProfiles[1] = lounge;
        ProfileCount = 2;
        CurrentProfile = 0;
        // Both fakes append to the shared `calls`, which is how the rows see the order of session,
        // attempt and window calls. `fake` stays a plain pointer because the controller takes
        // ownership of the session.
        auto session = std::make_unique<FakeSession>(calls);
        fake = session.get();
        controller = std::make_unique<ConnectionController>(std::move(session),
                                                            std::make_unique<FakeAttempt>(calls));
        // The fake session is given the controller so it can report back to it.
        fake->controller = controller.get();
        // Stands in for the auto-connector window: it is logged as "window <name>" and answers
        // with `windowSaysOk`.
        controller->runAutoConnector = [this](const tConnectionProfile& p) {
            calls << QStringLiteral("window %1").arg(p.Name);
            return windowSaysOk;
        };
        // Stands in for the switch-off question. `duringQuestion` lets a row make events happen
        // while the question is still open, before `answerYes` is returned.
        controller->askPowerOff = [this] {
            calls << QStringLiteral("question");
            if (duringQuestion) duringQuestion(*this);
            return answerYes;
        };
        duringQuestion = nullptr;
        QObject::connect(controller.get(), &ConnectionController::statusText,
                         [this](const QString& text, quint32) { statusTexts << text; });
        QObject::connect(controller.get(), &ConnectionController::reconnectText,
                         [this](const QString& text) { reconnectTexts << text; });
    }
    // Back to the real clock and an empty profile table, so later tests see neither.
    void TearDown() override {
        Clock::useRealTime();
        ProfileCount = 0;
    }

    // The session comes up or ends, as the socket would report it.
    void up() {
        // `up` is set before the report so the fake already matches it when the controller reacts.
        fake->up = true;
        controller->sessionConnected();
    }
    void down() {
        fake->up = false;
        controller->sessionClosed();
    }
    void wait(quint32 ms) {
        // The controller acts on time only at tick(), so advancing the clock alone fires nothing.
        Clock::advance(ms);
        controller->tick();
    }

    // The states a row starts from.
    void connected() {
        controller->connectProfile(kitchen);
        up();
    }
    void waiting() {
        connected();
        down();
    }
    // The first reconnect wait is 1 s, so 1000 ms after the loss the automatic attempt has
    // started.
    void attempting() {
        waiting();
        wait(1000);
    }
    // The service answered, so the controller is opening the automatic session, which is not up
    // yet.
    void reconnecting() {
        attempting();
        controller->attemptFinished(AttemptOutcome::ServiceAnswers);
    }
    // A reconnect wait is pending while the profiles window is open.
    void paused() {
        waiting();
        controller->profilesWindowOpening();
    }

    const tConnectionProfile kitchen = profileNamed(QStringLiteral("Kitchen"), "10.0.0.1");
    const tConnectionProfile lounge = profileNamed(QStringLiteral("Lounge"), "10.0.0.2");
    test::LogCapture log;
    QStringList calls;
    QStringList statusTexts;
    QStringList reconnectTexts;
    FakeSession* fake = nullptr;
    std::unique_ptr<ConnectionController> controller;
    bool windowSaysOk = true;
    bool answerYes = false;
    std::function<void(ControllerTest&)> duringQuestion;
};

// `from` is the start-state helper, or nullptr for a fresh controller. `expectedCalls` holds only
// the calls made during `event`, since the list is cleared after `from` runs.
struct Row {
    const char* name;
    void (ControllerTest::*from)();
    std::function<void(ControllerTest&)> event;
    State expected;
    QStringList expectedCalls;
};

// Shifts later profiles down one slot and shortens the count, as a deletion in the profiles window
// would; the slot past the new end keeps its old copy.
void deleteProfile(int index) {
    for (int i = index; i + 1 < ProfileCount; ++i)
        ConnectionProfiles[static_cast<size_t>(i)] = ConnectionProfiles[static_cast<size_t>(i + 1)];
    --ProfileCount;
}

TEST_F(ControllerTest, Transitions) {
    const Row rows[] = {
        {"the user's Connect, the service answers",
         nullptr,
         [](ControllerTest& t) { t.controller->connectProfile(t.kitchen); },
         State::Connecting,
         {"close", "window Kitchen", "open Kitchen 10.0.0.1"}},
        {"the user's Connect, the window ends without OK",
         nullptr,
         [](ControllerTest& t) {
             // A window ending without OK ends the attempt before any session is opened.
             t.windowSaysOk = false;
             t.controller->connectProfile(t.kitchen);
         },
         State::Idle,
         {"close", "window Kitchen", "endAttempt"}},
        {"a user's attempt whose session fails is not retried",
         nullptr,
         [](ControllerTest& t) {
             t.controller->connectProfile(t.kitchen);
             // A session the user started is not retried: after a minute no "attempt" call has
             // been made.
             t.down();
             t.wait(60000);
         },
         State::Idle,
         {"close", "window Kitchen", "open Kitchen 10.0.0.1"}},
        {"the session comes up",
         nullptr,
         [](ControllerTest& t) {
             t.controller->connectProfile(t.kitchen);
             t.up();
         },
         State::Connected,
         {"close", "window Kitchen", "open Kitchen 10.0.0.1"}},
        {"the receiver drops the session",
         &ControllerTest::connected,
         [](ControllerTest& t) { t.down(); },
         State::WaitingToReconnect,
         {}},
        {"the wait is not over",
         &ControllerTest::waiting,
         [](ControllerTest& t) { t.wait(999); },
         State::WaitingToReconnect,
         {}},
        {"the wait is over: an attempt without window",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             // 1 ms after the loss is not enough; the two ticks together reach the 1000 ms
             // deadline.
             t.wait(1);
             t.wait(999);
         },
         State::AutoConnectingAutomatic,
         {"attempt Kitchen 10.0.0.1"}},
        {"the attempt finds the service",
         &ControllerTest::attempting,
         [](ControllerTest& t) { t.controller->attemptFinished(AttemptOutcome::ServiceAnswers); },
         State::ConnectingAutomatic,
         {"open Kitchen 10.0.0.1"}},
        {"the session is back",
         &ControllerTest::reconnecting,
         [](ControllerTest& t) { t.up(); },
         State::Connected,
         {}},
        {"the attempt's session fails: the next wait is longer",
         &ControllerTest::reconnecting,
         [](ControllerTest& t) {
             // A failed automatic session makes the next wait longer than 1 s: at 1999 ms the
             // controller is still waiting.
             t.down();
             t.wait(1999);
         },
         State::WaitingToReconnect,
         {}},
        {"the receiver is off: not switched on, checked again",
         &ControllerTest::attempting,
         [](ControllerTest& t) {
             // A receiver that is off is not switched on, and 2000 ms later the attempt is started
             // again.
             t.controller->attemptFinished(AttemptOutcome::ReceiverOff);
             t.wait(2000);
         },
         State::AutoConnectingAutomatic,
         {"attempt Kitchen 10.0.0.1"}},
        {"no answer: waits again",
         &ControllerTest::attempting,
         [](ControllerTest& t) { t.controller->attemptFinished(AttemptOutcome::NoAnswer); },
         State::WaitingToReconnect,
         {}},
        {"Disconnect while waiting",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             t.controller->disconnect(ConnectionController::Reason::User);
             // The long wait after each stop shows that no attempt is still scheduled.
             t.wait(60000);
         },
         State::Idle,
         {}},
        {"Disconnect during an attempt",
         &ControllerTest::attempting,
         [](ControllerTest& t) {
             t.controller->disconnect(ConnectionController::Reason::User);
             // An outcome arriving after Disconnect must not open a session.
             t.controller->attemptFinished(AttemptOutcome::ServiceAnswers);  // too late
             t.wait(60000);
         },
         State::Idle,
         {"abort"}},
        {"Disconnect while connected: Idle once the end is reported",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             t.controller->disconnect(ConnectionController::Reason::User);
             // Disconnect only asks for the close; the state reaches Idle when the session's end
             // is reported.
             t.down();
             t.wait(60000);
         },
         State::Idle,
         {"close"}},
        {"the window closes (or Exit) while waiting",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             t.controller->shutdown();
             t.wait(60000);
         },
         State::Idle,
         {"shutdown"}},
        {"the window closes during an attempt",
         &ControllerTest::attempting,
         [](ControllerTest& t) { t.controller->shutdown(); },
         State::Idle,
         {"abort", "shutdown"}},
        {"power key by session while waiting",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             // The key is still passed on while the waiting ends, and the minute's wait shows no
             // attempt follows.
             t.controller->userKey(kPower);
             t.wait(60000);
         },
         State::Idle,
         {"key 1000a"}},
        {"power key by infrared while waiting",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             // With no session up, the infrared code is sent through the lost profile, Kitchen.
             t.controller->userInfrared(kInfraredPower);
             t.wait(60000);
         },
         State::Idle,
         {"infrared 50af via Kitchen"}},
        {"power key by infrared during an attempt",
         &ControllerTest::attempting,
         [](ControllerTest& t) { t.controller->userInfrared(kInfraredPower); },
         State::Idle,
         {"abort", "infrared 50af via Kitchen"}},
        {"power key by session, then the loss",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             // The power code with extra high bits set counts as power too.
             t.controller->userKey(kShiftedPower);
             t.down();
             t.wait(60000);
         },
         State::Idle,
         {"key 1001000a"}},
        {"power key by infrared, then the loss",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             t.controller->userInfrared(kInfraredPower);
             t.down();
             t.wait(60000);
         },
         State::Idle,
         {"infrared 50af via Kitchen"}},
        {"power key, No to the switch-off question, then a loss",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             // Answering No undoes the power key's effect, so a later loss is treated as ordinary
             // and retried.
             t.controller->userKey(kPower);
             t.answerYes = false;
             t.controller->powerOffQuestion();
             t.down();
         },
         State::WaitingToReconnect,
         {"key 1000a", "question"}},
        {"Yes to the switch-off question, then the loss",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             // Yes to the question alone, with no key sent, also keeps a later loss from being
             // retried.
             t.answerYes = true;
             t.controller->powerOffQuestion();
             t.down();
             t.wait(60000);
         },
         State::Idle,
         {"question"}},
        {"other keys while waiting change nothing",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             // Every key is passed on, but only the power codes end the waiting.
             t.controller->userKey(kPowerRelease);
             t.controller->userKey(0x00010001);
             t.controller->userInfrared(0x01FE);
         },
         State::WaitingToReconnect,
         {"key 201000a", "key 10001", "infrared 1fe via Kitchen"}},
        {"another profile chosen while waiting",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             // Choosing a different profile ends the wait for the lost one; the next row shows
             // that choosing the same one keeps it.
             t.controller->profileChosen(t.lounge);
             t.wait(60000);
         },
         State::Idle,
         {}},
        {"the same profile chosen again",
         &ControllerTest::waiting,
         [](ControllerTest& t) { t.controller->profileChosen(t.kitchen); },
         State::WaitingToReconnect,
         {}},
        {"the profiles window opens during an attempt: nothing runs while open",
         &ControllerTest::attempting,
         [](ControllerTest& t) {
             // Opening the profiles window aborts the running attempt and pauses, and a minute
             // with the window open starts nothing.
             t.controller->profilesWindowOpening();
             t.wait(60000);
         },
         State::IdlePaused,
         {"abort"}},
        {"the profiles window closes unchanged: the waiting goes on",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             t.controller->profilesWindowOpening();
             t.wait(60000);
             // Closing the window with the profiles unchanged resumes the pending wait rather than
             // stopping.
             t.controller->profilesWindowClosed();
         },
         State::WaitingToReconnect,
         {}},
        {"an earlier profile deleted: the attempt goes to the same receiver",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             // The table is rearranged so Kitchen sits after Lounge; once Lounge is deleted,
             // Kitchen is in slot 0 again and the attempt still goes to Kitchen at 10.0.0.1.
             ConnectionProfiles[0] = t.lounge;
             ConnectionProfiles[1] = t.kitchen;
             t.controller->profilesWindowOpening();
             deleteProfile(0);
             t.controller->profilesWindowClosed();
             t.wait(60000);
         },
         State::AutoConnectingAutomatic,
         {"attempt Kitchen 10.0.0.1"}},
        {"the lost profile edited",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             t.controller->profilesWindowOpening();
             // Changing the lost profile's address ends the retrying.
             ConnectionProfiles[0].ToppyIP = QStringLiteral("10.0.0.9");
             t.controller->profilesWindowClosed();
             t.wait(60000);
         },
         State::Idle,
         {}},
        {"the lost profile deleted, another moved into its place",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             t.controller->profilesWindowOpening();
             // Deleting Kitchen moves Lounge into slot 0, and the controller must not retry with
             // Lounge.
             deleteProfile(0);
             t.controller->profilesWindowClosed();
             t.wait(60000);
         },
         State::Idle,
         {}},
        {"the session drops while the profiles window is open",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             // A loss while the profiles window is open pauses instead of waiting, and nothing
             // runs in the minute after.
             t.controller->profilesWindowOpening();
             t.down();
             t.wait(60000);
         },
         State::IdlePaused,
         {}},
        {"the automatic attempt's session drops while the profiles window is open",
         &ControllerTest::reconnecting,
         [](ControllerTest& t) {
             t.controller->profilesWindowOpening();
             t.down();
         },
         State::IdlePaused,
         {}},
        {"opening and closing the profiles window is no loss: the attempt still comes after 1 s",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             // Opening and closing the window three times does not restart the 1 s wait.
             for (int i = 0; i < 3; ++i) {
                 t.controller->profilesWindowOpening();
                 t.controller->profilesWindowClosed();
             }
             t.wait(1000);
         },
         State::AutoConnectingAutomatic,
         {"attempt Kitchen 10.0.0.1"}},
        {"the user's Connect while paused",
         &ControllerTest::paused,
         [](ControllerTest& t) { t.controller->connectProfile(t.kitchen); },
         State::Connecting,
         {"close", "window Kitchen", "open Kitchen 10.0.0.1"}},
        {"Disconnect while paused: the window's closing starts nothing",
         &ControllerTest::paused,
         [](ControllerTest& t) {
             t.controller->disconnect(ConnectionController::Reason::User);
             // After Disconnect, closing the profiles window must not resume the earlier waiting.
             t.controller->profilesWindowClosed();
             t.wait(60000);
         },
         State::Idle,
         {}},

        // The automatic attempt's session is opening: whatever ends the
        // waiting ends it too, and nothing is retried.
        {"power key by session while the automatic session opens",
         &ControllerTest::reconnecting,
         [](ControllerTest& t) {
             // A power key while the automatic session opens closes that session and ends the
             // attempt before the key is passed on.
             t.controller->userKey(kPower);
             t.wait(60000);
         },
         State::Idle,
         {"close", "endAttempt", "key 1000a"}},
        {"power key by infrared while the automatic session opens",
         &ControllerTest::reconnecting,
         [](ControllerTest& t) {
             t.controller->userInfrared(kInfraredPower);
             t.wait(60000);
         },
         State::Idle,
         {"close", "endAttempt", "infrared 50af via Kitchen"}},
        {"another profile chosen while the automatic session opens",
         &ControllerTest::reconnecting,
         [](ControllerTest& t) {
             t.controller->profileChosen(t.lounge);
             t.wait(60000);
         },
         State::Idle,
         {"close", "endAttempt"}},
        {"Disconnect while the automatic session opens",
         &ControllerTest::reconnecting,
         [](ControllerTest& t) {
             t.controller->disconnect(ConnectionController::Reason::User);
             t.wait(60000);
         },
         State::Idle,
         {"close", "endAttempt"}},
        {"Exit while the automatic session opens",
         &ControllerTest::reconnecting,
         [](ControllerTest& t) { t.controller->shutdown(); },
         State::Idle,
         {"close", "endAttempt", "shutdown"}},

        // Reports that come late or out of order change nothing.
        {"a second Disconnect before the first close is reported",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             // The second Disconnect adds no second close.
             t.controller->disconnect(ConnectionController::Reason::User);
             t.controller->disconnect(ConnectionController::Reason::User);
             t.down();
         },
         State::Idle,
         {"close"}},
        {"an attempt's outcome while connected",
         &ControllerTest::connected,
         [](ControllerTest& t) { t.controller->attemptFinished(AttemptOutcome::ServiceAnswers); },
         State::Connected,
         {}},
        {"a session nobody opened comes up while waiting: closed",
         &ControllerTest::waiting,
         [](ControllerTest& t) { t.up(); },
         State::WaitingToReconnect,
         {"close"}},
        {"the user's Connect while connected",
         &ControllerTest::connected,
         [](ControllerTest& t) { t.controller->connectProfile(t.lounge); },
         State::Connected,
         {}},
        {"a session's end during an automatic attempt is not the attempt's",
         &ControllerTest::attempting,
         [](ControllerTest& t) { t.down(); },
         State::AutoConnectingAutomatic,
         {}},

        // The session drops while the receiver's power-off question is open.
        {"the session drops during the question, No: the loss is retried",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             t.controller->userKey(kPower);
             // Runs inside askPowerOff: the session drops and a minute passes while the question
             // is open, and no attempt may start until it is answered.
             t.duringQuestion = [](ControllerTest& u) {
                 u.down();
                 u.wait(60000);  // no attempt while the question waits
             };
             t.controller->powerOffQuestion();
         },
         State::WaitingToReconnect,
         {"key 1000a", "question"}},
        {"the session drops during the question, Yes: nothing more is sent or tried",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             t.controller->userKey(kPower);
             t.answerYes = true;
             // With Yes, the drop during the question is not retried and nothing more is sent
             // afterwards.
             t.duringQuestion = [](ControllerTest& u) { u.down(); };
             t.controller->powerOffQuestion();
             t.wait(60000);
         },
         State::Idle,
         {"key 1000a", "question"}},
        {"the connected profile deleted, then the loss",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             t.controller->profilesWindowOpening();
             // Once the connected profile is deleted, the later loss has no profile to retry.
             deleteProfile(0);
             t.controller->profilesWindowClosed();
             t.down();
             t.wait(60000);
         },
         State::Idle,
         {}},
        {"a refused login is not tried again",
         &ControllerTest::connected,
         [](ControllerTest& t) {
             // The fake marks the ending session's login as refused, and a refused login is not
             // retried.
             t.fake->refused = true;
             t.down();
             t.wait(60000);
         },
         State::Idle,
         {}},
        {"retrying switched off while waiting",
         &ControllerTest::waiting,
         [](ControllerTest& t) {
             // Switching reconnecting off while waiting ends the wait.
             t.controller->setReconnectWanted(false);
             t.wait(60000);
         },
         State::Idle,
         {}},
        {"a script's run never retries",
         nullptr,
         [](ControllerTest& t) {
             // Retrying is disallowed before the connect, so the row builds its own start state
             // and its calls include the connect's.
             t.controller->setReconnectAllowed(false);
             t.connected();
             t.down();
             t.wait(60000);
         },
         State::Idle,
         {"close", "window Kitchen", "open Kitchen 10.0.0.1"}},
    };
    // Collects each (from, to) pair any row drives, for the coverage check at the end.
    std::set<std::pair<State, State>> seen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh controller and fixture state; the stateChanged connection made
        // below belongs to this row's controller only.
        TearDown();
        SetUp();
        // Only log lines written by this row are checked below.
        const qsizetype logBefore = log.lines().size();
        QObject::connect(controller.get(), &ConnectionController::stateChanged,
                         [&, from = controller->state()](State to) mutable {
                             seen.insert({from, to});
                             from = to;
                         });
        // The start state is reached before `calls` is cleared, so its calls are not compared.
        if (row.from) (this->*row.from)();
        calls.clear();
        row.event(*this);
        EXPECT_EQ(controller->state(), row.expected);
        EXPECT_EQ(calls, row.expectedCalls);
        // A "no transition" line means the controller met an event it has no rule for in its
        // current state; no row may cause one.
        for (qsizetype i = logBefore; i < log.lines().size(); ++i)
            EXPECT_FALSE(log.lines()[i].startsWith(QLatin1String("Connection: no transition")))
                << log.lines()[i].toStdString();
    }

    // Every transition the header's table allows is taken by some row, and
    // every state is entered.
    const QMetaEnum states = QMetaEnum::fromType<State>();
    for (int i = 0; i < states.keyCount(); ++i) {
        for (int j = 0; j < states.keyCount(); ++j) {
            const auto from = static_cast<State>(states.value(i));
            const auto to = static_cast<State>(states.value(j));
            // Self-transitions and pairs that allows() forbids are skipped; each remaining pair
            // must appear in `seen`.
            if (from == to || !ConnectionController::allows(from, to)) continue;
            EXPECT_TRUE(seen.count({from, to}))
                << "no row goes from " << states.key(i) << " to " << states.key(j);
        }
    }
}

// The texts a user sees on the picture: a retried loss keeps the last picture
// (no status text replaces it) and counts down over it; what ends the
// waiting puts "Disconnected" up.
TEST_F(ControllerTest, ARetriedLossKeepsThePictureAndCountsDownOverIt) {
    connected();
    statusTexts.clear();
    down();
    // A retried loss leaves the status line alone; only the reconnect text changes.
    EXPECT_TRUE(statusTexts.isEmpty());
    EXPECT_EQ(reconnectTexts.last(), QStringLiteral("Reconnecting in 1 s"));
    wait(1000);
    EXPECT_EQ(reconnectTexts.last(), QStringLiteral("Reconnecting: waiting for Toppy..."));
    // ReceiverOff restarts the countdown at 2 s, and still no status text appears.
    controller->attemptFinished(AttemptOutcome::ReceiverOff);
    EXPECT_EQ(reconnectTexts.last(), QStringLiteral("Toppy is off: checking again in 2 s"));
    EXPECT_TRUE(statusTexts.isEmpty());
    EXPECT_TRUE(log.contains(
        QStringLiteral("Reconnect: Toppy is off; it is not switched on, checked again later")));

    // Disconnect ends the waiting: "Disconnected" is the one status text, and the reconnect text
    // is cleared to empty.
    controller->disconnect(ConnectionController::Reason::User);
    EXPECT_EQ(statusTexts, QStringList{QStringLiteral("Disconnected")});
    EXPECT_EQ(reconnectTexts.last(), QString());
    EXPECT_TRUE(log.contains(QStringLiteral("Reconnect: stopped (Disconnect)")));
}

// The state signal follows every change once, so a window can show it, and
// a session that came back through an automatic attempt is an ordinary one.
TEST_F(ControllerTest, TheStateSignalFollowsEveryChangeOnce) {
    std::vector<State> seen;
    QObject::connect(controller.get(), &ConnectionController::stateChanged,
                     [&](State s) { seen.push_back(s); });
    // The sequence starts with AutoConnecting and Connecting from the user's Connect inside
    // waiting(), then follows the loss and the automatic reconnect.
    waiting();
    wait(1000);
    controller->attemptFinished(AttemptOutcome::ServiceAnswers);
    up();
    EXPECT_EQ(seen, (std::vector<State>{State::AutoConnecting, State::Connecting, State::Connected,
                                        State::WaitingToReconnect, State::AutoConnectingAutomatic,
                                        State::ConnectingAutomatic, State::Connected}));
    // Once up, the reconnected session is no longer marked automatic.
    EXPECT_FALSE(controller->automatic());
}

}  // namespace
}  // namespace nimbrel
