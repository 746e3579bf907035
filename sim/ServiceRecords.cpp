#include "sim/ServiceRecords.h"

#include "sim/WireBytes.h"

namespace nimbrel::sim {

void appendBlockRecord(QByteArray& out, qint32 code, const EncodedBlock& block) {
    const qsizetype start = out.size();
    out.resize(start + 8 + 4 * block.count);
    char* p = out.data() + start;
    putLe32(p, static_cast<quint32>(code));
    putLe32(p + 4, static_cast<quint32>(block.count));
    for (int i = 0; i < block.count; ++i) putLe32(p + 8 + 4 * i, block.words[static_cast<size_t>(i)]);
}

void appendEventRecord(QByteArray& out, ReceiverEvent event) {
    appendLe32(out, static_cast<quint32>(kEventCode));
    appendLe32(out, 1);
    appendLe32(out, static_cast<quint32>(event));
}

QByteArray frameRecords(const QImage& frame) {
    const QImage wire = toWireImage(frame);
    QByteArray out;
    out.reserve(kBlockCount * 64);
    for (int block = 0; block < kBlockCount; ++block) {
        appendBlockRecord(out, kFrameBlockBase + block, encodeBlock(wire, block));
    }
    return out;
}

QByteArray OsdStream::changedRecords(const QImage& wireImage) {
    QByteArray out;
    lastBlockCount_ = 0;
    const bool first = lastSent_.isNull();
    for (int block = 0; block < kBlockCount; ++block) {
        if (!first && sameBlock(lastSent_, wireImage, block)) continue;
        appendBlockRecord(out, block, encodeBlock(wireImage, block));
        ++lastBlockCount_;
    }
    lastSent_ = wireImage;
    return out;
}

}  // namespace nimbrel::sim
