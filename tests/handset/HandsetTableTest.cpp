#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QtMath>
#include <climits>
#include <cstring>
#include <vector>

#include "handset/HandsetTable.h"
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

// The arrow keys go to the button that a look at the picture expects, and
// from the first button they reach every button of either picture.
TEST(HandsetSteps, ArrowsGoToTheNeighbourAndReachEveryButton) {
    using S = HandsetStep;
    const struct {
        const char* what;
        int from;
        S step;
        int to;
    } steps[] = {
        {"5 left: 4", 6, S::Left, 5},
        {"5 right: 6", 6, S::Right, 7},
        {"5 up: 2", 6, S::Up, 3},
        {"5 down: 8", 6, S::Down, 9},
        {"Power right: Mute", 0, S::Right, 1},
        {"Power up: none", 0, S::Up, 0},
        {"Red right: Green", 27, S::Right, 28},
        {"Play down: Bookmark", 45, S::Down, 49},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handsetNeighbour(HandsetPicture::Tms, c.from, c.step), c.to);
    }
    for (const HandsetPicture picture : kPictures) {
        SCOPED_TRACE(picture == HandsetPicture::Tms ? "TMS" : "TF5000");
        std::vector<bool> reached(kHandsetButtons.size(), false);
        std::vector<int> queue{firstHandsetRow(picture)};
        ASSERT_EQ(queue.front(), 0);
        reached[0] = true;
        while (!queue.empty()) {
            const int row = queue.back();
            queue.pop_back();
            for (const S step : {S::Left, S::Right, S::Up, S::Down}) {
                const int next = handsetNeighbour(picture, row, step);
                ASSERT_TRUE(
                    kHandsetButtons[static_cast<std::size_t>(next)].rectOn(picture).present);
                if (!reached[static_cast<std::size_t>(next)]) {
                    reached[static_cast<std::size_t>(next)] = true;
                    queue.push_back(next);
                }
            }
        }
        for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
            if (kHandsetButtons[row].rectOn(picture).present) {
                EXPECT_TRUE(reached[row]) << "row " << row << " unreachable";
            }
        }
    }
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

// The pixels that lie wholly inside a button's shape.
std::vector<QPoint> pixelsInside(const QPainterPath& shape) {
    std::vector<QPoint> inside;
    const QRect bounds = shape.boundingRect().toAlignedRect();
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        for (int x = bounds.left(); x <= bounds.right(); ++x) {
            if (shape.contains(QRectF(x, y, 1, 1))) inside.emplace_back(x, y);
        }
    }
    return inside;
}

// The picture is drawn from the table; a button the painter skipped, or drew
// in the body's colour, would be an invisible key. Checked on the drawing at
// one device pixel per pixel.
TEST(HandsetPictures, TheDrawingShowsEveryButtonOfTheTable) {
    for (HandsetPicture picture : kPictures) {
        SCOPED_TRACE(testing::Message() << "picture " << int(picture));
        const QImage image = paintHandsetPicture(picture);
        ASSERT_FALSE(image.isNull());
        const PictureSize size = handsetPictureSize(picture);
        EXPECT_EQ(image.width(), size.width);
        EXPECT_EQ(image.height(), size.height);

        for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
            if (!kHandsetButtons[row].rectOn(picture).present) continue;
            SCOPED_TRACE(row);
            const std::vector<QPoint> inside =
                pixelsInside(handsetButtonShape(picture, static_cast<int>(row)));
            ASSERT_GE(inside.size(), 100u) << "too small a shape to see or to hit";
            std::size_t painted = 0;
            for (QPoint p : inside) {
                if (distanceFromBody(image.pixel(p)) > 40) ++painted;
            }
            EXPECT_GE(painted, inside.size() * 9 / 10) << painted << " of " << inside.size();
        }
        // And the body itself is there between the buttons (left of the digits).
        EXPECT_LT(distanceFromBody(image.pixel(12, 150)), 20);
        // Outside the rounded body the picture is see-through: the window
        // that shows it decides the colour there.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

// What the user sees is what the user hits: every pixel a button's shape
// touches, even partly, belongs to that button by the hit test, and a click
// on the shape's centre sends that button's key in every layout.
TEST(HandsetShapes, EveryShapeLiesInItsOwnButton) {
    for (int selector = 0; selector < static_cast<int>(kHandsetLayouts.size()); ++selector) {
        const HandsetLayout& layout = kHandsetLayouts[static_cast<std::size_t>(selector)];
        for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
            const HandsetButton& button = kHandsetButtons[row];
            SCOPED_TRACE(testing::Message() << layout.item << " row " << row << " " << button.name);
            const QPainterPath shape = handsetButtonShape(layout.picture, static_cast<int>(row));
            if (!button.rectOn(layout.picture).present) {
                EXPECT_TRUE(shape.isEmpty());
                continue;
            }
            ASSERT_FALSE(shape.isEmpty());
            const QPointF centre = handsetButtonCentre(layout.picture, static_cast<int>(row));
            EXPECT_TRUE(shape.contains(centre));
            EXPECT_EQ(HitTestKey(selector, qFloor(centre.x()), qFloor(centre.y())),
                      layout.columnB ? button.keyB : button.keyA);

            const QRect bounds = shape.boundingRect().toAlignedRect();
            int strays = 0;
            for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
                for (int x = bounds.left(); x <= bounds.right(); ++x) {
                    if (hitTestRow(layout.picture, x, y) != static_cast<int>(row) &&
                        shape.intersects(QRectF(x, y, 1, 1))) {
                        ++strays;
                    }
                }
            }
            EXPECT_EQ(strays, 0) << "pixels of the shape that another button (or none) gets";
        }
    }
}

// The pad is one symmetric ring around OK: the four segments are the same
// shape turned, at the same distance from the centre, left and right on one
// line and up and down on one line, and OK sits in the middle.
TEST(HandsetShapes, NavigationPadIsASymmetricRingAroundOk) {
    for (HandsetPicture picture : kPictures) {
        SCOPED_TRACE(testing::Message() << "picture " << int(picture));
        int up = -1, down = -1, left = -1, right = -1, ok = -1;
        for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
            if (!kHandsetButtons[row].rectOn(picture).present) continue;
            const int r = static_cast<int>(row);
            switch (kHandsetButtons[row].look) {
                case ButtonLook::ArrowUp:
                    up = r;
                    break;
                case ButtonLook::ArrowDown:
                    down = r;
                    break;
                case ButtonLook::ArrowLeft:
                    left = r;
                    break;
                case ButtonLook::ArrowRight:
                    right = r;
                    break;
                case ButtonLook::Ok:
                    ok = r;
                    break;
                default:
                    break;
            }
        }
        ASSERT_TRUE(up >= 0 && down >= 0 && left >= 0 && right >= 0 && ok >= 0);
        const QRectF u = handsetButtonShape(picture, up).boundingRect();
        const QRectF d = handsetButtonShape(picture, down).boundingRect();
        const QRectF l = handsetButtonShape(picture, left).boundingRect();
        const QRectF r = handsetButtonShape(picture, right).boundingRect();
        const QPointF centre = handsetButtonShape(picture, ok).boundingRect().center();
        constexpr double kTolerance = 0.05;
        // The same shape in all four directions.
        EXPECT_NEAR(u.width(), d.width(), kTolerance);
        EXPECT_NEAR(u.height(), d.height(), kTolerance);
        EXPECT_NEAR(l.width(), u.height(), kTolerance);
        EXPECT_NEAR(l.height(), u.width(), kTolerance);
        EXPECT_NEAR(r.width(), l.width(), kTolerance);
        EXPECT_NEAR(r.height(), l.height(), kTolerance);
        // On two axes through OK's centre, at one distance.
        EXPECT_NEAR(l.center().y(), centre.y(), kTolerance);
        EXPECT_NEAR(r.center().y(), centre.y(), kTolerance);
        EXPECT_NEAR(u.center().x(), centre.x(), kTolerance);
        EXPECT_NEAR(d.center().x(), centre.x(), kTolerance);
        EXPECT_NEAR(centre.y() - u.center().y(), d.center().y() - centre.y(), kTolerance);
        EXPECT_NEAR(centre.x() - l.center().x(), r.center().x() - centre.x(), kTolerance);
        EXPECT_NEAR(centre.x() - l.center().x(), centre.y() - u.center().y(), kTolerance);
    }
}

// Labels come in a few sizes, one per group (digits and signs as short,
// OK, words); a word shrinks only when it
// does not fit its key, and never below a readable size: a word that does not
// fit even then is written in its short form.
TEST(HandsetShapes, LabelsKeepTheirGroupsSizeUnlessTheyCannotFit) {
    struct Group {
        ButtonLook look;
        int size;
        int smallest;
    };
    const Group groups[] = {
        {ButtonLook::Digit, 15, 11}, {ButtonLook::Ok, 13, 10}, {ButtonLook::Text, 10, 8}};
    for (HandsetPicture picture : kPictures) {
        for (const Group& group : groups) {
            for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
                const HandsetButton& button = kHandsetButtons[row];
                // Signs as short as digits ("V+") are set like digits.
                const ButtonLook look =
                    button.look == ButtonLook::Text && std::strlen(button.label) <= 2
                        ? ButtonLook::Digit
                        : button.look;
                if (look != group.look || !button.rectOn(picture).present) continue;
                SCOPED_TRACE(testing::Message()
                             << "picture " << int(picture) << " " << button.label);
                const QFont font = handsetLabelFont(picture, static_cast<int>(row));
                const QString label = handsetLabelText(picture, static_cast<int>(row));
                if (label != QString::fromUtf8(button.label)) {
                    // A short form only where the whole word cannot fit.
                    QFont smallest = font;
                    smallest.setPixelSize(group.smallest);
                    EXPECT_GT(
                        QFontMetricsF(smallest).horizontalAdvance(QString::fromUtf8(button.label)),
                        handsetButtonShape(picture, static_cast<int>(row)).boundingRect().width() -
                            2);
                    EXPECT_FALSE(label.isEmpty());
                }
                const double room =
                    handsetButtonShape(picture, static_cast<int>(row)).boundingRect().width();
                EXPECT_LE(font.pixelSize(), group.size);
                EXPECT_GE(font.pixelSize(), group.smallest);
                if (font.pixelSize() < group.size) {
                    // Shrunk: the group's size would not have fitted.
                    QFont full = font;
                    full.setPixelSize(group.size);
                    EXPECT_GT(QFontMetricsF(full).horizontalAdvance(label), room - 4);
                }
                EXPECT_LE(QFontMetricsF(font).horizontalAdvance(label), room + 2);
            }
        }
    }
}

// Device-pixel steps between the two halves of each pixel of a picture drawn
// at ratio 2, across the rows of `box` (picture pixels). A 1x picture doubled
// has none: both halves of a pixel are the same colour.
int oddSteps(const QImage& image, const QRectF& box) {
    const QRect device(qFloor(box.left() * 2), qFloor(box.top() * 2), qCeil(box.width() * 2),
                       qCeil(box.height() * 2));
    int steps = 0;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left() & ~1; x + 1 <= device.right(); x += 2) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = image.pixel(x + 1, y);
            const int difference = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                   std::abs(qBlue(a) - qBlue(b));
            if (difference > 48) ++steps;
        }
    }
    return steps;
}

// At a screen of ratio 2 the labels' edges fall on device pixels, not on
// pairs of them: the handset is drawn there, not pixel-doubled.
TEST(HandsetPictures, AtRatioTwoLabelsAreDrawnInDevicePixels) {
    const HandsetPicture picture = HandsetPicture::Tms;
    const QImage drawn = paintHandsetPicture(picture, 2.0);
    ASSERT_EQ(drawn.size(), QSize(402, 1600));
    EXPECT_DOUBLE_EQ(drawn.devicePixelRatio(), 2.0);
    const QImage doubled = paintHandsetPicture(picture, 1.0).scaled(402, 1600);
    for (const char* label : {"5", "Archive", "Exit"}) {
        SCOPED_TRACE(label);
        int row = -1;
        for (std::size_t r = 0; r < kHandsetButtons.size(); ++r) {
            if (qstrcmp(kHandsetButtons[r].label, label) == 0) row = static_cast<int>(r);
        }
        ASSERT_GE(row, 0);
        const QRectF box = handsetButtonShape(picture, row).boundingRect();
        EXPECT_EQ(oddSteps(doubled, box), 0);
        EXPECT_GE(oddSteps(drawn, box), 10);
    }
}

}  // namespace
}  // namespace nimbrel
