#include <gtest/gtest.h>

#include <QImage>
#include <climits>

#include "handset/HandsetTable.h"
#include "handset/RemoteImage.h"
#include "handset/RemoteImagePainter.h"

namespace nimbrel {
namespace {

constexpr std::array<HandsetPicture, 2> kPictures{HandsetPicture::Tms, HandsetPicture::Tf5000};

struct HitCase {
    const char* what;
    int selector;
    int x;
    int y;
    quint32 key;
    quint16 ir;
};

// Points in picture pixels, as the mouse handlers hand them over.
constexpr HitCase kHitCases[] = {
    {"TMS: up and left overlap, up (row 18) wins", 0, 75, 300, 0x00010012, 0x00FF},
    {"TF5000: rows 32 and 34 overlap, 32 wins", 1, 190, 380, 0x00010021, 0xE01F},
    {"TF5000: row 34 above the overlap", 1, 190, 300, 0x00010013, 0xA05F},
    {"TF7100HD: red sends column B", 2, 37, 480, 0x00010047, 0xB24D},
    {"TMS: red sends column A", 0, 37, 480, 0x0001003F, 0xB24D},
    {"TF7100HD: TMS volume key is its red", 2, 30, 280, 0x0001003F, 0x40BF},
    {"TF5000: corner lies in no button", 1, 0, 0, 0, 0},
    {"TMS: corner lies in no button", 0, 0, 0, 0, 0},
    {"nothing selected", -1, 75, 300, 0, 0},
    {"index beyond the list", 3, 75, 300, 0, 0},
    {"index far beyond the list", INT_MAX, 75, 300, 0, 0},
    {"power, top-left bound is inside", 0, 32, 37, 0x0001000A, 0x50AF},
    {"power, bottom-right bound is inside", 0, 58, 63, 0x0001000A, 0x50AF},
    {"just right of power", 0, 59, 63, 0, 0},
    {"just above power", 0, 32, 36, 0, 0},
    {"left of the picture", 0, -1, 40, 0, 0},
    {"above the picture", 0, 40, -1, 0, 0},
    {"far negative", 1, INT_MIN, INT_MIN, 0, 0},
    {"below the picture", 0, 100, 800, 0, 0},
    {"TMS: button without infrared code", 0, 37, 556, 0x00010044, 0},
    {"TF7100HD: same button, column B", 2, 37, 556, 0x00010045, 0},
    {"TF5000: button only this handset has", 1, 45, 377, 0x00010020, 0x906F},
    {"TMS: same spot is volume down", 0, 45, 377, 0x00010048, 0xC03F},
    {"TF5000: digit 5", 1, 119, 145, 0x00010005, 0xA857},
};

TEST(HandsetHitTest, GivesTheFirstMatchingRowOfTheSelectedLayout) {
    for (const HitCase& c : kHitCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HitTestKey(c.selector, c.x, c.y), c.key);
        EXPECT_EQ(HitTestIrCode(c.selector, c.x, c.y), c.ir);
    }
}

// Guards the table's transcription: the receiver's key numbering and the
// infrared code's own check byte leave little room for a typo to hide.
TEST(HandsetTable, CodesAreWellFormed) {
    ASSERT_EQ(kHandsetButtons.size(), 53u);
    for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
        SCOPED_TRACE(row);
        const HandsetButton& b = kHandsetButtons[row];
        EXPECT_EQ(b.keyA & 0xFFFF0000u, 0x00010000u);
        EXPECT_EQ(b.keyB & 0xFFFF0000u, 0x00010000u);
        if (b.ir != 0) {
            EXPECT_EQ(b.ir & 0xFF, (~b.ir >> 8) & 0xFF);
        }
        EXPECT_TRUE(b.tms.present || b.tf5000.present);
        EXPECT_STRNE(b.name, "");
    }
    // Digits 1..9 are rows 2..10 and 0 is row 12; paste and the handset agree.
    for (quint32 d = 1; d <= 9; ++d) EXPECT_EQ(kHandsetButtons[d + 1].keyA, 0x00010000u + d);
    EXPECT_EQ(kHandsetButtons[12].keyA, 0x00010000u);
    EXPECT_EQ(kHandsetButtons[0].ir, 0x50AF);
}

TEST(HandsetTable, EveryButtonLiesInsideItsPictureAndCanBeHit) {
    for (HandsetPicture picture : kPictures) {
        const PictureSize size = handsetPictureSize(picture);
        for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
            const ButtonRect& r = kHandsetButtons[row].rectOn(picture);
            if (!r.present) continue;
            SCOPED_TRACE(testing::Message() << "picture " << int(picture) << " row " << row);
            EXPECT_LE(r.x0, r.x1);
            EXPECT_LE(r.y0, r.y1);
            EXPECT_LT(r.x1, static_cast<quint32>(size.width));
            EXPECT_LT(r.y1, static_cast<quint32>(size.height));
            // An earlier row must not cover this one completely.
            bool reachable = false;
            for (quint32 y = r.y0; y <= r.y1 && !reachable; ++y) {
                for (quint32 x = r.x0; x <= r.x1 && !reachable; ++x) {
                    reachable = hitTestRow(picture, int(x), int(y)) == int(row);
                }
            }
            EXPECT_TRUE(reachable);
        }
    }
}

// How far a pixel is from the handset's body colour, summed over the channels.
int distanceFromBody(QRgb pixel) {
    const QColor body = handsetBodyColour();
    return std::abs(qRed(pixel) - body.red()) + std::abs(qGreen(pixel) - body.green()) +
           std::abs(qBlue(pixel) - body.blue());
}

// The shipped JPEGs are drawn from the table by a tool; a table changed
// without drawing them anew leaves buttons where the picture shows bare body.
TEST(HandsetPictures, ShippedPicturesShowEveryButtonOfTheTable) {
    for (HandsetPicture picture : kPictures) {
        SCOPED_TRACE(testing::Message() << "picture " << int(picture));
        const QImage image(handsetPictureResource(picture));
        ASSERT_FALSE(image.isNull());
        const PictureSize size = handsetPictureSize(picture);
        EXPECT_EQ(image.width(), size.width);
        EXPECT_EQ(image.height(), size.height);

        for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
            const ButtonRect& r = kHandsetButtons[row].rectOn(picture);
            if (!r.present) continue;
            SCOPED_TRACE(row);
            int visible = 0;
            int painted = 0;
            for (quint32 y = r.y0; y <= r.y1; ++y) {
                for (quint32 x = r.x0; x <= r.x1; ++x) {
                    if (hitTestRow(picture, int(x), int(y)) != int(row)) continue;
                    ++visible;
                    if (distanceFromBody(image.pixel(int(x), int(y))) > 40) ++painted;
                }
            }
            EXPECT_GE(painted, visible * 9 / 10) << painted << " of " << visible;
        }
        // And the body itself is there between the buttons (left of the digits).
        EXPECT_LT(distanceFromBody(image.pixel(12, 150)), 20);
    }
}

}  // namespace
}  // namespace nimbrel
