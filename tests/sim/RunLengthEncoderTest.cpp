/*
 * Tests how the simulator turns a 720x576 OSD picture into wire records and how the client's
 * decoder rebuilds it. The screen is cut into 1620 blocks of 16x16 pixels, 45 per row. wireColour
 * maps each pixel to a 24-bit wire colour, encodeBlock run-length codes a block into words, and
 * OsdStream.changedRecords sends only the blocks whose wire colours changed since the previous
 * picture. freshRecords is an independent reference for what OsdStream must emit. The RoundTrip
 * fixture pushes records through RecordReader and OsdDecoder to compare the decoded image with
 * what the picture should look like over the background.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "SimTestSupport.h"
#include "osd/OsdColor.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "sim/OsdRenderer.h"
#include "sim/ReceiverModel.h"
#include "sim/RunLengthEncoder.h"
#include "sim/ServiceRecords.h"
#include "wire/RecordReader.h"

namespace nimbrel::sim {
namespace {

using test::Record;

// Paints only one block, in row-major order inside its 16x16 square, and leaves the rest of the
// screen transparent. The encoder tests therefore see exactly the pixels listed.
QImage blockPicture(const std::function<QRgb(int p)>& pixel, int block = 0) {
    QImage image(kScreenWidth, kScreenHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int p = 0; p < kPixelsPerBlock; ++p) {
        image.setPixel(blockLeft(block) + p % 16, blockTop(block) + p / 16, pixel(p));
    }
    return image;
}

// An EncodedBlock holds a fixed array of words, and only the first `count` of them are meaningful.
std::vector<quint32> words(const EncodedBlock& block) {
    return {block.words.begin(), block.words.begin() + block.count};
}

TEST(WireColour, TransparencyAndBlack) {
    struct Case {
        QRgb pixel;
        quint32 wire;
    };
    // Alpha below 128 counts as transparent and becomes wire colour 0, whatever the RGB. From 128
    // upwards the alpha is dropped. Opaque black would collide with transparent 0, so it becomes
    // kNearBlack, the same value as qRgb(0, 0, 1).
    const Case cases[] = {
        {qRgba(0, 0, 0, 0), 0},
        {qRgba(255, 255, 255, 127), 0},
        {qRgba(255, 0, 0, 128), 0xFF0000},
        {qRgb(0, 0, 0), kNearBlack},
        {qRgb(0, 0, 1), 0x000001},
        {qRgb(0x12, 0x34, 0x56), 0x123456},
    };
    for (const Case& c : cases) EXPECT_EQ(wireColour(c.pixel), c.wire) << std::hex << c.pixel;
}

TEST(EncodeBlock, WordsForTypicalBlocks) {
    struct Case {
        const char* name;
        std::function<QRgb(int)> pixel;
        std::vector<quint32> words;
    };
    // Each word holds the run length minus one in its top byte and the wire colour in the low 24
    // bits. For example, 241 red pixels give 240 = 0xF0 over 0xFF0000, and a full run of 256 gives
    // 0xFF. A run may cover the whole block.
    const std::vector<Case> cases = {
        {"uniform white", [](int) { return qRgb(255, 255, 255); }, {0xFFFFFFFF}},
        {"uniform transparent", [](int) { return qRgba(0, 0, 0, 0); }, {0xFF000000}},
        {"uniform black is near-black", [](int) { return qRgb(0, 0, 0); }, {0xFF000001}},
        {"241 red then 15 blue",
         [](int p) { return p < 241 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); },
         {0xF0FF0000, 0x0E0000FF}},
        {"255 red then one blue: longest run",
         [](int p) { return p < 255 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); },
         {0xFEFF0000, 0x000000FF}},
        {"one blue then 255 red",
         [](int p) { return p == 0 ? qRgb(0, 0, 255) : qRgb(255, 0, 0); },
         {0x000000FF, 0xFEFF0000}},
        {"transparent half",
         [](int p) { return p < 128 ? qRgba(0, 0, 0, 0) : qRgb(0, 255, 0); },
         {0x7F000000, 0x7F00FF00}},
    };
    for (const Case& c : cases) {
        // Block 46 is the second block of the second row, so these cases also check blockLeft and
        // blockTop away from the origin.
        const QImage picture = blockPicture(c.pixel, 46);
        EXPECT_EQ(words(encodeBlock(picture, 46)), c.words) << c.name;
        // The wire image of a picture encodes to the same words.
        EXPECT_EQ(words(encodeBlock(toWireImage(picture), 46)), c.words) << c.name;
    }
}

TEST(EncodeBlock, AlternatingPixelsGiveOneWordEach) {
    // With no two neighbours equal, every pixel becomes its own run of length one, the maximum of
    // 256 words. Pixel 0 is even and takes the second colour, and pixel 255 is odd and takes the
    // first.
    const QImage picture =
        blockPicture([](int p) { return p % 2 ? qRgb(1, 2, 3) : qRgb(4, 5, 6); }, 1619);
    const EncodedBlock block = encodeBlock(picture, 1619);
    ASSERT_EQ(block.count, 256);
    EXPECT_EQ(block.words[0], 0x00040506u);
    EXPECT_EQ(block.words[255], 0x00010203u);
}

TEST(ServiceRecords, EventRecordBytes) {
    QByteArray out;
    appendEventRecord(out, ReceiverEvent::LoginRefused);
    // Only the exact byte sequence is fixed here. The event's meaning is checked through a live
    // client in SimServiceTest.
    EXPECT_EQ(out, QByteArray::fromHex("d0070000"
                                       "01000000"
                                       "01000000"));
}

TEST(ServiceRecords, FrameRecordsCoverEveryBlockInOrder) {
    // A frame is sent as one record per block, in order, with codes from 3000 to 3000 + 1619. Each
    // record has at most 256 words, because a block never needs more. takeRecords must consume the
    // whole stream, leaving no partial record behind.
    QByteArray stream = frameRecords(renderTestPicture(ReceiverModel{}));
    const std::vector<Record> records = test::takeRecords(stream);
    ASSERT_EQ(records.size(), 1620u);
    EXPECT_TRUE(stream.isEmpty());
    for (int i = 0; i < 1620; ++i) {
        ASSERT_EQ(records[static_cast<size_t>(i)].code, 3000 + i);
        ASSERT_LE(records[static_cast<size_t>(i)].words.size(), 256u);
    }
}

class OsdStreamTest : public ::testing::Test {
protected:
    // Returns the record codes sent for `image`, in order. It checks that the bytes split exactly
    // into whole records.
    std::vector<int> send(const QImage& image) {
        QByteArray bytes = stream.changedRecords(image);
        std::vector<int> codes;
        for (const Record& r : test::takeRecords(bytes)) codes.push_back(r.code);
        EXPECT_TRUE(bytes.isEmpty());
        return codes;
    }
    OsdStream stream;
    QImage picture = test::awkwardPicture(7);
};

TEST_F(OsdStreamTest, FirstSendIsWholeThenOnlyChangedBlocks) {
    // The first picture has no predecessor, so every block goes out. An identical picture then
    // produces no records at all.
    EXPECT_EQ(send(picture).size(), 1620u);
    EXPECT_TRUE(send(picture).empty());

    picture.setPixel(719, 575, qRgb(1, 1, 1));                   // last pixel of block 1619
    picture.setPixel(0, 0, qRgb(9, 9, 9));                       // first of block 0
    // (736 % 720, 21) = (16, 21) lies inside block 46. (719, 575) is the bottom-right pixel, so it
    // falls in block 1619. Changed blocks come out in ascending block order.
    picture.setPixel(16 * 46 % 720 + 3, 16 + 5, qRgb(9, 9, 9));  // inside block 46
    EXPECT_EQ(send(picture), (std::vector<int>{0, 46, 1619}));
}

TEST_F(OsdStreamTest, ChangeInvisibleOnTheWireSendsNothing) {
    send(picture);
    // Another transparent pixel value, and black for near-black: same wire colours.
    picture.setPixel(0, 0, qRgba(10, 20, 30, 5));
    QImage blackened = picture;
    blackened.setPixel(5, 5, qRgb(0, 0, 0));
    send(blackened);
    blackened.setPixel(5, 5, qRgb(0, 0, 1));
    // Black went out as near-black, so swapping in qRgb(0, 0, 1) leaves the wire colours
    // unchanged.
    EXPECT_TRUE(send(blackened).empty());
}

// What a stream must send for `next` after `last` (none before the first
// picture): every block whose wire colours differ, encoded afresh.
QByteArray freshRecords(const QImage* last, const QImage& next, int* blocks) {
    const QImage plane = osdPlane(next);
    QByteArray out;
    *blocks = 0;
    for (int block = 0; block < kBlockCount; ++block) {
        const BlockPixels pixels = wireBlock(plane, block);
        // Compares wire pixels rather than image pixels, so differences that vanish on the wire
        // cost nothing. Every block is encoded from scratch, with no state carried between
        // pictures.
        if (last != nullptr && pixels == wireBlock(osdPlane(*last), block)) continue;
        appendBlockRecord(out, block, encodePixels(pixels));
        ++*blocks;
    }
    return out;
}

TEST(OsdStreamMemory, ReturningContentsSendTheSameBytesAsFreshEncoding) {
    const QImage a = test::awkwardPicture(1);
    const QImage b = test::awkwardPicture(2);
    const QImage c = test::awkwardPicture(3);
    QImage aHidden = a;  // differs from a only off the wire
    aHidden.setPixel(0, 0, qRgba(10, 20, 30, 5));
    aHidden.setPixel(200, 10, qRgb(0, 0, 1));
    QImage aFew = a;  // three blocks changed
    aFew.setPixel(0, 0, qRgb(9, 9, 9));
    aFew.setPixel(16 * 46 % 720 + 3, 16 + 5, qRgb(9, 9, 9));
    aFew.setPixel(719, 575, qRgb(9, 9, 9));
    QImage clear(kScreenWidth, kScreenHeight, QImage::Format_ARGB32);
    // All-zero blocks are transparent everywhere.
    clear.fill(0);      // all-zero blocks, where nothing was kept before
    QImage aOverB = a;  // top half from b, so blocks differ in what they kept
    {
        QPainter p(&aOverB);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, b.copy(0, 0, kScreenWidth, kScreenHeight / 2));
    }
    // Holds a reference, so `last` can point at the picture shown in the previous step.
    struct Step {
        const char* name;
        const QImage& picture;
    };
    // The sequence brings earlier contents back, hides changes off the wire, and mixes halves of
    // two pictures. Whatever OsdStream keeps between calls, every output must match a fresh
    // comparison with the previous picture alone. lastBlockCount must equal the number of blocks
    // that reference sent.
    const Step steps[] = {
        {"a", a},
        {"clear", clear},
        {"a after clear", a},
        {"b", b},
        {"a again", a},
        {"b again", b},
        {"c", c},
        {"a after c", a},
        {"a hidden", aHidden},
        {"a back", a},
        {"a hidden", aHidden},
        {"a few", aFew},
        {"a back", a},
        {"a few", aFew},
        {"a over b", aOverB},
        {"b", b},
        {"a", a},
        {"a over b", aOverB},
        {"a hidden", aHidden},
        {"a few", aFew},
        {"a few", aFew},
    };
    OsdStream stream;
    const QImage* last = nullptr;
    for (const Step& step : steps) {
        int blocks = 0;
        const QByteArray expected = freshRecords(last, step.picture, &blocks);
        ASSERT_EQ(stream.changedRecords(step.picture), expected) << step.name;
        ASSERT_EQ(stream.lastBlockCount(), blocks) << step.name;
        last = &step.picture;
    }
}

TEST(OsdStreamMemory, PictureRedrawnInPlaceIsNotTakenForTheOneBefore) {
    // Because `page` is the only owner of its pixels, setPixel below edits them in place. The
    // stream must compare with what it actually sent last, here `other`, and not mistake the
    // edited page for the one it saw two calls earlier.
    QImage page = test::awkwardPicture(1).copy();  // the only owner of its pixels
    const QImage other = test::awkwardPicture(2);
    OsdStream stream;
    stream.changedRecords(page);
    stream.changedRecords(other);
    const QImage before = page.copy();
    page.setPixel(100, 100, qRgb(1, 2, 3));
    page.setPixel(600, 400, qRgb(4, 5, 6));
    int blocks = 0;
    EXPECT_EQ(stream.changedRecords(page), freshRecords(&other, page, &blocks));
    EXPECT_EQ(stream.lastBlockCount(), blocks);
    EXPECT_EQ(stream.changedRecords(before), freshRecords(&page, before, &blocks));
    // The two edited pixels at (100,100) and (600,400) fall in different blocks, so going back to
    // `before` resends exactly two.
    EXPECT_EQ(blocks, 2);
}

// Feeds records through the client's decoder, as a receive pass would.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // The colour is given in COLORREF order, so 0x996633 is red 0x33, green 0x66 and blue
        // 0x99. ClearBackground fills the background image with it.
        decoder.BGColor = 0x00996633;  // 0x00BBGGRR
        decoder.ClearBackground();
    }
    // Through the client's own record reader, as a receive pass reads them.
    void decode(const QByteArray& records) {
        decoder.beginPass();
        RecordReader reader;
        const RecordReader::Result result =
            reader.read(reinterpret_cast<const uchar*>(records.constData()),
                        static_cast<quint32>(records.size()), &decoder, Clock::ticks() + 60000);
        EXPECT_EQ(result.consumed, static_cast<quint32>(records.size()));
        decoder.endPass();
    }
    // The picture as the client must show it over `background`.
    static QImage expected(const QImage& picture, const QImage& background) {
        // Wire colour 0 lets the background through. Any other wire colour is drawn opaque. The
        // client sees near-black, not true black.
        const QImage wire = toWireImage(picture);
        QImage out(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const quint32 w = wire.pixel(x, y) & 0xFFFFFF;
                out.setPixel(x, y, w == 0 ? background.pixel(x, y) : 0xFF000000u | w);
            }
        }
        return out;
    }
    static int differences(const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
        return count;
    }
    OsdDecoder decoder;
};

TEST_F(RoundTrip, AnyPictureComesBackOverThePlainBackground) {
    const QImage background = decoder.Image2().copy();
    ASSERT_EQ(background.pixel(0, 0), colorRefToRgb(0x00996633));
    for (quint32 seed : {1u, 2u, 3u}) {
        const QImage picture = test::awkwardPicture(seed);
        OsdStream stream;
        // Each seed gets a fresh stream, so the whole picture is sent. The decoded Image1 must
        // match the expected picture in every pixel.
        decode(stream.changedRecords(picture));
        EXPECT_EQ(differences(decoder.Image1(), expected(picture, background)), 0)
            << "seed " << seed;
    }
}

TEST_F(RoundTrip, ChangedBlocksOnlyStillGiveTheWholePicture) {
    OsdStream stream;
    ReceiverModel model;
    // The keys open the menu, move, open an entry, close it, pick a channel and toggle direct
    // mode. After each press only the changed blocks are decoded, yet Image1 must still equal the
    // whole current picture.
    for (quint32 key : {0x1001Eu, 0x1001Du, 0x1001Eu, 0x1001Du, 0x10017u, 0x10007u, 0x10010u}) {
        model.pressKey(key);
        const QImage picture = renderOsd(model);
        decode(stream.changedRecords(picture));
        ASSERT_EQ(differences(decoder.Image1(), expected(picture, decoder.Image2())), 0)
            << "after key " << std::hex << key;
    }
}

TEST_F(RoundTrip, CapturedFrameFillsTheBackground) {
    ReceiverModel model;
    const QImage frame = renderTestPicture(model);
    OsdStream stream;
    decode(stream.changedRecords(renderOsd(model)));
    // The frame records replace the background image and set FrameCaptured. The OSD already
    // decoded must then appear again over that new background without being resent.
    decode(frameRecords(frame));
    EXPECT_TRUE(decoder.FrameCaptured);
    EXPECT_EQ(
        differences(decoder.Image2(), toWireImage(frame).convertToFormat(QImage::Format_RGB32)), 0);
    // The OSD is painted again over the new background.
    EXPECT_EQ(differences(decoder.Image1(), expected(renderOsd(model), decoder.Image2())), 0);
}

}  // namespace
}  // namespace nimbrel::sim
