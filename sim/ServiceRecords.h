#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "sim/RunLengthEncoder.h"

namespace nimbrel::sim {

// Record codes of the receiver service: 0..1619 an OSD block, 3000 + block a
// block of a captured frame, 2000 an event.
inline constexpr qint32 kFrameBlockBase = 3000;
inline constexpr qint32 kEventCode = 2000;

// Receiver events, the lowest byte of an event record's first word.
enum class ReceiverEvent : quint8 {
    RecordingRunning = 0,  // power-off needs the user's confirmation
    LoginRefused = 1,
    DirectModeOn = 2,
    DirectModeOff = 3,
};

// Appends one record: code, word count, then the block's run-length words.
void appendBlockRecord(QByteArray& out, qint32 code, const EncodedBlock& block);

void appendEventRecord(QByteArray& out, ReceiverEvent event);

// Every block of a captured frame, as frame-block records in block order.
QByteArray frameRecords(const QImage& frame);

// What one client has been sent of the OSD. Each publish sends exactly the
// blocks whose pixels differ from the last picture this client was sent; the
// first publish sends all 1620 blocks, since the client keeps the blocks of
// its previous session and must not show them.
class OsdStream {
public:
    OsdStream();
    ~OsdStream();

    // The records that bring the client from its last picture to `picture`
    // (any picture; see osdPlane); empty when nothing changed on the wire.
    QByteArray changedRecords(const QImage& picture);
    int lastBlockCount() const { return lastBlockCount_; }

private:
    // One content a block has had: its pixels as the plane held them and the
    // record that sends it.
    struct Content {
        BlockPixels pixels{};
        std::vector<char> record;
    };
    // Pages that alternate (a menu and its next page, a highlight moving back
    // and forth) bring back the content a block had the time before last;
    // keeping that one beside the current one turns the wire conversion and
    // the encoding of such a block into a compare and a copy.
    struct BlockMemory {
        std::array<Content, 2> contents;
        int current = 0;
        bool hasPrevious = false;
        bool changedLastTime = false;  // its pixels differed in the last publish
    };

    // Allocated on the first publish: a few MB, for clients that take the OSD.
    std::unique_ptr<std::array<BlockMemory, kBlockCount>> blocks_;
    // QImage::cacheKey of the last two pictures: Qt gives a picture a new key
    // whenever its pixels are written through QImage, so the picture before
    // last coming back under its key needs no compare at all (see
    // changedRecords). Pixels written behind Qt's back (a foreign buffer
    // wrapped in a QImage) would escape this; the simulator has none.
    qint64 lastKey_ = 0;
    std::optional<qint64> keyBeforeLast_;
    qsizetype lastBytes_ = 0;
    int lastBlockCount_ = 0;
};

}  // namespace nimbrel::sim
