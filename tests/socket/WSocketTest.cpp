/*
 * Exercises TWSocket, a QObject-based socket configured by text (address, port, protocol) that
 * writes one log line per step and reports through four callback members. TCP runs against a
 * loopback QTcpServer peer and UDP against a bound QUdpSocket; waitUntil turns the event loop
 * until a condition holds, and LogCapture collects the log lines. Received bytes collect in a
 * buffer of kBufSize (262144) bytes. RcvdCount counts only bytes of whole records, each an 8-byte
 * header followed by four bytes per word. The tests require that callbacks never run from inside
 * Connect or Close and that a connection that was up reports its end exactly once.
 */
#include "socket/WSocket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "WireRecords.h"
#include "platform/Errors.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace nimbrel;
using nimbrel::test::LogCapture;
using nimbrel::test::waitUntil;
using nimbrel::test::wireHeader;
using nimbrel::test::wireRecord;

namespace {

// What a socket reported, in order.
struct Recorder {
    // The kind of callback seen. Each Event also keeps RcvdCount at the moment the callback ran
    // and the error code it was given; ConnectFailed carries text instead of a code, so 0 is
    // stored for it.
    enum Kind { Data, Connected, Closed, ConnectFailed };
    struct Event {
        Kind kind;
        qint32 rcvdCount;
        quint16 errCode;
    };
    std::vector<Event> events;

    // Installs all four callbacks. They capture this Recorder by pointer, so it must stay alive
    // for as long as the socket can call them.
    void attach(TWSocket& s) {
        s.OnDataAvailable = [this](TWSocket* sender, quint16 err) {
            events.push_back({Data, sender->RcvdCount(), err});
        };
        s.OnSessionConnected = [this](TWSocket* sender, quint16 err) {
            events.push_back({Connected, sender->RcvdCount(), err});
        };
        s.OnSessionClosed = [this](TWSocket* sender, quint16 err) {
            events.push_back({Closed, sender->RcvdCount(), err});
        };
        s.OnConnectFailed = [this](TWSocket* sender, const QString&) {
            events.push_back({ConnectFailed, sender->RcvdCount(), 0});
        };
    }
    int count(Kind kind) const {
        int n = 0;
        for (const Event& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const Event& e : events) out.push_back(e.kind);
        return out;
    }
};

// The last "received" line tells how many bytes the socket holds.
int bufferedBytes(const LogCapture& log) {
    for (auto it = log.lines().crbegin(); it != log.lines().crend(); ++it) {
        if (!it->startsWith(QLatin1String("received "))) continue;
        const QString tail = it->section(QLatin1Char(' '), -2, -2);
        return tail.toInt();
    }
    return 0;
}

// A loopback TCP peer with the socket connected to it.
class TcpFixture : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, which serverPort() reads back.
    void SetUp() override { ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0)); }

    QString ident(const QString& proto = QStringLiteral("tcp")) const {
        return QStringLiteral("%1%2 127.0.0.1:%3")
            .arg(proto)
            .arg(socket->instanceNumber())
            .arg(server.serverPort());
    }

    // Address and port are set before the protocol, so the "set proto" line already shows them.
    // Reaching wsConnected is not enough: the server-side end is also taken as `peer`, so tests
    // can write from it and close it.
    void connectSocket() {
        socket->setAddr(QStringLiteral("127.0.0.1"));
        socket->setPort(QString::number(server.serverPort()));
        socket->setProto(QStringLiteral("tcp"));
        ASSERT_TRUE(socket->Connect());
        ASSERT_TRUE(waitUntil([&] { return socket->State() == TWSocketState::wsConnected; }));
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        peer.reset(server.nextPendingConnection());
        ASSERT_NE(peer, nullptr);
    }

    // Sends bytes from the peer and waits until the socket holds `expectFill`.
    void peerSends(const QByteArray& bytes, int expectFill) {
        // flush pushes the bytes out at once. waitUntil then turns the loop until the socket's
        // logged fill equals the running total the caller expects, not just the size of this
        // write.
        peer->write(bytes);
        peer->flush();
        ASSERT_TRUE(waitUntil([&] { return bufferedBytes(log) == expectFill; }))
            << "holds " << bufferedBytes(log) << ", expected " << expectFill;
    }

    // Tests replace socket and rec for each case, and connectSocket replaces peer.
    LogCapture log;
    QTcpServer server;
    std::unique_ptr<TWSocket> socket = std::make_unique<TWSocket>();
    std::unique_ptr<QTcpSocket> peer;
    Recorder rec;
};

}  // namespace

// Two sockets built one after the other get consecutive instance numbers. A fresh socket has no
// transport, an invalid state and an empty buffer.
TEST(WSocketBasics, StartsWithoutTransportAndCountsInstances) {
    TWSocket first;
    TWSocket second;
    EXPECT_EQ(second.instanceNumber(), first.instanceNumber() + 1);
    EXPECT_EQ(first.State(), TWSocketState::wsInvalidState);
    EXPECT_EQ(first.BufSize(), 262144);
    EXPECT_EQ(first.RcvdCount(), 0);
    EXPECT_EQ(socketStateName(TWSocketState::wsInvalidState), QStringLiteral("wsInvalidState"));
    EXPECT_EQ(socketStateName(TWSocketState::wsConnecting), QStringLiteral("wsConnecting"));
    EXPECT_EQ(socketStateName(TWSocketState::wsClosed), QStringLiteral("wsClosed"));
}

// setPort accepts any decimal integer text, even a negative one, and Connect later refuses -1.
// Empty, non-digit, hex and too-large text throws ConversionError and keeps the previous value.
TEST(WSocketBasics, PortTextMustBeADecimalInteger) {
    TWSocket s;
    s.setPort(QStringLiteral("1413"));
    EXPECT_EQ(s.Port(), QStringLiteral("1413"));
    s.setPort(QStringLiteral("-7"));
    EXPECT_EQ(s.Port(), QStringLiteral("-7"));
    for (const char* bad : {"", "abc", "14x", "0x10", "99999999999"}) {
        EXPECT_THROW(s.setPort(QString::fromLatin1(bad)), ConversionError) << bad;
        EXPECT_EQ(s.Port(), QStringLiteral("-7")) << bad;
    }
}

// Without a protocol the identity is just the instance number, address and port. Send and Close
// still log, but Connect and Receive write nothing. After an unknown protocol its name enters the
// identity, yet Connect still fails.
TEST(WSocketBasics, WithoutTransportOnlyLogs) {
    LogCapture log;
    TWSocket s;
    const QString id = QStringLiteral("%1 1.2.3.4:99").arg(s.instanceNumber());
    s.setAddr(QStringLiteral("1.2.3.4"));
    s.setPort(QStringLiteral("99"));
    const char data[4] = {1, 2, 3, 4};
    EXPECT_EQ(s.Send(data, 4), 0);
    EXPECT_FALSE(s.Connect());
    s.Close();
    EXPECT_EQ(s.State(), TWSocketState::wsInvalidState);

    s.setProto(QStringLiteral("ftp"));  // not a transport
    EXPECT_FALSE(s.Connect());
    char buf[8];
    EXPECT_EQ(s.Receive(buf, 8), 0);
    EXPECT_EQ(log.lines(),
              QStringList({QStringLiteral("send ") + id + QStringLiteral(": 4 Bytes"),
                           QStringLiteral("close ") + id, QStringLiteral("set proto ftp") + id}));
}

// An IPv6 address with a zone holds "%1": every line must show it as it is,
// not fill the port or a count into it.
TEST(WSocketBasics, PercentInTheAddressIsLoggedAsItIs) {
    // The expected identity is built by concatenation rather than arg(), so the expectation keeps
    // the literal %1.
    LogCapture log;
    TWSocket s;
    const QString addr = QStringLiteral("fe80::1%1");
    s.setAddr(addr);
    s.setPort(QStringLiteral("1413"));
    s.setProto(QStringLiteral("tcp"));
    const char data[4] = {1, 2, 3, 4};
    s.Send(data, 4);
    s.Close();
    const QString id = QStringLiteral("tcp") + QString::number(s.instanceNumber()) +
                       QStringLiteral(" fe80::1%1:1413");
    EXPECT_EQ(log.lines(), QStringList({QStringLiteral("set proto ") + id,
                                        QStringLiteral("send ") + id + QStringLiteral(": 4 Bytes"),
                                        QStringLiteral("close ") + id}));
}

// In each case Connect fails before any attempt: port 70000 is beyond 16 bits, -1 is negative, the
// address is empty, or a UDP address does not parse. The log is captured only after configuration,
// so an empty log shows that a refused Connect writes nothing.
TEST(WSocketBasics, ConnectRefusedAtOnceChangesNothing) {
    struct Case {
        const char* proto;
        const char* addr;
        const char* port;
    };
    for (const Case& c : {Case{"tcp", "127.0.0.1", "70000"}, Case{"tcp", "127.0.0.1", "-1"},
                          Case{"tcp", "", "1413"}, Case{"udp", "not-an-address", "1414"}}) {
        TWSocket s;
        s.setAddr(QString::fromLatin1(c.addr));
        s.setPort(QString::fromLatin1(c.port));
        s.setProto(QString::fromLatin1(c.proto));
        LogCapture log;
        EXPECT_FALSE(s.Connect()) << c.proto << " " << c.addr << ":" << c.port;
        EXPECT_EQ(s.State(), TWSocketState::wsInvalidState);
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

TEST_F(TcpFixture, LifecycleLogsEveryStepAndNotifiesWithCodeZero) {
    rec.attach(*socket);
    connectSocket();
    // Three words make 8 + 12 = 20 bytes, which the socket must hold and count.
    const QByteArray rec20 = wireRecord(5, {1, 2, 3});
    peerSends(rec20, 20);
    char buf[64];
    ASSERT_EQ(socket->Receive(buf, 64), 20);
    EXPECT_EQ(QByteArray(buf, 20), rec20);
    const char cmd[8] = {3, 0, 0, 0, 5, 0, 1, 0};
    EXPECT_EQ(socket->Send(cmd, 8), 8);
    ASSERT_TRUE(waitUntil([&] { return peer->bytesAvailable() == 8; }));
    EXPECT_EQ(peer->readAll(), QByteArray(cmd, 8));

    // Close sets wsClosed at once, but the Closed callback is awaited at a later turn.
    socket->Close();
    EXPECT_EQ(socket->State(), TWSocketState::wsClosed);
    EXPECT_EQ(rec.count(Recorder::Closed), 0) << "never from inside Close";
    ASSERT_TRUE(waitUntil([&] { return rec.count(Recorder::Closed) == 1; }));

    const QString id = ident();
    // An arrival ("received", with the total held) is logged apart from each Receive call
    // ("receive", with the caller's maximum).
    EXPECT_EQ(log.lines(), QStringList({
                               QStringLiteral("set proto ") + id,
                               QStringLiteral("connect ") + id,
                               QStringLiteral("connected ") + id,
                               QStringLiteral("received ") + id + QStringLiteral(": 20 Bytes"),
                               QStringLiteral("receive ") + id + QStringLiteral(": max 64 Bytes"),
                               QStringLiteral("send ") + id + QStringLiteral(": 8 Bytes"),
                               QStringLiteral("close ") + id,
                               QStringLiteral("disconnected ") + id,
                           }));
    for (const auto& e : rec.events) EXPECT_EQ(e.errCode, 0);
    EXPECT_EQ(rec.kinds(), (std::vector{Recorder::Connected, Recorder::Data, Recorder::Closed}));
}

// Traces: 10 then 10 bytes of a 20-byte record count 0, then 20. 20 + 12 + 11 bytes count 32,
// because the 11-byte tail is not whole. A lone empty 8-byte record stays uncounted until a
// 12-byte one follows, giving 20. Eight header bytes, then one more, count nothing until the rest
// of the record arrives.
TEST_F(TcpFixture, CountsWholeRecordsOnly) {
    struct Case {
        const char* name;
        std::vector<QByteArray> reads;
        std::vector<qint32> rcvdAfterEach;
    };
    const QByteArray r20 = wireRecord(7, {1, 2, 3});
    const QByteArray r12 = wireRecord(8, {9});
    const QByteArray r8 = wireRecord(9, {});
    const std::vector<Case> cases = {
        {"a record split in two reads", {r20.left(10), r20.mid(10)}, {0, 20}},
        {"two records and half of a third", {r20 + r12 + r20.left(11)}, {32}},
        {"a lone 8-byte record waits for more", {r8, r12}, {0, 20}},
        {"a header alone is not looked at", {r20.left(8), r20.mid(8, 1), r20.mid(9)}, {0, 0, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh socket and Recorder, and connectSocket also replaces the peer.
        socket = std::make_unique<TWSocket>();
        rec = Recorder{};
        rec.attach(*socket);
        connectSocket();
        int fill = 0;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            fill += static_cast<int>(c.reads[i].size());
            const size_t before = rec.events.size();
            peerSends(c.reads[i], fill);
            // Every arrival must give at least one Data callback, and the latest one carries the
            // count after that arrival.
            ASSERT_GT(rec.events.size(), before);
            EXPECT_EQ(rec.events.back().kind, Recorder::Data);
            EXPECT_EQ(rec.events.back().rcvdCount, c.rcvdAfterEach[i]) << "after read " << i;
        }
        char buf[256];
        // Receive hands out only the counted whole records, e.g. 32 rather than the 43 bytes held
        // in the second case.
        EXPECT_EQ(socket->Receive(buf, 256), c.rcvdAfterEach.back());
    }
}

TEST_F(TcpFixture, ReceiveWithSmallMaxMovesTheRestDown) {
    connectSocket();
    const QByteArray r20 = wireRecord(1, {0x11111111, 0x22222222, 0x33333333});
    peerSends(r20, 20);
    char buf[32];
    // Taking 5 bytes of a 20-byte record leaves 15, all from that record, and RcvdCount becomes
    // those 15.
    ASSERT_EQ(socket->Receive(buf, 5), 5);
    EXPECT_EQ(QByteArray(buf, 5), r20.left(5));
    EXPECT_EQ(socket->RcvdCount(), 15);

    // The next record arrives while part of the first is still held: the
    // count must stay on record bounds, not re-read the split record's tail
    // as a header.
    const QByteArray r12 = wireRecord(2, {0x44444444});
    // The new record lands after the 15 held bytes. The count is 15 + 12 = 27 only if the record
    // scan resumes at the 12-byte record's header rather than at the start of the buffer.
    peerSends(r12, 15 + 12);
    EXPECT_EQ(socket->RcvdCount(), 27);
    ASSERT_EQ(socket->Receive(buf, 32), 27);
    EXPECT_EQ(QByteArray(buf, 27), r20.mid(5) + r12);
    EXPECT_EQ(socket->RcvdCount(), 0);
}

TEST_F(TcpFixture, PeerCloseGivesLastReadableThenEnded) {
    rec.attach(*socket);
    connectSocket();
    const QByteArray r20 = wireRecord(3, {1, 2, 3});
    // Closes in the middle of a record: its half is never handed out.
    peer->write(r20.left(14));
    peer->flush();
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return rec.count(Recorder::Closed) == 1; }));
    ASSERT_GE(rec.events.size(), 3u);
    const auto& last = rec.events[rec.events.size() - 2];
    EXPECT_EQ(last.kind, Recorder::Data);
    EXPECT_EQ(last.rcvdCount, 0);
    EXPECT_EQ(rec.events.back().kind, Recorder::Closed);
    EXPECT_EQ(socket->State(), TWSocketState::wsClosed);
    EXPECT_EQ(socket->RcvdCount(), 0);
    EXPECT_EQ(log.lines().last(), QStringLiteral("disconnected ") + ident());
}

// Everything the peer sent before its close is handed out before the ended
// report, however much is still in transit, whether the owner takes all it
// is offered or a record at a time.
TEST_F(TcpFixture, PeerCloseHandsOutEverythingSentBefore) {
    struct Case {
        const char* name;
        int records;
        qint32 takesAtMost;
    };
    // 256 words make 8 + 1024 = 1032 bytes.
    const QByteArray one = wireRecord(44, std::vector<quint32>(256, 0x00112233));
    ASSERT_EQ(one.size(), 1032);
    // The first owner takes up to kBufSize bytes each time, and 3000 records span several full
    // buffers. The second takes one record per callback, so the socket must go on offering while
    // whole records remain. The 500-byte tail after them is never handed out.
    for (const Case& c : {Case{"all it is offered", 3000, TWSocket::kBufSize},
                          Case{"one record per notification", 1000, 1032}}) {
        SCOPED_TRACE(c.name);
        socket = std::make_unique<TWSocket>();
        QByteArray taken;
        qint64 takenAtClose = -1;
        socket->OnDataAvailable = [&](TWSocket* s, quint16) {
            QByteArray chunk(std::min(s->RcvdCount(), c.takesAtMost), '\0');
            taken += chunk.left(s->Receive(chunk.data(), static_cast<qint32>(chunk.size())));
        };
        socket->OnSessionClosed = [&](TWSocket*, quint16) { takenAtClose = taken.size(); };
        connectSocket();
        const QByteArray stream = one.repeated(c.records) + one.left(500);  // a half record last
        peer->write(stream);
        peer->disconnectFromHost();
        // The wait is 20 seconds for the multi-megabyte stream.
        ASSERT_TRUE(waitUntil([&] { return takenAtClose >= 0; }, 20000)) << taken.size();
        EXPECT_EQ(takenAtClose, one.size() * c.records);
        EXPECT_TRUE(taken == stream.left(one.size() * c.records));
        EXPECT_EQ(socket->State(), TWSocketState::wsClosed);
    }
}

TEST_F(TcpFixture, NewProtoDropsTheConnectionSilently) {
    rec.attach(*socket);
    connectSocket();
    peerSends(wireRecord(1, {1}), 12);
    ASSERT_EQ(socket->RcvdCount(), 12);
    const size_t events = rec.events.size();
    log.clear();

    // Setting the protocol while connected drops the peer connection and the held bytes without
    // any callback. The state still reads wsConnected, and only the "set proto" line is logged.
    socket->setProto(QStringLiteral("tcp"));
    EXPECT_EQ(socket->State(), TWSocketState::wsConnected);
    EXPECT_EQ(socket->RcvdCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(rec.events.size(), events);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("set proto ") + ident()});
}

TEST_F(TcpFixture, ClosingAPendingAttemptReportsNothing) {
    rec.attach(*socket);
    socket->setAddr(QStringLiteral("127.0.0.1"));
    socket->setPort(QString::number(server.serverPort()));
    socket->setProto(QStringLiteral("tcp"));
    ASSERT_TRUE(socket->Connect());
    EXPECT_EQ(socket->State(), TWSocketState::wsConnecting);
    // Close during wsConnecting must not lead to a later Connected or ConnectFailed report. The
    // server seeing the attempt end marks the point by which such a report would have come.
    socket->Close();
    EXPECT_EQ(socket->State(), TWSocketState::wsClosed);
    // The server saw the attempt and then its end: by then the socket has had
    // every chance to report.
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
    peer.reset(server.nextPendingConnection());
    ASSERT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(rec.events.empty());
}

// Every close of a connection that was up ends with exactly one end report,
// however it is asked for: twice before the first is reported (a script's
// Disconnect after the user's), or with more queued than a peer that has
// stopped reading will ever take.
TEST_F(TcpFixture, EveryCloseOfAnOpenConnectionIsReportedOnce) {
    struct Case {
        const char* name;
        qint32 queuedBytes;
        int closes;
    };
    // A peer that never reads will not take 64 MiB over loopback, so Send only queues it. Closing
    // with that still pending, once or twice, must still give exactly one Closed.
    for (const Case& c : {Case{"closed twice before the report", 0, 2},
                          Case{"64 MiB unsent to a peer that stopped reading", 64 << 20, 1},
                          Case{"64 MiB unsent, closed twice", 64 << 20, 2}}) {
        SCOPED_TRACE(c.name);
        socket = std::make_unique<TWSocket>();
        rec = Recorder{};
        rec.attach(*socket);
        connectSocket();
        if (c.queuedBytes > 0) {
            const QByteArray bytes(c.queuedBytes, 'x');
            ASSERT_EQ(socket->Send(bytes.constData(), c.queuedBytes), c.queuedBytes);
        }
        for (int i = 0; i < c.closes; ++i) socket->Close();
        ASSERT_TRUE(waitUntil([&] { return rec.count(Recorder::Closed) == 1; }));
        // A report owed to a dropped transport would come at the next turns.
        QCoreApplication::processEvents();
        EXPECT_EQ(rec.count(Recorder::Closed), 1);
        EXPECT_EQ(socket->State(), TWSocketState::wsClosed);
    }
}

// A failed attempt is reported after Connect has returned, whether the
// system refuses at once (TCP to a broadcast address) or after the handshake
// (nobody listening).
TEST_F(TcpFixture, FailedAttemptLogsTheErrorAndReportsTheFailure) {
    struct Case {
        const char* name;
        const char* address;
        const char* errorWord;
    };
    const quint16 port = server.serverPort();
    // Closing the server frees the port, so a connection to it is refused.
    server.close();  // nobody listens there any more
    for (const Case& c : {Case{"nobody listening", "127.0.0.1", "refused"},
                          Case{"refused inside connect", "255.255.255.255", "unreachable"}}) {
        SCOPED_TRACE(c.name);
        socket = std::make_unique<TWSocket>();
        rec = Recorder{};
        rec.attach(*socket);
        socket->setAddr(QString::fromLatin1(c.address));
        socket->setPort(QString::number(port));
        socket->setProto(QStringLiteral("tcp"));
        log.clear();
        // Connect returns true because the attempt has started. The failure comes later, leaves
        // the state at wsConnecting, and adds one log line carrying the system's error text.
        ASSERT_TRUE(socket->Connect());
        EXPECT_TRUE(rec.events.empty()) << "never from inside Connect";
        ASSERT_TRUE(waitUntil([&] { return rec.count(Recorder::ConnectFailed) == 1; }));
        EXPECT_EQ(rec.kinds(), std::vector{Recorder::ConnectFailed});
        EXPECT_EQ(socket->State(), TWSocketState::wsConnecting);
        const QString id = QStringLiteral("tcp%1 %2:%3")
                               .arg(socket->instanceNumber())
                               .arg(QLatin1String(c.address))
                               .arg(port);
        ASSERT_EQ(log.lines().size(), 2);
        EXPECT_EQ(log.lines()[0], QStringLiteral("connect ") + id);
        EXPECT_TRUE(log.lines()[1].contains(QLatin1String(c.errorWord), Qt::CaseInsensitive))
            << log.lines()[1].toStdString();
    }
}

TEST_F(TcpFixture, AbandonedFailedAttemptReportsNothing) {
    const quint16 port = server.serverPort();
    server.close();
    rec.attach(*socket);
    // The broadcast address is refused at once, so the failure is reported quickly; the second
    // socket below relies on that timing.
    socket->setAddr(QStringLiteral("255.255.255.255"));
    socket->setPort(QString::number(port));
    socket->setProto(QStringLiteral("tcp"));
    ASSERT_TRUE(socket->Connect());
    socket->Close();
    // A second socket's failure, reported the same way, marks the moment by
    // which the first one's would have arrived.
    TWSocket other;
    bool otherFailed = false;
    other.OnConnectFailed = [&](TWSocket*, const QString&) { otherFailed = true; };
    other.setAddr(QStringLiteral("255.255.255.255"));
    other.setPort(QString::number(port));
    other.setProto(QStringLiteral("tcp"));
    ASSERT_TRUE(other.Connect());
    ASSERT_TRUE(waitUntil([&] { return otherFailed; }));
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(TcpFixture, MoreThanTheBufferArrivesWhole) {
    // 600 KB of records in one burst: the socket holds at most 256 KiB at a
    // time and must go on reading what the transport still holds.
    QByteArray stream;
    // Each record is 8 + 4 × 256 = 1032 bytes, and 596 of them (615072 bytes) are the first total
    // past 600 KiB. The code word varies only so that records differ.
    std::vector<quint32> words(256, 0x01020304);
    while (stream.size() < 600 * 1024) stream += wireRecord(stream.size() % 1620, words);
    QByteArray got;
    socket->OnDataAvailable = [&](TWSocket* s, quint16) {
        // Taking all counted bytes each time frees room, so the socket can read more of what the
        // transport still holds.
        QByteArray chunk(s->RcvdCount(), '\0');
        s->Receive(chunk.data(), static_cast<qint32>(chunk.size()));
        got += chunk;
    };
    connectSocket();
    peer->write(stream);
    ASSERT_TRUE(waitUntil([&] { return got.size() == stream.size(); }, 10000)) << got.size();
    EXPECT_EQ(got, stream);
}

TEST_F(TcpFixture, AFullBufferTakesTheRestOnceDrained) {
    connectSocket();
    QByteArray stream;
    while (stream.size() < 300 * 1024) stream += wireRecord(1, std::vector<quint32>(256, 7));
    peer->write(stream);
    // With nothing taken, the socket stops at exactly kBufSize bytes: 262144 is 254 whole
    // 1032-byte records plus 16 bytes of the next, so the limit is in bytes, not records.
    ASSERT_TRUE(waitUntil([&] { return bufferedBytes(log) == TWSocket::kBufSize; }));
    QByteArray got;
    // Each check of the condition takes whatever is offered, and the loop turns between checks let
    // the socket read the rest of the 307536 bytes.
    ASSERT_TRUE(waitUntil([&] {
        QByteArray chunk(TWSocket::kBufSize, '\0');
        got += chunk.left(socket->Receive(chunk.data(), TWSocket::kBufSize));
        return got.size() == stream.size();
    }));
    EXPECT_EQ(got, stream);
}

TEST_F(TcpFixture, HandlersMayReplaceTheTransportOrDestroyTheSocket) {
    // Set Proto from inside the readable notification.
    socket->OnDataAvailable = [](TWSocket* s, quint16) { s->setProto(QStringLiteral("tcp")); };
    connectSocket();
    peer->write(wireRecord(1, {1}));
    ASSERT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(socket->RcvdCount(), 0);

    // Destroy the socket from inside its ended notification.
    socket = std::make_unique<TWSocket>();
    // QPointer follows the QObject and becomes null once the socket deletes itself through its own
    // Closed callback.
    QPointer<TWSocket> watch(socket.get());
    socket->OnSessionClosed = [this](TWSocket*, quint16) { socket.reset(); };
    connectSocket();
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));
}

// Garbage whose length word can never fit the buffer: the records before it
// are handed out, then the connection is closed with a log line so that the
// owner sees it end; what follows is never taken for records.
TEST_F(TcpFixture, UnfittableRecordLengthClosesTheConnection) {
    struct Case {
        const char* name;
        QByteArray garbage;
        quint64 claimedLength;
    };
    // Claimed lengths are shown in 64 bits. All ones gives 8 + 4 × 0xFFFFFFFF. 0x3FFFFFFE words
    // give 8 + 0xFFFFFFF8 = 0x100000000, which is 0 in 32 bits. 65535 words give 8 + 262140 =
    // 262148, four bytes over kBufSize.
    const std::vector<Case> cases = {
        {"all ones", QByteArray(12, '\xFF'), 8 + 4 * 0xFFFFFFFFull},
        {"length wraps to 0 in 32 bits", wireHeader(5, 0x3FFFFFFE) + QByteArray(4, '\0'),
         0x100000000ull},
        {"one word more than fits", wireHeader(5, 65535) + QByteArray(4, '\0'), 262148},
    };
    const QByteArray good = wireRecord(44, {0xFF0000FF});
    const QByteArray after = wireRecord(45, {0xFF00FF00});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        socket = std::make_unique<TWSocket>();
        QByteArray taken;
        int closed = 0;
        socket->OnDataAvailable = [&](TWSocket* s, quint16) {
            QByteArray chunk(s->RcvdCount(), '\0');
            s->Receive(chunk.data(), static_cast<qint32>(chunk.size()));
            taken += chunk;
        };
        socket->OnSessionClosed = [&](TWSocket*, quint16) { ++closed; };
        connectSocket();
        log.clear();
        // The record after the garbage must never reach the owner.
        peer->write(good + c.garbage + after);
        ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
        EXPECT_EQ(taken, good);
        EXPECT_TRUE(
            log.contains(QStringLiteral("invalid record %1: %2 Bytes can never fit, closing")
                             .arg(ident())
                             .arg(c.claimedLength)));
        EXPECT_TRUE(log.contains(QStringLiteral("close ") + ident()));
        EXPECT_EQ(log.lines().last(), QStringLiteral("disconnected ") + ident());
        EXPECT_EQ(socket->State(), TWSocketState::wsClosed);
    }
}

// The records before a header that can never fit belong to the peer: they
// are offered until the owner has taken them all, however slowly it takes,
// and only then does the connection end, once.
TEST_F(TcpFixture, RecordsBeforeAnUnfittableLengthAreAllHandedOutFirst) {
    enum class Owner { OneRecordPerOffer, NothingUntilALaterTurn };
    struct Case {
        const char* name;
        Owner owner;
        bool peerCloses;
    };
    const std::vector<Case> cases = {
        {"one record per offer", Owner::OneRecordPerOffer, false},
        {"nothing at the offer, all at a later turn", Owner::NothingUntilALaterTurn, false},
        {"one record per offer, the peer closes behind", Owner::OneRecordPerOffer, true},
    };
    QByteArray good;
    // Five two-word records of 16 bytes each, 80 bytes in all, come before the header that can
    // never fit.
    for (quint32 i = 0; i < 5; ++i) good += wireRecord(40 + static_cast<qint32>(i), {i, i});
    const qint32 recordSize = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        socket = std::make_unique<TWSocket>();
        QByteArray taken;
        int closed = 0;
        int takenAtClose = -1;
        const auto takeAll = [&] {
            QByteArray chunk(socket->RcvdCount(), '\0');
            taken += chunk.left(socket->Receive(chunk.data(), static_cast<qint32>(chunk.size())));
        };
        bool laterTurnAsked = false;
        socket->OnDataAvailable = [&](TWSocket* s, quint16) {
            if (c.owner == Owner::OneRecordPerOffer) {
                QByteArray chunk(recordSize, '\0');
                taken += chunk.left(s->Receive(chunk.data(), recordSize));
            } else if (!laterTurnAsked && s->RcvdCount() > 0) {
                laterTurnAsked = true;
                // Queued, so the records are taken only at a later event-loop turn, after the
                // offering callback has returned with nothing taken.
                QMetaObject::invokeMethod(socket.get(), takeAll, Qt::QueuedConnection);
            }
        };
        socket->OnSessionClosed = [&](TWSocket*, quint16) {
            ++closed;
            takenAtClose = static_cast<int>(taken.size());
        };
        connectSocket();
        log.clear();
        peer->write(good + QByteArray(12, '\xFF') + wireRecord(45, {7}));
        peer->flush();
        if (c.peerCloses) peer->disconnectFromHost();
        ASSERT_TRUE(waitUntil([&] { return closed > 0; }));
        EXPECT_EQ(takenAtClose, good.size());
        EXPECT_EQ(taken, good);
        EXPECT_EQ(log.lines().filter(QStringLiteral("Bytes can never fit, closing")).size(), 1);
        EXPECT_EQ(socket->State(), TWSocketState::wsClosed);
        // Nothing reports twice once the end has been told.
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(TcpFixture, LargestFittingRecordIsAwaited) {
    // 8 + 4 x 65534 bytes is exactly the buffer: it can complete, so it waits.
    rec.attach(*socket);
    connectSocket();
    // 65534 words make 8 + 262136 = 262144 bytes, exactly kBufSize. This record can complete, so
    // it is awaited and then counted whole, unlike the 65535-word header above.
    const QByteArray big = wireHeader(1, 65534) + QByteArray(4 * 65534, '\x01');
    peer->write(big.left(100));
    ASSERT_TRUE(waitUntil([&] { return bufferedBytes(log) == 100; }));
    EXPECT_EQ(socket->State(), TWSocketState::wsConnected);
    peer->write(big.mid(100));
    ASSERT_TRUE(waitUntil([&] { return socket->RcvdCount() == TWSocket::kBufSize; }));
    EXPECT_EQ(rec.count(Recorder::Closed), 0);
}

// For UDP, Connect completes at once with no Connected callback. Each datagram's bytes are
// appended to one buffer without record framing, so 14 + 9 = 23 are counted.
TEST(WSocketUdp, DatagramsAreAppendedAndConnectIsImmediate) {
    LogCapture log;
    QUdpSocket device;
    ASSERT_TRUE(device.bind(QHostAddress::LocalHost, 0));
    TWSocket s;
    Recorder rec;
    rec.attach(s);
    // Replaces the Recorder's Data callback with one that records the same fields.
    s.OnDataAvailable = [&](TWSocket* sender, quint16 err) {
        rec.events.push_back({Recorder::Data, sender->RcvdCount(), err});
    };
    s.setAddr(QStringLiteral("127.0.0.1"));
    s.setPort(QString::number(device.localPort()));
    s.setProto(QStringLiteral("udp"));
    ASSERT_TRUE(s.Connect());
    EXPECT_EQ(s.State(), TWSocketState::wsConnected);

    const QByteArray request("status?");
    EXPECT_EQ(s.Send(request.constData(), static_cast<qint32>(request.size())), request.size());
    ASSERT_TRUE(waitUntil([&] { return device.hasPendingDatagrams(); }));
    QHostAddress from;
    quint16 fromPort = 0;
    QByteArray got(64, '\0');
    // The datagram's sender address and port are kept, so the replies go back to the socket under
    // test.
    got.truncate(static_cast<int>(device.readDatagram(got.data(), got.size(), &from, &fromPort)));
    EXPECT_EQ(got, request);

    const QByteArray a(14, 'a');
    const QByteArray b(9, 'b');
    device.writeDatagram(a, from, fromPort);
    device.writeDatagram(b, from, fromPort);
    ASSERT_TRUE(waitUntil([&] { return s.RcvdCount() == 23; }));
    char buf[256];
    ASSERT_EQ(s.Receive(buf, 256), 23);
    EXPECT_EQ(QByteArray(buf, 23), a + b);
    EXPECT_EQ(rec.count(Recorder::Connected), 0);
    // The two datagrams must give two or more Data reports.
    EXPECT_GE(rec.count(Recorder::Data), 2);

    const QString id =
        QStringLiteral("udp%1 127.0.0.1:%2").arg(s.instanceNumber()).arg(device.localPort());
    EXPECT_EQ(log.lines().mid(0, 3),
              QStringList({QStringLiteral("set proto ") + id, QStringLiteral("connect ") + id,
                           QStringLiteral("send ") + id + QStringLiteral(": 7 Bytes")}));
    // Closing a UDP socket gives no Closed callback, and a Send after it returns 0.
    s.Close();
    EXPECT_EQ(s.State(), TWSocketState::wsClosed);
    EXPECT_EQ(rec.count(Recorder::Closed), 0);
    EXPECT_EQ(s.Send(buf, 4), 0);
}
