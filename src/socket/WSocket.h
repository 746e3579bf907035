#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace nimbrel {

// Values and order are fixed: the auto-connector logs them by name.
enum class TWSocketState : quint8 {
    wsInvalidState = 0,
    wsOpened = 1,
    wsBound = 2,
    wsConnecting = 3,
    wsSocksConnected = 4,
    wsConnected = 5,
    wsAccepting = 6,
    wsListening = 7,
    wsClosed = 8,
};

// "wsInvalidState" ... "wsClosed".
QString socketStateName(TWSocketState state);

// The program's one network object: one event-driven TCP or UDP connection on
// the GUI event loop, a fixed receive buffer, three notifications that always
// carry error code 0, and a log line for every operation.
class TWSocket : public QObject {
    Q_OBJECT
public:
    using Notification = std::function<void(TWSocket* sender, quint16 errCode)>;

    static constexpr qint32 kBufSize = 262144;
    // The most a TCP transport holds beyond the receive buffer; the rest stays
    // with the operating system, whose window then slows the peer.
    static constexpr qint64 kTransportBufSize = 65536;

    explicit TWSocket(QObject* parent = nullptr);
    ~TWSocket() override;

    QString Proto() const;
    void setProto(const QString& proto);  // replaces the transport
    QString Addr() const;
    void setAddr(const QString& addr);
    QString Port() const;
    void setPort(const QString& port);  // throws ConversionError for non-decimal text

    // Starts a connection. Gives false when the transport refused at once (no
    // transport, or an address it cannot use); the socket then logs nothing
    // and keeps its state.
    bool Connect();
    void Close();
    qint32 Send(const void* data, qint32 length);
    qint32 Receive(void* buffer, qint32 maxLength);

    TWSocketState State() const;
    qint32 RcvdCount() const;
    qint32 BufSize() const { return kBufSize; }
    qint32 instanceNumber() const;

    // UDP: where the last datagram read came from (null before the first).
    // Read one datagram per readable event, so an owner that takes all it is
    // offered each time sees each datagram on its own.
    QHostAddress lastDatagramSender() const;
    quint16 lastDatagramSenderPort() const;

    Notification OnDataAvailable;
    Notification OnSessionConnected;
    Notification OnSessionClosed;

    // Our addition, beyond the three notifications: a TCP attempt that the
    // transport failed after Connect was accepted (refused, unreachable, timed
    // out) is reported here after its log line, so that owners never wait
    // forever for a connection that will not come. May be unset.
    std::function<void(TWSocket* sender, const QString& errorText)> OnConnectFailed;

private:
    void dropTransport();
    void createTransport();
    void onConnected();
    void onTransportDisconnected();
    void drainAfterEnd();
    void connectionEnded();
    void onError(QAbstractSocket::SocketError error);
    void reportConnectFailed(const QString& text);
    void onReadable();
    void offerBeforeBreak();
    void endAtFramingBreak(quint64 takenBefore);
    void scheduleRead();
    bool transportHasData() const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace nimbrel
