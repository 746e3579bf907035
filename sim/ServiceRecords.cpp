#include "sim/ServiceRecords.h"

#include "sim/WireBytes.h"

namespace nimbrel::sim {

namespace {

qsizetype recordSize(const EncodedBlock& block) {
    return 8 + 4 * static_cast<qsizetype>(block.count);
}

void writeBlockRecord(char* p, qint32 code, const EncodedBlock& block) {
    putLe32(p, static_cast<quint32>(code));
    putLe32(p + 4, static_cast<quint32>(block.count));
    for (int i = 0; i < block.count; ++i)
        putLe32(p + 8 + 4 * i, block.words[static_cast<size_t>(i)]);
}

}  // namespace

void appendBlockRecord(QByteArray& out, qint32 code, const EncodedBlock& block) {
    const qsizetype start = out.size();
    out.resize(start + recordSize(block));
    writeBlockRecord(out.data() + start, code, block);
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
    // Successive pictures tend to change as much as the last one did; growing
    // a full page's 100 KB step by step costs more than building it.
    out.reserve(lastBytes_);
    lastBlockCount_ = 0;
    const bool first = !blocks_;
    if (first) blocks_ = std::make_unique<std::array<BlockMemory, kBlockCount>>();
    // The same pixels as the picture before last: each block either did not
    // change in the last publish (the current content is this one) or did
    // (the previous content is). Comparing 1.6 MB of pixels is then skipped,
    // the bulk of the cost when two pages alternate.
    const bool beforeLast = keyBeforeLast_ == plane.cacheKey();
    for (int block = 0; block < kBlockCount; ++block) {
        BlockMemory& memory = (*blocks_)[static_cast<size_t>(block)];
        const Content& current = memory.contents[static_cast<size_t>(memory.current)];
        const bool unchanged = beforeLast ? !memory.changedLastTime
                                          : !first && blockHolds(plane, block, current.pixels);
        memory.changedLastTime = !unchanged;
        if (unchanged) continue;
        Content& next = memory.contents[static_cast<size_t>(1 - memory.current)];
        if (!beforeLast && (!memory.hasPrevious || !blockHolds(plane, block, next.pixels))) {
            // A content not among the two kept: it replaces the older one.
            copyBlock(plane, block, next.pixels);
            const EncodedBlock encoded = encodePixels(wireBlock(plane, block));
            next.record.resize(static_cast<size_t>(recordSize(encoded)));
            writeBlockRecord(next.record.data(), block, encoded);
        }
        memory.current = 1 - memory.current;
        memory.hasPrevious = !first;
        // Equal records mean equal wire colours (the words spell out every
        // pixel), so no wire colours need keeping: a change that does not show
        // on the wire (another transparent value, black for near-black) sends
        // nothing.
        if (!first && next.record == current.record) continue;
        out.append(next.record.data(), static_cast<qsizetype>(next.record.size()));
        ++lastBlockCount_;
    }
    if (!first) keyBeforeLast_ = lastKey_;
    lastKey_ = plane.cacheKey();
    lastBytes_ = out.size();
    return out;
}

}  // namespace nimbrel::sim
