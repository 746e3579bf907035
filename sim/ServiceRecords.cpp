#include "sim/ServiceRecords.h"

#include "sim/WireBytes.h"

namespace nimbrel::sim {

void appendBlockRecord(QByteArray& out, qint32 code, const EncodedBlock& block) {
    const qsizetype start = out.size();
    out.resize(start + 8 + 4 * block.count);
    char* p = out.data() + start;
    putLe32(p, static_cast<quint32>(code));
    putLe32(p + 4, static_cast<quint32>(block.count));
    for (int i = 0; i < block.count; ++i)
        putLe32(p + 8 + 4 * i, block.words[static_cast<size_t>(i)]);
}

void appendEventRecord(QByteArray& out, ReceiverEvent event) {
    appendLe32(out, static_cast<quint32>(kEventCode));
    appendLe32(out, 1);
    appendLe32(out, static_cast<quint32>(event));
}

QByteArray frameRecords(const QImage& frame) {
    const QImage plane = osdPlane(frame);
    QByteArray out;
    out.reserve(kBlockCount * 64);
    for (int block = 0; block < kBlockCount; ++block) {
        appendBlockRecord(out, kFrameBlockBase + block, encodePixels(wireBlock(plane, block)));
    }
    return out;
}

OsdStream::OsdStream() = default;
OsdStream::~OsdStream() = default;

QByteArray OsdStream::changedRecords(const QImage& picture) {
    const QImage plane = osdPlane(picture);
    QByteArray out;
    lastBlockCount_ = 0;
    const bool first = lastPlane_.isNull();
    if (first) lastWire_ = std::make_unique<std::array<BlockPixels, kBlockCount>>();
    for (int block = 0; block < kBlockCount; ++block) {
        if (!first && sameBlock(lastPlane_, plane, block)) continue;
        const BlockPixels pixels = wireBlock(plane, block);
        BlockPixels& sent = (*lastWire_)[static_cast<size_t>(block)];
        if (!first && pixels == sent) continue;
        sent = pixels;
        appendBlockRecord(out, block, encodePixels(pixels));
        ++lastBlockCount_;
    }
    lastPlane_ = plane;
    return out;
}

}  // namespace nimbrel::sim
