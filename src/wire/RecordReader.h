#pragma once

#include <QtGlobal>

#include "wire/BlockSink.h"

namespace nimbrel {

// Cuts the receiver's byte stream into records and hands them on: it checks
// each header, steps one byte past anything that is not a valid record,
// gives block records to a sink and keeps the last event code. It owns no
// socket and no buffer and allocates nothing; the caller keeps the bytes.
//
// Promises to its caller (the session's receive pass, tests, the benchmark):
// - reads only the bytes it is given, and says how many it consumed;
// - stops at a record that is not all there, leaving it unconsumed;
// - stops once its deadline has passed, so no call blocks the event loop for
//   long, and the next call goes on where it stopped, in the same order;
// - logs the first rejection of each kind in a run of consecutive rejections
//   as it is, and the rest of the run as one line with its count.
class RecordReader {
public:
    enum class Stop {
        End,         // every byte consumed (or 8 or fewer left, never a record)
        Incomplete,  // a valid header whose record is not all there
        OutOfTime,   // the deadline passed: call again with the rest
    };
    struct Result {
        quint32 consumed = 0;
        Stop stop = Stop::End;
    };

    // Reads records from `bytes` until one of the stops. `deadline` is a
    // Clock tick; `sink` may be null (blocks are then only checked).
    Result read(const uchar* bytes, quint32 size, BlockSink* sink, quint32 deadline);

    // The code of the last event record read since the previous call, -1 if
    // there was none.
    qint32 takeLastEvent();

    // The bytes are over (the pass ends or the connection starts afresh): a
    // run of rejections ends here and its count line is written. Also called
    // before every valid record, so the common case is a test inline.
    void endRun() {
        if ((badCodes_ | badLengths_) != 0) endRejectedRun();
    }

private:
    void reject(bool badLength);
    void endRejectedRun();

    qint32 lastEvent_ = -1;
    // The current run of consecutive rejections, by kind.
    quint64 badCodes_ = 0;
    quint64 badLengths_ = 0;
};

}  // namespace nimbrel
