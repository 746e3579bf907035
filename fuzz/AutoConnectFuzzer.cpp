// The auto-connector as it runs: a real AutoConnector with its real socket,
// against a transmitter and a receiver's service that this target plays on
// loopback. The input chooses the profile (transmitter or not, retries and
// time-outs, the code sets, a MAC text that may not convert, a service that
// accepts or refuses) and whether the run may switch the receiver on (an
// automatic attempt may not), and then the steps with the time that passes before
// each, the transmitter's replies (answers to the request, stale or short or
// long ones, any bytes, and matching answers from another host), the
// user's close and a new show of the window. At the end the clock runs on
// without replies until the run ends.
//
// Checked beyond the sanitizers:
// - every step moves the machine only along its table, and ends a run only
//   where the table ends one, with that state's message (or OK from Exit);
//   a step of an ended run does nothing;
// - a reply moves the machine only to StatusResponseReceived, only when it
//   is the transmitter's answer to the awaited request, and ToppyOn is its
//   power bit; anything else leaves the machine as it was;
// - a run ends once at most, OK only after the service accepted the probe
//   (and, with the transmitter, after it said the receiver is on), a failure
//   with exactly one message first;
// - the transmitter gets well-formed datagrams, and no more power-on keys in
//   a run than its retries allow, none when none is allowed; a run that may
//   not switch the receiver on fails at the first "off" with its own
//   message, and only then reports the receiver as off;
// - a run left to itself ends within its time-outs.
//
// Input: 4 profile bytes, then operations, each a byte and its fields:
//   0 step           u8 time before it, in 20 ms
//   1 reply          u8 kind (bit 0 on; bits 1-2: awaited sequence, the one
//                    before, 4 bytes only, 300 bytes)
//   2 any datagram   u8 size (% 24), the bytes
//   3 stranger       a matching "on" answer from another host (the
//                    transmitter may answer from any port of its own
//                    address, but no other host speaks for it)
//   4 events         lets the sockets deliver
//   5 user           u8 (bit 0: 0 closes the window, 1 shows it again)
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <deque>
#include <memory>

#include "FuzzEventLoop.h"
#include "FuzzInput.h"
#include "autoconnect/AutoConnector.h"
#include "autoconnect/CorvixProtocol.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "profiles/ConnectionProfile.h"

using namespace nimbrel;
using fuzz::ByteReader;
using fuzz::check;
using State = TConnectState;

namespace {

constexpr quint32 kStartTicks = 7'000'000;
constexpr int kMaxOperations = 128;
// Steps of a second each within which a run left alone must end: at most 4
// status requests of up to 3 s each, or a service time-out of up to 3 s.
constexpr int kStepsToEnd = 64;

enum class Ending { None, Ok, Fail };

// The machine's table: what one step may do from each state.
struct Move {
    State from;
    State to;
    Ending ending;
    const char* message;  // a failure's message; "" for any of the service's
};

constexpr Move kMoves[] = {
    {State::Init, State::SendStatusRequest, Ending::None, nullptr},
    {State::Init, State::TryConnectNimbrel, Ending::None, nullptr},
    {State::SendStatusRequest, State::WaitForStatusResponse, Ending::None, nullptr},
    {State::SendStatusRequest, State::SendStatusRequest, Ending::Fail, "No response from Corvix"},
    {State::WaitForStatusResponse, State::WaitForStatusResponse, Ending::None, nullptr},
    {State::WaitForStatusResponse, State::SendStatusRequest, Ending::None, nullptr},
    {State::StatusResponseReceived, State::TryConnectNimbrel, Ending::None, nullptr},
    {State::StatusResponseReceived, State::SendStatusRequest, Ending::None, nullptr},
    {State::StatusResponseReceived, State::StatusResponseReceived, Ending::Fail,
     "Failed to start Toppy"},
    {State::TryConnectNimbrel, State::WaitNimbrel, Ending::None, nullptr},
    {State::TryConnectNimbrel, State::TryConnectNimbrel, Ending::Fail, ""},
    {State::WaitNimbrel, State::WaitNimbrel, Ending::None, nullptr},
    {State::WaitNimbrel, State::TryConnectNimbrel, Ending::None, nullptr},
    {State::WaitNimbrel, State::Exit, Ending::None, nullptr},
    {State::Exit, State::Exit, Ending::Ok, nullptr},
};

const Move* findMove(State from, State to, Ending ending) {
    for (const Move& m : kMoves)
        if (m.from == from && m.to == to && m.ending == ending) return &m;
    return nullptr;
}

// The transmitter and the service, on loopback for the whole run of the
// fuzzer, with one auto-connector.
class Harness {
public:
    Harness() {
        check(transmitter.bind(QHostAddress::LocalHost, 0), "the transmitter binds");
        check(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0), "the stranger binds");
        check(service.listen(QHostAddress::LocalHost, 0), "the service listens");
        // A port where nothing listens: a probe there is refused at once.
        QTcpServer gone;
        check(gone.listen(QHostAddress::LocalHost, 0), "a port to refuse");
        refusingPort = gone.serverPort();
        gone.close();
        QObject::connect(&service, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = service.nextPendingConnection()) {
                serviceAccepted = true;
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        QObject::connect(&transmitter, &QUdpSocket::readyRead, [this] { readRequests(); });

        connector = std::make_unique<AutoConnector>();
        QObject::connect(
            connector.get(), &AutoConnector::failureMessage, [this](const QString& text) {
                check(finishedCount == 0 && messages == 0, "one message, before the run ends");
                ++messages;
                lastMessage = text;
            });
        QObject::connect(connector.get(), &AutoConnector::finished, [this](bool ok) {
            check(++finishedCount == 1, "a run ends once");
            check(ok == (messages == 0), "a failure, and only a failure, shows a message");
            succeeded = ok;
        });
        // Every datagram the socket hands out passes here on its way to the
        // reply handler.
        replyHandler = connector->WSocket_XMT->OnDataAvailable;
        connector->WSocket_XMT->OnDataAvailable = [this](TWSocket* s, quint16 e) {
            onDatagram(s, e);
        };
    }

    void run(ByteReader& in);

private:
    void readProfile(ByteReader& in);
    void show();
    void step(quint8 time);
    void deliver();
    void reply(quint8 kind);
    void anyDatagram(ByteReader& in);
    void fromStranger();
    void user(quint8 action);
    void readRequests();
    void onDatagram(TWSocket* sender, quint16 errCode);
    void sendTo(QUdpSocket& from, const QByteArray& datagram);

    QUdpSocket transmitter;
    QUdpSocket stranger;
    QTcpServer service;
    quint16 refusingPort = 0;

    std::unique_ptr<AutoConnector> connector;
    TWSocket::Notification replyHandler;
    tConnectionProfile profile = NewConnectionProfile();
    bool serviceUp = false;

    // Where the auto-connector sends from, and what it asked last.
    QHostAddress clientAddress;
    quint16 clientPort = 0;
    int lastSequence = -1;
    // Datagrams on their way to the auto-connector, oldest first.
    struct InFlight {
        QByteArray bytes;
        bool fromTransmitter;
    };
    std::deque<InFlight> inFlight;

    // This run (one show of the window).
    bool serviceAccepted = false;
    bool saidOn = false;
    int powerOnKeys = 0;
    bool powerOnAllowed = true;
    int finishedCount = 0;
    int messages = 0;
    bool succeeded = false;
    QString lastMessage;
};

void Harness::readProfile(ByteReader& in) {
    const quint8 flags = in.u8();
    const quint8 counts = in.u8();
    const quint8 times = in.u8();
    const quint8 modes = in.u8();
    profile = NewConnectionProfile();
    profile.CorvixInUse = flags & 1;
    serviceUp = flags & 2;
    profile.CorvixIP = QStringLiteral("127.0.0.1");
    profile.CorvixPort = transmitter.localPort();
    profile.ToppyIP = QStringLiteral("127.0.0.1");
    profile.ToppyPort = serviceUp ? service.serverPort() : refusingPort;
    // A MAC text that does not convert ends its step with an error, as a
    // profile imported from a file may.
    static const QString kMacs[] = {QStringLiteral("00:11:22:aa:bb:cc"),
                                    QStringLiteral("00-11-22-AA-BB-C"),
                                    QStringLiteral("00:11:22:aa:bb:zz"), QString()};
    profile.CorvixPingMAC = kMacs[(flags >> 2) % 4];
    profile.CorvixPingIP = (flags & 16) ? QStringLiteral("10.1") : QStringLiteral("192.168.0.10");
    // An automatic attempt may not switch the receiver on.
    powerOnAllowed = !(flags & 32);
    profile.CorvixRetries = counts % 4;
    profile.BootRetries = (counts >> 2) % 4;
    profile.CorvixTimeout = (counts >> 4) % 4;
    profile.BootTimeout = times % 8;
    profile.NimbrelTimeout = (times >> 3) % 4;
    profile.CorvixRemoteMode = modes % 8;
    profile.CorvixPowerOnMode = (modes >> 3) % 8;
}

void Harness::show() {
    // What the last run still had on its way belongs to it.
    deliver();
    serviceAccepted = false;
    saidOn = false;
    powerOnKeys = 0;
    finishedCount = 0;
    messages = 0;
    succeeded = false;
    lastSequence = -1;
    connector->setPowerOnAllowed(powerOnAllowed);
    connector->FormShow(profile);
}

void Harness::run(ByteReader& in) {
    Clock::setDriven(kStartTicks);
    inFlight.clear();
    clientPort = 0;
    readProfile(in);
    // One auto-connector for the whole run, as the window keeps one: what
    // lives across its shows starts each input as at the window's creation,
    // so an input runs the same whatever ran before it.
    connector->SequenceCounter = 0;
    connector->ExpectedSequence = 0;
    connector->ToppyOn = false;
    connector->LastShownSeconds = 0;
    show();

    for (int n = 0; n < kMaxOperations && !in.atEnd(); ++n) {
        switch (in.u8() % 6) {
            case 0:
                step(in.u8());
                break;
            case 1:
                reply(in.u8());
                break;
            case 2:
                anyDatagram(in);
                break;
            case 3:
                fromStranger();
                break;
            case 4:
                deliver();
                break;
            default:
                user(in.u8());
                break;
        }
    }
    // Left alone, with no more replies, the run must end within its
    // time-outs.
    for (int n = 0; n < kStepsToEnd && connector->isRunning(); ++n) step(50);
    check(!connector->isRunning(), "a run left alone ends within its time-outs");
    deliver();
    check(powerOnKeys <= std::max(profile.BootRetries, 0), "no more power-on keys than retries");

    connector->FormClose();
    deliver();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Harness::deliver() {
    // One turn of the loop: a datagram or a connection on its way arrives.
    // Each side sends at most one thing between two turns.
    QCoreApplication::processEvents();
}

void Harness::step(quint8 time) {
    Clock::advance(time * 20u);
    const State from = connector->ConnectState;
    const bool wasRunning = connector->isRunning();
    const int finishedBefore = finishedCount;
    try {
        connector->step();
    } catch (const ConversionError&) {
        // The window's handler edge reports it; the attempt times out.
        check(from == State::SendStatusRequest, "only the status request converts the MAC");
    }
    const State to = connector->ConnectState;
    // What the step sent reaches the transmitter before anything else.
    deliver();
    if (!wasRunning) {
        check(to == from && finishedCount == finishedBefore, "an ended run does not step");
        return;
    }
    const Ending ending = finishedCount == finishedBefore ? Ending::None
                          : succeeded                     ? Ending::Ok
                                                          : Ending::Fail;
    const Move* move = findMove(from, to, ending);
    check(move != nullptr, "a step moves along the table");
    if (ending == Ending::Fail) {
        const char* message =
            *move->message != '\0' ? move->message
            : profile.CorvixInUse
                ? "Toppy is on but Nimbrel does not respond"
                : "Toppy is not reachable (powered off or Nimbrel is not responding)";
        // A run that may not switch the receiver on ends at the first "off".
        const bool offAndLeftOff = from == State::StatusResponseReceived && !powerOnAllowed;
        if (offAndLeftOff) message = "Toppy is off and is not switched on";
        check(lastMessage == QLatin1String(message), "a failure says what failed");
        check(connector->receiverOff() == offAndLeftOff,
              "only a receiver left off is reported as off");
    }
    if (from == State::Init)
        check((to == State::SendStatusRequest) == profile.CorvixInUse,
              "the transmitter's steps run only when it is in use");
    if (from == State::StatusResponseReceived && to == State::TryConnectNimbrel)
        check(connector->ToppyOn, "the service is probed only once the receiver is on");
    if (ending == Ending::Ok)
        check(serviceAccepted && (!profile.CorvixInUse || saidOn),
              "OK only after the service accepted, and the receiver said it is on");
    check(powerOnKeys <= std::max(profile.BootRetries, 0), "no more power-on keys than retries");
    check(powerOnAllowed || powerOnKeys == 0, "no power-on key when none is allowed");
}

void Harness::onDatagram(TWSocket* sender, quint16 errCode) {
    const qint32 bytes = connector->WSocket_XMT->RcvdCount();
    const bool udp = connector->WSocket_XMT->Proto() == QLatin1String("udp");
    const State from = connector->ConnectState;
    const qint32 expected = connector->ExpectedSequence;
    replyHandler(sender, errCode);
    if (!udp || bytes == 0) return;
    check(!inFlight.empty(), "only datagrams that were sent arrive");
    const InFlight datagram = inFlight.front();
    inFlight.pop_front();
    check(connector->WSocket_XMT->RcvdCount() == 0, "a datagram is taken whole");
    const QByteArray& d = datagram.bytes;
    const bool answers = datagram.fromTransmitter && d.size() >= corvix::kMinReplySize &&
                         quint8(d[0]) == corvix::kStx && expected >= 0 && quint8(d[1]) == expected;
    if (answers) {
        check(connector->ConnectState == State::StatusResponseReceived,
              "the awaited answer moves the machine on");
        check(connector->ToppyOn == ((d[4] & 1) != 0), "ToppyOn is the answer's power bit");
        check(connector->ExpectedSequence == -1, "an answer is taken once");
        saidOn = saidOn || connector->ToppyOn;
    } else {
        check(connector->ConnectState == from && connector->ExpectedSequence == expected,
              "anything but the awaited answer leaves the machine as it was");
    }
}

void Harness::readRequests() {
    while (transmitter.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = transmitter.receiveDatagram();
        const QByteArray d = datagram.data();
        clientAddress = datagram.senderAddress();
        clientPort = static_cast<quint16>(datagram.senderPort());
        check(d.size() >= 3 && quint8(d[0]) == corvix::kStx && quint8(d.back()) == corvix::kEtx,
              "a request runs from STX to ETX");
        if (quint8(d[2]) == corvix::kStatusRequestCode) {
            check(d.size() == corvix::kStatusRequestSize, "a status request has 14 bytes");
            lastSequence = quint8(d[1]);
        } else {
            check(quint8(d[2]) == corvix::kKeyCommandCode && d.size() == corvix::kKeyCommandSize,
                  "the only other request is a key");
            check(quint8(d[6]) == 0x50 && quint8(d[7]) == 0xAF, "the key is power-on");
            ++powerOnKeys;
        }
    }
}

void Harness::sendTo(QUdpSocket& from, const QByteArray& datagram) {
    if (clientPort == 0) return;  // nothing was asked yet
    inFlight.push_back({datagram, &from == &transmitter});
    from.writeDatagram(datagram, clientAddress, clientPort);
    deliver();
    // Not read by now: the socket was closed or replaced, and it is gone.
    inFlight.clear();
}

void Harness::reply(quint8 kind) {
    if (lastSequence < 0) return;
    QByteArray d(5, '\0');
    d[0] = char(corvix::kStx);
    d[1] = char(lastSequence);
    d[4] = char(kind & 1);
    switch ((kind >> 1) % 4) {
        case 1:  // an answer to the request before
            d[1] = char(lastSequence - 1);
            break;
        case 2:  // no power flag
            d.truncate(4);
            break;
        case 3:  // longer than a read takes: the rest must not hide the next
            d.append(QByteArray(300, '\2'));
            break;
        default:
            break;
    }
    sendTo(transmitter, d);
}

void Harness::anyDatagram(ByteReader& in) {
    size_t got = 0;
    const uint8_t* bytes = in.take(in.u8() % 24, got);
    // An empty datagram arrives as nothing to read.
    if (got == 0) return;
    sendTo(transmitter, QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(got)));
}

void Harness::fromStranger() {
    if (lastSequence < 0) return;
    QByteArray d(5, '\0');
    d[0] = char(corvix::kStx);
    d[1] = char(lastSequence);
    d[4] = 1;
    sendTo(stranger, d);
}

void Harness::user(quint8 action) {
    if (action & 1) {
        if (connector->isRunning()) return;  // the window is modal while it runs
        show();
        return;
    }
    const int finishedBefore = finishedCount;
    connector->FormClose();
    check(!connector->isRunning(), "a closed window's run is over");
    check(finishedCount == finishedBefore, "closing the window ends the run silently");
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
