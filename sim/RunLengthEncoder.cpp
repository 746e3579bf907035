#include "sim/RunLengthEncoder.h"

#include <QPainter>
#include <cstring>

namespace nimbrel::sim {

namespace {

constexpr quint32 kWholeBlock = 255;
constexpr int kLongestRun = 255;  // count byte 254; 255 means the whole block

quint32 runWord(quint32 colour, int pixels) {
    return (static_cast<quint32>(pixels - 1) << 24) | colour;
}

const quint32* blockRow(const QImage& image, int block, int row) {
    const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(blockTop(block) + row));
    return line + blockLeft(block);
}

}  // namespace

QImage toWireImage(const QImage& picture) {
    QImage argb = picture.format() == QImage::Format_ARGB32
                      ? picture
                      : picture.convertToFormat(QImage::Format_ARGB32);
    if (argb.size() != QSize(kScreenWidth, kScreenHeight)) {
        QImage sized(kScreenWidth, kScreenHeight, QImage::Format_ARGB32);
        sized.fill(Qt::transparent);
        QPainter painter(&sized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, argb);
        painter.end();
        argb = sized;
    }
    QImage wire(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    for (int y = 0; y < kScreenHeight; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* out = reinterpret_cast<quint32*>(wire.scanLine(y));
        for (int x = 0; x < kScreenWidth; ++x) out[x] = 0xFF000000u | wireColour(in[x]);
    }
    return wire;
}

EncodedBlock encodeBlock(const QImage& wireImage, int block) {
    std::array<quint32, kPixelsPerBlock> pixels{};
    for (int row = 0; row < kBlockSide; ++row) {
        const quint32* line = blockRow(wireImage, block, row);
        for (int col = 0; col < kBlockSide; ++col) {
            pixels[static_cast<size_t>(row * kBlockSide + col)] = line[col] & 0x00FFFFFFu;
        }
    }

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
        if (p == colour && run < kLongestRun) {
            ++run;
            continue;
        }
        out.words[static_cast<size_t>(out.count++)] = runWord(colour, run);
        colour = p;
        run = 1;
    }
    out.words[static_cast<size_t>(out.count++)] = runWord(colour, run);
    return out;
}

bool sameBlock(const QImage& a, const QImage& b, int block) {
    for (int row = 0; row < kBlockSide; ++row) {
        if (std::memcmp(blockRow(a, block, row), blockRow(b, block, row),
                        kBlockSide * sizeof(quint32)) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace nimbrel::sim
