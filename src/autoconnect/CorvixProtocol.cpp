#include "autoconnect/CorvixProtocol.h"

#include "platform/HexText.h"

#include "platform/Errors.h"
#include "platform/WriteLog.h"

namespace nimbrel {

namespace {

void putByte(QByteArray& out, quint8 value) {
    out.append(static_cast<char>(value));
}

quint8 byteAt(QByteArrayView data, qsizetype index) {
    return static_cast<quint8>(data[index]);
}

// A decimal integer in 32 bits, or 0 for any text that is not one.
quint8 decimalLowByte(QStringView text) {
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? static_cast<quint8>(value & 0xFF) : 0;
}

// One or two hexadecimal digits; anything else is the conversion error the
// handler's edge reports.
quint8 hexPair(QStringView pair) {
    int value = 0;
    for (const QChar c : pair) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            value = -1;
            break;
        }
        value = value * 16 + digit;
    }
    if (pair.isEmpty() || value < 0) {
        throw invalidHexInteger(pair.toString());
    }
    return static_cast<quint8>(value);
}

}  // namespace

std::optional<ModeBytes> modeBytes(quint8 mode) {
    if (mode < 1 || mode > kModeTable.size()) return std::nullopt;
    return kModeTable[mode - 1];
}

QByteArray buildStatusRequest(quint8 sequence, const IpBytes& ip, const MacBytes& mac) {
    QByteArray out;
    out.reserve(corvix::kStatusRequestSize);
    putByte(out, corvix::kStx);
    putByte(out, sequence);
    putByte(out, corvix::kStatusRequestCode);
    for (const quint8 b : ip) putByte(out, b);
    for (const quint8 b : mac) putByte(out, b);
    putByte(out, corvix::kEtx);
    return out;
}

QByteArray buildKeyCommand(quint8 sequence, quint8 mode, quint16 code) {
    std::optional<ModeBytes> bytes = modeBytes(mode);
    if (!bytes) {
        WriteLog(QStringLiteral("Corvix mode %1 is invalid, sending mode %2 instead")
                     .arg(mode)
                     .arg(corvix::kFallbackMode));
        bytes = modeBytes(corvix::kFallbackMode);
    }
    QByteArray out;
    out.reserve(corvix::kKeyCommandSize);
    putByte(out, corvix::kStx);
    putByte(out, sequence);
    putByte(out, corvix::kKeyCommandCode);
    putByte(out, 0x00);
    putByte(out, bytes->first);
    putByte(out, bytes->second);
    putByte(out, static_cast<quint8>(code >> 8));
    putByte(out, static_cast<quint8>(code & 0xFF));
    putByte(out, corvix::kEtx);
    return out;
}

IpBytes addressToBytes(const QString& text) {
    // Up to three parts split at dots from the left, then the remainder; they
    // fill the bytes from the right, leaving missing leading bytes 0.
    std::array<QStringView, 4> parts{};
    qsizetype count = 0;
    QStringView rest(text);
    while (count < 3) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0) break;
        parts[static_cast<size_t>(count++)] = rest.left(dot);
        rest = rest.mid(dot + 1);
    }
    parts[static_cast<size_t>(count++)] = rest;

    IpBytes bytes{};
    const qsizetype offset = 4 - count;
    for (qsizetype i = 0; i < count; ++i) {
        bytes[static_cast<size_t>(offset + i)] = decimalLowByte(parts[static_cast<size_t>(i)]);
    }
    return bytes;
}

MacBytes macToBytes(const QString& text) {
    MacBytes bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        // 0-based start of the pair; mid() gives a short or empty pair at the end.
        bytes[i] = hexPair(QStringView(text).mid(static_cast<qsizetype>(3 * i), 2));
    }
    return bytes;
}

ReplyMatch matchStatusReply(QByteArrayView reply, qint32 expectedSequence) {
    if (reply.size() < 2 || byteAt(reply, 0) != corvix::kStx ||
        static_cast<qint32>(byteAt(reply, 1)) != expectedSequence) {
        return ReplyMatch::NoMatch;
    }
    if (reply.size() < corvix::kMinReplySize) return ReplyMatch::TooShort;
    return (byteAt(reply, 4) & 0x01) != 0 ? ReplyMatch::On : ReplyMatch::Off;
}

}  // namespace nimbrel
