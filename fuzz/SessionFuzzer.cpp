// The session as it runs: a real Session over its real TWSocket, connected on
// loopback to a peer that this target plays. The input decides what the peer
// sends (tagged block records, events, records the reader rejects, raw bytes,
// a header that breaks the framing), how the bytes are cut into writes and
// whether the session reads between them, when the peer closes, and what the
// user does meanwhile (timer ticks, keys, Disconnect, a new Connect on top of
// the old one). Every stored block advances the driven clock by a cost the
// input chooses, so passes run out of their time and go on at later turns.
//
// Checked beyond the sanitizers, for every connection:
// - the bytes handed out by the socket (the receive counter) are exactly the
//   whole records sent before the peer's close or a framing break, and never
//   more than those after a Disconnect or a new Connect;
// - while the stream holds only valid records, the sink gets exactly the
//   whole block records among them, in order, each once, and none of another
//   connection's (inside rejected bytes the reader may find records of its
//   own, so there only the bytes are held to account);
// - each connection is reported closed at most once, a pass leaves the
//   receive buffer at its start size, and every wait ends (libFuzzer's
//   time-out).
//
// Input: byte 0 is the clock cost of a stored block in ms (its value % 4; 0
// never runs out of time); then operations, each a byte and its fields:
//   0 block record       u8 kind (bit 0: frame), u16 block, u8 words
//   1 event record       u8 code, u8 words (% 3)
//   2 rejected bytes     u8 variant (% 3: bad code, bad length, raw bytes), u8 size
//   3 send               u8 cut (% 16: 0 all at once, else writes of up to
//                        2^cut bytes), u8 read (bit 0: the session reads
//                        between writes; without it the cut changes nothing)
//   4 read               lets the session take one turn of the event loop
//   5 peer close         sends what is queued, closes, waits for the report
//   6 user               u8 action (% 5: tick, key, power-off answer, Disconnect,
//                        a new Connect), u8 argument
//   7 framing break      a header that can never fit, then a tagged record
//                        that must never be handed out; sent
// At the end the peer closes whatever is open.
#include <sys/socket.h>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <functional>
#include <vector>

#include "FuzzEventLoop.h"
#include "FuzzInput.h"
#include "platform/Clock.h"
#include "profiles/ConnectionProfile.h"
#include "session/Session.h"
#include "wire/BlockSink.h"
#include "wire/RecordLength.h"

using namespace nimbrel;
using fuzz::ByteReader;
using fuzz::check;

namespace {

constexpr quint32 kStartTicks = 5'000'000;
constexpr int kMaxOperations = 1024;
constexpr int kMaxConnections = 4;
constexpr qsizetype kMaxStream = 64 * 1024;
constexpr qint32 kEventCode = 2000;
constexpr qint32 kFrameCodeBase = 3000;
constexpr quint32 kBlocks = 1620;
// The socket's receive buffer: a header claiming more can never complete.
constexpr quint64 kSocketBuffer = TWSocket::kBufSize;

void appendLe32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendRecord(QByteArray& out, qint32 code, const std::vector<quint32>& words) {
    appendLe32(out, static_cast<quint32>(code));
    appendLe32(out, static_cast<quint32>(words.size()));
    for (const quint32 w : words) appendLe32(out, w);
}

// A block record the peer sent: its tag (the first payload word, unique
// within an input) and where it ends in its connection's stream.
struct Sent {
    quint32 tag;
    bool frame;
    qint32 block;
    quint32 words;
    qsizetype end;
};

struct Handed {
    quint32 tag;
    bool frame;
    qint32 block;
    quint32 words;
};

// What the receive pass hands on; each stored block moves the clock on.
class Sink : public BlockSink {
public:
    void beginPass() override {
        check(!inPass, "passes do not nest");
        inPass = true;
    }
    void storeOsdBlock(const BlockRecord& r) override { store(false, r); }
    void storeFrameBlock(const BlockRecord& r) override { store(true, r); }
    void endPass() override {
        check(inPass, "a pass ends once");
        inPass = false;
    }

    quint32 costMs = 0;
    bool inPass = false;
    std::vector<Handed> handed;

private:
    void store(bool frame, const BlockRecord& r) {
        check(inPass, "blocks arrive inside a pass");
        // Tags start at 1: a record without words (only rejected bytes make
        // one) matches none.
        handed.push_back({r.words > 0 ? r.word(0) : 0, frame, r.block, r.words});
        Clock::advance(costMs);
    }
};

// How a connection's stream frames: the whole records at its head, by the
// framing's own rule (a header is looked at only with more than 8 bytes from
// its start; one that can never fit the socket's buffer breaks the stream).
struct Framing {
    qsizetype whole = 0;  // bytes of whole records before the end or the break
    bool broken = false;
};

Framing framing(const QByteArray& stream) {
    Framing f;
    while (stream.size() - f.whole > 8) {
        const auto words = qFromLittleEndian<quint32>(stream.constData() + f.whole + 4);
        const quint64 length = wire::recordLength(words);
        if (length > kSocketBuffer) {
            f.broken = true;
            break;
        }
        if (static_cast<quint64>(stream.size() - f.whole) < length) break;
        f.whole += static_cast<qsizetype>(length);
    }
    return f;
}

// One connection as the peer sees it.
struct Connection {
    QPointer<QTcpSocket> peer;
    QByteArray sent;     // every byte written to the connection
    QByteArray pending;  // queued, not yet written
    std::vector<Sent> records;
    bool onlyValid = true;    // the stream holds valid records only
    size_t handedBefore = 0;  // the sink's count when the connection opened
    qint64 rcvBase = 0;       // the receive counter when it opened
    bool peerClosed = false;
    bool ended = false;  // reported closed, or dropped by a new Connect
};

class Harness {
public:
    Harness() {
        check(server.listen(QHostAddress::LocalHost, 0), "the peer listens on loopback");
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // Small writes go out at once instead of waiting for the
                // session's delayed acknowledgement.
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                // What the session sends (login, keys, keep-alives) is read
                // and dropped, so it never fills the peer's window.
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                accepted = s;
                ++acceptedCount;
            }
        });
        session.setBlockSink(&sink);
        session.askPowerOff = [this] { return powerOffAnswer; };
        QObject::connect(&session, &Session::statusText, [this](const QString&, quint32) {
            // The closed-session report shows its status before the counters
            // go back to 0: what was received is read here.
            rcvAtStatus = session.traffic().RcvBytes();
        });
        QObject::connect(&session, &Session::sessionClosed, [this] { onClosed(); });
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this, dispatcher] {
            if (waitingFor && waitingFor()) dispatcher->interrupt();
        });
        profile.ToppyIP = QStringLiteral("127.0.0.1");
        profile.ToppyPort = server.serverPort();
    }

    // One input: a fresh connection, the operations, the peer's close.
    void run(ByteReader& in);

private:
    Connection* current() { return conns.empty() ? nullptr : &conns.back(); }
    // The current connection while it is open.
    Connection* open() {
        Connection* c = current();
        return c && !c->ended ? c : nullptr;
    }

    void connect();
    void queueBlock(ByteReader& in);
    void queueEvent(ByteReader& in);
    void queueRejected(ByteReader& in);
    void send(quint8 cut, bool readBetween);
    void peerClose();
    void framingBreak(ByteReader& in);
    void user(ByteReader& in);
    void onClosed();
    void checkHanded(const Connection& c, bool exact, qint64 bytes) const;

    // A turn of the loop first runs the posted calls (the socket's deferred
    // reads, a pass that goes on), then blocks for the next event. When one of
    // those calls ends the wait, the turn must not block: nothing more may
    // come but the log's flush timer a second later. The check before
    // blocking stops it.
    template <typename Done>
    void waitUntil(Done done) {
        waitingFor = done;
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        waitingFor = nullptr;
    }

    std::function<bool()> waitingFor;
    QTcpServer server;
    Session session;
    Sink sink;
    tConnectionProfile profile = NewConnectionProfile();
    QPointer<QTcpSocket> accepted;
    quint64 acceptedCount = 0;
    std::vector<Connection> conns;
    quint32 tag = 0;
    bool powerOffAnswer = false;
    bool userClosing = false;
    qint64 rcvAtStatus = 0;
};

void Harness::run(ByteReader& in) {
    Clock::setDriven(kStartTicks);
    conns.clear();
    sink.handed.clear();
    tag = 0;
    sink.costMs = in.u8() % 4;
    // The indicator would otherwise carry an earlier input's state.
    session.setDirectMode(false);
    connect();
    for (int n = 0; n < kMaxOperations && !in.atEnd(); ++n) {
        switch (in.u8() % 8) {
            case 0:
                queueBlock(in);
                break;
            case 1:
                queueEvent(in);
                break;
            case 2:
                queueRejected(in);
                break;
            case 3: {
                const quint8 cut = in.u8();
                send(cut, in.u8() & 1);
                break;
            }
            case 4:
                QCoreApplication::processEvents();
                break;
            case 5:
                peerClose();
                break;
            case 6:
                user(in);
                break;
            default:
                framingBreak(in);
                break;
        }
    }
    peerClose();
    check(!sink.inPass, "no pass is left open");
    // Transports that the socket freed from inside their own signals.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Harness::connect() {
    if (static_cast<int>(conns.size()) >= kMaxConnections) return;
    if (Connection* old = open()) {
        // A new Connect drops the old connection without a report: what it
        // handed out by now is all it ever hands out.
        checkHanded(*old, false, session.traffic().RcvBytes() - old->rcvBase);
        old->ended = true;
    }
    Connection c;
    c.handedBefore = sink.handed.size();
    c.rcvBase = session.traffic().RcvBytes();
    conns.push_back(c);
    const quint64 before = acceptedCount;
    session.CommOpen(profile);
    waitUntil([&] { return acceptedCount > before && session.Connected(); });
    conns.back().peer = accepted;
}

void Harness::queueBlock(ByteReader& in) {
    const bool frame = in.u8() & 1;
    const quint32 block = in.u8() | quint32{in.u8()} << 8;
    const quint32 words = 1 + in.u8() % 8;
    Connection* c = open();
    if (!c || c->sent.size() + c->pending.size() > kMaxStream) return;
    const auto number = static_cast<qint32>(block % kBlocks);
    const quint32 t = ++tag;
    std::vector<quint32> payload{t};
    for (quint32 i = 1; i < words; ++i) payload.push_back(t * 0x9E3779B9u + i);
    appendRecord(c->pending, frame ? kFrameCodeBase + number : number, payload);
    c->records.push_back({t, frame, number, words, c->sent.size() + c->pending.size()});
}

void Harness::queueEvent(ByteReader& in) {
    const quint8 code = in.u8();
    const quint8 words = in.u8() % 3;
    Connection* c = open();
    if (!c) return;
    std::vector<quint32> payload;
    for (quint8 i = 0; i < words; ++i) payload.push_back(i == 0 ? code : 0xFFFFFFFFu);
    appendRecord(c->pending, kEventCode, payload);
}

void Harness::queueRejected(ByteReader& in) {
    const quint8 variant = in.u8() % 3;
    const quint8 size = in.u8();
    Connection* c = open();
    if (!c) return;
    // The reader steps a byte at a time through these and may find a record
    // inside them that takes valid ones behind it along: from here on only
    // the bytes are held to account, not each record.
    c->onlyValid = false;
    switch (variant) {
        case 0:  // a code that no record has
            appendRecord(c->pending, 1620 + size, std::vector<quint32>(size % 8, 0xFFFFFFFFu));
            break;
        case 1:  // more words than a block holds, in a record that fits
            appendRecord(c->pending, size % kBlocks, std::vector<quint32>(257u + size, 0));
            break;
        default: {  // raw bytes, which may cut the framing anywhere
            size_t got = 0;
            const uint8_t* bytes = in.take(size % 32, got);
            c->pending.append(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(got));
            break;
        }
    }
}

void Harness::send(quint8 cut, bool readBetween) {
    Connection* c = open();
    if (!c || !c->peer) return;
    // Unless the session reads between them, the pieces meet in its socket's
    // receive queue and it reads one stream, however they were cut: then one
    // write does the same for a fraction of the system calls.
    const bool whole = (cut % 16) == 0 || !readBetween;
    const qsizetype most = whole ? c->pending.size() : qsizetype{1} << (cut % 16);
    // Write sizes from 1 to `most`, drawn from the cut: they differ from write
    // to write, but an input always cuts the same way.
    quint32 draw = cut * 2654435761u + 1;
    // Written straight from the queue and dropped from it once at the end:
    // taking each piece off its front would move the rest for every write.
    qsizetype at = 0;
    while (at < c->pending.size() && c->peer && !c->ended) {
        draw = draw * 1103515245u + 12345u;
        const qsizetype n = std::min<qsizetype>(c->pending.size() - at, 1 + (draw >> 8) % most);
        const char* piece = c->pending.constData() + at;
        at += n;
        c->sent.append(piece, n);
        c->peer->write(piece, n);
        c->peer->flush();
        if (readBetween) QCoreApplication::processEvents();
    }
    c->pending.remove(0, at);
}

void Harness::peerClose() {
    Connection* c = open();
    if (!c) return;
    send(0, false);
    if (c->ended) return;  // the bytes broke the framing: the socket closed
    c->peerClosed = true;
    if (c->peer) {
        // An end of stream (FIN) after everything written. A plain close
        // would reset the connection while the session's own commands lie
        // unread here, and a reset lets the session's system drop what it
        // has not read yet: that loss would be TCP's, not the session's.
        check(c->peer->bytesToWrite() == 0, "the peer's writes are with the system");
        ::shutdown(static_cast<int>(c->peer->socketDescriptor()), SHUT_WR);
    }
    waitUntil([&] { return c->ended; });
}

void Harness::framingBreak(ByteReader& in) {
    const quint32 claim = in.u32();
    const quint8 block = in.u8();
    const quint8 cut = in.u8();
    Connection* c = open();
    if (!c) return;
    // 8 + 4 x 65535 is the first length the socket's buffer cannot take.
    appendLe32(c->pending, block);
    appendLe32(c->pending, 65535u + claim % (0xFFFFFFFFu - 65535u));
    // Behind the break a valid record, which must never be handed out.
    appendRecord(c->pending, block, {++tag, 1, 2});
    // Raw bytes before may have cut the framing elsewhere, so that this
    // header is no header: then nothing closes.
    const bool breaks = framing(c->sent + c->pending).broken;
    send(cut, true);
    if (breaks) waitUntil([&] { return c->ended; });
}

void Harness::user(ByteReader& in) {
    const quint8 action = in.u8() % 5;
    const quint8 argument = in.u8();
    switch (action) {
        case 0:  // the window's timer: events act, keep-alives go out
            Clock::advance(argument * 10u);
            session.tick();
            break;
        case 1:
            session.SendKey(0x10000u + argument);
            break;
        case 2:
            powerOffAnswer = argument & 1;
            break;
        case 3:
            if (Connection* c = open()) {
                userClosing = true;
                session.CommClose();
                waitUntil([&] { return c->ended; });
                userClosing = false;
            }
            break;
        default:
            connect();
            break;
    }
}

void Harness::onClosed() {
    Connection* c = open();
    check(c != nullptr, "each connection is reported closed once");
    c->ended = true;
    check(session.RcvFill() == 0 && session.RcvPos() == 0 &&
              session.RcvBufferSize() == Session::kRcvBufferStartSize,
          "the receive buffer is back at its start after the end");
    const bool broken = framing(c->sent).broken;
    check(userClosing || c->peerClosed || broken,
          "a session ends only by a close or a framing break");
    // A Disconnect may leave bytes in flight; the peer's close and a framing
    // break may not.
    checkHanded(*c, !userClosing, rcvAtStatus - c->rcvBase);
}

void Harness::checkHanded(const Connection& c, bool exact, qint64 bytes) const {
    const qsizetype whole = framing(c.sent).whole;
    if (exact)
        check(bytes == whole, "every whole record sent before the end is handed out, once");
    else
        check(bytes <= whole, "no more is handed out than the whole records sent");

    // Inside rejected bytes the reader may find records of its own, made of
    // any bytes, tags included: only the bytes are held to account then.
    if (!c.onlyValid) return;

    // Block records: in the order sent, each once, only this connection's.
    size_t next = 0;
    for (size_t i = c.handedBefore; i < sink.handed.size(); ++i) {
        const Handed& h = sink.handed[i];
        check(next < c.records.size(), "only records that were sent are handed out, once");
        const Sent& s = c.records[next++];
        check(s.tag == h.tag, "block records are handed out in order, none skipped");
        check(s.end <= whole, "nothing behind a break or a cut record is handed out");
        check(s.frame == h.frame && s.block == h.block && s.words == h.words,
              "a block record is handed out as it was sent");
    }
    if (exact) {
        for (; next < c.records.size(); ++next)
            check(c.records[next].end > whole, "every whole block record is handed out");
    }
}

Harness* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startEventLoop(argc, argv);
    harness = new Harness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    harness->run(in);
    return 0;
}
