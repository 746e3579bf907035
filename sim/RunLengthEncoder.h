#pragma once

#include <QImage>
#include <QtGlobal>
#include <array>

#include "sim/OsdGeometry.h"

namespace nimbrel::sim {

// Colour 0 on the wire is transparent (the TV picture shows through), so an
// opaque black pixel cannot be sent as itself. It goes out as the nearest
// colour the client can paint: blue 1, which no eye tells from black.
inline constexpr quint32 kTransparent = 0;
inline constexpr quint32 kNearBlack = 0x000001;

// The wire colour (0x00RRGGBB) of one pixel of an ARGB32 picture: pixels with
// less than half opacity are transparent, all others are sent opaque.
inline constexpr quint32 wireColour(QRgb pixel) {
    if (qAlpha(pixel) < 128) return kTransparent;
    const quint32 rgb = pixel & 0x00FFFFFFu;
    return rgb == 0 ? kNearBlack : rgb;
}

// Any picture as the OSD plane holds it: 720 x 576 ARGB32, cropped or padded
// with transparency. Already such a picture, it is returned as it is.
QImage osdPlane(const QImage& picture);

// The picture as it will be sent: 720 x 576 ARGB32, every pixel already its
// wire colour, fully transparent (0) or opaque. Any input format is accepted;
// encoding the result again gives the same records.
QImage toWireImage(const QImage& picture);

// The 256 wire colours of one block of an OSD plane, in raster order.
using BlockPixels = std::array<quint32, kPixelsPerBlock>;
BlockPixels wireBlock(const QImage& plane, int block);

// One block's run-length words: a whole-block word (count byte 255) when all
// 256 pixels share a colour, else runs of up to 255 pixels (count byte c for
// c + 1 pixels) in raster order.
struct EncodedBlock {
    int count = 0;
    std::array<quint32, kPixelsPerBlock> words{};
};

// Encodes one block's wire colours.
EncodedBlock encodePixels(const BlockPixels& pixels);

// Encodes block `block` (0..1619) of any picture.
EncodedBlock encodeBlock(const QImage& picture, int block);

// Block `block` of an OSD plane as it is, row by row, not converted; and
// whether the plane still holds such a copy.
void copyBlock(const QImage& plane, int block, BlockPixels& pixels);
bool blockHolds(const QImage& plane, int block, const BlockPixels& pixels);

}  // namespace nimbrel::sim
