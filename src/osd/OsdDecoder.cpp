#include "osd/OsdDecoder.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

#include "osd/OsdColor.h"
#include "platform/WriteLog.h"

namespace nimbrel {

// Where blocks are painted: the target, and the two images that the
// transparent colour copies between. All three share the 720-pixel stride.
// Taken once per pass: asking an image for its bits checks for sharing.
struct PaintSurfaces {
    QRgb* target;
    QRgb* visible;
    const QRgb* background;
    qsizetype stride;  // pixels per row
};

namespace {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__APPLE__)
#define NIMBREL_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define NIMBREL_WIDE_VECTORS
#endif

constexpr QSize kImageSize(kOsdWidth, kOsdHeight);

void fillSquare(QRgb* at, qsizetype stride, QRgb pixel) {
    for (int row = 0; row < kBlockSide; ++row, at += stride) std::fill_n(at, kBlockSide, pixel);
}

void copySquare(const QRgb* from, QRgb* to, qsizetype stride) {
    for (int row = 0; row < kBlockSide; ++row, from += stride, to += stride)
        std::copy_n(from, kBlockSide, to);
}

// Pieces of a block row are 1 to 16 pixels long. They are painted with a
// fixed number of stores per length class, overlapping where the length is
// not a multiple: a loop per pixel mispredicts on every new run length.
using Quad = std::array<QRgb, 4>;

void fillSpan(QRgb* at, quint32 n, QRgb pixel) {
    if (n < 4) {
        at[0] = pixel;
        at[n / 2] = pixel;
        at[n - 1] = pixel;
        return;
    }
    const Quad quad{pixel, pixel, pixel, pixel};
    std::memcpy(at, quad.data(), sizeof(Quad));
    std::memcpy(at + n - 4, quad.data(), sizeof(Quad));
    if (n <= 8) return;
    std::memcpy(at + 4, quad.data(), sizeof(Quad));
    std::memcpy(at + n - 8, quad.data(), sizeof(Quad));
}

void copySpan(const QRgb* from, QRgb* to, quint32 n) {
    if (n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
        return;
    }
    std::memcpy(to, from, sizeof(Quad));
    std::memcpy(to + n - 4, from + n - 4, sizeof(Quad));
    if (n <= 8) return;
    std::memcpy(to + 4, from + 4, sizeof(Quad));
    std::memcpy(to + n - 8, from + n - 8, sizeof(Quad));
}

// One block record being painted, word by word: where the block lands, the
// pixel number the next word starts at, and what the words have touched. A
// run goes on pixel by pixel through the block's rows and past its bottom.
class WordPainter {
public:
    WordPainter(const OsdBlockRecord& record, const PaintSurfaces& s)
        : s_(s),
          y0_(blockY(record.index)),
          corner_(y0_ * s.stride + blockX(record.index)),
          hidden_(static_cast<quint32>(kOsdHeight - y0_) * kBlockSide),
          targetIsVisible_(s.target == s.visible) {}

    // A whole block of one-pixel words (a photo, 256 words): checked in one
    // pass and painted row by row with no test per word. Paints nothing and
    // gives false unless it is such a block and none of it is painted yet.
    bool pixelBlock(const quint32* words) {
        if (p_ != 0) return false;
        // One pass decides the common case, a photo: w | (w - 1) has a
        // nonzero top byte exactly when w is a run (its count is not 0) or a
        // transparent pixel (w is 0), so one accumulator tells both apart
        // from an opaque one-pixel word.
        quint32 special = 0;
        for (quint32 i = 0; i < kMaxBlockWords; ++i) special |= words[i] | (words[i] - 1);
        bool transparent = false;
        if ((special >> 24) != 0) {
            quint32 counts = 0;
            for (quint32 i = 0; i < kMaxBlockWords; ++i) counts |= words[i];
            if ((counts >> 24) != 0) return false;
            transparent = true;
        }
        const quint32 rows = std::min<quint32>(kBlockSide, hidden_ / kBlockSide);
        QRgb* out = s_.target + corner_;
        if (!transparent) {
            // A photo: no pixel shows the background, so it is never read.
            for (quint32 r = 0; r < rows; ++r, out += s_.stride, words += kBlockSide)
                opaqueRow(words, out);
        } else {
            const QRgb* behind = s_.background + corner_;
            for (quint32 r = 0; r < rows;
                 ++r, out += s_.stride, behind += s_.stride, words += kBlockSide)
                mixedRow(words, behind, out);
        }
        lastPixel_ = static_cast<qint64>(rows) * kBlockSide - 1;
        p_ = kMaxBlockWords;
        return true;
    }

    // Sixteen one-pixel words that make up a whole row of the block, painted
    // in one pass over the row with no branch per word. Paints nothing and
    // gives false unless the next sixteen words are all one-pixel words
    // starting a visible row.
    bool pixelRow(const quint32* words) {
        if (p_ % kBlockSide != 0 || p_ >= hidden_) return false;
        quint32 counts = 0;
        for (int j = 0; j < kBlockSide; ++j) counts |= words[j];
        if ((counts >> 24) != 0) return false;
        paintRow(words);
        p_ += kBlockSide;
        return true;
    }

    // One pixel: the commonest word of a busy picture. A transparent one
    // takes the background's pixel whatever the target.
    void pixel(quint32 colour) {
        if (p_ < hidden_) {
            const qsizetype at = offset(p_);
            s_.target[at] = colour != 0 ? 0xFF000000u | colour : s_.background[at];
            lastPixel_ = p_;
        }
        ++p_;
    }

    // The whole block in one colour; a transparent one shows the background
    // in the visible image whatever the target.
    void wholeBlock(quint32 colour) {
        if (colour != 0)
            fillSquare(s_.target + corner_, s_.stride, 0xFF000000u | colour);
        else
            copySquare(s_.background + corner_, s_.visible + corner_, s_.stride);
        wholeBlock_ = true;
        p_ += kMaxBlockWords;
    }

    // `length` pixels of one colour, painted a row piece at a time.
    void run(quint32 length, quint32 colour) {
        const QRgb pixel = 0xFF000000u | colour;
        quint32 k = length;
        while (k > 0) {
            if (p_ >= hidden_) {
                p_ += k;
                break;
            }
            const quint32 r = kBlockSide - p_ % kBlockSide;  // pixels left in this row
            const qsizetype at = offset(p_);
            quint32 n = 1;
            if (colour != 0) {
                n = std::min(k, r);
                fillSpan(s_.target + at, n, pixel);
            } else if (targetIsVisible_ || (r >= 2 && k > r)) {
                // A rest-of-row piece is copied into the visible image whatever
                // the target. On the visible image a span equals the same
                // pixels one by one, so any span is copied in one go there.
                n = std::min(k, r);
                copySpan(s_.background + at, s_.visible + at, n);
            } else {
                s_.target[at] = s_.background[at];
            }
            p_ += n;
            k -= n;
            lastPixel_ = p_ - 1;
        }
    }

    // The lowest image row painted, -1 for none.
    int bottom() const {
        int row = lastPixel_ < 0 ? -1 : y0_ + static_cast<int>(lastPixel_ / kBlockSide);
        if (wholeBlock_) row = std::max(row, y0_ + kBlockSide - 1);
        return row;
    }

private:
    // The row that starts at pixel p_, from sixteen one-pixel words.
    void paintRow(const quint32* words) {
        quint32 transparent = 0;
        for (int j = 0; j < kBlockSide; ++j) transparent |= words[j] == 0 ? 1u : 0u;
        const qsizetype at = offset(p_);
        if (transparent == 0)
            opaqueRow(words, s_.target + at);
        else
            mixedRow(words, s_.background + at, s_.target + at);
        lastPixel_ = p_ + kBlockSide - 1;
    }

    // The record's words and the images are both arrays of 32-bit words, so
    // without the promise that they do not overlap the compiler would have to
    // go pixel by pixel; a record never lives inside an image.
    static void opaqueRow(const quint32* __restrict words, QRgb* __restrict out) {
        for (int j = 0; j < kBlockSide; ++j) out[j] = 0xFF000000u | words[j];
    }
    // A transparent pixel shows the background's pixel. When the target is
    // the background itself, `behind` and `out` are the same row, which is
    // why they carry no promise between each other.
    static void mixedRow(const quint32* __restrict words, const QRgb* behind, QRgb* out) {
        std::array<QRgb, kBlockSide> row;
        for (int j = 0; j < kBlockSide; ++j)
            row[j] = words[j] != 0 ? 0xFF000000u | words[j] : behind[j];
        std::memcpy(out, row.data(), sizeof row);
    }

    qsizetype offset(quint32 p) const {
        return corner_ + static_cast<qsizetype>(p / kBlockSide) * s_.stride + p % kBlockSide;
    }

    const PaintSurfaces& s_;
    const int y0_;
    const qsizetype corner_;
    // Pixel numbers from here on fall below the image's last row: runs go on
    // into the rows below the block, and there nothing can be seen.
    const quint32 hidden_;
    const bool targetIsVisible_;
    quint32 p_ = 0;
    qint64 lastPixel_ = -1;  // highest pixel number painted
    bool wholeBlock_ = false;
};

// Paints the record's words; gives the lowest row it touched, -1 for none.
// Built twice on x86-64, the second time for AVX2 and chosen at start when the
// processor has it: with the baseline's 16-byte vectors the worst-case picture
// (every word one pixel) took about 13 times a memcpy of the picture, which
// itself runs with the widest vectors the processor has.
NIMBREL_WIDE_VECTORS int paintWords(const OsdBlockRecord& record, const PaintSurfaces& s) {
    const quint32 count = std::min<quint32>(record.count, kMaxBlockWords);
    WordPainter paint(record, s);
    if (count == kMaxBlockWords && paint.pixelBlock(record.words.data())) return paint.bottom();
    for (quint32 i = 0; i < count; ++i) {
        const quint32 word = record.words[i];
        const quint32 c = word >> 24;
        const quint32 colour = word & 0xFFFFFFu;
        if (c == 0) {
            if (count - i >= kBlockSide && paint.pixelRow(record.words.data() + i)) {
                i += kBlockSide - 1;
                continue;
            }
            paint.pixel(colour);
        } else if (c == kWholeBlockCount) {
            paint.wholeBlock(colour);
        } else {
            paint.run(c + 1, colour);
        }
    }
    return paint.bottom();
}

void storeRecord(OsdBlockRecord& entry, const BlockRecord& record) {
    entry.index = record.block;
    entry.count = record.words;
    qFromLittleEndian<quint32>(record.payload, record.words, entry.words.data());
    entry.dirty = true;
}

bool acceptable(qint32 index, quint32 words) {
    if (index >= 0 && index < kBlockCount && words <= kMaxBlockWords) return true;
    // The session checks every record before it hands it over; this guards
    // the decoder's own tables should a caller ever skip that check.
    WriteLog(
        QStringLiteral("OsdDecoder: ignored block record %1 with %2 words").arg(index).arg(words));
    return false;
}

}  // namespace

OsdDecoder::OsdDecoder(QObject* parent)
    : QObject(parent),
      stores_(std::make_unique<Stores>()),
      image1_(kImageSize, QImage::Format_RGB32),
      image2_(kImageSize, QImage::Format_RGB32) {
    image1_.fill(colorRefToRgb(0));
    image2_.fill(colorRefToRgb(0));
}

OsdDecoder::~OsdDecoder() = default;

void OsdDecoder::beginPass() {
    FirstDirtyBlock = kBlockCount;
}

void OsdDecoder::storeOsdBlock(const BlockRecord& record) {
    if (!acceptable(record.block, record.words)) return;
    storeRecord(stores_->osd[static_cast<std::size_t>(record.block)], record);
    FirstDirtyBlock = std::min(FirstDirtyBlock, record.block);
}

void OsdDecoder::storeFrameBlock(const BlockRecord& record) {
    if (!acceptable(record.block, record.words)) return;
    const qint32 block = record.block;
    const auto at = static_cast<std::size_t>(block);
    storeRecord(stores_->frame[at], record);
    // The OSD of this block is painted again over its new background.
    stores_->osd[at].dirty = true;
    FirstDirtyBlock = std::min(FirstDirtyBlock, block);
    firstDirtyFrame_ = std::min(firstDirtyFrame_, block);
    FrameCaptured = true;
}

void OsdDecoder::endPass() {
    PaintDirtyFrameBlocks();
    PaintDirtyBlocks();
}

void OsdDecoder::PaintBlock(const OsdBlockRecord& record, QImage& target) {
    if (record.index < 0 || record.index >= kBlockCount || target.size() != kImageSize ||
        target.format() != QImage::Format_RGB32) {
        WriteLog(
            QStringLiteral("OsdDecoder: cannot paint block %1 onto this image").arg(record.index));
        return;
    }
    paintInto(record, surfacesFor(target));
}

PaintSurfaces OsdDecoder::surfacesFor(QImage& target) {
    // bits() first: it detaches the image should anyone hold a copy of it.
    QRgb* const targetBits = reinterpret_cast<QRgb*>(target.bits());
    return {targetBits, reinterpret_cast<QRgb*>(image1_.bits()),
            reinterpret_cast<const QRgb*>(image2_.constBits()),
            image1_.bytesPerLine() / qsizetype{sizeof(QRgb)}};
}

void OsdDecoder::paintInto(const OsdBlockRecord& record, const PaintSurfaces& surfaces) {
    const int bottom = paintWords(record, surfaces);
    if (bottom < 0) return;
    const int x = blockX(record.index);
    changed_[static_cast<std::size_t>(record.index / kBlocksPerRow)].add(
        x, blockY(record.index), x + kBlockSide - 1, bottom);
}

void OsdDecoder::paintDirty(OsdBlockStore& store, int first, QImage& target) {
    if (first >= kBlockCount) return;
    const PaintSurfaces surfaces = surfacesFor(target);
    for (int b = first; b < kBlockCount; ++b) {
        OsdBlockRecord& entry = store[static_cast<std::size_t>(b)];
        if (!entry.dirty) continue;
        paintInto(entry, surfaces);
        entry.dirty = false;
    }
}

void OsdDecoder::PaintDirtyFrameBlocks() {
    // Only frame blocks stored since the last paint can be dirty, so the scan
    // starts at the lowest of them instead of walking all 1620 records.
    paintDirty(stores_->frame, firstDirtyFrame_, image2_);
    firstDirtyFrame_ = kBlockCount;
}

void OsdDecoder::PaintDirtyBlocks() {
    paintDirty(stores_->osd, std::clamp(FirstDirtyBlock, 0, kBlockCount), image1_);
    QRect changed;
    QRegion parts;
    for (Extent& row : changed_) {
        if (row.empty()) continue;
        changed |= row.rect();
        parts += row.rect();
        row = {};
    }
    if (changed.isEmpty()) return;
    emit painted(changed, parts);
}

void OsdDecoder::RedrawAll() {
    FirstDirtyBlock = 0;
    for (OsdBlockRecord& entry : stores_->osd) entry.dirty = true;
    PaintDirtyBlocks();
}

void OsdDecoder::ClearBackground() {
    image2_.fill(colorRefToRgb(BGColor));
    FrameCaptured = false;
}

}  // namespace nimbrel
