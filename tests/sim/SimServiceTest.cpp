/*
 * Runs a real Simulator on free local ports and talks to it the way a client would: TCP records
 * for the receiver service, hand-built UDP datagrams for the transmitter. RawClient collects the
 * records the receiver sends, and the fixture gathers every log line so tests can wait for a line
 * to appear. Most tests log in first and drain the 1620-record OSD snapshot that follows, so later
 * reads see only the records caused by the step under test. Tests that drive the Clock reset it in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>
#include <memory>

#include "SimTestSupport.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "sim/PasswordHash.h"
#include "sim/Simulator.h"

namespace nimbrel::sim {
namespace {

using nimbrel::test::waitUntil;
using test::Record;

// A bare TCP client speaking the service protocol by hand.
class RawClient {
public:
    // Connecting is asynchronous. connected() or refused() must be waited on before the result is
    // known.
    explicit RawClient(quint16 port) { socket.connectToHost(QHostAddress::LocalHost, port); }
    bool connected() {
        return waitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool refused() {
        return waitUntil(
            [this] { return socket.error() == QAbstractSocket::ConnectionRefusedError; });
    }
    bool closedByPeer() {
        return waitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; });
    }
    void send(const QByteArray& bytes) { socket.write(bytes); }
    // Waits until at least `count` more records arrived; gives them all.
    std::vector<Record> records(size_t count) {
        waitUntil([&] {
            pending.append(socket.readAll());
            for (Record& r : test::takeRecords(pending)) received.push_back(std::move(r));
            return received.size() >= count;
        });
        std::vector<Record> out;
        out.swap(received);
        return out;
    }

    QTcpSocket socket;
    QByteArray pending;
    std::vector<Record> received;
};

class SimServiceTest : public ::testing::Test {
protected:
    void start(SimConfig c = {}) {
        // Port 0 lets the system pick free ports. Tests read the actual ports back from the
        // receiver and transmitter.
        c.servicePort = 0;
        c.transmitterPort = 0;
        sim = std::make_unique<Simulator>(c, [this](const QString& line) { log << line; });
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    }
    void TearDown() override { Clock::useRealTime(); }

    // Sends command 1 with the password hash and command 4, then waits for the whole OSD. 1620
    // records means the login was accepted and leaves nothing pending for the next read.
    std::unique_ptr<RawClient> loggedIn(quint32 hash = 0) {
        auto client = std::make_unique<RawClient>(sim->receiver().servicePort());
        EXPECT_TRUE(client->connected());
        client->send(test::command(1, hash) + test::command(4, 0));
        EXPECT_EQ(client->records(1620).size(), 1620u);
        return client;
    }
    // Polls every log line gathered so far, so it also finds lines logged before the call.
    bool logged(const QString& part) {
        return waitUntil([&] {
            for (const QString& line : log) {
                if (line.contains(part)) return true;
            }
            return false;
        });
    }

    QStringList log;
    std::unique_ptr<Simulator> sim;
};

TEST_F(SimServiceTest, LoginSendsTheWholeOsdThenOnlyWhatChanges) {
    start();
    RawClient client(sim->receiver().servicePort());
    ASSERT_TRUE(client.connected());
    client.send(test::command(1, 0xDEADBEEF) + test::command(4, 1));
    const std::vector<Record> first = client.records(1620);
    ASSERT_EQ(first.size(), 1620u);
    // The first OSD goes out block by block, with codes 0 to 1619 in order.
    for (int i = 0; i < 1620; ++i) ASSERT_EQ(first[static_cast<size_t>(i)].code, i);
    EXPECT_TRUE(logged(QStringLiteral("HideOsd 1")));

    client.send(test::command(3, 0x00010002));
    const std::vector<Record> change = client.records(1);
    EXPECT_GT(change.size(), 0u);
    EXPECT_LT(change.size(), 100u);
    for (const Record& r : change) {
        // 27 * 45 = 1215 is the first block of row 27. A channel change redraws only rows from
        // there down.
        EXPECT_GE(r.code, 27 * 45) << "only the info bar changes";
        EXPECT_LT(r.code, 1620);
    }
    EXPECT_TRUE(logged(QStringLiteral("Key 0x00010002 digit 2: channel 2 Harbour TV")));
}

TEST_F(SimServiceTest, ReleaseAndKeysWithoutEffectSendNothing) {
    start();
    auto client = loggedIn();
    log.clear();
    // Commands are handled in order, so once the keep-alive is logged, the release and the key
    // without an action have been handled. At that point no "OSD blocks" line may have been
    // logged.
    client->send(test::command(3, 0x02010002) + test::command(3, 0x00010040) + test::command(0));
    ASSERT_TRUE(logged(QStringLiteral("KeepAlive")));
    EXPECT_TRUE(log.filter(QStringLiteral("OSD blocks")).isEmpty()) << log.join('\n').toStdString();
    EXPECT_TRUE(logged(QStringLiteral("release")));
}

TEST_F(SimServiceTest, WrongPasswordGetsEventOneAndNoPicture) {
    SimConfig c;
    c.password = QStringLiteral("geheim");
    start(c);
    RawClient client(sim->receiver().servicePort());
    ASSERT_TRUE(client.connected());
    client.send(test::command(1, servicePasswordHash(QStringLiteral("falsch"))) +
                test::command(3, 0x10002));
    // A wrong hash gets one event record, code 2000 with word 1, and no OSD. The key sent after it
    // is logged as ignored, and the channel stays at 1.
    const std::vector<Record> refused = client.records(1);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].code, 2000);
    EXPECT_EQ(refused[0].words, std::vector<quint32>{1});
    EXPECT_TRUE(logged(QStringLiteral("ignored: not logged in")));
    EXPECT_EQ(sim->receiver().model().channel(), 1);

    // No password at all is wrong too; the right one is then accepted.
    client.send(test::command(1, 0));
    EXPECT_EQ(client.records(1)[0].code, 2000);
    client.send(test::command(1, servicePasswordHash(QStringLiteral("geheim"))));
    EXPECT_EQ(client.records(1620).size(), 1620u);
}

TEST_F(SimServiceTest, GarbageIsLoggedSkippedAndTheSessionGoesOn) {
    start();
    auto client = loggedIn();
    // The receiver logs the unusable bytes and skips past them. It then still parses the
    // keep-alive that follows, and the connection stays open for the next key.
    client->send(QByteArray::fromHex("0707070702000000ffffffff") + QByteArray(1000, '\x77') +
                 test::command(0));
    EXPECT_TRUE(logged(QStringLiteral("bytes that are no command")));
    EXPECT_TRUE(logged(QStringLiteral("KeepAlive")));
    client->send(test::command(3, 0x10003));
    EXPECT_GT(client->records(1).size(), 0u);
    EXPECT_EQ(client->socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(SimServiceTest, CaptureFrameSendsEveryFrameBlock) {
    start();
    auto client = loggedIn();
    client->send(test::command(6));
    const std::vector<Record> frame = client->records(1620);
    ASSERT_EQ(frame.size(), 1620u);
    for (int i = 0; i < 1620; ++i) ASSERT_EQ(frame[static_cast<size_t>(i)].code, 3000 + i);
}

TEST_F(SimServiceTest, DirectModeKeySendsEventsTwoAndThree) {
    start();
    auto client = loggedIn();
    // Sends one key and gathers only the first words of event records, code 2000, discarding the
    // OSD blocks the key also redraws.
    const auto eventsAfter = [&](quint32 key) {
        client->send(test::command(3, key));
        std::vector<quint32> events;
        waitUntil([&] {
            for (const Record& r : client->records(1)) {
                if (r.code == 2000) events.push_back(r.words.at(0));
            }
            return !events.empty();
        });
        return events;
    };
    EXPECT_EQ(eventsAfter(0x10010), std::vector<quint32>{2});
    EXPECT_EQ(eventsAfter(0x10010), std::vector<quint32>{3});
}

TEST_F(SimServiceTest, RecordingAsksFirstAndOnlyShiftedPowerSwitchesOff) {
    SimConfig c;
    c.recording = true;
    start(c);
    auto client = loggedIn();
    // While recording, a plain power key only sends event 0 and leaves the receiver on. The
    // shifted key switches it off, closes the session and refuses new connections.
    client->send(test::command(3, 0x1000A));
    const std::vector<Record> asked = client->records(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].code, 2000);
    EXPECT_EQ(asked[0].words, std::vector<quint32>{0});
    EXPECT_TRUE(sim->receiver().isOn());

    client->send(test::command(3, 0x1001000A));
    EXPECT_TRUE(client->closedByPeer());
    EXPECT_EQ(sim->receiver().power(), SimReceiver::Power::Off);
    RawClient later(sim->receiver().servicePort());
    EXPECT_TRUE(later.refused());
}

TEST_F(SimServiceTest, RebootRefusesConnectionsForTheBootTime) {
    // The clock is driven from 5000, so the 2000 ms boot ends exactly at 7000.
    Clock::setDriven(5000);
    SimConfig c;
    c.bootMs = 2000;
    start(c);
    auto client = loggedIn();
    client->send(test::command(5));
    EXPECT_TRUE(client->closedByPeer());
    EXPECT_EQ(sim->receiver().power(), SimReceiver::Power::Booting);
    RawClient during(sim->receiver().servicePort());
    EXPECT_TRUE(during.refused());

    // One tick before the boot time the receiver still refuses. At the boot time it comes on and
    // accepts a new login.
    Clock::advance(1999);
    RawClient stillBooting(sim->receiver().servicePort());
    EXPECT_TRUE(stillBooting.refused());
    Clock::advance(1);
    ASSERT_TRUE(waitUntil([&] { return sim->receiver().isOn(); }));
    auto after = loggedIn();
    EXPECT_EQ(after->socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(SimServiceTest, DroppingClientsEndsTheirConnections) {
    start();
    auto a = loggedIn();
    RawClient b(sim->receiver().servicePort());
    ASSERT_TRUE(b.connected());
    // Waits until the receiver has registered both connections, so dropClients sees the second one
    // too.
    ASSERT_TRUE(waitUntil([&] { return sim->receiver().clientCount() == 2; }));
    sim->receiver().dropClients();
    EXPECT_TRUE(a->closedByPeer());
    EXPECT_TRUE(b.closedByPeer());
    EXPECT_TRUE(waitUntil([&] { return sim->receiver().clientCount() == 0; }));
    EXPECT_TRUE(sim->receiver().isOn());
}

TEST_F(SimServiceTest, AClientThatDoesNotReadIsDropped) {
    SimConfig c;
    c.maxPendingBytes = 1024 * 1024;
    start(c);
    auto client = loggedIn();
    // Qt stops taking bytes from the system once this little is buffered.
    client->socket.setReadBufferSize(1024);
    for (int i = 0; i < 60; ++i) client->send(test::command(6));
    EXPECT_TRUE(logged(QStringLiteral("is not reading")));
    EXPECT_TRUE(waitUntil([&] { return sim->receiver().clientCount() == 0; }));
    EXPECT_TRUE(sim->receiver().isOn());
}

TEST_F(SimServiceTest, PortInUseIsAnError) {
    start();
    SimConfig c;
    // Taking the port the first simulator already listens on must make start fail and report
    // "cannot listen".
    c.servicePort = sim->receiver().servicePort();
    Simulator second(c);
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot listen"))) << error.toStdString();
}

// The transmitter, spoken to with hand-made datagrams.
class SimTransmitterTest : public SimServiceTest {
protected:
    // The fixture's client socket gets its own free port on the loopback address, and replies come
    // back to it.
    void SetUp() override { ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0)); }
    void send(const QByteArray& datagram) {
        udp.writeDatagram(datagram, QHostAddress::LocalHost, sim->transmitter().port());
    }
    // Waits for one datagram and returns it. Returns an empty array if none came before waitUntil
    // gave up.
    QByteArray reply() {
        waitUntil([this] { return udp.hasPendingDatagrams(); });
        return udp.hasPendingDatagrams() ? udp.receiveDatagram().data() : QByteArray();
    }
    QUdpSocket udp;
    // 127.0.0.1 and 00:11:22:33:44:55, the simulator's defaults.
    const QByteArray target = QByteArray::fromHex("7F000001001122334455");
};

TEST_F(SimTransmitterTest, StatusIsOnOnlyForTheSimulatedReceiver) {
    start();
    struct Case {
        QByteArray request;
        QByteArray reply;
    };
    // The second and third requests differ from `target` in the last byte of the address and of
    // the MAC address, in that order. Only an exact match reads as on.
    const Case cases[] = {
        {"\x02\x05\x2A" + target + "\x03", QByteArray::fromHex("02052A000103")},
        {QByteArray::fromHex("02062A") + QByteArray::fromHex("7F000002001122334455") + "\x03",
         QByteArray::fromHex("02062A000003")},
        {QByteArray::fromHex("02072A") + QByteArray::fromHex("7F000001001122334456") + "\x03",
         QByteArray::fromHex("02072A000003")},
    };
    for (const Case& c : cases) {
        send(c.request);
        EXPECT_EQ(reply().toHex(), c.reply.toHex());
    }
}

TEST_F(SimTransmitterTest, PowerOnKeyBootsAnOffReceiver) {
    Clock::setDriven(100);
    SimConfig c;
    c.startOff = true;
    c.bootMs = 3000;
    start(c);
    RawClient off(sim->receiver().servicePort());
    EXPECT_TRUE(off.refused());
    // While the receiver is off, a status request returns the same reply as for a foreign address.
    send(QByteArray::fromHex("02092A") + target + "\x03");
    EXPECT_EQ(reply().toHex(), QByteArray("02092a000003"));

    // This infrared datagram starts a 3000 ms boot. A status request during the boot still reads
    // as off.
    send(QByteArray::fromHex("020115000A8050AF03"));
    ASSERT_TRUE(logged(QStringLiteral("booting for 3000 ms")));
    EXPECT_EQ(sim->receiver().power(), SimReceiver::Power::Booting);
    send(QByteArray::fromHex("020A2A") + target + "\x03");
    EXPECT_EQ(reply().toHex(), QByteArray("020a2a000003")) << "booting reads as off";

    // Exactly the boot time later the receiver reads as on and accepts a login.
    Clock::advance(3000);
    ASSERT_TRUE(waitUntil([&] { return sim->receiver().isOn(); }));
    send(QByteArray::fromHex("020B2A") + target + "\x03");
    EXPECT_EQ(reply().toHex(), QByteArray("020b2a000103"));
    auto client = loggedIn();
}

TEST_F(SimTransmitterTest, KeysActOnlyInTheReceiversCodeSets) {
    start();
    // Code sets the receiver does not obey are logged and change nothing. In an obeyed set, the
    // infrared code is mapped to a key through keyForInfrared.
    send(QByteArray::fromHex("0201150004FB889903"));  // mode 4: not obeyed
    ASSERT_TRUE(logged(QStringLiteral("not a code set the receiver obeys")));
    send(QByteArray::fromHex("020215000A80887703"));  // mode 5, digit 1... as 0x8877
    ASSERT_TRUE(logged(QStringLiteral("infrared 0x8877 as key 0x00010001 digit 1")));
    send(QByteArray::fromHex("020315000A8048B703"));  // digit 2
    // The second digit reaches the model, which now shows channel 2.
    ASSERT_TRUE(waitUntil([&] { return sim->receiver().model().channel() == 2; }));
    send(QByteArray::fromHex("020415000A80123403"));  // no such button
    EXPECT_TRUE(logged(QStringLiteral("infrared 0x1234 ignored")));
}

TEST_F(SimTransmitterTest, GarbageDatagramsAreLoggedAndNotAnswered) {
    start();
    // An empty datagram, a single byte, an oversized one and a truncated request are each logged
    // as ignored and get no reply. That gives exactly four "ignored datagram" lines.
    for (const QByteArray& bad : {QByteArray(), QByteArray::fromHex("ff"), QByteArray(3000, '\x02'),
                                  QByteArray::fromHex("02052A")}) {
        send(bad);
    }
    // reply() returns the first datagram waiting. A reply to any bad datagram would have reached
    // the socket first.
    send(QByteArray::fromHex("02422A") + target + "\x03");
    EXPECT_EQ(reply().toHex(), QByteArray("02422a000103"))
        << "the first answer is to the good request";
    EXPECT_EQ(log.filter(QStringLiteral("ignored datagram")).size(), 4)
        << log.join('\n').toStdString();
}

}  // namespace
}  // namespace nimbrel::sim
