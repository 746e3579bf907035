/*
 * Computes the password hash as a table-driven CRC, with one table lookup per UTF-8 byte of the
 * password.
 */
#include "sim/PasswordHash.h"

#include <array>

namespace nimbrel::sim {

namespace {

// Entry i is byte i shifted through eight polynomial steps. For example, entry 1 ends as
// 0x04C11DB7.
constexpr std::array<quint32, 256> makeTable() {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<quint32, 256> kTable = makeTable();

}  // namespace

quint32 servicePasswordHash(const QString& password) {
    if (password.isEmpty()) return 0;
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : password.toUtf8()) {
        // The register's top byte, XORed with the input byte, selects the table entry.
        crc = (crc << 8) ^ kTable[((crc >> 24) ^ static_cast<quint8>(c)) & 0xFFu];
    }
    return crc;
}

}  // namespace nimbrel::sim
