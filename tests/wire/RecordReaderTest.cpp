// The record reader on bytes alone: no socket, no event loop, no waiting.
#include "wire/RecordReader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

#include "TestSupport.h"
#include "WireRecords.h"
#include "platform/Clock.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace nimbrel;
using nimbrel::test::LogCapture;
using nimbrel::test::wireRecord;

namespace {

// What reached the sink, one entry per record: "osd 44: ff0000ff".
class TextSink : public BlockSink {
public:
    QStringList stored;
    std::function<void()> onStore;

    void beginPass() override {}
    void storeOsdBlock(const BlockRecord& r) override { add(QStringLiteral("osd"), r); }
    void storeFrameBlock(const BlockRecord& r) override { add(QStringLiteral("frame"), r); }
    void endPass() override {}

private:
    void add(const QString& kind, const BlockRecord& r) {
        QStringList words;
        for (quint32 i = 0; i < r.words; ++i)
            words << QStringLiteral("%1").arg(r.word(i), 8, 16, QLatin1Char('0'));
        stored << QStringLiteral("%1 %2: %3").arg(kind, QString::number(r.block), words.join(' '));
        if (onStore) onStore();
    }
};

QByteArray bytes(std::initializer_list<uchar> list) {
    QByteArray out;
    for (const uchar b : list) out.append(static_cast<char>(b));
    return out;
}

const QString kBadCode =
    QStringLiteral("WSocket1DataAvailable: rejected packet due to invalid macro block index");
const QString kBadLength =
    QStringLiteral("WSocket1DataAvailable: rejected packet due to invalid RLE length");

struct Read {
    RecordReader::Result result;
    QStringList stored;
    qint32 lastEvent;
    QStringList log;
};

// One pass over `input` with all the time in the world.
Read readAll(const QByteArray& input) {
    LogCapture log;
    TextSink sink;
    RecordReader reader;
    Read out;
    out.result =
        reader.read(reinterpret_cast<const uchar*>(input.constData()),
                    static_cast<quint32>(input.size()), &sink, Clock::ticks() + 0x7FFFFFFF);
    reader.endRun();
    out.stored = sink.stored;
    out.lastEvent = reader.takeLastEvent();
    out.log = log.lines();
    return out;
}

using Stop = RecordReader::Stop;

}  // namespace

TEST(RecordReader, FramingCases) {
    struct Case {
        const char* name;
        QByteArray input;
        quint32 consumed;
        Stop stop;
        QStringList stored;
        qint32 lastEvent;
        QStringList log;
    };
    const QByteArray tooLong = wireRecord(5, std::vector<quint32>(257, 0xFFFFFFFF));
    const QByteArray largest = wireRecord(44, std::vector<quint32>(256, 0x00FFFFFF));
    const std::vector<Case> cases = {
        {"an OSD block, then a frame block",
         bytes({
             0x2C, 0x00, 0x00, 0x00,  // block 44
             0x01, 0x00, 0x00, 0x00,  // 1 word
             0xFF, 0x00, 0x00, 0xFF,  // whole block, blue 0xFF
             0x0B, 0x0C, 0x00, 0x00,  // 3083: frame block 83
             0x02, 0x00, 0x00, 0x00,  // 2 words
             0x01, 0x02, 0x03, 0x04,  //
             0x05, 0x06, 0x07, 0x08,  //
         }),
         28,
         Stop::End,
         {"osd 44: ff0000ff", "frame 83: 04030201 08070605"},
         -1,
         {"ProcessOSDMacroblock 44"}},
        {"an empty block record is whole with its header",
         bytes({
             0x2D, 0x00, 0x00, 0x00,  // block 45
             0x00, 0x00, 0x00, 0x00,  // no words
             0x2E, 0x00, 0x00, 0x00,  // block 46
             0x01, 0x00, 0x00, 0x00,  // 1 word
             0x00, 0x00, 0x00, 0x05,  // a run of 6 transparent pixels
         }),
         20,
         Stop::End,
         {"osd 45: ", "osd 46: 05000000"},
         -1,
         {"ProcessOSDMacroblock 45", "ProcessOSDMacroblock 46"}},
        {"a header alone is never looked at",
         bytes({
             0x2D, 0x00, 0x00, 0x00,  // block 45
             0x00, 0x00, 0x00, 0x00,  // no words: 8 bytes, nothing behind them
         }),
         0,
         Stop::End,
         {},
         -1,
         {}},
        {"a record not all there stops the read",
         bytes({
             0x05, 0x00, 0x00, 0x00,  // block 5
             0x02, 0x00, 0x00, 0x00,  // 2 words
             0x11, 0x11, 0x11, 0x11,  // only one of them
         }),
         0,
         Stop::Incomplete,
         {},
         -1,
         {}},
        {"garbage is stepped over a byte at a time up to the next record",
         bytes({
             0x80, 0x80, 0x80, 0x80,  // no code: steps at offsets 0 to 3
             0x01, 0x06, 0x00, 0x00,  // block 1537
             0x01, 0x00, 0x00, 0x00,  // 1 word
             0x33, 0x22, 0x11, 0xFF,  // whole block
         }),
         16,
         Stop::End,
         {"osd 1537: ff112233"},
         -1,
         {kBadCode,
          "WSocket1DataAvailable: 3 more packets rejected in a row (4 invalid macro block "
          "index, 0 invalid RLE length)",
          "ProcessOSDMacroblock 1537"}},
        {"257 words are too many; the largest block after them is taken",
         tooLong + largest,
         static_cast<quint32>(tooLong.size() + largest.size()),
         Stop::End,
         {QStringLiteral("osd 44: ") + QStringList(256, QStringLiteral("00ffffff")).join(' ')},
         -1,
         // Offset 0 and offset 4 (read as block 257) have too many words;
         // every other offset inside the all-ones payload is no code.
         {kBadLength, kBadCode,
          "WSocket1DataAvailable: 1034 more packets rejected in a row (1034 invalid macro block "
          "index, 2 invalid RLE length)",
          "ProcessOSDMacroblock 44"}},
        {"an event's code is its first word's low byte; the last event counts",
         bytes({
             0xD0, 0x07, 0x00, 0x00,  // 2000: event
             0x02, 0x00, 0x00, 0x00,  // 2 words
             0x01, 0x01, 0x00, 0x00,  // 0x101: event 1
             0xAA, 0xAA, 0xAA, 0xAA,  // ignored
             0xD0, 0x07, 0x00, 0x00,  // 2000: event
             0x01, 0x00, 0x00, 0x00,  // 1 word
             0x03, 0xFF, 0xFF, 0xFF,  // event 3
         }),
         28,
         Stop::End,
         {},
         3,
         {}},
        {"an event without a word is skipped whole",
         bytes({
             0xD0, 0x07, 0x00, 0x00,  // 2000: event
             0x00, 0x00, 0x00, 0x00,  // no words
             0x07, 0x00, 0x00, 0x00,  // block 7, not the event's code
             0x01, 0x00, 0x00, 0x00,  // 1 word
             0x00, 0x00, 0xFF, 0xFF,  // whole block, red
         }),
         20,
         Stop::End,
         {"osd 7: ffff0000"},
         -1,
         {"WSocket1DataAvailable: ignored event without event code", "ProcessOSDMacroblock 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readAll(c.input);
        EXPECT_EQ(r.result.consumed, c.consumed);
        EXPECT_EQ(r.result.stop, c.stop);
        EXPECT_EQ(r.stored, c.stored);
        EXPECT_EQ(r.lastEvent, c.lastEvent);
        EXPECT_EQ(r.log, c.log);
    }
}

// A run of rejections that a read's end splits goes on in the next read: one
// line for its rest when the bytes are over.
TEST(RecordReader, ARunOfRejectionsSpansReadsUntilTheBytesAreOver) {
    LogCapture log;
    RecordReader reader;
    const QByteArray garbage(100, '\x80');
    const auto* at = reinterpret_cast<const uchar*>(garbage.constData());
    const quint32 far = Clock::ticks() + 0x7FFFFFFF;
    EXPECT_EQ(reader.read(at, 50, nullptr, far).consumed, 42u);  // the last 8 wait
    EXPECT_EQ(reader.read(at + 42, 58, nullptr, far).consumed, 50u);
    reader.endRun();
    reader.endRun();  // nothing more to say
    EXPECT_EQ(log.lines(),
              QStringList({kBadCode, QStringLiteral("WSocket1DataAvailable: 91 more packets "
                                                    "rejected in a row (92 invalid macro block "
                                                    "index, 0 invalid RLE length)")}));
}

// A read stops once its deadline has passed and the next one goes on where
// it stopped: every record reaches the sink once, in order.
TEST(RecordReader, ReadOutOfTimeGoesOnInOrderAtTheNextCall) {
    Clock::setDriven(5000);
    QByteArray input;
    for (qint32 block = 0; block < 1000; ++block)
        input += test::osdRecord(block, {test::wholeBlock(static_cast<quint32>(block))});
    TextSink sink;
    sink.onStore = [] { Clock::advance(1); };  // each record costs 1 ms
    RecordReader reader;
    const auto* at = reinterpret_cast<const uchar*>(input.constData());
    quint32 pos = 0;
    int calls = 0;
    for (;;) {
        ++calls;
        const RecordReader::Result r = reader.read(
            at + pos, static_cast<quint32>(input.size()) - pos, &sink, Clock::ticks() + 100);
        pos += r.consumed;
        if (r.stop != Stop::OutOfTime) break;
        // Within the budget, give or take the records between clock reads.
        EXPECT_GE(r.consumed, 100u * 12);
        EXPECT_LE(r.consumed, 140u * 12);
    }
    Clock::useRealTime();
    EXPECT_EQ(pos, static_cast<quint32>(input.size()));
    EXPECT_GE(calls, 7);
    ASSERT_EQ(sink.stored.size(), 1000);
    for (int block = 0; block < 1000; ++block)
        EXPECT_TRUE(sink.stored[block].startsWith(QStringLiteral("osd %1:").arg(block)));
}
