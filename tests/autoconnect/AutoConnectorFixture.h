#pragma once

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "autoconnect/AutoConnector.h"
#include "autoconnect/CorvixProtocol.h"
#include "platform/Clock.h"

namespace nimbrel::test {

// Plays the Corvix transmitter on loopback: records every datagram with the
// tick it arrived at and answers status requests with the power state that
// `receiverOn` gives for that moment (unless silent).
class FakeCorvix {
public:
    struct Datagram {
        QByteArray data;
        quint32 tick;
    };

    FakeCorvix() {
        socket_.bind(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&socket_, &QUdpSocket::readyRead, [this] { readAll(); });
    }

    quint16 port() const { return socket_.localPort(); }

    // Sends a datagram to where the last request came from.
    void reply(const QByteArray& data) { socket_.writeDatagram(data, peer_, peerPort_); }
    // The same, but from a fresh port of `host` (all of 127/8 is loopback).
    void replyFrom(const QHostAddress& host, const QByteArray& data) {
        QUdpSocket other;
        other.bind(host, 0);
        other.writeDatagram(data, peer_, peerPort_);
    }

    std::vector<Datagram> statusRequests() const { return only(corvix::kStatusRequestCode); }
    std::vector<Datagram> keyCommands() const { return only(corvix::kKeyCommandCode); }

    bool silent = false;
    std::function<bool()> receiverOn = [] { return false; };
    std::vector<Datagram> received;

private:
    void readAll() {
        while (socket_.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket_.receiveDatagram();
            peer_ = datagram.senderAddress();
            peerPort_ = static_cast<quint16>(datagram.senderPort());
            const QByteArray data = datagram.data();
            received.push_back({data, Clock::ticks()});
            if (!silent && data.size() == corvix::kStatusRequestSize &&
                static_cast<quint8>(data[2]) == corvix::kStatusRequestCode) {
                QByteArray answer = QByteArray::fromHex("0200000000");
                answer[1] = data[1];
                answer[4] = receiverOn() ? '\x01' : '\x00';
                reply(answer);
            }
        }
    }

    std::vector<Datagram> only(quint8 code) const {
        std::vector<Datagram> out;
        for (const Datagram& d : received) {
            if (d.data.size() > 2 && static_cast<quint8>(d.data[2]) == code) out.push_back(d);
        }
        return out;
    }

    QUdpSocket socket_;
    QHostAddress peer_;
    quint16 peerPort_ = 0;
};

// Plays the receiver's service: accepts connections on loopback and keeps
// their server ends so a test can see them being closed.
class FakeService {
public:
    FakeService() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) accepted.push_back(s);
        });
    }

    bool listen(quint16 port = 0) {
        return server_.listen(QHostAddress(QHostAddress::LocalHost), port);
    }
    quint16 port() const { return server_.serverPort(); }
    void close() { server_.close(); }

    bool allAcceptedClosed() const {
        for (QTcpSocket* s : accepted) {
            if (s->state() != QAbstractSocket::UnconnectedState) return false;
        }
        return true;
    }

    // Owned by the server.
    std::vector<QTcpSocket*> accepted;

private:
    QTcpServer server_;
};

// A loopback port on which nothing listens: connections are refused.
inline quint16 refusingPort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The socket's own lines; what is left is the auto-connector's.
inline bool isSocketLine(const QString& line) {
    static const QStringList prefixes{"set proto ", "connect ", "connected ", "close ",
                                      "send ",      "receive ", "received ",  "disconnected "};
    for (const QString& p : prefixes) {
        if (line.startsWith(p)) return true;
    }
    return false;
}

}  // namespace nimbrel::test
