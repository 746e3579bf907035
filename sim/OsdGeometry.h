#pragma once

namespace nimbrel::sim {

// The receiver's picture as it goes over the wire: 720 x 576 pixels in
// 16 x 16 blocks, 45 per row and 36 rows, numbered row by row. The simulator
// keeps its own copy of these numbers on purpose: it plays the peer, so a
// mistake in the client's copy shows up in the end-to-end tests instead of
// being shared.
inline constexpr int kScreenWidth = 720;
inline constexpr int kScreenHeight = 576;
inline constexpr int kBlockSide = 16;
inline constexpr int kBlocksPerRow = kScreenWidth / kBlockSide;
inline constexpr int kBlockRows = kScreenHeight / kBlockSide;
inline constexpr int kBlockCount = kBlocksPerRow * kBlockRows;
inline constexpr int kPixelsPerBlock = kBlockSide * kBlockSide;

inline constexpr int blockLeft(int block) {
    return (block % kBlocksPerRow) * kBlockSide;
}
inline constexpr int blockTop(int block) {
    return (block / kBlocksPerRow) * kBlockSide;
}

}  // namespace nimbrel::sim
