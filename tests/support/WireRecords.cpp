/*
 * Builds records in the receiver's framing and reads them back. Each record is an 8-byte header of
 * little-endian code and word count, then four bytes per word. The parsed BlockRecords point into
 * the bytes they were read from.
 */
#include "WireRecords.h"

#include <QtEndian>

#include "wire/RecordLength.h"

namespace nimbrel::test {

QByteArray wireRecord(qint32 code, const std::vector<quint32>& words) {
    QByteArray out = wireHeader(code, static_cast<quint32>(words.size()));
    // Grows the 8-byte header to hold the payload, so three words make a 20-byte record.
    out.resize(8 + 4 * static_cast<qsizetype>(words.size()));
    auto* at = reinterpret_cast<uchar*>(out.data()) + 8;
    for (const quint32 word : words) {
        qToLittleEndian<quint32>(word, at);
        at += 4;
    }
    return out;
}

QByteArray wireHeader(qint32 code, quint32 words) {
    QByteArray out(8, '\0');
    auto* at = reinterpret_cast<uchar*>(out.data());
    qToLittleEndian<qint32>(code, at);
    qToLittleEndian<quint32>(words, at + 4);
    return out;
}

QByteArray osdRecord(qint32 block, const std::vector<quint32>& words) {
    return wireRecord(block, words);
}

QByteArray frameRecord(qint32 block, const std::vector<quint32>& words) {
    return wireRecord(3000 + block, words);
}

QByteArray eventRecord(const std::vector<quint32>& words) {
    return wireRecord(2000, words);
}

BlockRecord blockRecord(const QByteArray& record) {
    return blockRecord(reinterpret_cast<const uchar*>(record.constData()));
}

BlockRecord blockRecord(const uchar* record) {
    const auto code = qFromLittleEndian<qint32>(record);
    // Codes from 3000 up lose their offset, so frame block 5 and OSD block 5 both read as block 5.
    // An event's 2000 stays as it is.
    return {code >= 3000 ? code - 3000 : code, qFromLittleEndian<quint32>(record + 4), record + 8};
}

std::vector<BlockRecord> blockRecords(const QByteArray& records) {
    std::vector<BlockRecord> out;
    const auto* at = reinterpret_cast<const uchar*>(records.constData());
    const auto* const end = at + records.size();
    // Stops once fewer than 8 bytes remain, so a trailing partial header is dropped.
    while (end - at >= 8) {
        out.push_back(blockRecord(at));
        at += wire::recordLength(out.back().words);
    }
    return out;
}

QByteArray fullScreen(quint32 rgb) {
    QByteArray out;
    // Each record is one 8-byte header plus one word, 12 bytes, so the reserve fits all 1620
    // records.
    out.reserve(1620 * 12);
    for (qint32 block = 0; block < 1620; ++block) out += osdRecord(block, {wholeBlock(rgb)});
    return out;
}

}  // namespace nimbrel::test
