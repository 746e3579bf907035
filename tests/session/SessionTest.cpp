#include "session/Session.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "WireRecords.h"
#include "platform/Clock.h"
#include "platform/WriteLog.h"
#include "profiles/ConnectionProfile.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace nimbrel;
using nimbrel::test::LogCapture;
using nimbrel::test::TempEnvironment;
using nimbrel::test::waitUntil;

namespace {

using test::eventRecord;
using test::wireRecord;

QByteArray command(quint32 code) {
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(code, out.data());
    return out;
}

QByteArray command(quint32 code, quint32 arg) {
    QByteArray out = command(code) + QByteArray(4, '\0');
    qToLittleEndian<quint32>(arg, out.data() + 4);
    return out;
}

const QByteArray kKeepAlive = command(0);

// Keeps what the receive pass hands on.
class RecordingSink : public BlockSink {
public:
    struct Stored {
        bool frame;
        int block;
        QByteArray record;
        bool operator==(const Stored&) const = default;
    };
    int begun = 0;
    int ended = 0;
    std::vector<Stored> stored;
    // Runs after each stored block.
    std::function<void()> onStore;

    void beginPass() override { ++begun; }
    void storeOsdBlock(const BlockRecord& r) override {
        stored.push_back({false, r.block, wireRecord(r.block, words(r))});
        if (onStore) onStore();
    }
    void storeFrameBlock(const BlockRecord& r) override {
        stored.push_back({true, r.block, wireRecord(3000 + r.block, words(r))});
    }
    void endPass() override { ++ended; }

private:
    static std::vector<quint32> words(const BlockRecord& r) {
        std::vector<quint32> out;
        for (quint32 i = 0; i < r.words; ++i) out.push_back(r.word(i));
        return out;
    }
};

class SessionTest : public ::testing::Test {
protected:
    static constexpr quint32 kStart = 7'000'000;

    void SetUp() override {
        Clock::setDriven(kStart);
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        profile.Name = QStringLiteral("Toppy");
        profile.ToppyIP = QStringLiteral("127.0.0.1");
        profile.ToppyPort = server.serverPort();
        profile.PwdHash = static_cast<qint32>(0x89ABCDEF);

        session.setBlockSink(&sink);
        QObject::connect(&session, &Session::sessionConnected, [this] { ++connectedReports; });
        QObject::connect(&session, &Session::sessionClosed, [this] { ++closedReports; });
        QObject::connect(&session, &Session::statusText,
                         [this](const QString& text, quint32 colour) {
                             statuses.push_back({text, colour});
                         });
        QObject::connect(&session, &Session::directModeChanged,
                         [this](bool on) { directChanges.push_back(on); });
    }
    void TearDown() override { Clock::useRealTime(); }

    // Opens the session and takes the peer's side of it, Login and HideOsd
    // read off the wire.
    void open() {
        const int reportsBefore = connectedReports;
        session.CommOpen(profile);
        ASSERT_TRUE(waitUntil([&] { return connectedReports == reportsBefore + 1; }));
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        peer.reset(server.nextPendingConnection());
        loginBytes = peerReads(16);
    }

    QByteArray peerReads(int n) {
        EXPECT_TRUE(waitUntil([&] { return peer->bytesAvailable() >= n; }))
            << "peer has " << peer->bytesAvailable() << " of " << n << " bytes";
        return peer->read(n);
    }

    void peerSends(const QByteArray& bytes) {
        peer->write(bytes);
        peer->flush();
    }

    // Waits until the receive passes have stored `count` blocks.
    bool storedCount(size_t count) {
        return waitUntil([&] { return sink.stored.size() >= count; }) &&
               sink.stored.size() == count;
    }

    void tick(quint32 ms = 100) {
        Clock::advance(ms);
        session.tick();
    }

    struct Status {
        QString text;
        quint32 colour;
        bool operator==(const Status&) const = default;
    };
    static Status red(const char* text) { return {QString::fromLatin1(text), 255}; }

    TempEnvironment env;
    LogCapture log;
    tConnectionProfile profile;
    QTcpServer server;
    RecordingSink sink;
    Session session;
    std::unique_ptr<QTcpSocket> peer;
    QByteArray loginBytes;
    int connectedReports = 0;
    int closedReports = 0;
    std::vector<Status> statuses;
    std::vector<bool> directChanges;
};

}  // namespace

TEST_F(SessionTest, ConnectingSendsLoginThenHideOsd) {
    session.hideOsdChecked = [] { return true; };
    open();
    EXPECT_EQ(loginBytes.toHex(' '), (command(1, 0x89ABCDEF) + command(4, 1)).toHex(' '));
    EXPECT_TRUE(session.Connected());
    EXPECT_EQ(session.traffic().xmtCaption(), QStringLiteral("Xmt=16 bytes"));
    EXPECT_EQ(session.traffic().xmtColour(), TrafficCounters::Colour::Red);
    EXPECT_TRUE(log.contains(QStringLiteral("CommOpen")));
    EXPECT_TRUE(log.contains(QStringLiteral("WSocket_NimbrelSessionConnected")));
    EXPECT_EQ(session.WSocket_Nimbrel()->Proto(), QStringLiteral("tcp"));
    EXPECT_EQ(session.WSocket_Nimbrel()->Port(), QString::number(server.serverPort()));
}

TEST_F(SessionTest, UnsetHideOsdHookSendsShow) {
    open();
    EXPECT_EQ(loginBytes.mid(8), command(4, 0));
}

TEST_F(SessionTest, CommandsGoOutByteExact) {
    open();
    session.SendKey(0x10005);
    session.SendKey(0x10005 | 0x02000000);
    session.SendKey(0x10005 | 0x10000000);
    session.SendHideOsd(true);
    session.SendHideOsd(false);
    session.SendReboot();
    session.SendCaptureFrame();
    session.SendKeepAlive();
    const QByteArray expected = command(3, 0x10005) + command(3, 0x02010005) +
                                command(3, 0x10010005) + command(4, 1) + command(4, 0) +
                                command(5) + command(6) + kKeepAlive;
    EXPECT_EQ(peerReads(static_cast<int>(expected.size())).toHex(' '), expected.toHex(' '));
    // Everything but the keep-alive shows on the transmit panel.
    EXPECT_EQ(session.traffic().XmtBytes(), 16 + expected.size());
    EXPECT_EQ(session.traffic().xmtCaption(), QStringLiteral("Xmt=64 bytes"));
}

TEST_F(SessionTest, SendsWhileNotConnectedDoNothing) {
    session.SendLogin();
    session.SendKey(0x10001);
    session.SendHideOsd(true);
    session.SendReboot();
    session.SendCaptureFrame();
    session.SendKeepAlive();
    session.tick();
    EXPECT_EQ(session.traffic().XmtBytes(), 0);
    EXPECT_EQ(session.traffic().xmtCaption(), QStringLiteral("Xmt=0B"));
    for (const QString& line : log.lines()) EXPECT_FALSE(line.startsWith(QLatin1String("send ")));
}

TEST_F(SessionTest, PassHandsOnBlocksWithItsOwnLogLines) {
    open();
    log.clear();
    const QByteArray osd = wireRecord(44, {0xFF0000FF});
    const QByteArray frame = wireRecord(3000 + 1619, {0xFFFFFFFF, 0x0300FF00});
    peerSends(osd + frame);
    ASSERT_TRUE(storedCount(2));
    EXPECT_EQ(sink.stored[0], (RecordingSink::Stored{false, 44, osd}));
    // The frame record arrives as it was sent, with its block number beside it.
    EXPECT_EQ(sink.stored[1], (RecordingSink::Stored{true, 1619, frame}));
    EXPECT_EQ(sink.begun, sink.ended);

    // The socket's own lines are its tests' business.
    const QString id = QStringLiteral("tcp%1 127.0.0.1:%2")
                           .arg(session.WSocket_Nimbrel()->instanceNumber())
                           .arg(server.serverPort());
    QStringList own;
    for (const QString& line : log.lines())
        if (!line.contains(id)) own.append(line);
    EXPECT_EQ(own, QStringList{QStringLiteral("ProcessOSDMacroblock 44")});
}

TEST_F(SessionTest, PassAlwaysEndsWithTheBufferReset) {
    open();
    // 2048 bytes: two blocks of 254 words.
    const QByteArray stream = wireRecord(1, std::vector<quint32>(254, 0x01ABCDEF)) +
                              wireRecord(2, std::vector<quint32>(254, 0x02ABCDEF));
    ASSERT_EQ(stream.size(), 2048);
    peerSends(stream);
    ASSERT_TRUE(storedCount(2));
    EXPECT_EQ(session.RcvFill(), 0u);
    EXPECT_EQ(session.RcvPos(), 0u);
    EXPECT_EQ(session.RcvBufferSize(), 1048576u);
    EXPECT_EQ(session.NWRcvBuffer().size(), 1048576);
    EXPECT_EQ(session.traffic().rcvCaption(), QStringLiteral("Rcv=2.00 KB"));
    EXPECT_EQ(session.traffic().rcvColour(), TrafficCounters::Colour::BrightGreen);
}

TEST_F(SessionTest, LargestBlockIsTakenAndOneWordMoreIsSteppedOver) {
    open();
    // 257 words are rejected one byte at a time, each position read as a
    // possible header, until the next good record; the all-ones payload
    // never looks like one.
    const QByteArray tooLong = wireRecord(5, std::vector<quint32>(257, 0xFFFFFFFF));
    const QByteArray largest = wireRecord(44, std::vector<quint32>(256, 0x00FFFFFF));
    ASSERT_EQ(largest.size(), 1032);
    log.clear();
    peerSends(tooLong + largest);
    ASSERT_TRUE(storedCount(1));
    EXPECT_EQ(sink.stored[0].record, largest);

    // The steps and their log lines are the record reader's tests' business.
    EXPECT_TRUE(log.contains(
        QStringLiteral("WSocket1DataAvailable: rejected packet due to invalid RLE length")));
}

TEST_F(SessionTest, ShortRecordWaitsForTheBytesBehindIt) {
    open();
    const QByteArray a = wireRecord(1, {0x01000001});
    const QByteArray b = wireRecord(45, {});  // 8 bytes: not looked at alone
    const QByteArray c = wireRecord(46, {0x02000002});
    peerSends(a + b);
    ASSERT_TRUE(storedCount(1));
    peerSends(c);
    ASSERT_TRUE(storedCount(3));
    EXPECT_EQ(sink.stored[1], (RecordingSink::Stored{false, 45, b}));
    EXPECT_EQ(sink.stored[2].block, 46);
}

// After a rejection the one-byte steps can land on a header that claims more
// bytes than the pass holds. Nothing more arrives during a pass, so it must
// end there, dropping the rest, and the next pass starts clean.
TEST_F(SessionTest, PassEndsWhenAStepLandsOnARecordThatIsNotAllThere) {
    open();
    // Code 1620 is rejected; the steps read offsets 1 to 3 as bad codes or a
    // bad length, and offset 4 as block 1 claiming 200 words of which only
    // 20 bytes are there. The good record behind them is lost with the rest.
    const QByteArray bad = wireRecord(1620, {200});
    peerSends(bad + wireRecord(7, {0xFF0000FF}));
    const QString badLength =
        QStringLiteral("WSocket1DataAvailable: rejected packet due to invalid RLE length");
    ASSERT_TRUE(waitUntil([&] { return log.contains(badLength) && sink.ended == sink.begun; }));
    EXPECT_TRUE(sink.stored.empty());
    EXPECT_EQ(session.RcvFill(), 0u);
    EXPECT_EQ(session.RcvPos(), 0u);

    const QByteArray next = wireRecord(8, {0x01000001});
    peerSends(next);
    ASSERT_TRUE(storedCount(1));
    EXPECT_EQ(sink.stored[0], (RecordingSink::Stored{false, 8, next}));
    EXPECT_TRUE(session.Connected());
}

TEST_F(SessionTest, EventRecordsSetThePendingEvent) {
    open();
    // Upper bytes and extra words are ignored; the record is used whole.
    peerSends(eventRecord({0x00000101, 0xAAAAAAAA, 0xBBBBBBBB}) + wireRecord(7, {1}));
    ASSERT_TRUE(storedCount(1));
    EXPECT_EQ(session.PendingEvent(), 1);

    // Without a payload word there is no code: skipped whole, with a line.
    peerSends(eventRecord({}) + wireRecord(8, {1}));
    ASSERT_TRUE(storedCount(2));
    EXPECT_EQ(session.PendingEvent(), 1);
    EXPECT_TRUE(
        log.contains(QStringLiteral("WSocket1DataAvailable: ignored event without event code")));
}

TEST_F(SessionTest, OnlyTheLastEventOfAPassActs) {
    open();
    peerSends(eventRecord({1}) + eventRecord({2}) + wireRecord(9, {1}));
    ASSERT_TRUE(storedCount(1));
    EXPECT_EQ(session.PendingEvent(), 2);
    tick();
    EXPECT_TRUE(session.DirectMode());
    EXPECT_FALSE(session.AuthFailed());
    EXPECT_TRUE(statuses.empty());
}

TEST_F(SessionTest, PowerOffQuestion) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        open();
        int asked = 0;
        session.askPowerOff = [&] {
            ++asked;
            EXPECT_EQ(session.PendingEvent(), -1) << "cleared before the question opens";
            return yes;
        };
        peerSends(eventRecord({0}) + wireRecord(10, {1}));
        ASSERT_TRUE(waitUntil([&] { return session.PendingEvent() == 0; }));
        tick();
        EXPECT_EQ(asked, 1);
        // The keep-alive of the same tick comes after the answer's key.
        const QByteArray expected = (yes ? command(3, 0x1001000A) : QByteArray()) + kKeepAlive;
        EXPECT_EQ(peerReads(static_cast<int>(expected.size())), expected);
        tick();
        EXPECT_EQ(asked, 1);
        session.CommClose();
        ASSERT_TRUE(waitUntil([&] { return !session.Connected(); }));
        sink.stored.clear();
    }
}

TEST_F(SessionTest, RefusedLoginIsReportedAtTheEventAndAtTheEnd) {
    open();
    peerSends(eventRecord({1}) + wireRecord(11, {1}));
    ASSERT_TRUE(storedCount(1));
    tick();
    EXPECT_TRUE(session.AuthFailed());
    EXPECT_EQ(session.PendingEvent(), -1);
    EXPECT_EQ(statuses, std::vector{red("Authentication failed")});
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return closedReports == 1; }));
    EXPECT_EQ(statuses.back(), red("Authentication failed"));

    // A new connection starts afresh: its normal end says "Disconnected".
    open();
    EXPECT_FALSE(session.AuthFailed());
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return closedReports == 2; }));
    EXPECT_EQ(statuses.back(), red("Disconnected"));
}

TEST_F(SessionTest, DirectModeFollowsTheReceiversLastReport) {
    open();
    EXPECT_FALSE(session.DirectMode());
    peerSends(eventRecord({2}) + wireRecord(12, {1}));
    ASSERT_TRUE(storedCount(1));
    tick();
    EXPECT_TRUE(session.DirectMode());
    EXPECT_EQ(session.PendingEvent(), 2) << "stays pending";
    tick();  // already on: nothing changes
    EXPECT_EQ(directChanges, std::vector{true});

    session.toggleDirectMode();  // the user switches it off ...
    EXPECT_FALSE(session.DirectMode());
    tick();  // ... and the receiver's report switches it back
    EXPECT_TRUE(session.DirectMode());
    EXPECT_EQ(directChanges, (std::vector{true, false, true}));

    peerSends(eventRecord({3}) + wireRecord(13, {1}));
    ASSERT_TRUE(storedCount(2));
    tick();
    EXPECT_FALSE(session.DirectMode());
    peerSends(eventRecord({0xFFFFFF04}) + wireRecord(14, {1}));  // code 4: nothing
    ASSERT_TRUE(storedCount(3));
    session.toggleDirectMode();
    tick();
    EXPECT_TRUE(session.DirectMode()) << "a click with no report pending stays";
}

TEST_F(SessionTest, KeepAliveScheduleOnTheDrivenClock) {
    open();
    session.tick();  // the first tick after connecting sends at once
    EXPECT_EQ(peerReads(4), kKeepAlive);
    EXPECT_EQ(session.traffic().XmtBytes(), 20);
    EXPECT_EQ(session.NextKeepAlive(), kStart + 1000);

    // Ticks every 100 ms: the next goes out at the first tick strictly after
    // NextKeepAlive, so 1100 ms later.
    std::vector<quint32> sentAt;
    for (quint32 t = 100; t <= 10 * 1100; t += 100) {
        const qint64 before = session.traffic().XmtBytes();
        tick();
        if (session.traffic().XmtBytes() != before) sentAt.push_back(t);
    }
    std::vector<quint32> expected;
    for (quint32 t = 1100; t <= 10 * 1100; t += 1100) expected.push_back(t);
    EXPECT_EQ(sentAt, expected);
    EXPECT_EQ(peerReads(4 * 10), kKeepAlive.repeated(10));

    EXPECT_EQ(session.traffic().xmtCaption(), QStringLiteral("Xmt=16 bytes"));
    session.SendKey(0x10001);  // 16 + 11 keep-alives + 8
    EXPECT_EQ(session.traffic().xmtCaption(), QStringLiteral("Xmt=68 bytes"));
}

TEST_F(SessionTest, TimerFadesThePanelsFirst) {
    open();
    ASSERT_EQ(session.traffic().xmtColour(), TrafficCounters::Colour::Red);
    tick(201);
    // Faded although the same tick's keep-alive went out after the duty.
    EXPECT_EQ(session.traffic().xmtColour(), TrafficCounters::Colour::ButtonFace);
    EXPECT_EQ(session.traffic().XmtBytes(), 20);
}

TEST_F(SessionTest, PeerEndingTheSessionResetsTheCounters) {
    open();
    peerSends(wireRecord(15, {1}) + wireRecord(16, {1}).left(10));  // ends mid-record
    ASSERT_TRUE(storedCount(1));
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return closedReports == 1; }));
    EXPECT_EQ(sink.stored.size(), 1u) << "the half record is never handed on";
    EXPECT_FALSE(session.Connected());
    EXPECT_EQ(statuses, std::vector{red("Disconnected")});
    EXPECT_EQ(session.traffic().xmtCaption(), QStringLiteral("Xmt=0 bytes"));
    EXPECT_EQ(session.traffic().rcvCaption(), QStringLiteral("Rcv=0 bytes"));
    EXPECT_TRUE(log.contains(QStringLiteral("WSocket_NimbrelSessionClosed")));
}

TEST_F(SessionTest, UserDisconnectIsReportedWhenTheSocketSaysSo) {
    open();
    session.CommClose();
    EXPECT_EQ(closedReports, 0) << "not from inside CommClose";
    EXPECT_TRUE(log.contains(QStringLiteral("CommClose")));
    ASSERT_TRUE(waitUntil([&] { return closedReports == 1; }));
    EXPECT_EQ(statuses, std::vector{red("Disconnected")});
}

// Each block costs 1 ms on the driven clock, so a pass of 1000 runs out of
// its time: it paints what it has and goes on at a later turn, every record
// once and in order, also when the peer closes right behind them.
TEST_F(SessionTest, PassOutOfTimeGoesOnAtALaterTurnInOrder) {
    for (const bool peerCloses : {false, true}) {
        SCOPED_TRACE(peerCloses ? "the peer closes behind them" : "the peer stays");
        open();
        sink = RecordingSink{};
        sink.onStore = [] { Clock::advance(1); };
        QByteArray stream;
        for (int block = 0; block < 1000; ++block)
            stream += test::osdRecord(block, {test::wholeBlock(static_cast<quint32>(block))});
        int storedAtClose = -1;
        const QMetaObject::Connection watch =
            QObject::connect(&session, &Session::sessionClosed,
                             [&] { storedAtClose = static_cast<int>(sink.stored.size()); });
        peerSends(stream);
        if (peerCloses) {
            peer->disconnectFromHost();
            ASSERT_TRUE(waitUntil([&] { return storedAtClose >= 0; }));
            EXPECT_EQ(storedAtClose, 1000);
        } else {
            ASSERT_TRUE(storedCount(1000));
            ASSERT_TRUE(waitUntil([&] { return session.RcvFill() == 0; }));
        }
        QObject::disconnect(watch);
        // About a budget's worth of blocks per pass (the clock is read every
        // few records); the end finishes what is left in one go.
        EXPECT_GE(sink.begun, peerCloses ? 2 : 10);
        EXPECT_EQ(sink.begun, sink.ended);
        for (int block = 0; block < static_cast<int>(sink.stored.size()); ++block)
            ASSERT_EQ(sink.stored[static_cast<size_t>(block)].block, block);
        if (!peerCloses) {
            session.CommClose();
            ASSERT_TRUE(waitUntil([&] { return !session.Connected(); }));
        }
    }
}

// A pass runs out of time; while it goes on, more good records arrive and
// then a header whose length can never fit. The socket ends the connection
// only after the session has taken and read every whole record before it.
TEST_F(SessionTest, RecordsBeforeAFramingBreakAreReadWhileAPassGoesOn) {
    open();
    const auto blocks = [](int from, int count) {
        QByteArray out;
        for (int block = from; block < from + count; ++block)
            out += test::osdRecord(block, {test::wholeBlock(static_cast<quint32>(block))});
        return out;
    };
    // Sent from inside the first pass, so they arrive while the later passes
    // still read the first 1000 and take nothing new.
    const QByteArray late = blocks(1000, 100) + QByteArray(12, '\xFF');
    bool lateSent = false;
    sink.onStore = [&] {
        Clock::advance(1);
        if (lateSent) return;
        lateSent = true;
        peerSends(late);
    };
    int storedAtClose = -1;
    QObject::connect(&session, &Session::sessionClosed,
                     [&] { storedAtClose = static_cast<int>(sink.stored.size()); });
    peerSends(blocks(0, 1000));
    ASSERT_TRUE(waitUntil([&] { return storedAtClose >= 0; }));
    EXPECT_EQ(storedAtClose, 1100);
    for (int block = 0; block < static_cast<int>(sink.stored.size()); ++block)
        ASSERT_EQ(sink.stored[static_cast<size_t>(block)].block, block);
    EXPECT_GE(sink.begun, 2);  // the first pass ran out of time
    EXPECT_EQ(statuses, std::vector{red("Disconnected")});
}

// A pass runs out of time in the middle of a run of rejected records, and the
// connection ends before the pass goes on: the run's count line belongs to
// that connection. The next connection's log starts afresh: its own run is
// reported from its first rejection on, with its own count only.
TEST_F(SessionTest, RunOfRejectionsCutShortIsNotCarriedIntoTheNextConnection) {
    // Well framed, so the socket hands it on, but its code is unknown. Each of
    // its bytes is one rejected step: two land on a known code with an
    // impossible word count, the rest on unknown codes.
    const QByteArray unknown = wireRecord(-1, std::vector<quint32>(16, 0xFFFFFFFFu));
    const QString badCode =
        QStringLiteral("WSocket1DataAvailable: rejected packet due to invalid macro block index");
    const QString badLength =
        QStringLiteral("WSocket1DataAvailable: rejected packet due to invalid RLE length");
    // The clock is read every 32 steps: the first pass stops after 31.
    const QString firstRunCount = QStringLiteral(
        "WSocket1DataAvailable: 29 more packets rejected in a row "
        "(29 invalid macro block index, 2 invalid RLE length)");
    // 72 steps; block 8's header does not read as a record one byte early.
    const QString secondRunCount = QStringLiteral(
        "WSocket1DataAvailable: 70 more packets rejected in a row "
        "(70 invalid macro block index, 2 invalid RLE length)");

    struct Case {
        const char* name;
        bool endAttempt;  // else a new connection is opened over the old one
    };
    const Case cases[] = {{"the attempt is ended first", true},
                          {"a new connection replaces it", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        sink = RecordingSink{};
        QStringList lines;
        bool cut = true;
        bool cutMidRun = false;
        qsizetype closedAt = -1;
        qsizetype reopenedAt = -1;
        const int connectedBefore = connectedReports;
        const QMetaObject::Connection watch =
            QObject::connect(&session, &Session::sessionClosed, [&] { closedAt = lines.size(); });
        const auto stopObserving = qScopeGuard([] { setLogObserver(nullptr); });
        // The first rejection costs the pass its time; the connection ends at
        // the next turn of the loop, before the pass can go on.
        setLogObserver([&](const QString& line) {
            lines.append(line);
            if (!cut || line != badCode) return;
            cut = false;
            Clock::advance(Session::kPassBudgetMs + 1);
            QMetaObject::invokeMethod(
                &session,
                [&] {
                    cutMidRun = session.RcvPos() < session.RcvFill();
                    if (c.endAttempt) session.endAttempt();
                    reopenedAt = lines.size();
                    session.CommOpen(profile);
                },
                Qt::QueuedConnection);
        });
        peerSends(unknown + unknown);
        ASSERT_TRUE(waitUntil([&] { return connectedReports == connectedBefore + 1; }));
        ASSERT_TRUE(cutMidRun) << "the first pass did not stop inside the run";
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        peer.reset(server.nextPendingConnection());
        peerReads(16);  // Login and HideOsd
        peerSends(unknown + test::osdRecord(8, {test::wholeBlock(8)}));
        ASSERT_TRUE(storedCount(1));
        QObject::disconnect(watch);

        if (c.endAttempt) {
            ASSERT_GE(closedAt, 0);
            EXPECT_TRUE(lines.mid(0, closedAt).contains(firstRunCount))
                << "the cut run is summed up before its connection's end is reported";
        }
        const QStringList afterReopen = lines.mid(reopenedAt);
        QStringList rejections;
        for (const QString& line : afterReopen)
            if (line.contains(QLatin1String("rejected"))) rejections.append(line);
        EXPECT_EQ(rejections, (QStringList{badCode, badLength, secondRunCount}));

        session.CommClose();
        ASSERT_TRUE(waitUntil([&] { return !session.Connected(); }));
    }
}

TEST_F(SessionTest, GarbageStreamEndsTheSession) {
    open();
    const QByteArray good = wireRecord(20, {0xFF112233});
    peerSends(good + QByteArray(12, '\xFF') + wireRecord(21, {0xFF445566}));
    ASSERT_TRUE(waitUntil([&] { return closedReports == 1; }));
    ASSERT_EQ(sink.stored.size(), 1u);
    EXPECT_EQ(sink.stored[0].record, good);
    EXPECT_EQ(statuses, std::vector{red("Disconnected")});
}

TEST_F(SessionTest, FailedAttemptsEndLikeAClosedSession) {
    struct Case {
        const char* name;
        QString address;
        bool closeServer;
    };
    const Case cases[] = {
        {"refused by the peer", QStringLiteral("127.0.0.1"), true},
        {"refused by the socket at once", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closedReports = 0;
        statuses.clear();
        if (c.closeServer) server.close();
        profile.ToppyIP = c.address;
        session.CommOpen(profile);
        ASSERT_TRUE(waitUntil([&] { return closedReports == 1; }));
        EXPECT_FALSE(session.Connected());
        EXPECT_EQ(connectedReports, 0);
        EXPECT_EQ(statuses, std::vector{red("Disconnected")});
    }
    EXPECT_TRUE(
        log.contains(QStringLiteral("CommOpen: cannot connect to :%1").arg(profile.ToppyPort)));
}

TEST_F(SessionTest, TransmitterSocketFollowsTheSession) {
    QUdpSocket device;
    ASSERT_TRUE(device.bind(QHostAddress::LocalHost, 0));
    profile.CorvixInUse = true;
    profile.CorvixIP = QStringLiteral("127.0.0.1");
    profile.CorvixPort = device.localPort();
    open();
    TWSocket* corvix = session.WSocket_Corvix();
    EXPECT_EQ(corvix->Proto(), QStringLiteral("udp"));
    EXPECT_EQ(corvix->State(), TWSocketState::wsConnected);
    EXPECT_EQ(corvix->Port(), QString::number(device.localPort()));
    session.CommClose();
    EXPECT_EQ(corvix->State(), TWSocketState::wsClosed);
    EXPECT_EQ(session.WSocket_Nimbrel()->State(), TWSocketState::wsClosed);
}

TEST_F(SessionTest, AfterTheSocketsAreDestroyedNothingRuns) {
    open();
    peerSends(eventRecord({1}) + wireRecord(22, {1}));
    ASSERT_TRUE(storedCount(1));
    session.destroySockets();
    EXPECT_EQ(session.WSocket_Nimbrel(), nullptr);
    EXPECT_EQ(session.WSocket_Corvix(), nullptr);
    log.clear();
    session.SendKey(0x10001);
    session.SendKeepAlive();
    session.CommClose();
    session.CommOpen(profile);
    tick(5000);
    session.WSocket_NimbrelDataAvailable(nullptr, 0);
    ASSERT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(closedReports, 0);
    EXPECT_TRUE(statuses.empty()) << "the pending event is not acted on";
    for (const QString& line : log.lines()) EXPECT_FALSE(line.startsWith(QLatin1String("send ")));
}
