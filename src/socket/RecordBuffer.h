#pragma once

#include <QtGlobal>
#include <vector>

namespace nimbrel {

// The socket's receive buffer without the socket: bytes go in at the end as
// the transport gives them, the framing walk counts how many of them form
// whole records (8-byte header: code, n; then n 32-bit words), and only whole
// records are handed out. Holds at most its capacity; what does not fit stays
// with whoever offered it. Datagrams skip the walk: all of a datagram counts.
class RecordBuffer {
public:
    explicit RecordBuffer(qint32 capacity);

    qint32 capacity() const { return static_cast<qint32>(bytes_.size()); }
    qint32 fill() const { return fill_; }
    // Bytes ready to be handed out (whole records, or all for datagrams).
    qint32 ready() const { return ready_; }
    qint32 room() const { return capacity() - fill_; }

    // Where the next `room()` bytes go; `received(n)` then counts n of them in.
    char* freeSpace() { return reinterpret_cast<char*>(bytes_.data()) + fill_; }
    void received(qint32 n);

    // The framing walk: extends ready() over every whole record after it.
    // False when the next header's length can never fit the buffer: the
    // stream has lost its framing (badRecordLength() says how long it was).
    bool countWholeRecords();
    quint64 badRecordLength() const { return badRecordLength_; }
    // Everything held counts as ready (datagrams keep no record bounds).
    void markAllReady() { ready_ = fill_; }

    // Hands out at most `maxLength` ready bytes from the front; gives their
    // number. The rest moves to the front.
    qint32 take(void* to, qint32 maxLength);
    void clear();

private:
    std::vector<uchar> bytes_;
    qint32 fill_ = 0;
    qint32 ready_ = 0;
    quint64 badRecordLength_ = 0;
};

}  // namespace nimbrel
