/*
 * Tests a decoder that turns run-length word records for 16x16 blocks into pixels on two 720x576
 * layers: a frame background (Image2) and a visible image (Image1), where OSD blocks are painted
 * over that background. Each test stores OSD and frame records between beginPass and endPass, then
 * checks pixels, dirty flags, the painted signal, FrameCaptured and log lines. A pixel-by-pixel
 * reference painter is the oracle for random records, with the order in which a pass's records are
 * applied rebuilt by the test itself.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtEndian>
#include <random>
#include <vector>

#include "TestSupport.h"
#include "WireRecords.h"
#include "osd/OsdColor.h"
#include "osd/OsdDecoder.h"

namespace nimbrel {
namespace {

using Words = std::vector<quint32>;

// Red sits in the low byte here; kBg is the same colour as a QRgb, what Image2 holds after
// ClearBackground and so what transparent pixels show.
constexpr quint32 kBgColorRef = 0x00336699;  // 0x00BBGGRR
constexpr QRgb kBg = colorRefToRgb(kBgColorRef);
constexpr QRgb kUntouched = 0xFF404040;  // what the visible image held before
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The painting algorithm pixel by pixel with QImage's own pixel calls: the
// oracle that the decoder's row fills and copies must agree with.
void referencePaint(const OsdBlockRecord& record, QImage& target, QImage& visible,
                    const QImage& background) {
    // Blocks lie 45 to a row and 16 pixels square, 1620 in all: block 46 starts at (16, 16), block
    // 1619 at (704, 560).
    const int x0 = (record.index % 45) * 16;
    const int y0 = (record.index / 45) * 16;
    // Pixels painted so far in row-major order; p may pass 256, and y then runs on into the block
    // rows below within the same 16 columns.
    int p = 0;
    // Writes outside the image are dropped, which is how runs below the last block row are
    // clipped.
    auto set = [](QImage& image, int x, int y, QRgb pixel) {
        if (image.valid(x, y)) image.setPixel(x, y, pixel);
    };
    for (quint32 i = 0; i < record.count; ++i) {
        const quint32 word = record.words[i];
        // The low 24 bits are the colour, 0 meaning transparent; the top byte is the run code.
        const quint32 colour = word & 0xFFFFFF;
        const quint32 c = word >> 24;
        // Code 255 fills the whole block from its corner, whatever p is: opaque into target, or
        // transparent by copying the background into visible. Then p moves on by 256.
        if (c == 255) {
            for (int y = y0; y < y0 + 16; ++y)
                for (int x = x0; x < x0 + 16; ++x)
                    colour ? set(target, x, y, 0xFF000000 | colour)
                           : set(visible, x, y, background.pixel(x, y));
            p += 256;
            continue;
        }
        // Any other code is a run of code + 1 pixels: 0x0300FF00 gives 4 green.
        int k = static_cast<int>(c) + 1;
        while (k > 0) {
            const int r = 16 - p % 16;
            const int y = y0 + p / 16;
            // A run that reaches past the row's end, with at least two pixels left in the row,
            // fills the rest of the row at once. A run ending exactly at the row's end, such as 16
            // from column 0, goes the single-pixel way.
            if (r >= 2 && k > r) {
                for (int x = x0 + p % 16; x < x0 + 16; ++x)
                    colour
                        ? set(target, x, y, 0xFF000000 | colour)
                        : set(visible, x, y, background.valid(x, y) ? background.pixel(x, y) : 0);
                p += r;
                k -= r;
            } else {
                // One pixel into target, a transparent one taking the background's pixel; a pixel
                // outside the background is skipped.
                const int x = x0 + p % 16;
                if (background.valid(x, y))
                    set(target, x, y, colour ? 0xFF000000 | colour : background.pixel(x, y));
                p += 1;
                k -= 1;
            }
        }
    }
}

class OsdDecoderTest : public ::testing::Test {
protected:
    // Every pixel no record touches stays kUntouched, telling it apart from background and painted
    // colours.
    OsdDecoderTest() {
        decoder.BGColor = kBgColorRef;
        decoder.ClearBackground();
        decoder.Image1().fill(kUntouched);
    }

    // Wraps the words in a block record of the OSD layer, or of the frame layer below.
    void osd(qint32 block, const Words& words) {
        decoder.storeOsdBlock(test::blockRecord(test::osdRecord(block, words)));
    }
    void frame(qint32 block, const Words& words) {
        decoder.storeFrameBlock(test::blockRecord(test::frameRecord(block, words)));
    }
    // One receive pass with the given stores in it.
    template <class F>
    void pass(F&& stores) {
        // The tests read pixels only after endPass, once the pass's records have been painted.
        decoder.beginPass();
        stores();
        decoder.endPass();
    }
    QRgb visible(int x, int y) const { return decoder.Image1().pixel(x, y); }

    OsdDecoder decoder;
};

struct BlockCase {
    const char* name;
    Words words;
    // Pixels relative to block 46's corner (16, 16) and what they must show.
    std::vector<std::tuple<int, int, QRgb>> expect;
};

// Every case paints block 46, so pixel offsets are taken from (16, 16).
TEST_F(OsdDecoderTest, PaintsRunLengthWordsOfOneBlock) {
    // Worked runs: 0xF0 is 241 pixels, rows 0 to 14 and (0, 15); 0xFE is 255, ending at (14, 15);
    // the whole-block word after 4 green leaves p at 260, so the next pixel lands at (4, 16).
    const std::vector<BlockCase> cases = {
        {"white whole block",
         {0xFFFFFFFF},
         {{0, 0, kWhite}, {15, 15, kWhite}, {16, 0, kUntouched}}},
        {"transparent whole block",
         {0xFF000000},
         {{0, 0, kBg}, {15, 15, kBg}, {0, 16, kUntouched}}},
        {"four green pixels",
         {0x0300FF00},
         {{0, 0, kGreen}, {3, 0, kGreen}, {4, 0, kUntouched}, {0, 1, kUntouched}}},
        {"241 red then 15 blue",
         {0xF0FF0000, 0x0E0000FF},
         {{0, 0, kRed}, {15, 14, kRed}, {0, 15, kRed}, {1, 15, kBlue}, {15, 15, kBlue}}},
        {"runs past 256 pixels go on into the block below",
         {0xFE0000FF, 0x1000FF00},
         {{14, 15, kBlue},
          {15, 15, kGreen},
          {0, 16, kGreen},
          {15, 16, kGreen},
          {0, 17, kUntouched}}},
        {"whole-block word after runs fills all and moves on by 256",
         {0x0300FF00, 0xFFFF0000, 0x000000FF},
         {{0, 0, kRed}, {15, 15, kRed}, {4, 16, kBlue}, {3, 16, kUntouched}, {5, 16, kUntouched}}},
        {"transparent run shows the background",
         {0x13000000, 0xEBFFFFFF},
         {{0, 0, kBg}, {15, 0, kBg}, {3, 1, kBg}, {4, 1, kWhite}}},
        {"count 0 paints nothing", {}, {{0, 0, kUntouched}, {15, 15, kUntouched}}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled each case so pixels painted by an earlier case cannot pass as this one's.
        decoder.Image1().fill(kUntouched);
        pass([&] { osd(46, c.words); });
        for (const auto& [dx, dy, pixel] : c.expect)
            EXPECT_EQ(visible(16 + dx, 16 + dy), pixel) << "at +" << dx << ",+" << dy;
        // endPass leaves a block it painted no longer dirty.
        EXPECT_FALSE(decoder.OsdBlocks()[46].dirty);
    }
}

TEST_F(OsdDecoderTest, OverflowBelowTheLastBlockRowIsClipped) {
    // Block 1619 sits at (704, 560): 300 blue pixels fill it and the rest
    // would fall below the image. The largest record a block can get runs
    // 65280 pixels on; neither may write outside the image.
    Words longest(256, 0xFE00FF00);
    pass([&] {
        // 255 + 45 = 300 blue pixels: block 1619's 256, then 44 more that would fall below the
        // image.
        osd(1619, {0xFE0000FF, 0x2C0000FF});
        // Block 1575 is at (0, 560); 256 words of 255 pixels each run 65280 pixels on.
        osd(1575, longest);
    });
    EXPECT_EQ(visible(704, 560), kBlue);
    EXPECT_EQ(visible(719, 575), kBlue);
    EXPECT_EQ(visible(703, 575), kUntouched);
    // The longest record stays in its own 16 columns: green at x 0 of the last row, untouched at x
    // 16 and in block 1618 at x 703.
    EXPECT_EQ(visible(0, 575), kGreen);
    EXPECT_EQ(visible(16, 575), kUntouched);
}

TEST_F(OsdDecoderTest, AgreesWithPixelByPixelPaintingOnRandomRecords) {
    // Random records of every kind (short and long runs, transparent pieces,
    // whole-block words, overflow, last block row) on both layers.
    std::mt19937 random(20261216);
    // A number from 0 to n - 1 from the fixed seed, so every run sees the same records.
    auto next = [&](quint32 n) { return static_cast<quint32>(random() % n); };
    QImage frameSource(720, 576, QImage::Format_RGB32);
    for (int round = 0; round < 40; ++round) {
        // Each round starts from a cleared background, and the expected images start as copies of
        // the decoder's own.
        decoder.ClearBackground();
        QImage expectVisible = decoder.Image1().copy();
        QImage expectBackground = decoder.Image2().copy();
        std::vector<std::pair<bool, OsdBlockRecord>> stored;
        decoder.beginPass();
        for (int i = 0; i < 30; ++i) {
            OsdBlockRecord record;
            // Every third record goes to the last block row, 1575 to 1619, where overflow is
            // clipped.
            record.index = static_cast<qint32>(i % 3 == 0 ? 1575 + next(45) : next(1620));
            // Mostly short records under 24 words; one in six any count up to 256.
            record.count = next(6) == 0 ? next(257) : next(24);
            // Some records are busy pictures: mostly one-pixel words, whole
            // block rows of them, now and then broken by a longer run.
            const bool busy = next(3) == 0;
            // Others are whole photos: 256 one-pixel words, opaque or with
            // a few transparent pixels, the decoder's fastest path.
            const quint32 photo = next(4);  // 0: opaque photo, 1: with holes
            if (photo < 2) record.count = 256;
            for (quint32 w = 0; w < record.count; ++w) {
                const quint32 kind = next(10);
                // Kinds 0 to 2 are transparent, the rest a non-zero colour; kind 9 is a
                // whole-block word, 3 to 5 short runs, 6 to 8 runs of up to 255.
                quint32 colour = kind < 3 ? 0 : (next(0xFFFFFF) + 1);
                quint32 c = kind == 9 ? 255 : (kind < 6 ? next(20) : next(255));
                if (busy) c = next(40) == 0 ? next(3) : 0;
                if (photo < 2) {
                    c = 0;
                    colour = photo == 1 && next(16) == 0 ? 0 : next(0xFFFFFF) + 1;
                }
                record.words[w] = (c << 24) | colour;
            }
            const bool isFrame = next(3) == 0;
            Words words(record.words.begin(), record.words.begin() + record.count);
            isFrame ? frame(record.index, words) : osd(record.index, words);
            stored.emplace_back(isFrame, record);
        }
        decoder.endPass();

        // The same pass in the order the decoder promises: frame layer by
        // block number, then the OSD layer; the last record of a block wins.
        std::array<const OsdBlockRecord*, 1620> lastFrame{}, lastOsd{};
        for (const auto& [isFrame, record] : stored) {
            (isFrame ? lastFrame : lastOsd)[static_cast<std::size_t>(record.index)] = &record;
            // A block with only a frame record gets its OSD block's stored record, from this or an
            // earlier round, repainted on top.
            if (isFrame && !lastOsd[static_cast<std::size_t>(record.index)])
                lastOsd[static_cast<std::size_t>(record.index)] =
                    &decoder.OsdBlocks()[static_cast<std::size_t>(record.index)];
        }
        for (const OsdBlockRecord* r : lastFrame)
            if (r) referencePaint(*r, expectBackground, expectVisible, expectBackground);
        for (const OsdBlockRecord* r : lastOsd)
            if (r) referencePaint(*r, expectVisible, expectVisible, expectBackground);

        // The background is checked first, as the visible image is derived from it.
        ASSERT_EQ(decoder.Image2(), expectBackground) << "round " << round;
        ASSERT_EQ(decoder.Image1(), expectVisible) << "round " << round;
    }
}

TEST_F(OsdDecoderTest, LastRecordOfABlockInAPassWinsAndOlderWordsStayUnused) {
    pass([&] {
        osd(46, {0x0F0000FF, 0x0F0000FF, 0x0F0000FF});
        osd(46, {0x0000FF00});
    });
    // The later record sets the count to 1; word 2 of the earlier one is still in the array.
    EXPECT_EQ(decoder.OsdBlocks()[46].count, 1u);
    EXPECT_EQ(decoder.OsdBlocks()[46].words[2], 0x0F0000FFu);  // kept, not used
    EXPECT_EQ(visible(16, 16), kGreen);
    EXPECT_EQ(visible(17, 16), kUntouched);
}

TEST_F(OsdDecoderTest, FrameBlockRepaintsItsOsdBlockInTheSamePass) {
    // Four green, then 0xFB, a run of 252 transparent pixels: the rest of the block.
    pass([&] { osd(46, {0x0300FF00, 0xFB000000}); });  // 4 green, the rest transparent
    EXPECT_EQ(visible(20, 16), kBg);
    EXPECT_FALSE(decoder.FrameCaptured);

    // A frame record alone in a pass also repaints OSD block 46 over the new frame.
    pass([&] { frame(46, {0xFFFF0000}); });
    EXPECT_TRUE(decoder.FrameCaptured);
    EXPECT_EQ(decoder.FrameBlocks()[46].index, 46);
    EXPECT_EQ(visible(16, 16), kGreen);  // the OSD stays on top
    EXPECT_EQ(visible(20, 16), kRed);    // the new frame shows through
    EXPECT_EQ(visible(31, 31), kRed);
    EXPECT_FALSE(decoder.FrameBlocks()[46].dirty);
    EXPECT_FALSE(decoder.OsdBlocks()[46].dirty);
}

TEST_F(OsdDecoderTest, ClearFrameShowsTheBackgroundColourBehindAllBlocks) {
    pass([&] {
        osd(0, {0xFF000000});
        osd(1619, {0xFF000000});
        frame(0, {0xFFFF0000});
        frame(1619, {0xFFFF0000});
    });
    ASSERT_EQ(visible(0, 0), kRed);
    ASSERT_EQ(visible(719, 575), kRed);

    // Resets the background and FrameCaptured but leaves the visible image as it was.
    decoder.ClearBackground();  // what disconnecting does: no repaint
    EXPECT_FALSE(decoder.FrameCaptured);
    EXPECT_EQ(decoder.Image2().pixel(0, 0), kBg);
    EXPECT_EQ(visible(0, 0), kRed);

    QSignalSpy painted(&decoder, &OsdDecoder::painted);
    // Repaints every block and reports the whole image in one painted signal.
    decoder.RedrawAll();  // "Clear frame" follows the clear with this
    EXPECT_EQ(visible(0, 0), kBg);
    EXPECT_EQ(visible(719, 575), kBg);
    ASSERT_EQ(painted.count(), 1);
    EXPECT_EQ(painted[0][0].toRect(), QRect(0, 0, 720, 576));
}

TEST_F(OsdDecoderTest, PaintedReportsTheUnionOfAPassOnceAndNothingWhenNothingChanged) {
    QSignalSpy painted(&decoder, &OsdDecoder::painted);
    pass([&] {
        osd(46, {0x0000FF00});
        // 255 + 16 blue pixels from (48, 16): through (14, 16) of the row below, so the union is x
        // 16 to 63 and y 16 to 32, 48x17.
        osd(48, {0xFE0000FF, 0x0F0000FF});  // spills 16 pixels into the row below
    });
    ASSERT_EQ(painted.count(), 1);
    EXPECT_EQ(painted[0][0].toRect(), QRect(16, 16, 48, 17));

    // Neither a record that changes no pixel nor an empty pass emits painted.
    pass([&] { osd(46, {}); });  // count 0: dirty, but no pixel changes
    pass([] {});
    EXPECT_EQ(painted.count(), 1);
    EXPECT_FALSE(decoder.OsdBlocks()[46].dirty);
}

TEST_F(OsdDecoderTest, IgnoresRecordsOutsideTheBlockTablesWithALogLine) {
    test::LogCapture log;
    QSignalSpy painted(&decoder, &OsdDecoder::painted);
    pass([&] {
        // Index 1620 is one past the last block and -1 before the first; 257 words is one more
        // than a block holds. Each gives one of the 4 log lines.
        osd(1620, {0xFFFFFFFF});
        osd(-1, {0xFFFFFFFF});
        frame(1620, {0xFFFFFFFF});
        osd(3, Words(257, 0xFFFFFFFF));
    });
    EXPECT_TRUE(log.contains(QStringLiteral("OsdDecoder: ignored block record 1620 with 1 words")));
    EXPECT_TRUE(log.contains(QStringLiteral("OsdDecoder: ignored block record 3 with 257 words")));
    EXPECT_EQ(log.lines().size(), 4);
    EXPECT_EQ(painted.count(), 0);
    EXPECT_FALSE(decoder.FrameCaptured);
    EXPECT_EQ(decoder.OsdBlocks()[3].count, 0u);
    // No record was taken, so FirstDirtyBlock is expected at 1620, one past the last block index.
    EXPECT_EQ(decoder.FirstDirtyBlock, 1620);
}

}  // namespace
}  // namespace nimbrel
