#pragma once

#include <QtGlobal>
#include <array>

namespace nimbrel {

// Geometry of the receiver's on-screen display: 720 x 576 pixels cut into
// 16 x 16 blocks, 45 per row and 36 rows, numbered row by row.
inline constexpr int kOsdWidth = 720;
inline constexpr int kOsdHeight = 576;
inline constexpr int kBlockSide = 16;
inline constexpr int kBlocksPerRow = kOsdWidth / kBlockSide;                   // 45
inline constexpr int kBlockCount = kBlocksPerRow * (kOsdHeight / kBlockSide);  // 1620
inline constexpr int kMaxBlockWords = 256;

// A run-length word: bits 0-7 blue, 8-15 green, 16-23 red, 24-31 count. Count
// 255 paints the whole block; any other count c is a run of c + 1 pixels.
// Colour 0 is transparent (the background shows through).
inline constexpr quint32 kWholeBlockCount = 255;

// The last record received for one block, as the receive pass handed it over.
// The words come first and on a cache line's start, so that a block's 256
// words take 16 lines rather than 17 when they are copied in and read back.
struct alignas(64) OsdBlockRecord {
    std::array<quint32, kMaxBlockWords> words{};
    qint32 index = 0;    // block number 0..1619
    quint32 count = 0;   // run-length words in use, 0..256
    bool dirty = false;  // changed since it was last painted
};

using OsdBlockStore = std::array<OsdBlockRecord, kBlockCount>;

// Top-left pixel of block `index`.
inline constexpr int blockX(int index) {
    return (index % kBlocksPerRow) * kBlockSide;
}
inline constexpr int blockY(int index) {
    return (index / kBlocksPerRow) * kBlockSide;
}

}  // namespace nimbrel
