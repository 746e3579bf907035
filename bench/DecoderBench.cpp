// Decoding speed of the OSD decoder: every benchmark stores a whole picture's
// records from one receive buffer and runs the paint steps, the way a receive
// pass does. The data is made once, from a fixed seed, outside the timed loop.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "WireRecords.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "platform/WriteLog.h"
#include "wire/RecordReader.h"

namespace nimbrel {
namespace {

constexpr quint32 kSeed = 20261216;
constexpr int kBlockRows = kBlockCount / kBlocksPerRow;  // 36

using Words = std::vector<quint32>;

quint32 word(quint32 pixels, quint32 colour) {
    return ((pixels - 1) << 24) | colour;
}

// The records of one pass as the receive buffer holds them, little-endian.
class Buffer {
public:
    void add(qint32 code, const Words& words) {
        const QByteArray record = test::wireRecord(code, words);
        offsets_.push_back(bytes_.size());
        bytes_.insert(bytes_.end(), record.begin(), record.end());
    }

    // Hands every record to the decoder as the record reader would, without
    // its checks and log lines: this measures the decoder alone.
    void store(OsdDecoder& decoder) const {
        for (const std::size_t at : offsets_) {
            const uchar* record = bytes_.data() + at;
            const BlockRecord view = test::blockRecord(record);
            if (qFromLittleEndian<qint32>(record) >= 3000)
                decoder.storeFrameBlock(view);
            else
                decoder.storeOsdBlock(view);
        }
    }

    const std::vector<std::size_t>& offsets() const { return offsets_; }
    const uchar* data() const { return bytes_.data(); }
    quint32 size() const { return static_cast<quint32>(bytes_.size()); }
    const uchar* at(std::size_t offset) const { return bytes_.data() + offset; }

private:
    std::vector<uchar> bytes_;
    std::vector<std::size_t> offsets_;
};

class Random {
public:
    quint32 between(quint32 low, quint32 high) {
        return std::uniform_int_distribution<quint32>(low, high)(engine_);
    }
    quint32 colour(quint32 low, quint32 high) {
        return between(low, high) | (between(low, high) << 8) | (between(low, high) << 16);
    }

private:
    std::mt19937 engine_{kSeed};
};

// Runs of `shortest` to `longest` pixels filling exactly 256 pixels.
Words runs(Random& random, quint32 shortest, quint32 longest, bool menuColours) {
    Words words;
    for (quint32 left = 256; left > 0;) {
        const quint32 pixels = std::min(left, random.between(shortest, longest));
        const quint32 colour = !menuColours               ? random.colour(1, 255)
                               : random.between(0, 3) < 3 ? random.colour(0x10, 0x40)
                                                          : random.colour(0xC0, 0xFF);
        words.push_back(word(pixels, colour));
        left -= pixels;
    }
    return words;
}

// A menu over live TV: transparent bands at the top and bottom, a bar on
// every third block row between them, menu text runs everywhere else.
void addTypicalOsd(Buffer& buffer, Random& random) {
    for (int block = 0; block < kBlockCount; ++block) {
        const int row = block / kBlocksPerRow;
        if (row <= 3 || row >= 31)
            buffer.add(block, {0xFF000000});
        else if ((row - 4) % 3 == 0)
            buffer.add(block, {0xFF000000 | random.colour(0x20, 0x60)});
        else
            buffer.add(block, runs(random, 1, 40, true));
    }
}

const Buffer& worstCase() {
    static const Buffer buffer = [] {
        Buffer b;
        Random random;
        for (int block = 0; block < kBlockCount; ++block) {
            Words words;
            for (int i = 0; i < 256; ++i) words.push_back(word(1, random.colour(1, 255)));
            b.add(block, words);
        }
        return b;
    }();
    return buffer;
}

const Buffer& typicalOsd() {
    static const Buffer buffer = [] {
        Buffer b;
        Random random;
        addTypicalOsd(b, random);
        return b;
    }();
    return buffer;
}

const Buffer& frameAndOsd() {
    static const Buffer buffer = [] {
        Buffer b;
        Random random;
        for (int block = 0; block < kBlockCount; ++block)
            b.add(3000 + block, runs(random, 1, 8, false));
        addTypicalOsd(b, random);
        return b;
    }();
    return buffer;
}

void decode(benchmark::State& state, const Buffer& buffer) {
    OsdDecoder decoder;
    decoder.BGColor = 0x00402010;
    decoder.ClearBackground();
    for (auto _ : state) {
        decoder.beginPass();
        buffer.store(decoder);
        decoder.endPass();
        benchmark::DoNotOptimize(decoder.Image1().constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(buffer.offsets().size()));
}

void BM_Decode_WorstCase(benchmark::State& state) {
    decode(state, worstCase());
}
void BM_Decode_TypicalOsd(benchmark::State& state) {
    decode(state, typicalOsd());
}
void BM_Decode_FrameAndOsd(benchmark::State& state) {
    decode(state, frameAndOsd());
}

// The same records as BM_Decode_TypicalOsd through the record reader, as a
// receive pass takes them: checks, dispatch and one log line per OSD block,
// written to a file. The difference to BM_Decode_TypicalOsd is the cost of
// reading and logging.
void BM_Read_TypicalOsdWithLog(benchmark::State& state) {
    const Buffer& buffer = typicalOsd();
    std::FILE* log = std::tmpfile();
    if (!log) {
        state.SkipWithError("no temporary file for the log");
        return;
    }
    setLogStream(log);
    OsdDecoder decoder;
    decoder.BGColor = 0x00402010;
    decoder.ClearBackground();
    RecordReader reader;
    for (auto _ : state) {
        decoder.beginPass();
        // A deadline a day away: the pass is never cut short.
        reader.read(buffer.data(), buffer.size(), &decoder, Clock::ticks() + 86400000u);
        decoder.endPass();
        benchmark::DoNotOptimize(decoder.Image1().constBits());
        benchmark::ClobberMemory();
    }
    FlushLog();
    setLogStream(nullptr);
    std::fclose(log);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(buffer.offsets().size()));
}

void BM_Baseline_Memcpy(benchmark::State& state) {
    QImage from(kOsdWidth, kOsdHeight, QImage::Format_RGB32);
    QImage to(kOsdWidth, kOsdHeight, QImage::Format_RGB32);
    from.fill(0xFF102030);
    const uchar* source = from.constBits();
    uchar* target = to.bits();
    const auto size = static_cast<std::size_t>(from.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(target, source, size);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

// What a straightforward port costs: the same records read word by word and
// painted one pixel at a time through QImage's pixel calls.
void BM_Baseline_NaiveSetPixel(benchmark::State& state) {
    const Buffer& buffer = typicalOsd();
    QImage visible(kOsdWidth, kOsdHeight, QImage::Format_RGB32);
    QImage background(kOsdWidth, kOsdHeight, QImage::Format_RGB32);
    background.fill(0xFF102040);
    visible.fill(0xFF000000);
    for (auto _ : state) {
        for (const std::size_t offset : buffer.offsets()) {
            const uchar* record = buffer.at(offset);
            const auto block = qFromLittleEndian<qint32>(record);
            const auto count = qFromLittleEndian<quint32>(record + 4);
            const int x0 = blockX(block);
            const int y0 = blockY(block);
            int p = 0;
            for (quint32 i = 0; i < count; ++i) {
                const auto w = qFromLittleEndian<quint32>(record + 8 + 4 * i);
                const quint32 colour = w & 0xFFFFFF;
                const int pixels = (w >> 24) == 255 ? 256 : static_cast<int>(w >> 24) + 1;
                const int start = (w >> 24) == 255 ? 0 : p;
                for (int n = start; n < start + pixels; ++n) {
                    const int x = x0 + n % 16;
                    const int y = y0 + n / 16;
                    if (!visible.valid(x, y)) continue;
                    visible.setPixel(x, y, colour ? 0xFF000000 | colour : background.pixel(x, y));
                }
                p += (w >> 24) == 255 ? 256 : pixels;
            }
        }
        benchmark::DoNotOptimize(visible.constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(buffer.offsets().size()));
}

// With repetitions, the fastest one is reported beside the median: on a
// shared machine other guests' memory traffic slows single repetitions of
// the memory-bound decoder by up to 2x, and the minimum is the cost without
// them.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_Decode_WorstCase)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_Decode_TypicalOsd)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_Decode_FrameAndOsd)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_Read_TypicalOsdWithLog)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_Baseline_Memcpy)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_Baseline_NaiveSetPixel)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

}  // namespace
}  // namespace nimbrel

BENCHMARK_MAIN();
