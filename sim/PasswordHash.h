#pragma once

#include <QString>
#include <QtGlobal>

namespace nimbrel::sim {

// The hash a client sends in Login for a password: CRC-32/MPEG-2 of its UTF-8
// bytes (register starts at all ones, polynomial 0x04C11DB7 taken most
// significant bit first, no reflection, no final XOR); 0 for no password.
quint32 servicePasswordHash(const QString& password);

}  // namespace nimbrel::sim
