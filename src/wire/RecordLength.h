#pragma once

#include <QtGlobal>

namespace nimbrel::wire {

// Bytes in a record of the receiver's service with `words` payload words:
// the 8-byte header (code, word count) and 4 bytes per word. 64-bit, so no
// length word can wrap the sum. The socket's framing walk and the record
// reader both measure records with it.
inline constexpr quint64 recordLength(quint32 words) {
    return 8 + 4 * static_cast<quint64>(words);
}

}  // namespace nimbrel::wire
