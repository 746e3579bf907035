// Block records for both layers, passes and the paint steps, in any order
// and with any field values, against the decoder's two images.
//
// Input: a sequence of operations, each an operation byte and its fields.
//   0 store an OSD record      int32 code, uint32 n, n words (when n <= 256)
//   1 store a frame record     int32 block, uint32 n, n words (when n <= 256)
//   2 begin a pass             3 end a pass
//   4 paint one record         uint8 target, int32 index, uint32 count, words
//   5 redraw all (only the byte 5 itself: it repaints all 1620 blocks, and
//     a run slowed by it on every seventh byte would explore little else)
//   6 clear the background     uint32 colour
// A record lies in a buffer of exactly the bytes its header promises, so a
// read past its words is caught.
#include <QImage>
#include <QObject>
#include <QRect>
#include <QtEndian>
#include <algorithm>
#include <vector>

#include "FuzzInput.h"
#include "osd/OsdDecoder.h"

using namespace nimbrel;
using fuzz::ByteReader;
using fuzz::check;

namespace {

constexpr QRect kImageRect(0, 0, kOsdWidth, kOsdHeight);

// The record as the receive pass hands it over: header, then the words the
// header counts. A count above 256 is handed over with its header alone, as
// nothing valid follows such a header.
std::vector<uchar> wireRecord(ByteReader& in, qint32 code) {
    const quint32 words = in.u32();
    const size_t payload = words <= kMaxBlockWords ? 4 * size_t{words} : 0;
    std::vector<uchar> record(8 + payload);
    qToLittleEndian<qint32>(code, record.data());
    qToLittleEndian<quint32>(words, record.data() + 4);
    size_t got = 0;
    const uint8_t* bytes = in.take(payload, got);
    std::copy_n(bytes, got, record.begin() + 8);
    return record;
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

// One decoder for the whole run, so records stored by earlier inputs are
// painted again by later ones, as in a long session.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OsdDecoder& decoder = sharedDecoder();
    ByteReader in(data, size);
    // A foreign image: painting onto it must be refused, not scribbled on.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(0);
    decoder.beginPass();
    while (!in.atEnd()) {
        const quint8 op = in.u8();
        switch (op % 7) {
            case 0: {
                const qint32 code = in.i32();
                decoder.storeOsdBlock(wireRecord(in, code).data());
                break;
            }
            case 1: {
                const qint32 block = in.i32();
                const std::vector<uchar> record =
                    wireRecord(in, static_cast<qint32>(static_cast<quint32>(block) + 3000u));
                decoder.storeFrameBlock(block, record.data());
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
    return 0;
}
