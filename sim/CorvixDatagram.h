#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

namespace nimbrel::sim {

// A datagram the transmitter received, taken apart byte by byte.
struct CorvixRequest {
    enum class Kind { Status, Key, Invalid } kind = Kind::Invalid;
    quint8 sequence = 0;
    std::array<quint8, 4> pingIp{};   // Status: most significant part first
    std::array<quint8, 6> pingMac{};  // Status
    quint8 modeByte1 = 0;             // Key
    quint8 modeByte2 = 0;             // Key
    quint16 irCode = 0;               // Key: high byte first on the wire
    QString problem;                  // Invalid: why, for the log
};

CorvixRequest parseCorvixDatagram(const QByteArray& datagram);

// The reply to a status request: 02, the request's sequence byte, the status
// request code and a zero byte, then the status (bit 0: the receiver is on),
// then 03.
QByteArray corvixStatusReply(quint8 sequence, bool receiverOn);

// The code set whose mode bytes these are; 0 when none.
int corvixModeOf(quint8 byte1, quint8 byte2);

// "02 05 2A ..." for the log; at most `limit` bytes, then "...".
QString hexBytes(const QByteArray& bytes, int limit = 32);

}  // namespace nimbrel::sim
