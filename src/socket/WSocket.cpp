#include "socket/WSocket.h"

#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "socket/RecordLength.h"

namespace nimbrel {

namespace {

// Process-wide and never decremented: the numbers in the log follow the order
// in which the windows create their sockets.
qint32 instanceCounter = 0;

constexpr std::array<const char*, 9> kStateNames = {
    "wsInvalidState", "wsOpened",    "wsBound",     "wsConnecting", "wsSocksConnected",
    "wsConnected",    "wsAccepting", "wsListening", "wsClosed",
};

// Whether the buffer can ever hold the record: its length is computed without
// wrapping so that no length word can stall or spin the framing walk.
bool recordCanFit(quint32 payloadWords) {
    return wire::recordLength(payloadWords) <= static_cast<quint64>(TWSocket::kBufSize);
}

}  // namespace

QString socketStateName(TWSocketState state) {
    const auto index = static_cast<size_t>(state);
    return index < kStateNames.size() ? QString::fromLatin1(kStateNames[index]) : QString();
}

struct TWSocket::Impl {
    QString proto;
    QString addr;
    qint32 port = 0;
    TWSocketState state = TWSocketState::wsInvalidState;
    qint32 rcvdCount = 0;
    qint32 fill = 0;
    qint32 instance = 0;
    std::vector<uchar> buffer = std::vector<uchar>(static_cast<size_t>(kBufSize));

    std::unique_ptr<QAbstractSocket> transport;
    // Bumped whenever the transport is replaced, so deferred work meant for an
    // old transport is dropped.
    quint32 generation = 0;
    // > 0 while one of the transport's signals is being handled: the transport
    // may then only be freed later, never under its own feet.
    int callbackDepth = 0;
    bool readScheduled = false;
    // Errors that the transport raises from inside Connect are held back and
    // reported afterwards, the way a later refusal is.
    bool inConnect = false;
    QStringList connectErrors;
    // Set inside Close: a "disconnected" that the transport signals right
    // there is reported afterwards, never from inside Close.
    bool inClose = false;
    quint64 badRecordLength = 0;
    // The peer ended the connection; what the transport still holds is being
    // handed out before the ended notification.
    bool peerEnded = false;
    // Bytes handed out by Receive so far, to tell whether the owner took any.
    quint64 taken = 0;
    // The sender of the last datagram read.
    QHostAddress datagramSender;
    quint16 datagramSenderPort = 0;

    bool isTcp() const { return proto == QLatin1String("tcp"); }
    QString ident() const {
        // One multi-argument arg: an address may hold "%1" itself (an IPv6
        // zone such as fe80::1%1), which a chained arg would fill in.
        return QStringLiteral("%1%2 %3:%4")
            .arg(proto, QString::number(instance), addr, QString::number(port));
    }
};

namespace {
// Counts the socket's stay inside a transport signal; survives the socket's
// destruction by an owner's handler.
class CallbackScope {
public:
    CallbackScope(QObject* owner, int& depth) : owner_(owner), depth_(depth) { ++depth_; }
    ~CallbackScope() {
        if (owner_) --depth_;
    }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    QPointer<QObject> owner_;
    int& depth_;
};
}  // namespace

TWSocket::TWSocket(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
    d->instance = ++instanceCounter;
}

TWSocket::~TWSocket() {
    // Forced disconnect without a log line or a notification.
    dropTransport();
}

QString TWSocket::Proto() const {
    return d->proto;
}
QString TWSocket::Addr() const {
    return d->addr;
}
void TWSocket::setAddr(const QString& addr) {
    d->addr = addr;
}
QString TWSocket::Port() const {
    return QString::number(d->port);
}

void TWSocket::setPort(const QString& port) {
    bool ok = false;
    const qint32 value = port.toInt(&ok, 10);
    if (!ok) throw ConversionError(QStringLiteral("\"%1\" is an invalid integer").arg(port));
    d->port = value;
}

TWSocketState TWSocket::State() const {
    return d->state;
}
qint32 TWSocket::RcvdCount() const {
    return d->rcvdCount;
}
qint32 TWSocket::instanceNumber() const {
    return d->instance;
}

void TWSocket::setProto(const QString& proto) {
    d->proto = proto;
    WriteLog(QStringLiteral("set proto %1").arg(d->ident()));
    dropTransport();
    createTransport();
    d->rcvdCount = 0;
    d->fill = 0;
}

void TWSocket::dropTransport() {
    ++d->generation;
    d->readScheduled = false;
    d->peerEnded = false;
    if (!d->transport) return;
    d->transport->disconnect(this);
    d->transport->abort();
    if (d->callbackDepth > 0)
        d->transport.release()->deleteLater();
    else
        d->transport.reset();
}

void TWSocket::createTransport() {
    if (d->proto == QLatin1String("udp")) {
        d->transport = std::make_unique<QUdpSocket>();
    } else if (d->isTcp()) {
        d->transport = std::make_unique<QTcpSocket>();
        // Unlimited, Qt would take everything the kernel receives into memory
        // and TCP flow control would never slow a peer faster than we are.
        d->transport->setReadBufferSize(kTransportBufSize);
        connect(d->transport.get(), &QAbstractSocket::connected, this, [this] {
            CallbackScope scope(this, d->callbackDepth);
            onConnected();
        });
        // Only a TCP connection can end; closing a datagram socket reports
        // nothing.
        connect(d->transport.get(), &QAbstractSocket::disconnected, this, [this] {
            CallbackScope scope(this, d->callbackDepth);
            onTransportDisconnected();
        });
    } else {
        return;
    }
    QAbstractSocket* t = d->transport.get();
    connect(t, &QAbstractSocket::readyRead, this, [this] {
        CallbackScope scope(this, d->callbackDepth);
        onReadable();
    });
    connect(t, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        CallbackScope scope(this, d->callbackDepth);
        onError(error);
    });
}

bool TWSocket::Connect() {
    if (!d->transport) return false;
    if (d->port < 0 || d->port > 65535) return false;
    const auto port = static_cast<quint16>(d->port);
    const QHostAddress host(d->addr);

    if (!d->isTcp()) {
        // Datagrams go to Addr:Port; the socket is bound to a port that the
        // system picks, and whatever arrives there is read. Sending needs a
        // literal address, so anything else is refused at once.
        if (host.isNull()) return false;
        auto* udp = static_cast<QUdpSocket*>(d->transport.get());
        if (udp->state() == QAbstractSocket::UnconnectedState) {
            const QHostAddress any = host.protocol() == QAbstractSocket::IPv6Protocol
                                         ? QHostAddress(QHostAddress::AnyIPv6)
                                         : QHostAddress(QHostAddress::AnyIPv4);
            if (!udp->bind(any, 0)) return false;
        }
        d->state = TWSocketState::wsConnected;
        WriteLog(QStringLiteral("connect %1").arg(d->ident()));
        return true;
    }

    if (d->addr.trimmed().isEmpty()) return false;
    // A second Connect on a busy transport starts over on a fresh one, as a
    // new Proto would, so the old attempt cannot report into the new one.
    if (d->transport->state() != QAbstractSocket::UnconnectedState) {
        dropTransport();
        createTransport();
    }
    d->inConnect = true;
    d->connectErrors.clear();
    if (!host.isNull())
        d->transport->connectToHost(host, port);
    else
        d->transport->connectToHost(d->addr, port);  // a host name: looked up on the loop
    d->inConnect = false;

    d->state = TWSocketState::wsConnecting;
    WriteLog(QStringLiteral("connect %1").arg(d->ident()));

    if (!d->connectErrors.isEmpty()) {
        // The transport gave up inside connectToHost (a refusal on loopback,
        // say). Owners hear of it the way they hear of any failed attempt:
        // after Connect has returned, unless Close or Proto abandons it first.
        const QStringList errors = std::exchange(d->connectErrors, {});
        const quint32 generation = d->generation;
        QMetaObject::invokeMethod(
            this,
            [this, errors, generation] {
                if (generation != d->generation || d->state != TWSocketState::wsConnecting) return;
                for (const QString& text : errors) WriteLog(text);
                reportConnectFailed(errors.isEmpty() ? QString() : errors.last());
            },
            Qt::QueuedConnection);
    }
    return true;
}

void TWSocket::Close() {
    WriteLog(QStringLiteral("close %1").arg(d->ident()));
    if (!d->transport) return;
    d->state = TWSocketState::wsClosed;
    const QAbstractSocket::SocketState transportState = d->transport->state();
    if (!d->isTcp()) {
        d->transport->close();
        return;
    }
    switch (transportState) {
        case QAbstractSocket::ConnectedState:
            d->inClose = true;
            d->transport->disconnectFromHost();
            d->inClose = false;
            break;
        case QAbstractSocket::ClosingState:
            break;  // already on its way; the ended notification follows
        default:
            // A pending attempt is abandoned without any notification: a fresh
            // transport takes its place, so it can never report in.
            dropTransport();
            createTransport();
            break;
    }
}

qint32 TWSocket::Send(const void* data, qint32 length) {
    WriteLog(QStringLiteral("send %1: %2 Bytes").arg(d->ident(), QString::number(length)));
    if (!d->transport || d->state != TWSocketState::wsConnected || length <= 0 || !data) return 0;
    qint64 sent = 0;
    if (d->isTcp()) {
        sent = d->transport->write(static_cast<const char*>(data), length);
        d->transport->flush();
    } else {
        const QHostAddress host(d->addr);
        sent = static_cast<QUdpSocket*>(d->transport.get())
                   ->writeDatagram(static_cast<const char*>(data), length, host,
                                   static_cast<quint16>(d->port));
    }
    return sent > 0 ? static_cast<qint32>(sent) : 0;
}

qint32 TWSocket::Receive(void* buffer, qint32 maxLength) {
    if (!d->transport || d->state != TWSocketState::wsConnected) return 0;
    WriteLog(
        QStringLiteral("receive %1: max %2 Bytes").arg(d->ident(), QString::number(maxLength)));
    const qint32 n = std::max(0, std::min(d->rcvdCount, maxLength));
    if (n > 0) {
        std::memcpy(buffer, d->buffer.data(), static_cast<size_t>(n));
        if (d->fill > n)
            std::memmove(d->buffer.data(), d->buffer.data() + n, static_cast<size_t>(d->fill - n));
    }
    d->rcvdCount -= n;
    d->fill -= n;
    d->taken += static_cast<quint64>(n);
    if (n > 0) scheduleRead();
    return n;
}

void TWSocket::onConnected() {
    WriteLog(QStringLiteral("connected %1").arg(d->ident()));
    d->state = TWSocketState::wsConnected;
    if (OnSessionConnected) OnSessionConnected(this, 0);
}

void TWSocket::onTransportDisconnected() {
    if (d->inClose) {
        // Our own graceful close finished at once: report it shortly after
        // Close, as owners expect, not from inside it.
        const quint32 generation = d->generation;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == d->generation) connectionEnded();
            },
            Qt::QueuedConnection);
        return;
    }
    // The peer ended the connection: every byte it sent before is handed out
    // (a last readable event, more if the buffer cannot take it all at once),
    // then the ended notification.
    d->peerEnded = true;
    drainAfterEnd();
}

void TWSocket::drainAfterEnd() {
    const QPointer<TWSocket> self(this);
    const quint32 generation = d->generation;
    const quint64 takenBefore = d->taken;
    onReadable();
    if (!self || generation != d->generation || d->state != TWSocketState::wsConnected) return;
    if (d->rcvdCount == 0 && !transportHasData()) {
        connectionEnded();
        return;
    }
    // More is held: go on at the next turn if the owner took something now;
    // otherwise its next Receive makes room and goes on.
    if (d->taken != takenBefore) scheduleRead();
}

void TWSocket::connectionEnded() {
    WriteLog(QStringLiteral("disconnected %1").arg(d->ident()));
    d->state = TWSocketState::wsClosed;
    const QPointer<TWSocket> self(this);
    if (OnSessionClosed) OnSessionClosed(this, 0);
    if (!self) return;
    d->rcvdCount = 0;
    d->fill = 0;
}

void TWSocket::onError(QAbstractSocket::SocketError error) {
    // The peer's orderly close is no error: it arrives as the ended
    // notification.
    if (error == QAbstractSocket::RemoteHostClosedError) return;
    const QString text = d->transport ? d->transport->errorString() : QString();
    if (d->inConnect) {
        d->connectErrors.append(text);
        return;
    }
    WriteLog(text);
    if (d->isTcp() && d->state == TWSocketState::wsConnecting && d->transport &&
        d->transport->state() == QAbstractSocket::UnconnectedState)
        reportConnectFailed(text);
}

void TWSocket::reportConnectFailed(const QString& text) {
    if (OnConnectFailed) OnConnectFailed(this, text);
}

void TWSocket::onReadable() {
    if (!d->transport || d->state != TWSocketState::wsConnected) return;
    const qint32 room = kBufSize - d->fill;
    qint64 got = 0;
    if (room > 0) {
        char* at = reinterpret_cast<char*>(d->buffer.data()) + d->fill;
        if (d->isTcp()) {
            got = d->transport->read(at, room);
        } else {
            auto* udp = static_cast<QUdpSocket*>(d->transport.get());
            if (udp->hasPendingDatagrams())
                got = udp->readDatagram(at, room, &d->datagramSender, &d->datagramSenderPort);
        }
    }
    if (got > 0) d->fill += static_cast<qint32>(got);
    WriteLog(QStringLiteral("received %1: %2 Bytes").arg(d->ident(), QString::number(d->fill)));

    bool framingBroken = false;
    if (d->isTcp())
        framingBroken = !countWholeRecords();
    else
        d->rcvdCount = d->fill;  // datagrams are appended, their bounds not kept

    const QPointer<TWSocket> self(this);
    const quint32 generation = d->generation;
    if (OnDataAvailable) OnDataAvailable(this, 0);
    if (!self || generation != d->generation) return;

    if (framingBroken && d->state == TWSocketState::wsConnected) {
        // A record header whose length can never fit the buffer: the stream
        // has lost its framing and would otherwise sit with a full buffer
        // forever. The records before it were handed out above; the
        // connection is closed so the owner sees it end and can start over.
        WriteLog(QStringLiteral("invalid record %1: %2 Bytes can never fit, closing")
                     .arg(d->ident(), QString::number(d->badRecordLength)));
        Close();
        return;
    }
    // After the peer's end, drainAfterEnd decides how to go on.
    if (!d->peerEnded) scheduleRead();
}

bool TWSocket::countWholeRecords() {
    // Bytes before RcvdCount are whole records already counted; after a
    // Receive that took part of a record, RcvdCount still ends on a record
    // boundary, so the walk goes on from there rather than from the head.
    const uchar* buf = d->buffer.data();
    while (d->fill - d->rcvdCount > 8) {
        const quint32 words = qFromLittleEndian<quint32>(buf + d->rcvdCount + 4);
        if (!recordCanFit(words)) {
            d->badRecordLength = wire::recordLength(words);
            return false;
        }
        const auto length = static_cast<qint32>(wire::recordLength(words));
        if (d->fill - d->rcvdCount < length) break;
        d->rcvdCount += length;
    }
    return true;
}

void TWSocket::scheduleRead() {
    // The transport tells of new data once; what it still holds after a read
    // that the buffer limited is fetched on a later turn of the loop, as soon
    // as there is room for it.
    // Each read is its own turn, so painting and input get their turns in
    // between however fast the peer sends. After the peer's end the turns go
    // on until everything has been handed out.
    if (d->readScheduled || !d->transport || d->state != TWSocketState::wsConnected) return;
    if (!d->peerEnded && (d->fill >= kBufSize || !transportHasData())) return;
    d->readScheduled = true;
    const quint32 generation = d->generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != d->generation) return;
            d->readScheduled = false;
            CallbackScope scope(this, d->callbackDepth);
            if (d->peerEnded)
                drainAfterEnd();
            else if (transportHasData())
                onReadable();
        },
        Qt::QueuedConnection);
}

QHostAddress TWSocket::lastDatagramSender() const {
    return d->datagramSender;
}
quint16 TWSocket::lastDatagramSenderPort() const {
    return d->datagramSenderPort;
}

bool TWSocket::transportHasData() const {
    if (!d->transport) return false;
    if (d->isTcp()) return d->transport->bytesAvailable() > 0;
    return static_cast<QUdpSocket*>(d->transport.get())->hasPendingDatagrams();
}

}  // namespace nimbrel
