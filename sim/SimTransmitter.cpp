/*
 * Plays the infrared transmitter on a UDP socket. After start() binds it, each datagram is parsed
 * and handled. A status request gets a reply saying "on" only when its pinged IP and MAC both
 * match the simulated receiver and that receiver is on. A key request whose mode bytes give a
 * configured code set is passed to the receiver; any other key is only logged. Keys and invalid
 * datagrams get no reply. Log lines are dropped when quiet is set or no log function was given.
 */
#include "sim/SimTransmitter.h"

#include <QNetworkDatagram>
#include <algorithm>

#include "sim/CorvixDatagram.h"
#include "sim/ReceiverKeys.h"

namespace nimbrel::sim {

SimTransmitter::SimTransmitter(const SimConfig& config, SimReceiver& receiver, SimLog log,
                               QObject* parent)
    : QObject(parent), config_(config), receiver_(receiver), log_(std::move(log)) {
    // The slot is wired here, before start() binds, so the first datagram after the bind is
    // already handled.
    connect(&socket_, &QUdpSocket::readyRead, this, &SimTransmitter::onReadyRead);
}

bool SimTransmitter::start(QString* error) {
    // On failure the socket stays unbound, and the error text is written only when the caller
    // passed a place for it.
    if (!socket_.bind(config_.transmitterAddress, config_.transmitterPort)) {
        if (error != nullptr) {
            *error = QStringLiteral("cannot bind the transmitter to %1:%2: %3")
                         .arg(config_.transmitterAddress.toString())
                         .arg(config_.transmitterPort)
                         .arg(socket_.errorString());
        }
        return false;
    }
    log(QStringLiteral("transmitter listening on %1:%2 for receiver %3 %4")
            .arg(config_.transmitterAddress.toString())
            .arg(port())
            .arg(ipText(config_.receiverIp), macText(config_.receiverMac)));
    return true;
}

void SimTransmitter::log(const QString& line) const {
    if (log_ && !config_.quiet) log_(line);
}

void SimTransmitter::onReadyRead() {
    // Drains every queued datagram in one call, so several that arrived together are each handled.
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram();
        handleDatagram(datagram.data(), datagram.senderAddress(),
                       static_cast<quint16>(datagram.senderPort()));
    }
}

void SimTransmitter::handleDatagram(const QByteArray& data, const QHostAddress& from,
                                    quint16 fromPort) {
    const QString who =
        QStringLiteral("transmitter: from %1:%2: ").arg(from.toString()).arg(fromPort);
    const CorvixRequest request = parseCorvixDatagram(data);
    switch (request.kind) {
        case CorvixRequest::Kind::Invalid:
            log(who +
                QStringLiteral("ignored datagram (%1): %2").arg(request.problem, hexBytes(data)));
            return;
        case CorvixRequest::Kind::Status: {
            // The device finds the receiver by pinging the address it is
            // given; a wrong address or MAC finds nothing and reads as off.
            const bool target =
                request.pingIp == config_.receiverIp && request.pingMac == config_.receiverMac;
            const bool on = target && receiver_.isOn();
            log(who +
                QStringLiteral("status request seq %1 for %2 %3: receiver %4%5")
                    .arg(request.sequence)
                    .arg(ipText(request.pingIp), macText(request.pingMac))
                    .arg(on ? QStringLiteral("on") : QStringLiteral("off"))
                    .arg(target ? QString() : QStringLiteral(" (not the simulated receiver)")));
            // The reply goes back to the sender's own address and port, where the requester reads
            // it.
            socket_.writeDatagram(corvixStatusReply(request.sequence, on), from, fromPort);
            return;
        }
        case CorvixRequest::Kind::Key: {
            const int mode = corvixModeOf(request.modeByte1, request.modeByte2);
            const QString code = QStringLiteral("0x") + hex4(request.irCode);
            // Mode 0 never counts as a code set. Any other mode must appear in config_.modes: with
            // modes {1, 2}, a key in mode 3 is logged and dropped.
            if (mode == 0 || std::find(config_.modes.begin(), config_.modes.end(), mode) ==
                                 config_.modes.end()) {
                log(who + QStringLiteral("infrared key %1 seq %2 in mode bytes %3 %4: not a code "
                                         "set the receiver obeys")
                              .arg(code)
                              .arg(request.sequence)
                              .arg(request.modeByte1, 2, 16, QLatin1Char('0'))
                              .arg(request.modeByte2, 2, 16, QLatin1Char('0')));
                return;
            }
            log(who + QStringLiteral("infrared key %1 seq %2 in mode %3")
                          .arg(code)
                          .arg(request.sequence)
                          .arg(mode));
            // A key is never acknowledged on the socket; only the receiver sees it.
            receiver_.infraredKey(request.irCode);
            return;
        }
    }
}

}  // namespace nimbrel::sim
