/*
 * Computes the password hash using a table of 256 entries that is built at compile time.
 */
#include "profiles/PasswordHash.h"

#include <QByteArray>
#include <array>

namespace nimbrel {

namespace {

constexpr quint32 Polynomial = 0x04C11DB7u;

// Entry i puts byte i in the register's top byte and shifts it through eight polynomial steps, so
// entry 0 stays 0.
constexpr std::array<quint32, 256> makeCrcTable() {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < table.size(); ++i) {
        quint32 value = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x80000000u) ? (value << 1) ^ Polynomial : value << 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<quint32, 256> CrcTable = makeCrcTable();

}  // namespace

qint32 PasswordHash(const QString& password) {
    if (password.isEmpty()) return 0;
    const QByteArray bytes = password.toUtf8();
    quint32 reg = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The register's top byte, combined with the next byte, picks an entry; the cast makes a
        // set top bit negative.
        reg = (reg << 8) ^ CrcTable[((reg >> 24) ^ static_cast<quint8>(c)) & 0xFFu];
    }
    return static_cast<qint32>(reg);
}

}  // namespace nimbrel
