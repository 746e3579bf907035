// Block records for both layers, passes and the paint steps, in any order
// and with any field values, against the decoder's two images.
//
// Input: a sequence of operations, each an operation byte and its fields.
//   0 store an OSD record      int32 block, uint32 n, n words (when n <= 256)
//   1 store a frame record     int32 block, uint32 n, n words (when n <= 256)
//   2 begin a pass             3 end a pass
//   4 paint one record         uint8 target, int32 index, uint32 count, words
//   5 redraw all (only the byte 5 itself: it repaints all 1620 blocks, and
//     a run slowed by it on every seventh byte would explore little else)
//   6 clear the background     uint32 colour
// A record's words lie in a buffer of exactly the size its count promises, so
// a read past them is caught.
#include <QImage>
#include <QObject>
#include <QRect>
#include <algorithm>
#include <vector>

#include "FuzzInput.h"
#include "osd/OsdDecoder.h"

using namespace nimbrel;
using fuzz::ByteReader;
using fuzz::check;

namespace {

constexpr QRect kImageRect(0, 0, kOsdWidth, kOsdHeight);

// A block record as the record reader hands it on, its words in a buffer of
// exactly the size the count promises. A count above 256 comes with no words:
// the decoder must refuse it before reading any.
struct Record {
    std::vector<uchar> payload;
    BlockRecord record;
};

Record blockRecord(ByteReader& in, qint32 block) {
    Record r;
    const quint32 words = in.u32();
    const size_t size = words <= kMaxBlockWords ? 4 * size_t{words} : 0;
    r.payload.resize(size);
    size_t got = 0;
    const uint8_t* bytes = in.take(size, got);
    std::copy_n(bytes, got, r.payload.begin());
    // The reader's payload always points into its receive buffer, also for a
    // record without words (just past its header), never at nothing.
    static const uchar pastHeader = 0;
    r.record = BlockRecord{block, words, size == 0 ? &pastHeader : r.payload.data()};
    return r;
}

OsdBlockRecord paintRecord(ByteReader& in) {
    OsdBlockRecord record;
    record.index = in.i32();
    record.count = in.u32();
    // The decoder must honour at most the table's 256 words whatever the
    // count claims.
    const quint32 words = std::min<quint32>(record.count, kMaxBlockWords);
    for (quint32 i = 0; i < words; ++i) record.words[i] = in.u32();
    return record;
}

void checkImages(const OsdDecoder& decoder) {
    for (const QImage* image : {&decoder.Image1(), &decoder.Image2()}) {
        check(image->size() == kImageRect.size(), "image keeps 720 x 576");
        check(image->format() == QImage::Format_RGB32, "image keeps RGB32");
    }
    check(decoder.FirstDirtyBlock >= 0 && decoder.FirstDirtyBlock <= kBlockCount,
          "FirstDirtyBlock within 0..1620");
}

// One decoder for the whole run: a fresh one costs 6.6 MB of stores and
// images for every input. What an input stored is forgotten after it (see
// forget()), so an input costs the same whatever ran before it.
OsdDecoder& sharedDecoder() {
    static OsdDecoder decoder;
    static const QMetaObject::Connection watch =
        QObject::connect(&decoder, &OsdDecoder::painted, [](const QRect& changed) {
            check(!changed.isEmpty(), "painted reports something");
            check(kImageRect.contains(changed), "painted rectangle inside the image");
        });
    Q_UNUSED(watch);
    return decoder;
}

// The blocks an input stored, so that they can be emptied after it.
struct Touched {
    std::vector<qint32> osd;
    std::vector<qint32> frame;
    void note(std::vector<qint32>& blocks, qint32 block) {
        if (block >= 0 && block < kBlockCount) blocks.push_back(block);
    }
};

// Empties what the input stored and the state it set, so that the next input
// starts from the same decoder. Without this every RedrawAll repaints all the
// blocks that earlier inputs left, and the run slows down as it goes on. The
// images keep their pixels: the cost of painting does not depend on them.
void forget(OsdDecoder& decoder, const Touched& touched) {
    for (const qint32 block : touched.osd) {
        OsdBlockRecord& r = decoder.OsdBlocks()[static_cast<size_t>(block)];
        r.count = 0;
        r.dirty = false;
    }
    for (const qint32 block : touched.frame) {
        OsdBlockRecord& r = decoder.FrameBlocks()[static_cast<size_t>(block)];
        r.count = 0;
        r.dirty = false;
    }
    decoder.FirstDirtyBlock = kBlockCount;
    decoder.BGColor = 0;
    decoder.FrameCaptured = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OsdDecoder& decoder = sharedDecoder();
    ByteReader in(data, size);
    // A foreign image: painting onto it must be refused, not scribbled on.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(0);
    Touched touched;
    decoder.beginPass();
    while (!in.atEnd()) {
        const quint8 op = in.u8();
        switch (op % 7) {
            case 0: {
                const qint32 block = in.i32();
                touched.note(touched.osd, block);
                decoder.storeOsdBlock(blockRecord(in, block).record);
                break;
            }
            case 1: {
                const qint32 block = in.i32();
                touched.note(touched.frame, block);
                decoder.storeFrameBlock(blockRecord(in, block).record);
                break;
            }
            case 2:
                decoder.beginPass();
                break;
            case 3:
                decoder.endPass();
                break;
            case 4: {
                const quint8 which = in.u8() % 3;
                const OsdBlockRecord record = paintRecord(in);
                QImage& target = which == 0   ? decoder.Image1()
                                 : which == 1 ? decoder.Image2()
                                              : small;
                decoder.PaintBlock(record, target);
                break;
            }
            case 5:
                if (op == 5) decoder.RedrawAll();
                break;
            case 6:
                decoder.BGColor = in.u32();
                decoder.ClearBackground();
                break;
        }
        checkImages(decoder);
    }
    decoder.endPass();
    checkImages(decoder);
    check(small.size() == QSize(16, 16) && small.pixel(0, 0) == 0xFF000000u,
          "a foreign image is left alone");
    forget(decoder, touched);
    return 0;
}
