#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <vector>

namespace nimbrel::sim {

// Everything the simulator can be told on its command line.
struct SimConfig {
    QHostAddress serviceAddress{QHostAddress::LocalHost};
    quint16 servicePort = 1413;  // 0: a free port the system picks
    QHostAddress transmitterAddress{QHostAddress::LocalHost};
    quint16 transmitterPort = 1414;
    QString password;  // empty: every Login is accepted
    bool recording = false;
    bool startOff = false;
    int bootMs = 3000;
    // The receiver the transmitter finds when it is asked about it.
    std::array<quint8, 4> receiverIp{127, 0, 0, 1};
    std::array<quint8, 6> receiverMac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    // Code sets (mode numbers 1..5) whose infrared keys the receiver obeys.
    std::vector<int> modes{5};
    bool quiet = false;
    // Bytes a client may leave unread before the service drops it.
    qint64 maxPendingBytes = 64 * 1024 * 1024;
};

// The command line taken apart: a configuration, a request for help, or an
// error text naming the bad option.
struct SimArguments {
    SimConfig config;
    bool showHelp = false;
    QString error;
    QString helpText;
};

SimArguments parseSimArguments(const QStringList& arguments);

QString ipText(const std::array<quint8, 4>& ip);
QString macText(const std::array<quint8, 6>& mac);

}  // namespace nimbrel::sim
