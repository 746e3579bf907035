/*
 * Brings any picture to the 720 x 576 ARGB32 OSD plane, reduces its pixels to wire colours, and
 * encodes each 16 x 16 block into run-length words. The block helpers read rows straight from the
 * plane's scan lines, so they need a plane of the kind osdPlane returns. copyBlock and blockHolds
 * compare raw pixels, so a caller can keep a block and later check whether it changed before
 * encoding it again.
 */
#include "sim/RunLengthEncoder.h"

#include <QPainter>
#include <cstring>

namespace nimbrel::sim {

namespace {

constexpr quint32 kWholeBlock = 255;
constexpr int kLongestRun = 255;  // count byte 254; 255 means the whole block

// The count byte, pixels - 1, sits above the 24-bit colour, so 16 pixels of 0x123456 give
// 0x0F123456. pixels must be 1..255.
quint32 runWord(quint32 colour, int pixels) {
    return (static_cast<quint32>(pixels - 1) << 24) | colour;
}

// Block 46 starts at column (46 % 45) * 16 = 16 and row (46 / 45) * 16 = 16.
const quint32* blockRow(const QImage& image, int block, int row) {
    const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(blockTop(block) + row));
    return line + blockLeft(block);
}

}  // namespace

QImage osdPlane(const QImage& picture) {
    QImage argb = picture.format() == QImage::Format_ARGB32
                      ? picture
                      : picture.convertToFormat(QImage::Format_ARGB32);
    if (argb.size() == QSize(kScreenWidth, kScreenHeight)) return argb;
    QImage sized(kScreenWidth, kScreenHeight, QImage::Format_ARGB32);
    sized.fill(Qt::transparent);
    QPainter painter(&sized);
    // Source mode copies alpha unchanged instead of blending onto the transparent fill. The
    // picture is placed at the top-left, so a larger picture loses its right and bottom edges.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, argb);
    painter.end();
    return sized;
}

QImage toWireImage(const QImage& picture) {
    const QImage argb = osdPlane(picture);
    QImage wire(kScreenWidth, kScreenHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kScreenHeight; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* out = reinterpret_cast<quint32*>(wire.scanLine(y));
        for (int x = 0; x < kScreenWidth; ++x) {
            const quint32 colour = wireColour(in[x]);
            // Opaque black becomes 0xFF000001, which wireColour maps to 1 again, so encoding this
            // image a second time gives the same words.
            out[x] = colour == kTransparent ? 0u : 0xFF000000u | colour;
        }
    }
    return wire;
}

BlockPixels wireBlock(const QImage& plane, int block) {
    BlockPixels pixels{};
    for (int row = 0; row < kBlockSide; ++row) {
        const quint32* line = blockRow(plane, block, row);
        for (int col = 0; col < kBlockSide; ++col) {
            pixels[static_cast<size_t>(row * kBlockSide + col)] = wireColour(line[col]);
        }
    }
    return pixels;
}

EncodedBlock encodeBlock(const QImage& picture, int block) {
    return encodePixels(wireBlock(osdPlane(picture), block));
}

EncodedBlock encodePixels(const BlockPixels& pixels) {
    EncodedBlock out;
    const quint32 first = pixels[0];
    bool uniform = true;
    for (quint32 p : pixels) uniform = uniform && p == first;
    if (uniform) {
        out.words[0] = (kWholeBlock << 24) | first;
        out.count = 1;
        return out;
    }

    quint32 colour = first;
    int run = 0;
    for (quint32 p : pixels) {
        // Capping runs at 255 pixels keeps count bytes at 254 or below, which leaves 255 for the
        // whole-block word. For example, 200 pixels of A followed by 56 of B give count bytes 199
        // and 55. A uniform block returned earlier, so at most 256 words are needed, the case
        // where each pixel differs from the one before it.
        if (p == colour && run < kLongestRun) {
            ++run;
            continue;
        }
        out.words[static_cast<size_t>(out.count++)] = runWord(colour, run);
        colour = p;
        run = 1;
    }
    // A run is always pending at this point, holding at least the first pixel.
    out.words[static_cast<size_t>(out.count++)] = runWord(colour, run);
    return out;
}

// These run for every block of every publish, so the row address is stepped
// instead of asked of the picture for each row.
bool blockHolds(const QImage& plane, int block, const BlockPixels& pixels) {
    const qsizetype stride = plane.bytesPerLine();
    const auto* line = reinterpret_cast<const uchar*>(blockRow(plane, block, 0));
    for (int row = 0; row < kBlockSide; ++row, line += stride) {
        // Compares raw ARGB values, not wire colours, so a change in alpha, or in colour under a
        // transparent pixel, still counts as a change.
        if (std::memcmp(line, pixels.data() + row * kBlockSide, kBlockSide * sizeof(quint32)) !=
            0) {
            return false;
        }
    }
    return true;
}

void copyBlock(const QImage& plane, int block, BlockPixels& pixels) {
    const qsizetype stride = plane.bytesPerLine();
    const auto* line = reinterpret_cast<const uchar*>(blockRow(plane, block, 0));
    for (int row = 0; row < kBlockSide; ++row, line += stride) {
        std::memcpy(pixels.data() + row * kBlockSide, line, kBlockSide * sizeof(quint32));
    }
}

}  // namespace nimbrel::sim
