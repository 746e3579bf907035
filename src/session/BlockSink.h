#pragma once

#include <QtGlobal>

namespace nimbrel {

// Where the receive pass hands the block records it accepted. The OSD decoder
// is the real sink; tests record what arrives.
class BlockSink {
public:
    virtual ~BlockSink() = default;

    // Start of a receive pass (the decoder's FirstDirtyBlock := 1620).
    virtual void beginPass() = 0;

    // An accepted OSD macroblock record: `record` points at its header in the
    // receive buffer (code = block 0..1619, n <= 256, then n little-endian
    // run-length words); all 8 + 4n bytes are present.
    virtual void storeOsdBlock(const uchar* record) = 0;

    // An accepted captured-frame record for block `block` (its code minus
    // 3000); `record` as above, its code word still holding 3000 + block.
    virtual void storeFrameBlock(int block, const uchar* record) = 0;

    // End of a receive pass: paint the frame layer, then the OSD over it.
    virtual void endPass() = 0;
};

}  // namespace nimbrel
