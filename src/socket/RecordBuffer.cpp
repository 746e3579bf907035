#include "socket/RecordBuffer.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "wire/RecordLength.h"

namespace nimbrel {

RecordBuffer::RecordBuffer(qint32 capacity) : bytes_(static_cast<size_t>(capacity)) {}

void RecordBuffer::received(qint32 n) {
    fill_ += std::clamp(n, 0, room());
}

bool RecordBuffer::countWholeRecords() {
    // Bytes before ready_ are whole records already counted; after a take that
    // handed out part of them, ready_ still ends on a record boundary, so the
    // walk goes on from there rather than from the head.
    while (fill_ - ready_ > 8) {
        const quint32 words = qFromLittleEndian<quint32>(bytes_.data() + ready_ + 4);
        // Computed without wrapping, so that no length word can stall or spin
        // the walk.
        const quint64 length = wire::recordLength(words);
        if (length > static_cast<quint64>(capacity())) {
            badRecordLength_ = length;
            return false;
        }
        if (static_cast<quint64>(fill_ - ready_) < length) break;
        ready_ += static_cast<qint32>(length);
    }
    return true;
}

qint32 RecordBuffer::take(void* to, qint32 maxLength) {
    const qint32 n = std::clamp(maxLength, 0, ready_);
    if (n > 0) {
        std::memcpy(to, bytes_.data(), static_cast<size_t>(n));
        if (fill_ > n)
            std::memmove(bytes_.data(), bytes_.data() + n, static_cast<size_t>(fill_ - n));
    }
    ready_ -= n;
    fill_ -= n;
    return n;
}

void RecordBuffer::clear() {
    fill_ = 0;
    ready_ = 0;
}

}  // namespace nimbrel
