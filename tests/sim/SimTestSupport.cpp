/*
 * Test helpers for the simulator: they cut a receiver's byte stream into records, build client
 * command bytes, and paint a test picture. Records and commands both use 32-bit little-endian
 * words; a record is a code word, a count word, then that many data words. takeRecords removes
 * only whole records from the caller's buffer, so it can be called again after more bytes are
 * appended.
 */
#include "SimTestSupport.h"

#include <QPainter>
#include <QRandomGenerator>

namespace nimbrel::sim::test {

namespace {

// Reads the unsigned little-endian word at byte offset `at`; the caller must make sure four bytes
// exist there. Each byte goes through quint8 first, so a char with its high bit set cannot
// sign-extend into the upper bits.
quint32 le32(const QByteArray& bytes, qsizetype at) {
    const auto b = [&](qsizetype i) {
        return static_cast<quint32>(static_cast<quint8>(bytes[at + i]));
    };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

void put32(QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<Record> takeRecords(QByteArray& stream) {
    std::vector<Record> records;
    qsizetype pos = 0;
    while (stream.size() - pos >= 8) {
        const quint32 n = le32(stream, pos + 4);
        // Whole record size: the 8-byte header plus four bytes per word, so a count of 3 gives 20.
        // The count is widened to qsizetype before the multiply.
        const qsizetype length = 8 + 4 * static_cast<qsizetype>(n);
        // An incomplete record ends the loop, and its bytes wait for the next call.
        if (stream.size() - pos < length) break;
        Record record;
        record.code = static_cast<qint32>(le32(stream, pos));
        for (quint32 i = 0; i < n; ++i) record.words.push_back(le32(stream, pos + 8 + 4 * i));
        records.push_back(std::move(record));
        pos += length;
    }
    // Only the consumed whole records are cut from the front, so a trailing partial record is left
    // at the start of `stream`.
    stream.remove(0, pos);
    return records;
}

QByteArray command(qint32 code, std::optional<quint32> argument) {
    QByteArray out;
    put32(out, static_cast<quint32>(code));
    if (argument) put32(out, *argument);
    return out;
}

QImage awkwardPicture(quint32 seed) {
    QImage image(720, 576, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Few distinct colours, so runs of every length occur.
            const quint32 r = random.bounded(6);
            // r = 0 gives a fully transparent pixel, 1 opaque black, and 2 to 5 an opaque colour,
            // e.g. (80, 195, 14) for r = 2.
            line[x] = r == 0   ? qRgba(0, 0, 0, 0)
                      : r == 1 ? qRgb(0, 0, 0)
                               : qRgb(40 * r, 255 - 30 * r, 7 * r);
        }
    }
    QPainter p(&image);
    // Source mode stores each fill's colour and alpha as they are instead of blending them over
    // the noise, so the transparent and half-opaque fills take effect.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 0, 160, 64, Qt::transparent);               // whole transparent blocks
    p.fillRect(160, 0, 160, 64, QColor(0, 0, 0));             // whole black blocks
    p.fillRect(320, 0, 400, 64, QColor(200, 10, 90));         // whole coloured blocks
    p.fillRect(0, 64, 720, 1, QColor(1, 2, 3));               // rows longer than a block row
    p.fillRect(8, 100, 300, 9, QColor(9, 9, 200));            // runs across block rows
    p.fillRect(0, 560, 720, 16, QColor(255, 255, 255, 127));  // half opacity: transparent
    return image;
}

}  // namespace nimbrel::sim::test
