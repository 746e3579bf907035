#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

#include "wire/BlockSink.h"

// Records as the receiver's service frames them (code, word count, then the
// little-endian words), for tests and benchmarks that play the receiver.
namespace nimbrel::test {

// Any code, valid or not, with `words` as its payload.
QByteArray wireRecord(qint32 code, const std::vector<quint32>& words);
// Only a header: code and a claimed word count, no payload behind it.
QByteArray wireHeader(qint32 code, quint32 words);

// An OSD block record for block 0..1619.
QByteArray osdRecord(qint32 block, const std::vector<quint32>& words);
// A captured-frame block record for block 0..1619 (code 3000 + block).
QByteArray frameRecord(qint32 block, const std::vector<quint32>& words);
// An event record (code 2000); the event code is the first word's low byte.
QByteArray eventRecord(const std::vector<quint32>& words);

// A record made by the builders above as the record reader hands it to a
// sink: block number (a frame block's code minus 3000), word count, payload.
// Valid while `record` lives.
BlockRecord blockRecord(const QByteArray& record);
BlockRecord blockRecord(const uchar* record);
// Every record of a run of records, in order, as blockRecord gives each.
std::vector<BlockRecord> blockRecords(const QByteArray& records);

// A run-length word that paints a whole block in `rgb` (0x00RRGGBB).
constexpr quint32 wholeBlock(quint32 rgb) {
    return 0xFF000000u | (rgb & 0x00FFFFFFu);
}

// One record per block, every block painted whole in `rgb`: a full screen.
QByteArray fullScreen(quint32 rgb);

}  // namespace nimbrel::test
