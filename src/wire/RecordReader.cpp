#include "wire/RecordReader.h"

#include <QString>

#include "platform/Clock.h"
#include "platform/WriteLog.h"
#include "wire/WireProtocol.h"

namespace nimbrel {

namespace {
// Reading the clock costs about as much as a one-byte step, so it is read
// once per this many steps: a few microseconds apart at most.
constexpr int kStepsPerClockRead = 32;

const QString kBadCodeLine =
    QStringLiteral("WSocket1DataAvailable: rejected packet due to invalid macro block index");
const QString kBadLengthLine =
    QStringLiteral("WSocket1DataAvailable: rejected packet due to invalid RLE length");
}  // namespace

RecordReader::Result RecordReader::read(const uchar* bytes, quint32 size, BlockSink* sink,
                                        quint32 deadline) {
    Result result;
    quint32& pos = result.consumed;
    int steps = 0;
    // A header alone (8 bytes or fewer) is never looked at: the socket only
    // hands out whole records, so there is nothing behind it to wait for.
    while (size - pos > wire::kHeaderSize) {
        if (++steps == kStepsPerClockRead) {
            steps = 0;
            if (tickIsPast(Clock::ticks(), deadline)) {
                result.stop = Stop::OutOfTime;
                return result;
            }
        }
        const uchar* at = bytes + pos;
        const wire::RecordVerdict verdict = wire::checkRecord(at, size - pos);
        switch (verdict.outcome) {
            case wire::RecordVerdict::BadCode:
            case wire::RecordVerdict::BadLength:
                reject(verdict.outcome == wire::RecordVerdict::BadLength);
                ++pos;
                continue;
            case wire::RecordVerdict::Incomplete:
                result.stop = Stop::Incomplete;
                return result;
            case wire::RecordVerdict::Use:
                break;
        }
        endRun();
        const BlockRecord record{verdict.code, verdict.words, at + wire::kHeaderSize};
        switch (verdict.kind) {
            case wire::RecordKind::OsdBlock:
                WriteLog(LogLine() << "ProcessOSDMacroblock " << verdict.code, LogKind::OsdBlock);
                if (sink) sink->storeOsdBlock(record);
                break;
            case wire::RecordKind::FrameBlock:
                if (sink)
                    sink->storeFrameBlock(
                        {verdict.code - wire::kFrameCodeBase, verdict.words, record.payload});
                break;
            case wire::RecordKind::Event:
                // The code is the first payload word's lowest byte. An event
                // record without payload has none; reading on would take the
                // next record's bytes for it, so it is skipped whole.
                if (verdict.words == 0)
                    WriteLog(
                        QStringLiteral("WSocket1DataAvailable: ignored event without event code"));
                else
                    lastEvent_ = static_cast<qint32>(record.word(0) & 0xFFu);
                break;
        }
        pos += verdict.length;
    }
    return result;
}

qint32 RecordReader::takeLastEvent() {
    const qint32 event = lastEvent_;
    lastEvent_ = -1;
    return event;
}

void RecordReader::reject(bool badLength) {
    quint64& count = badLength ? badLengths_ : badCodes_;
    if (++count == 1) WriteLog(badLength ? kBadLengthLine : kBadCodeLine);
}

void RecordReader::endRejectedRun() {
    const quint64 logged = (badCodes_ > 0 ? 1 : 0) + (badLengths_ > 0 ? 1 : 0);
    const quint64 total = badCodes_ + badLengths_;
    if (total > logged) {
        // One line for the rest of the run: a stream of garbage steps one
        // byte at a time, and a line per step would bury the log.
        WriteLog(QStringLiteral("WSocket1DataAvailable: %1 more packets rejected in a row "
                                "(%2 invalid macro block index, %3 invalid RLE length)")
                     .arg(QString::number(total - logged), QString::number(badCodes_),
                          QString::number(badLengths_)));
    }
    badCodes_ = 0;
    badLengths_ = 0;
}

}  // namespace nimbrel
