/*
 * Drives the AutoConnector state machine tick by tick against a fake transmitter and a fake
 * service, both on loopback, with a clock that only the test advances. Each tick moves the clock
 * 200 ms, calls step(), and then, when a reply or connect attempt is pending, waits for the real
 * socket events that would fall between two ticks. ReplyHandling forces status requests directly
 * and injects replies by hand to check sequence matching and sender filtering. Outcomes are read
 * from the finished and failureMessage signals, the row images and captions, and the captured log.
 */
#include <gtest/gtest.h>

#include <optional>

#include "AutoConnectorFixture.h"
#include "TestSupport.h"
#include "autoconnect/AutoConnector.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

namespace nimbrel {
namespace {

using test::FakeCorvix;
using test::FakeService;

const QString kNotReachable =
    QStringLiteral("Toppy is not reachable (powered off or Nimbrel is not responding)");

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

class AutoConnectorRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A driven clock makes every deadline depend only on tick() and Clock::advance, not on how
        // long the loopback sockets take.
        Clock::setDriven(1'000'000);
        // finished is seen at most once per run; runToEnd stops as soon as it has set result.
        QObject::connect(&connector, &AutoConnector::finished,
                         [this](bool succeeded) { result = succeeded; });
        QObject::connect(&connector, &AutoConnector::failureMessage,
                         [this](const QString& text) { messages.append(text); });
        QObject::connect(&connector, &AutoConnector::timerStopRequested, [this] { ++timerStops; });
        QObject::connect(&connector, &AutoConnector::rowChanged, [this](int row, bool) {
            // The caption is collected at each change of the Toppy row, so a test can follow the
            // countdown as it was shown.
            if (row == kToppyRow) toppyCaptions.append(connector.rows()[kToppyRow].caption);
        });
    }
    // Restores real time so that a later test does not inherit the driven clock.
    void TearDown() override { Clock::useRealTime(); }

    // The transmitter and the service both sit on loopback. The ping address and MAC are only
    // carried in the status request.
    tConnectionProfile profile(bool corvixInUse, quint16 servicePort) const {
        tConnectionProfile p;
        p.CorvixInUse = corvixInUse;
        p.CorvixIP = QStringLiteral("127.0.0.1");
        p.CorvixPort = corvix.port();
        p.CorvixPingIP = QStringLiteral("192.168.0.10");
        p.CorvixPingMAC = QStringLiteral("00:11:22:aa:bb:cc");
        p.ToppyIP = QStringLiteral("127.0.0.1");
        p.ToppyPort = servicePort;
        return p;
    }

    // One 200 ms tick; then the peers get the time they would have between
    // two real ticks: a status request is answered, a probe attempt ends.
    void tick(bool settle = true) {
        Clock::advance(200);
        connector.step();
        if (!settle) return;
        // A silent transmitter never answers, so waiting here would only end at waitUntil's own
        // limit.
        if (connector.ConnectState == TConnectState::WaitForStatusResponse && !corvix.silent) {
            test::waitUntil(
                [this] { return connector.ConnectState != TConnectState::WaitForStatusResponse; });
        }
        // Only after the first tick in WaitNimbrel, so that tick sees the
        // attempt still pending as it would in a real run.
        if (connector.ConnectState == TConnectState::WaitNimbrel &&
            connector.LoggedState == TConnectState::WaitNimbrel) {
            test::waitUntil([this] {
                const TWSocketState s = connector.WSocket_XMT->State();
                return s == TWSocketState::wsConnected || s == TWSocketState::wsClosed ||
                       connector.probeFailed();
            });
        }
    }

    bool runToEnd(int maxTicks = 2000) {
        // Gives up after maxTicks without a result, which the caller's ASSERT_TRUE turns into a
        // failure rather than a hang.
        for (int i = 0; i < maxTicks && !result; ++i) tick();
        return result.has_value();
    }

    // Keeps only the auto-connector's own lines, so log comparisons do not depend on the socket's
    // chatter.
    QStringList ownLog() const {
        QStringList out;
        for (const QString& line : log.lines()) {
            if (!test::isSocketLine(line)) out.append(line);
        }
        return out;
    }

    int logCount(const QString& prefix) const {
        int n = 0;
        for (const QString& line : log.lines()) n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the connector goes before the fakes and the log
    // capture it may still write to.
    test::TempEnvironment env;
    test::LogCapture log;
    FakeCorvix corvix;
    FakeService service;
    AutoConnector connector;
    std::optional<bool> result;
    QStringList messages;
    QStringList toppyCaptions;
    int timerStops = 0;
};

TEST_F(AutoConnectorRun, ReceiverOnAtFirstReplyConnectsAndLogsEveryState) {
    ASSERT_TRUE(service.listen());
    corvix.receiverOn = [] { return true; };
    connector.FormShow(profile(true, service.port()));

    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(*result);
    EXPECT_TRUE(messages.isEmpty());
    // A successful run asks exactly once for its timer to stop.
    EXPECT_EQ(timerStops, 1);
    EXPECT_TRUE(corvix.keyCommands().empty());
    // With the receiver already on at the first reply, no power-on key is sent and no second
    // request is made.
    EXPECT_EQ(corvix.statusRequests().size(), 1u);

    const auto& rows = connector.rows();
    EXPECT_EQ(rows[kCorvixRow].image, RowImage::Check);
    EXPECT_EQ(rows[kToppyRow].image, RowImage::Check);
    EXPECT_EQ(rows[kToppyRow].caption, QStringLiteral("  Waiting for Toppy"));
    EXPECT_EQ(rows[kNimbrelRow].image, RowImage::Check);

    // The reply arrives between two ticks, so no tick runs in
    // WaitForStatusResponse and that state is never logged.
    EXPECT_EQ(ownLog().join('\n').toStdString(),
              QStringList({
                              "CONNECTSTATE_Init",
                              "CONNECTSTATE_SendStatusRequest",
                              "WSocket_XMTDataAvailable: ErrCode=0",
                              "CONNECTSTATE_StatusResponseReceived",
                              "Toppy is ON",
                              "CONNECTSTATE_TryConnectNimbrel",
                              "CONNECTSTATE_WaitNimbrel",
                              "wsConnecting",
                              "wsConnected",
                              "Sucessfully connected, returning to Nimbrel",
                              "CONNECTSTATE_Exit",
                          })
                  .join('\n')
                  .toStdString());

    // The probe must not keep the connection that the session opens next.
    ASSERT_EQ(service.accepted.size(), 1u);
    // The probe's connection is closed asynchronously, so the server end is polled until it sees
    // the close.
    EXPECT_TRUE(test::waitUntil([this] { return service.allAcceptedClosed(); }));
}

TEST_F(AutoConnectorRun, NoStatusRequestAtAllWithZeroCorvixRetries) {
    tConnectionProfile p = profile(true, test::refusingPort());
    p.CorvixRetries = 0;
    connector.FormShow(p);

    // Ten ticks are enough because no status request is ever sent and the run fails straight away.
    ASSERT_TRUE(runToEnd(10));
    EXPECT_FALSE(*result);
    EXPECT_EQ(messages, QStringList{"No response from Corvix"});
    EXPECT_TRUE(log.contains("No response from Corvix"));
    // No datagram is sent at all, not even one request.
    EXPECT_EQ(logCount("send "), 0);
    EXPECT_EQ(connector.rows()[kCorvixRow].image, RowImage::Cross);
    EXPECT_EQ(connector.WSocket_XMT->State(), TWSocketState::wsClosed);
}

TEST_F(AutoConnectorRun, SilentTransmitterIsAskedCorvixRetriesTimes) {
    corvix.silent = true;
    tConnectionProfile p = profile(true, test::refusingPort());
    p.CorvixRetries = 3;
    p.CorvixTimeout = 1;
    connector.FormShow(p);

    ASSERT_TRUE(runToEnd());
    EXPECT_FALSE(*result);
    EXPECT_EQ(messages, QStringList{"No response from Corvix"});
    // Each of the three unanswered requests times out once before the failure message.
    EXPECT_EQ(logCount("Timeout waiting for Corvix response"), 3);
    // Datagrams may still be in flight on loopback when the run has already ended.
    ASSERT_TRUE(test::waitUntil([this] { return corvix.received.size() == 3; }));
    // Sequence bytes 1, 2, 3 from a fresh window.
    for (quint8 i = 0; i < 3; ++i) EXPECT_EQ(quint8(corvix.received[i].data[1]), i + 1);
}

TEST_F(AutoConnectorRun, ReceiverThatStaysOffWithZeroBootRetriesGetsNoPowerOn) {
    tConnectionProfile p = profile(true, test::refusingPort());
    p.BootRetries = 0;
    connector.FormShow(p);

    ASSERT_TRUE(runToEnd(20));
    EXPECT_FALSE(*result);
    EXPECT_EQ(messages, QStringList{"Failed to start Toppy"});
    EXPECT_TRUE(log.contains("Failed to start Toppy"));
    // With zero boot retries, a receiver reported off fails at once without any power-on attempt.
    EXPECT_FALSE(log.contains("Sending power on command"));
    EXPECT_TRUE(corvix.keyCommands().empty());
    EXPECT_EQ(connector.rows()[kCorvixRow].image, RowImage::Check);
    EXPECT_EQ(connector.rows()[kToppyRow].image, RowImage::Cross);
}

TEST_F(AutoConnectorRun, ReceiverComingUpAfterTheSecondPowerOn) {
    ASSERT_TRUE(service.listen());
    tConnectionProfile p = profile(true, service.port());
    p.BootTimeout = 25;
    p.BootRetries = 3;
    p.CorvixRemoteMode = 5;
    p.CorvixPowerOnMode = 0;
    connector.FormShow(p);
    // Set after FormShow; it reads the key commands received so far, so the receiver reports on
    // only 30 s after the first power-on. That is after one 25 s boot wait, so a second power-on
    // is needed.
    corvix.receiverOn = [this] {
        const auto keys = corvix.keyCommands();
        return !keys.empty() && Clock::ticks() - keys.front().tick >= 30'000;
    };

    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(*result);

    const auto keys = corvix.keyCommands();
    ASSERT_EQ(keys.size(), 2u);
    for (const auto& key : keys) {
        // The sequence byte is copied from the received command, so only the rest of the key
        // command is compared.
        QByteArray expected = hex("020015000A8050AF03");
        expected[1] = key.data[1];
        EXPECT_EQ(key.data, expected);
    }
    // The second power-on follows the first once BootTimeout (25 s) has passed, within a few 200
    // ms ticks of it: more than 25 000 and at most 26 000 ticks.
    const quint32 gap = keys[1].tick - keys[0].tick;
    EXPECT_GT(gap, 25'000u);
    EXPECT_LE(gap, 26'000u);

    // The row 1 countdown runs down from just under 25 and starts there again
    // after the second power-on.
    ASSERT_FALSE(toppyCaptions.isEmpty());
    EXPECT_EQ(toppyCaptions.front(), QStringLiteral("  Waiting for Toppy (24\")"));
    EXPECT_EQ(toppyCaptions.count(QStringLiteral("  Waiting for Toppy (24\")")), 2);
    EXPECT_TRUE(toppyCaptions.contains(QStringLiteral("  Waiting for Toppy (0\")")));
    EXPECT_EQ(connector.rows()[kToppyRow].image, RowImage::Check);
    // Two power-ons were counted even though BootRetries allows three.
    EXPECT_EQ(connector.PowerOnAttempts, 2);
}

TEST_F(AutoConnectorRun, ServiceThatNeverAnswersFailsWithTheMessageOfTheProfile) {
    struct Case {
        bool corvixInUse;
        const char* logLine;
        QString message;
    };
    const Case cases[] = {
        {false, "Nimbrel did not respond", kNotReachable},
        {true, "Toppy is on but Nimbrel did not respond",
         QStringLiteral("Toppy is on but Nimbrel does not respond")},
    };
    // The transmitter reports the receiver on, so only the service's silence decides the outcome.
    corvix.receiverOn = [] { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        // The fixture is reused across cases, so log, messages and result are reset for each one.
        log.clear();
        messages.clear();
        result.reset();
        tConnectionProfile p = profile(c.corvixInUse, test::refusingPort());
        // Two seconds of refused attempts give room for several retries before the deadline.
        p.NimbrelTimeout = 2;
        connector.FormShow(p);

        tick();  // Init
        if (!c.corvixInUse) {
            // Without the transmitter its two rows are crossed at once.
            EXPECT_EQ(connector.rows()[kCorvixRow].image, RowImage::Cross);
            EXPECT_EQ(connector.rows()[kToppyRow].image, RowImage::Cross);
            EXPECT_EQ(connector.ConnectState, TConnectState::TryConnectNimbrel);
        }
        ASSERT_TRUE(runToEnd());
        EXPECT_FALSE(*result);
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_TRUE(log.contains(c.logLine));
        EXPECT_EQ(connector.rows()[kNimbrelRow].image, RowImage::Cross);
        // Every refused attempt was followed by another until the deadline.
        EXPECT_GE(logCount("connect tcp"), 3);
    }
}

TEST_F(AutoConnectorRun, RefusedProbeIsRetriedUntilTheServiceListens) {
    const quint16 port = test::refusingPort();
    connector.FormShow(profile(false, port));
    // Keeps ticking until three refused attempts are logged, checking each time that the run has
    // not ended yet.
    while (logCount("connect tcp") < 3) {
        tick();
        ASSERT_FALSE(result.has_value());
    }
    // refusingPort closed its probe server, so the same port can now be listened on and the next
    // attempt succeeds.
    ASSERT_TRUE(service.listen(port));

    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(*result);
    EXPECT_EQ(connector.rows()[kNimbrelRow].image, RowImage::Check);
    EXPECT_TRUE(test::waitUntil([this] { return service.allAcceptedClosed(); }));
}

TEST_F(AutoConnectorRun, AddressesThatConnectRejectsAtOnceEndInTheirFailure) {
    struct Case {
        bool corvixInUse;
        const char* corvixIP;
        const char* toppyIP;
        const char* rejectLine;
        QString message;
    };
    const Case cases[] = {
        // Never connected before: without the mend the socket would sit in
        // wsInvalidState and the run would wait for ever.
        {false, "127.0.0.1", "", "Connect tcp :", kNotReachable},
        {true, "not an address", "127.0.0.1",
         "Connect udp not an address:", QStringLiteral("No response from Corvix")},
    };
    // Silence makes the transmitter case end in its own failure, not in an answer.
    corvix.silent = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rejectLine);
        log.clear();
        messages.clear();
        result.reset();
        tConnectionProfile p = profile(c.corvixInUse, test::refusingPort());
        p.CorvixIP = QString::fromLatin1(c.corvixIP);
        p.ToppyIP = QString::fromLatin1(c.toppyIP);
        p.NimbrelTimeout = 2;
        connector.FormShow(p);
        // A rejected address must still end the run within 100 ticks.
        ASSERT_TRUE(runToEnd(100));
        EXPECT_FALSE(*result);
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_GE(logCount(QString::fromLatin1(c.rejectLine)), 1);
    }
}

// A probe that Connect refuses at once is retried every other tick until the
// deadline; the log says so once per run, not at every attempt.
TEST_F(AutoConnectorRun, ARefusedProbeIsLoggedOncePerRun) {
    tConnectionProfile p = profile(false, test::refusingPort());
    p.ToppyIP.clear();
    p.NimbrelTimeout = 2;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        result.reset();
        connector.FormShow(p);
        ASSERT_TRUE(runToEnd(100));
        // The log is not cleared between runs, so the counts are cumulative: at least three
        // attempts per run, but exactly one rejection line per run.
        EXPECT_GE(logCount("CONNECTSTATE_TryConnectNimbrel"), 3 * run);
        EXPECT_EQ(logCount("Connect tcp :"), run);
    }
}

TEST_F(AutoConnectorRun, PendingProbeIsGivenUpAtTheServiceDeadline) {
    ASSERT_TRUE(service.listen());
    tConnectionProfile p = profile(false, service.port());
    p.NimbrelTimeout = 1;
    connector.FormShow(p);
    // tick(false) skips the waits, so no socket event is handled and the attempt stays in
    // wsConnecting.
    tick(false);  // Init
    tick(false);  // TryConnectNimbrel starts the attempt
    ASSERT_EQ(connector.WSocket_XMT->State(), TWSocketState::wsConnecting);

    // No event is handled from here on, so the attempt stays pending.
    Clock::advance(1000);
    tick(false);  // WaitNimbrel, past the deadline
    tick(false);  // TryConnectNimbrel fails
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_EQ(messages, QStringList{kNotReachable});
    // The pending attempt is abandoned rather than left to complete later.
    EXPECT_NE(connector.WSocket_XMT->State(), TWSocketState::wsConnected);
}

TEST_F(AutoConnectorRun, DeadlinesJustBeforeTheTickWrapStillWaitTheirTime) {
    struct Case {
        bool corvixInUse;
        const char* firstSign;  // the log line that ends the first wait
    };
    const Case cases[] = {
        {true, "Timeout waiting for Corvix response"},
        {false, "Nimbrel did not respond"},
    };
    corvix.silent = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstSign);
        log.clear();
        result.reset();
        // 300 ticks before the 32-bit wrap, a 1000-tick deadline lands at 699 after it. It must
        // still be treated as 1000 ticks away, not as already past.
        const quint32 start = 0xFFFFFFFFu - 300;
        Clock::setDriven(start);
        tConnectionProfile p = profile(c.corvixInUse, test::refusingPort());
        p.CorvixTimeout = 1;
        p.NimbrelTimeout = 1;
        connector.FormShow(p);
        // The wait has to end within 5000 ticks of the start, so a deadline misread across the
        // wrap also fails the test.
        while (!log.contains(c.firstSign)) {
            tick();
            ASSERT_LT(Clock::ticks() - start, 5'000u);
        }
        EXPECT_GE(Clock::ticks() - start, 1'000u);
        runToEnd();
    }
}

TEST_F(AutoConnectorRun, BootDeadlineLandingOnTickZeroStillWaitsBeforeTheNextPowerOn) {
    // Init, the status request, then the power-on in the third tick: its boot
    // deadline falls exactly on tick 0, which otherwise means "no wait yet".
    const tConnectionProfile p = profile(true, test::refusingPort());
    // The start is BootTimeout × 1000 + 600 ticks before zero. Three 200 ms ticks later the
    // power-on is sent, and start + 600 + BootTimeout × 1000 wraps to exactly 0.
    Clock::setDriven(0u - static_cast<quint32>(p.BootTimeout) * 1000u - 600u);
    connector.FormShow(p);
    for (int i = 0; i < 10; ++i) tick();
    ASSERT_FALSE(result.has_value());
    ASSERT_TRUE(test::waitUntil([this] { return !corvix.keyCommands().empty(); }));
    // Over ten ticks, far shorter than the boot wait, only the first power-on may be sent.
    EXPECT_EQ(corvix.keyCommands().size(), 1u);
    EXPECT_EQ(logCount("Sending power on command"), 1);
}

TEST_F(AutoConnectorRun, MacThatIsNotHexEndsTheTickBeforeSendingAndTimesOut) {
    corvix.silent = true;
    tConnectionProfile p = profile(true, test::refusingPort());
    p.CorvixPingMAC = QStringLiteral("00:11:22:AA:BB:GG");
    p.CorvixRetries = 2;
    connector.FormShow(p);
    tick();  // Init
    // The MAC with "GG" cannot be converted. The exception escapes step() after the state has
    // moved to WaitForStatusResponse but before anything is sent.
    EXPECT_THROW(tick(), ConversionError);
    EXPECT_EQ(connector.ConnectState, TConnectState::WaitForStatusResponse);
    EXPECT_EQ(logCount("send "), 0);

    Clock::advance(1000);
    // The unsent request still times out. The next tick tries to send again and throws again, and
    // the second timeout uses up CorvixRetries = 2.
    tick();
    EXPECT_TRUE(log.contains("Timeout waiting for Corvix response"));
    EXPECT_THROW(tick(), ConversionError);
    Clock::advance(1000);
    tick();
    tick();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(messages, QStringList{"No response from Corvix"});
}

TEST_F(AutoConnectorRun, UserCloseWhileWaitingStopsAndClosesWithoutAMessage) {
    corvix.silent = true;
    connector.FormShow(profile(true, test::refusingPort()));
    tick();
    tick();
    ASSERT_EQ(connector.ConnectState, TConnectState::WaitForStatusResponse);

    // Closing by the user stops the timer and closes the UDP socket once, with no failure message.
    connector.FormClose();
    EXPECT_EQ(timerStops, 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(connector.isRunning());
    EXPECT_EQ(connector.WSocket_XMT->State(), TWSocketState::wsClosed);
    EXPECT_EQ(logCount("close udp"), 1);

    // A tick that was already on its way does nothing any more.
    log.clear();
    Clock::advance(5000);
    // step() after FormClose must write nothing, even with enough time passed for a timeout.
    connector.step();
    EXPECT_TRUE(log.lines().isEmpty());
}

// The transmitter's replies over a real loopback socket, with the machine
// waiting for the answer to its request.
class ReplyHandling : public AutoConnectorRun {
protected:
    void SetUp() override {
        AutoConnectorRun::SetUp();
        // Silent, so the fake does not answer by itself: each test answers by hand. The 100 s
        // timeout keeps the time waited in answer() from ever reaching a timeout.
        corvix.silent = true;
        tConnectionProfile p = profile(true, test::refusingPort());
        p.CorvixTimeout = 100;
        connector.FormShow(p);
    }

    // Sends one status request and waits until the transmitter has it.
    QByteArray request() {
        const size_t before = corvix.received.size();
        // Forcing the state and clearing StatusAttempts makes every call send one fresh request,
        // whatever the retry count.
        connector.ConnectState = TConnectState::SendStatusRequest;
        connector.StatusAttempts = 0;
        tick();
        EXPECT_TRUE(test::waitUntil([&] { return corvix.received.size() > before; }));
        return corvix.received.back().data;
    }

    // Sends a datagram from the transmitter (or from another port of `host`)
    // and waits until it was handled.
    void answer(const QByteArray& data, const QHostAddress& host = {}) {
        // A handled datagram is recognised by one more "ErrCode=0" line, including datagrams that
        // are then dropped.
        const int before = logCount("WSocket_XMTDataAvailable: ErrCode=0");
        if (host.isNull())
            corvix.reply(data);
        else
            corvix.replyFrom(host, data);
        ASSERT_TRUE(test::waitUntil(
            [&] { return logCount("WSocket_XMTDataAvailable: ErrCode=0") > before; }));
    }
};

TEST_F(ReplyHandling, MatchingRepliesSetThePowerStateOnce) {
    tick();  // Init
    // The counter is incremented before use, so the request carries sequence 5 and
    // ExpectedSequence becomes 5.
    connector.SequenceCounter = 4;
    EXPECT_EQ(request(), hex("02052AC0A8000A001122AABBCC03"));
    EXPECT_EQ(connector.ExpectedSequence, 5);

    // Sequence 4 does not match the expected 5, so the reply is ignored and the wait goes on.
    answer(hex("0204000001"));  // an earlier request's answer
    EXPECT_EQ(connector.ConnectState, TConnectState::WaitForStatusResponse);
    EXPECT_EQ(connector.ExpectedSequence, 5);

    // A matching reply is taken once: 0xFE at the power position reads as off, and
    // ExpectedSequence drops to -1 so no copy can match again.
    answer(hex("02050000FE"));
    EXPECT_EQ(connector.ConnectState, TConnectState::StatusResponseReceived);
    EXPECT_FALSE(connector.ToppyOn);
    EXPECT_EQ(connector.ExpectedSequence, -1);

    // A second copy, now saying "on", is no longer expected.
    connector.ConnectState = TConnectState::WaitForStatusResponse;
    answer(hex("0205000001"));
    EXPECT_FALSE(connector.ToppyOn);
    EXPECT_EQ(connector.ConnectState, TConnectState::WaitForStatusResponse);

    request();
    answer(hex("0206000001"));
    EXPECT_TRUE(connector.ToppyOn);
}

TEST_F(ReplyHandling, SequenceWrapsFrom255ToZero) {
    tick();
    connector.SequenceCounter = 255;
    // Counter 255 plus one gives sequence byte 0, and a reply with 0 is still matched.
    EXPECT_EQ(quint8(request()[1]), 0);
    EXPECT_EQ(connector.ExpectedSequence, 0);
    answer(hex("0200000001"));
    EXPECT_TRUE(connector.ToppyOn);
}

TEST_F(ReplyHandling, MatchingReplyTooShortForThePowerFlagIsDroppedWithALogLine) {
    tick();
    connector.SequenceCounter = 9;
    request();
    // A four-byte reply matches the sequence but lacks the power byte. It is logged and dropped,
    // and the same request stays expected.
    answer(hex("020A0000"));
    EXPECT_EQ(connector.ConnectState, TConnectState::WaitForStatusResponse);
    EXPECT_EQ(connector.ExpectedSequence, 10);
    EXPECT_TRUE(log.contains("WSocket_XMTDataAvailable: reply of 4 Bytes is too short, dropped"));
    answer(hex("020A000001"));
    EXPECT_EQ(connector.ConnectState, TConnectState::StatusResponseReceived);
}

const QHostAddress kOtherHost(QStringLiteral("127.0.0.2"));

// The reply's destination is fixed, its source port is not: the transmitter
// is known by its address and the reply by its sequence byte. Anyone else is
// dropped as a non-matching reply is, without a line of its own.
TEST_F(ReplyHandling, RepliesAreTakenFromAnyPortOfTheTransmittersAddressOnly) {
    struct Case {
        const char* name;
        QHostAddress from;
        bool taken;
    };
    tick();
    for (const Case& c : {Case{"the transmitter's own port", QHostAddress(), true},
                          Case{"another port of the transmitter's address",
                               QHostAddress(QHostAddress::LocalHost), true},
                          Case{"another host", kOtherHost, false}}) {
        SCOPED_TRACE(c.name);
        // The counter is set for each case, so every request carries sequence 8, as does the
        // reply.
        connector.SequenceCounter = 7;
        const int linesBefore = static_cast<int>(log.lines().size());
        request();
        answer(hex("0208000001"), c.from);
        EXPECT_EQ(connector.ConnectState, c.taken ? TConnectState::StatusResponseReceived
                                                  : TConnectState::WaitForStatusResponse);
        // Lines after the request must not mention "dropped": a reply from another host is ignored
        // without a line of its own.
        for (qsizetype i = linesBefore; i < log.lines().size(); ++i)
            EXPECT_FALSE(log.lines()[i].contains(QLatin1String("dropped")))
                << log.lines()[i].toStdString();
    }
}

// Each datagram is matched on its own: neither the rest of a long one nor a
// datagram from anyone but the transmitter hides the reply behind it.
TEST_F(ReplyHandling, StrayDatagramsNeverHideTheReplyBehindThem) {
    struct Case {
        const char* name;
        QByteArray stray;
        bool fromTransmitter;
    };
    // The sequence matches the request, the power byte says off, and the padding runs past the
    // first 256 bytes.
    QByteArray longMatching = hex("0206000000");  // says "off", 300 bytes
    longMatching.append(QByteArray(300 - longMatching.size(), '\x02'));
    const Case cases[] = {
        {"300 bytes of another kind", QByteArray(300, '\xEE'), true},
        {"several large ones", QByteArray(4000, '\x02'), true},
        {"a matching answer from another host", hex("0206000000"), false},
    };
    tick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connector.SequenceCounter = 5;
        connector.ToppyOn = false;
        request();
        // The large stray is sent three times, so any bytes it left buffered would build up.
        for (int i = 0; i < (c.stray.size() > 1000 ? 3 : 1); ++i) {
            answer(c.stray, c.fromTransmitter ? QHostAddress() : kOtherHost);
        }
        EXPECT_EQ(connector.ConnectState, TConnectState::WaitForStatusResponse);
        answer(hex("0206000001"));
        EXPECT_EQ(connector.ConnectState, TConnectState::StatusResponseReceived);
        EXPECT_TRUE(connector.ToppyOn);
        // Nothing is left buffered on the socket after the reply is taken.
        EXPECT_EQ(connector.WSocket_XMT->RcvdCount(), 0);
    }

    // A long reply is matched on its first 256 bytes; its rest is dropped
    // with it and the next reply is read on its own.
    connector.SequenceCounter = 5;
    request();
    answer(longMatching);
    EXPECT_EQ(connector.ConnectState, TConnectState::StatusResponseReceived);
    // "Off" came from the long reply's head, so its tail did not count as a second reply.
    EXPECT_FALSE(connector.ToppyOn);
    EXPECT_EQ(connector.WSocket_XMT->RcvdCount(), 0);
    request();
    answer(hex("0207000001"));
    EXPECT_TRUE(connector.ToppyOn);
}

}  // namespace
}  // namespace nimbrel
