#pragma once

#include <QObject>
#include <QUdpSocket>

#include "sim/SimConfig.h"
#include "sim/SimReceiver.h"

namespace nimbrel::sim {

// The simulated Corvix infrared transmitter in front of the receiver: answers
// status requests about the receiver and passes infrared keys in its code
// sets on to it.
class SimTransmitter : public QObject {
    Q_OBJECT
public:
    SimTransmitter(const SimConfig& config, SimReceiver& receiver, SimLog log,
                   QObject* parent = nullptr);

    bool start(QString* error);
    quint16 port() const { return socket_.localPort(); }

private:
    void onReadyRead();
    void handleDatagram(const QByteArray& data, const QHostAddress& from, quint16 fromPort);
    void log(const QString& line) const;

    SimConfig config_;
    SimReceiver& receiver_;
    SimLog log_;
    QUdpSocket socket_;
};

}  // namespace nimbrel::sim
