#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace nimbrel::sim {

// Every field of the receiver service's protocol is a 32-bit little-endian
// word; these write and read one, byte by byte.
inline void putLe32(char* out, quint32 value) {
    out[0] = static_cast<char>(value & 0xFFu);
    out[1] = static_cast<char>((value >> 8) & 0xFFu);
    out[2] = static_cast<char>((value >> 16) & 0xFFu);
    out[3] = static_cast<char>((value >> 24) & 0xFFu);
}

inline void appendLe32(QByteArray& out, quint32 value) {
    char bytes[4];
    putLe32(bytes, value);
    out.append(bytes, 4);
}

inline quint32 getLe32(const char* in) {
    const auto byte = [in](int i) { return static_cast<quint32>(static_cast<quint8>(in[i])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

}  // namespace nimbrel::sim
