#include "socket/WSocket.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>
#include <QUdpSocket>
#include <array>
#include <utility>

#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "socket/RecordBuffer.h"

namespace nimbrel {

namespace {

// Process-wide and never decremented: the numbers in the log follow the order
// in which the windows create their sockets.
qint32 instanceCounter = 0;

constexpr std::array<const char*, 9> kStateNames = {
    "wsInvalidState", "wsOpened",    "wsBound",     "wsConnecting", "wsSocksConnected",
    "wsConnected",    "wsAccepting", "wsListening", "wsClosed",
};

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
    qint32 instance = 0;
    RecordBuffer buffer{kBufSize};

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
    // The peer ended the connection; what the transport still holds is being
    // handed out before the ended notification.
    bool peerEnded = false;
    // A header whose length can never fit has been met: nothing more is read,
    // the whole records before it are offered until taken, then the
    // connection ends.
    bool framingBroken = false;
    // Bytes handed out by Receive so far, to tell whether the owner took any.
    quint64 taken = 0;
    // The sender of the last datagram read.
    QHostAddress datagramSender;
    quint16 datagramSenderPort = 0;

    bool isTcp() const { return proto == QLatin1String("tcp"); }
    // "tcp3 192.168.0.60:1414", in the local encoding as the log writes it.
    // Made again only when a part changes: the receive lines of every turn
    // carry it.
    const QByteArray& ident() {
        if (identStale) {
            LogLine text;
            text << proto << instance << ' ' << addr << ':' << port;
            identBytes = QByteArray(text.text().data(), static_cast<qsizetype>(text.text().size()));
            identStale = false;
        }
        return identBytes;
    }
    QByteArray identBytes;
    bool identStale = true;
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
    d->identStale = true;
}
QString TWSocket::Port() const {
    return QString::number(d->port);
}

void TWSocket::setPort(const QString& port) {
    bool ok = false;
    const qint32 value = port.toInt(&ok, 10);
    if (!ok)
        throw ConversionError(
            QCoreApplication::translate("Errors", "\"%1\" is an invalid integer").arg(port));
    d->port = value;
    d->identStale = true;
}

TWSocketState TWSocket::State() const {
    return d->state;
}
qint32 TWSocket::RcvdCount() const {
    return d->buffer.ready();
}
qint32 TWSocket::instanceNumber() const {
    return d->instance;
}

void TWSocket::setProto(const QString& proto) {
    d->proto = proto;
    d->identStale = true;
    WriteLog(LogLine() << "set proto " << d->ident());
    dropTransport();
    createTransport();
    d->buffer.clear();
}

void TWSocket::dropTransport() {
    ++d->generation;
    d->readScheduled = false;
    d->peerEnded = false;
    d->framingBroken = false;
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
        WriteLog(LogLine() << "connect " << d->ident());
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
    WriteLog(LogLine() << "connect " << d->ident());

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
    WriteLog(LogLine() << "close " << d->ident());
    if (!d->transport) return;
    // A close already under way keeps its end report: a second Close must
    // not drop the transport that owes it.
    const bool alreadyClosing = d->state == TWSocketState::wsClosed;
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
            // Bytes the system would not take yet: a peer that has stopped
            // reading would hold the close (and its report) for ever, so
            // they are dropped and the connection ends now.
            if (d->transport->state() == QAbstractSocket::ClosingState) d->transport->abort();
            d->inClose = false;
            break;
        case QAbstractSocket::ClosingState:
            break;  // already on its way; the ended notification follows
        default:
            if (alreadyClosing) break;
            // A pending attempt is abandoned without any notification: a fresh
            // transport takes its place, so it can never report in.
            dropTransport();
            createTransport();
            break;
    }
}

qint32 TWSocket::Send(const void* data, qint32 length) {
    WriteLog(LogLine() << "send " << d->ident() << ": " << length << " Bytes");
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
    WriteLog(LogLine() << "receive " << d->ident() << ": max " << maxLength << " Bytes");
    const qint32 n = d->buffer.take(buffer, maxLength);
    d->taken += static_cast<quint64>(n);
    if (n > 0) scheduleRead();
    return n;
}

void TWSocket::onConnected() {
    WriteLog(LogLine() << "connected " << d->ident());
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
    if (d->buffer.ready() == 0 && !transportHasData()) {
        connectionEnded();
        return;
    }
    // More is held: go on at the next turn if the owner took something now;
    // otherwise its next Receive makes room and goes on.
    if (d->taken != takenBefore) scheduleRead();
}

void TWSocket::connectionEnded() {
    WriteLog(LogLine() << "disconnected " << d->ident());
    d->state = TWSocketState::wsClosed;
    const QPointer<TWSocket> self(this);
    if (OnSessionClosed) OnSessionClosed(this, 0);
    if (!self) return;
    d->buffer.clear();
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
    const qint32 room = d->buffer.room();
    qint64 got = 0;
    if (room > 0) {
        char* at = d->buffer.freeSpace();
        if (d->isTcp()) {
            got = d->transport->read(at, room);
        } else {
            auto* udp = static_cast<QUdpSocket*>(d->transport.get());
            if (udp->hasPendingDatagrams())
                got = udp->readDatagram(at, room, &d->datagramSender, &d->datagramSenderPort);
        }
    }
    if (got > 0) d->buffer.received(static_cast<qint32>(got));
    WriteLog(LogLine() << "received " << d->ident() << ": " << d->buffer.fill() << " Bytes");

    bool framingBroken = false;
    if (d->isTcp())
        framingBroken = !d->buffer.countWholeRecords();
    else
        d->buffer.markAllReady();  // datagrams are appended, their bounds not kept

    const QPointer<TWSocket> self(this);
    const quint32 generation = d->generation;
    const quint64 takenBefore = d->taken;
    if (OnDataAvailable) OnDataAvailable(this, 0);
    if (!self || generation != d->generation) return;

    if (framingBroken && d->state == TWSocketState::wsConnected) {
        d->framingBroken = true;
        endAtFramingBreak(takenBefore);
        return;
    }
    // After the peer's end, drainAfterEnd decides how to go on.
    if (!d->peerEnded) scheduleRead();
}

void TWSocket::offerBeforeBreak() {
    const QPointer<TWSocket> self(this);
    const quint32 generation = d->generation;
    const quint64 takenBefore = d->taken;
    if (OnDataAvailable) OnDataAvailable(this, 0);
    if (!self || generation != d->generation || d->state != TWSocketState::wsConnected) return;
    endAtFramingBreak(takenBefore);
}

void TWSocket::endAtFramingBreak(quint64 takenBefore) {
    // A record header whose length can never fit the buffer: the stream has
    // lost its framing and would otherwise sit with a full buffer forever.
    // The whole records before it are the peer's and are handed out first,
    // however many turns the owner needs (a receive pass that ran out of time
    // takes nothing until it has read what it holds); then the connection
    // ends so the owner sees it and can start over.
    if (d->buffer.ready() > 0 && OnDataAvailable) {
        // Offered again at the next turn if the owner took something now;
        // otherwise its next Receive makes room and goes on.
        if (d->taken != takenBefore) scheduleRead();
        return;
    }
    WriteLog(LogLine() << "invalid record " << d->ident() << ": " << d->buffer.badRecordLength()
                       << " Bytes can never fit, closing");
    if (d->peerEnded) {
        // The transport has already ended: Close would only drop it.
        connectionEnded();
        return;
    }
    Close();
}

void TWSocket::scheduleRead() {
    // The transport tells of new data once; what it still holds after a read
    // that the buffer limited is fetched on a later turn of the loop, as soon
    // as there is room for it.
    // Each read is its own turn, so painting and input get their turns in
    // between however fast the peer sends. After the peer's end the turns go
    // on until everything has been handed out.
    if (d->readScheduled || !d->transport || d->state != TWSocketState::wsConnected) return;
    if (!d->peerEnded && !d->framingBroken && (d->buffer.room() <= 0 || !transportHasData()))
        return;
    d->readScheduled = true;
    const quint32 generation = d->generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != d->generation) return;
            d->readScheduled = false;
            CallbackScope scope(this, d->callbackDepth);
            if (d->framingBroken)
                offerBeforeBreak();
            else if (d->peerEnded)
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
