#pragma once

#include <QString>

namespace nimbrel {

// The service password's hash as the receiver checks it at login: CRC-32/MPEG-2
// (polynomial 0x04C11DB7, MSB first, initial 0xFFFFFFFF, no reflection, no final
// XOR) over the text's UTF-8 bytes, read as a signed number. Empty text gives 0,
// which also means "no password".
qint32 PasswordHash(const QString& password);

// Longest password the profiles window accepts, in UTF-8 bytes.
inline constexpr int MaxPasswordBytes = 48;

}  // namespace nimbrel
