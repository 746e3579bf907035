/*
 * Builds the little-endian command words sent to the receiver's service and judges the record
 * header at the parse position. checkRecord first matches the code against the code ranges, then
 * bounds the word count, and only then compares the record's length with the bytes available.
 */
#include "wire/WireProtocol.h"

#include <QtEndian>

namespace nimbrel::wire {

namespace {
// The record kinds by code range, tested in this order.
struct CodeRange {
    qint32 first;
    qint32 last;
    RecordKind kind;
};
// A code in none of these ranges is a BadCode. The event range holds the single code kEventCode.
constexpr std::array<CodeRange, 3> kCodeRanges = {{
    {0, kBlockCount - 1, RecordKind::OsdBlock},
    {kFrameCodeBase, kFrameCodeBase + kBlockCount - 1, RecordKind::FrameBlock},
    {kEventCode, kEventCode, RecordKind::Event},
}};
}  // namespace

Command makeCommand(CommandCode code) {
    Command c;
    // The code is always the first word, so the two-word overload builds on this one and writes
    // its argument behind it.
    qToLittleEndian<quint32>(static_cast<quint32>(code), c.bytes.data());
    c.size = 4;
    return c;
}

Command makeCommand(CommandCode code, quint32 argument) {
    Command c = makeCommand(code);
    qToLittleEndian<quint32>(argument, c.bytes.data() + 4);
    c.size = 8;
    return c;
}

RecordVerdict checkRecord(const uchar* at, quint32 available) {
    RecordVerdict v;
    v.code = qFromLittleEndian<qint32>(at);
    const CodeRange* range = nullptr;
    for (const CodeRange& r : kCodeRanges) {
        if (v.code >= r.first && v.code <= r.last) {
            range = &r;
            break;
        }
    }
    // The verdict's default outcome is BadCode, so returning it unchanged rejects the code.
    if (!range) return v;  // BadCode
    v.kind = range->kind;
    v.words = qFromLittleEndian<quint32>(at + 4);
    // The bound is checked before the length is computed, so no oversized word count becomes a
    // length. At most 256 words gives 8 + 4 × 256 = 1032 bytes.
    if (v.words > kMaxPayloadWords) {
        v.outcome = RecordVerdict::BadLength;
        return v;
    }
    v.length = static_cast<quint32>(recordLength(v.words));
    v.outcome = available < v.length ? RecordVerdict::Incomplete : RecordVerdict::Use;
    return v;
}

}  // namespace nimbrel::wire
