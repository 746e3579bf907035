#pragma once

#include <QtEndian>
#include <QtGlobal>

namespace nimbrel {

// A block record as the record reader hands it on: checked and whole, its
// payload still in the caller's receive buffer (valid during the call only).
struct BlockRecord {
    qint32 block = 0;                // 0..1619
    quint32 words = 0;               // 0..256 run-length words
    const uchar* payload = nullptr;  // `words` little-endian 32-bit words

    quint32 word(quint32 i) const { return qFromLittleEndian<quint32>(payload + 4 * i); }
};

// Where the receive pass hands the block records it accepted. The OSD decoder
// is the real sink; tests record what arrives.
class BlockSink {
public:
    virtual ~BlockSink() = default;

    // Starts a pass: no block is dirty yet.
    virtual void beginPass() = 0;

    // An accepted OSD block record.
    virtual void storeOsdBlock(const BlockRecord& record) = 0;

    // An accepted captured-frame block record; `record.block` is its code
    // minus 3000.
    virtual void storeFrameBlock(const BlockRecord& record) = 0;

    // Ends a pass: paint the frame layer, then the OSD over it.
    virtual void endPass() = 0;
};

}  // namespace nimbrel
