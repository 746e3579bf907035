/*
 * Parses and builds the datagrams of the auto-connector's protocol. parseCorvixDatagram checks the
 * start byte and request code, then a status or key request's fixed length and end byte, and
 * returns the decoded fields or a request holding only a problem text. corvixStatusReply builds
 * the six-byte answer, corvixModeOf looks up a pair of mode bytes in a table, and hexBytes formats
 * bytes for logs.
 */
#include "sim/CorvixDatagram.h"

#include <QStringList>

namespace nimbrel::sim {

namespace {

constexpr quint8 kStart = 0x02;
constexpr quint8 kEnd = 0x03;
constexpr quint8 kStatusCode = 0x2A;
constexpr quint8 kKeyCode = 0x15;
constexpr int kStatusLength = 14;
constexpr int kKeyLength = 9;

struct ModeBytes {
    int mode;
    quint8 byte1;
    quint8 byte2;
};

constexpr std::array<ModeBytes, 5> kModes{{
    {1, 0x40, 0x2C},
    {2, 0x92, 0x00},
    {3, 0x92, 0x99},
    {4, 0x04, 0xFB},
    {5, 0x0A, 0x80},
}};

CorvixRequest invalid(const QString& problem) {
    CorvixRequest request;
    request.problem = problem;
    return request;
}

}  // namespace

CorvixRequest parseCorvixDatagram(const QByteArray& datagram) {
    // The lambda does no bounds check, so each index it reads is covered by a length test before
    // it.
    const auto byte = [&datagram](int i) { return static_cast<quint8>(datagram[i]); };
    if (datagram.size() < 3) return invalid(QStringLiteral("too short"));
    if (byte(0) != kStart) return invalid(QStringLiteral("does not start with 02"));

    CorvixRequest request;
    // invalid() starts from a fresh request, so a rejected datagram does not carry this sequence.
    request.sequence = byte(1);
    const int length = static_cast<int>(datagram.size());
    if (byte(2) == kStatusCode) {
        if (length != kStatusLength)
            return invalid(QStringLiteral("status request of %1 bytes, not 14").arg(length));
        if (byte(13) != kEnd) return invalid(QStringLiteral("does not end with 03"));
        // Status layout: bytes 3 to 6 are the ping IP, 7 to 12 the MAC, 13 the end byte.
        for (int i = 0; i < 4; ++i) request.pingIp[static_cast<size_t>(i)] = byte(3 + i);
        for (int i = 0; i < 6; ++i) request.pingMac[static_cast<size_t>(i)] = byte(7 + i);
        request.kind = CorvixRequest::Kind::Status;
        return request;
    }
    if (byte(2) == kKeyCode) {
        if (length != kKeyLength)
            return invalid(QStringLiteral("key command of %1 bytes, not 9").arg(length));
        if (byte(8) != kEnd) return invalid(QStringLiteral("does not end with 03"));
        request.modeByte1 = byte(4);
        request.modeByte2 = byte(5);
        // Big-endian: bytes 0x12 0x34 give 0x1234; byte 3 is not read.
        request.irCode = static_cast<quint16>((byte(6) << 8) | byte(7));
        request.kind = CorvixRequest::Kind::Key;
        return request;
    }
    return invalid(QStringLiteral("unknown request code %1").arg(byte(2), 2, 16, QLatin1Char('0')));
}

QByteArray corvixStatusReply(quint8 sequence, bool receiverOn) {
    // Byte 3 stays 0, and the power state is bit 0 of byte 4.
    QByteArray reply(6, '\0');
    reply[0] = static_cast<char>(kStart);
    reply[1] = static_cast<char>(sequence);
    reply[2] = static_cast<char>(kStatusCode);
    reply[3] = 0;
    reply[4] = static_cast<char>(receiverOn ? 1 : 0);
    reply[5] = static_cast<char>(kEnd);
    return reply;
}

int corvixModeOf(quint8 byte1, quint8 byte2) {
    for (const ModeBytes& m : kModes) {
        if (m.byte1 == byte1 && m.byte2 == byte2) return m.mode;
    }
    // No table pair matches, and the modes start at 1.
    return 0;
}

QString hexBytes(const QByteArray& bytes, int limit) {
    QStringList parts;
    // At most limit bytes are shown, "..." marking the rest: {02, AB, 03} with limit 2 gives "02
    // AB ...".
    const int shown = static_cast<int>(qMin<qsizetype>(bytes.size(), limit));
    for (int i = 0; i < shown; ++i) {
        parts << QStringLiteral("%1")
                     .arg(static_cast<quint8>(bytes[i]), 2, 16, QLatin1Char('0'))
                     .toUpper();
    }
    if (bytes.size() > limit) parts << QStringLiteral("...");
    return parts.join(QLatin1Char(' '));
}

}  // namespace nimbrel::sim
