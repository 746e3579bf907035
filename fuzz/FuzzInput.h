#pragma once

#include <QtEndian>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace nimbrel::fuzz {

// Reads a fuzzer's input front to back, field by field, little-endian. Past
// the end every field reads as 0, so any input, however short, is a whole
// program of operations and the corpus files can be written by hand.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}

    bool atEnd() const { return at_ == end_; }
    size_t left() const { return static_cast<size_t>(end_ - at_); }

    quint8 u8() { return at_ < end_ ? *at_++ : 0; }
    quint32 u32() {
        uchar bytes[4] = {};
        for (uchar& b : bytes) b = u8();
        return qFromLittleEndian<quint32>(bytes);
    }
    qint32 i32() { return static_cast<qint32>(u32()); }

    // Up to `n` bytes from here on; fewer when the input ends first.
    const uint8_t* take(size_t n, size_t& got) {
        got = n < left() ? n : left();
        const uint8_t* from = at_;
        at_ += got;
        return from;
    }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

// A broken invariant: the message goes to stderr and abort() makes libFuzzer
// keep the input as a crash.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

}  // namespace nimbrel::fuzz
