#include <gtest/gtest.h>

#include <QAccessible>
#include <QColorDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <vector>

#include "TestSupport.h"
#include "WireRecords.h"
#include "canvas/BackgroundColor.h"
#include "canvas/ScreenCanvas.h"
#include "osd/OsdColor.h"
#include "osd/OsdDecoder.h"
#include "platform/Errors.h"

namespace nimbrel {
namespace {

constexpr quint32 kRedRef = 0x0000FF;  // 0x00BBGGRR

void storeOsd(OsdDecoder& decoder, qint32 block, const std::vector<quint32>& words) {
    decoder.storeOsdBlock(test::blockRecord(test::osdRecord(block, words)));
}

void storeFrame(OsdDecoder& decoder, qint32 block, quint32 word) {
    decoder.storeFrameBlock(test::blockRecord(test::frameRecord(block, {word})));
}

// Collects the rectangles and regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
    std::vector<QRect> rects;
    std::vector<QRegion> regions;
};

class ScreenCanvasTest : public ::testing::Test {
protected:
    QRgb face() const { return canvas.palette().color(QPalette::Button).rgb(); }

    // Bounding box of every pixel that is not the button face.
    QRect ink() const {
        const QImage& image = decoder.Image1();
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (row[x] != face()) box |= QRect(x, y, 1, 1);
        }
        return box;
    }

    test::TempEnvironment environment;
    OsdDecoder decoder;
    ScreenCanvas canvas{decoder};
};

TEST_F(ScreenCanvasTest, StatusTextSitsCentredJustBelowTheMiddleLine) {
    struct Case {
        QString text;
        quint32 colour;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Disconnected"), kRedRef},
        {QStringLiteral("Authentication failed"), kRedRef},
        {QStringLiteral("Trying to connect to 'Living room'"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        decoder.Image1().fill(Qt::white);
        canvas.ShowStatusText(c.text, c.colour);
        const QRect box = ink();
        ASSERT_FALSE(box.isEmpty());
        EXPECT_GE(box.top(), 288);
        EXPECT_LT(box.top(), 288 + 16);
        EXPECT_LT(box.bottom(), 288 + 60);
        // Centred, give or take the glyphs' side bearings.
        EXPECT_NEAR(box.left() + box.right(), 719, 8);
        EXPECT_GT(box.left(), 0);
        // The stems of 24 pt glyphs hold pixels of exactly the text's colour.
        bool solid = false;
        for (int y = box.top(); y <= box.bottom() && !solid; ++y)
            for (int x = box.left(); x <= box.right() && !solid; ++x)
                solid = decoder.Image1().pixel(x, y) == colorRefToRgb(c.colour);
        EXPECT_TRUE(solid);
        EXPECT_EQ(decoder.Image1().pixel(0, 0), face());
    }
}

TEST_F(ScreenCanvasTest, StatusTextWiderThanThePictureIsCutOnBothSides) {
    const QString name(80, u'W');
    const QString whole = QStringLiteral("Trying to connect to '%1'").arg(name);
    canvas.ShowStatusText(whole, 0);
    const QRect box = ink();
    EXPECT_LE(box.left(), 2);
    EXPECT_GE(box.right(), 717);
    EXPECT_GE(box.top(), 288);
    // What the picture cuts off can still be read.
    EXPECT_EQ(canvas.toolTip(), whole);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&canvas)->text(QAccessible::Description),
              whole);

    // Centred, not pinned to the left edge: a text of two long runs of W's
    // with a gap of spaces between them shows the gap on the picture's
    // middle line and W's at both edges. A text started at x = 0 would have
    // its first run across the middle.
    const QString run(30, u'W');
    canvas.ShowStatusText(run + QString(12, u' ') + run, 0);
    const auto inkIn = [&](int x0, int x1) {
        int count = 0;
        for (int y = 288; y < 288 + 60; ++y)
            for (int x = x0; x < x1; ++x) count += decoder.Image1().pixel(x, y) != face() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(inkIn(350, 370), 0);
    EXPECT_GT(inkIn(0, 20), 0);
    EXPECT_GT(inkIn(700, 720), 0);
}

// A screen reader cannot read the picture: it is named and described from
// the start; a status text becomes its description until the receiver's
// picture replaces it, and the countdown over the last picture while it shows.
TEST_F(ScreenCanvasTest, PictureHasAnAccessibleNameAndADescriptionThatFollowsIt) {
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(&canvas);
    ASSERT_NE(picture, nullptr);
    const auto description = [&] { return picture->text(QAccessible::Description); };
    EXPECT_EQ(picture->text(QAccessible::Name), QStringLiteral("Picture of the receiver's screen"));
    const QString live = description();
    EXPECT_TRUE(live.contains(QStringLiteral("live")));

    canvas.ShowStatusText(QStringLiteral("Trying to connect to 'P1'"), 0);
    EXPECT_EQ(description(), QStringLiteral("Trying to connect to 'P1'"));
    decoder.beginPass();
    storeOsd(decoder, 0, {0xFFFF0000});
    decoder.endPass();
    EXPECT_EQ(description(), live);
    EXPECT_EQ(canvas.toolTip(), QString());  // the receiver's picture has none of its own

    canvas.setDimmedText(QStringLiteral("Reconnecting in 8 s"));
    EXPECT_EQ(description(), QStringLiteral("Reconnecting in 8 s"));
    canvas.setDimmedText(QString());
    EXPECT_EQ(description(), live);

    canvas.ShowStatusText(QStringLiteral("Disconnected"), kRedRef);
    EXPECT_EQ(description(), QStringLiteral("Disconnected"));
}

TEST_F(ScreenCanvasTest, ClearScreenFillsWithTheButtonFace) {
    decoder.Image1().fill(Qt::black);
    canvas.ClearScreen();
    EXPECT_TRUE(ink().isEmpty());
}

TEST_F(ScreenCanvasTest, ShowsTheVisibleImageAndRepaintsOnlyWhatAPassChanged) {
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    canvas.repaint();  // settle the first showing's paint before recording
    QCoreApplication::processEvents();
    PaintRecorder recorder;
    canvas.installEventFilter(&recorder);

    decoder.beginPass();
    storeOsd(decoder, 46, {0xFFFF0000});
    storeOsd(decoder, 47, {0x0000FF00});
    decoder.endPass();
    ASSERT_TRUE(test::waitUntil([&] { return !recorder.rects.empty(); }));
    EXPECT_EQ(recorder.rects.front(), QRect(16, 16, 32, 16));

    const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(16, 16), 0xFFFF0000);
    EXPECT_EQ(shown.pixel(32, 16), 0xFF00FF00);
    EXPECT_EQ(shown, decoder.Image1());
}

TEST_F(ScreenCanvasTest, PassesOfOneTurnMakeOneRepaintOfOnlyTheirBlocks) {
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    canvas.repaint();
    QCoreApplication::processEvents();
    PaintRecorder recorder;
    canvas.installEventFilter(&recorder);

    // Two passes in one turn of the event loop, as when the socket hands out
    // more than one read: block 0 at the top left, then blocks 46 and 1619
    // (the bottom right) together.
    decoder.beginPass();
    storeOsd(decoder, 0, {0xFFFF0000});
    decoder.endPass();
    decoder.beginPass();
    storeOsd(decoder, 46, {0xFF00FF00});
    storeOsd(decoder, 1619, {0xFF0000FF});
    decoder.endPass();
    ASSERT_TRUE(test::waitUntil([&] { return !recorder.rects.empty(); }));
    QCoreApplication::processEvents();

    ASSERT_EQ(recorder.regions.size(), 1u) << "one repaint for the turn";
    QRegion expected;
    for (const QRect& block : {QRect(0, 0, 16, 16), QRect(16, 16, 16, 16), QRect(704, 560, 16, 16)})
        expected += block;
    EXPECT_EQ(recorder.regions.front(), expected)
        << "the blocks alone, not the whole picture that holds them";
    EXPECT_EQ(canvas.grab().toImage().convertToFormat(QImage::Format_RGB32), decoder.Image1());
}

class ScaledCanvasTest : public ScreenCanvasTest {
protected:
    void showAt(const PictureScale& scale) {
        canvas.setScale(scale);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        canvas.repaint();
        QCoreApplication::processEvents();
    }
    QImage shown() { return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // One pass that paints block `block` in `colour` (0xAARRGGBB, opaque).
    void paintBlock(int block, quint32 colour) {
        decoder.beginPass();
        storeOsd(decoder, block, {colour});
        decoder.endPass();
    }
};

TEST_F(ScaledCanvasTest, At200PercentABlockCoversExactly32By32PixelsInItsOwnColour) {
    decoder.Image1().fill(Qt::black);
    showAt({200, Aspect::Pixels, false});
    EXPECT_EQ(canvas.size(), QSize(1440, 1152));
    paintBlock(46, 0xFF1080F0);  // block 46 lies at (16, 16)
    QCoreApplication::processEvents();
    const QImage image = shown();
    ASSERT_EQ(image.size(), QSize(1440, 1152));
    for (int y = 30; y < 66; ++y) {
        for (int x = 30; x < 66; ++x) {
            const bool inside = x >= 32 && x < 64 && y >= 32 && y < 64;
            ASSERT_EQ(image.pixel(x, y), inside ? 0xFF1080F0u : 0xFF000000u) << x << "," << y;
        }
    }
}

TEST_F(ScaledCanvasTest, At4To3ARowOf720PixelsSpans768) {
    decoder.Image1().fill(Qt::black);
    for (int x = 0; x < 720; ++x) decoder.Image1().setPixel(x, 100, 0xFF00FF00);
    showAt({100, Aspect::FourThree, false});
    EXPECT_EQ(canvas.size(), QSize(768, 576));
    const QImage image = shown();
    // Smooth scaling may round a channel by one.
    const auto green = [](QRgb p) { return qRed(p) <= 1 && qGreen(p) >= 254 && qBlue(p) <= 1; };
    for (int x = 0; x < 768; ++x) ASSERT_TRUE(green(image.pixel(x, 100))) << x;
    EXPECT_EQ(image.pixel(400, 99), 0xFF000000u);
    EXPECT_EQ(image.pixel(400, 101), 0xFF000000u);
}

TEST_F(ScaledCanvasTest, APassRepaintsOnlyTheScaledRectangleOfItsBlockRoundedOutward) {
    struct Case {
        PictureScale scale;
        int block;
        QRect repainted;
    };
    const Case cases[] = {
        {{100, Aspect::Pixels, false}, 46, {16, 16, 16, 16}},
        {{200, Aspect::Pixels, false}, 46, {32, 32, 32, 32}},
        {{150, Aspect::Pixels, false, false}, 47, {48, 24, 24, 24}},
        // Smoothly, the blend reaches one image pixel further on each side:
        // 31..48 and 15..32 times 1.5.
        {{150, Aspect::Pixels, false, true}, 47, {46, 22, 28, 28}},
        // 16..31 times 768/720 is 17.07..34.13: whole pixels 17 to 34.
        {{100, Aspect::FourThree, false, false}, 1, {17, 0, 18, 16}},
        // 16..31 times 2048/720 is 45.5..91.02: whole pixels 45 to 91.
        {{200, Aspect::SixteenNine, false, false}, 1, {45, 0, 47, 32}},
    };
    for (const Case& c : cases) {
        showAt(c.scale);
        PaintRecorder recorder;
        canvas.installEventFilter(&recorder);
        paintBlock(c.block, 0xFFFFFFFF);
        ASSERT_TRUE(test::waitUntil([&] { return !recorder.rects.empty(); }));
        EXPECT_EQ(recorder.rects, std::vector<QRect>{c.repainted}) << c.scale.zoomPercent;
        canvas.removeEventFilter(&recorder);
    }
}

TEST_F(ScaledCanvasTest, AtDevicePixelRatio2EachPixelIsA2By2SquareNeverBlurred) {
    // A one-pixel checkerboard is what a second, smoothing scaling would blur.
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x)
            decoder.Image1().setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF0000FF);
    for (const PictureScale& scale :
         {PictureScale{100, Aspect::Pixels, false}, PictureScale{200, Aspect::Pixels, false}}) {
        canvas.setScale(scale);
        const int factor = 2 * scale.zoomPercent / 100;
        QImage device(720 * factor, 576 * factor, QImage::Format_RGB32);
        device.setDevicePixelRatio(2);
        canvas.render(&device);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const int sx = x / factor;
                const int sy = y / factor;
                ASSERT_EQ(device.pixel(x, y), (sx + sy) % 2 ? 0xFFFFFFFFu : 0xFF0000FFu)
                    << scale.zoomPercent << "% at " << x << "," << y;
            }
        }
    }
}

TEST_F(ScaledCanvasTest, FittingCentresThePictureBetweenBlackBars) {
    decoder.Image1().fill(Qt::white);
    canvas.setScale({100, Aspect::Pixels, true});
    canvas.resize(1000, 600);
    showAt({100, Aspect::Pixels, true});
    // 720 x 576 scaled into 1000 x 600 keeps its shape: 750 x 600, centred.
    EXPECT_EQ(canvas.pictureRect(), QRect(125, 0, 750, 600));
    const QImage image = shown();
    EXPECT_EQ(image.pixel(124, 300), 0xFF000000u);
    EXPECT_EQ(image.pixel(125, 300), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(874, 300), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(875, 300), 0xFF000000u);
    EXPECT_EQ(canvas.toCanvas(QRect(0, 0, 720, 576)), QRect(125, 0, 750, 600));
}

// Fills the picture with noise, which shows every pixel that a scaling
// samples from the wrong place.
void fillNoise(QImage& image, quint32 seed) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (seed >> 8);
        }
    }
}

// The largest difference of one colour channel between two images of one size.
int largestChannelDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

TEST_F(ScaledCanvasTest, APartialRepaintAtAnyFactorEqualsAFullOneAndTheImageScaled) {
    struct Case {
        const char* name;
        PictureScale scale;
        QSize canvasSize;  // for fitting
        QRect changed;     // in the picture
    };
    const Case cases[] = {
        {"137 % nearest", {137, Aspect::Pixels, false, false}, {}, {16, 32, 48, 16}},
        {"137 % smooth", {137, Aspect::Pixels, false, true}, {}, {16, 32, 48, 16}},
        {"137 % smooth, bottom right corner",
         {137, Aspect::Pixels, false, true},
         {},
         {704, 560, 16, 16}},
        {"150 % smooth", {150, Aspect::Pixels, false, true}, {}, {32, 16, 16, 32}},
        {"4:3 smooth", {100, Aspect::FourThree, false, true}, {}, {0, 0, 16, 16}},
        {"16:9 at 200 % nearest", {200, Aspect::SixteenNine, false, false}, {}, {240, 96, 32, 16}},
        {"fitted nearest", {100, Aspect::Pixels, true, false}, {1000, 600}, {352, 272, 16, 32}},
        {"200 %, whole, smooth ignored", {200, Aspect::Pixels, false, true}, {}, {16, 16, 16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.scale.fit) canvas.resize(c.canvasSize);
        showAt(c.scale);
        const QRect picture = canvas.pictureRect();
        const auto render = [&](QImage& into, const QRegion& region) {
            canvas.render(&into, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
        };
        const bool whole =
            c.scale.zoomPercent % 100 == 0 && c.scale.aspect == Aspect::Pixels && !c.scale.fit;
        QImage& image = decoder.Image1();
        fillNoise(image, 1);
        QImage partial(canvas.size(), QImage::Format_RGB32);
        render(partial, QRegion(canvas.rect()));
        // Another picture inside the changed rectangle, repainted alone.
        QImage changed = image.copy();
        fillNoise(changed, 2);
        QPainter(&image).drawImage(c.changed, changed, c.changed);
        // What the canvas repaints when a pass reports the change.
        PaintRecorder recorder;
        canvas.installEventFilter(&recorder);
        emit decoder.painted(c.changed, QRegion(c.changed));
        ASSERT_TRUE(test::waitUntil([&] { return !recorder.regions.empty(); }));
        canvas.removeEventFilter(&recorder);
        render(partial, recorder.regions.front());
        QImage full(canvas.size(), QImage::Format_RGB32);
        render(full, QRegion(canvas.rect()));
        // A smooth scaling steps its sample along a row in fixed point, so a
        // row started at the repainted part's edge may round a few levels
        // apart from one started at the picture's; a seam, a pixel left from
        // before or sampled across the edge, is tens of levels in the noise.
        EXPECT_LE(largestChannelDifference(partial, full), c.scale.smooth && !whole ? 3 : 0)
            << "a seam where the repainted rectangle meets the rest";

        // The picture is the image scaled to its size, as QImage scales it.
        const Qt::TransformationMode mode =
            c.scale.smooth && !whole ? Qt::SmoothTransformation : Qt::FastTransformation;
        const QImage expected = image.scaled(picture.size(), Qt::IgnoreAspectRatio, mode)
                                    .convertToFormat(QImage::Format_RGB32);
        // Blends may round a few levels apart; a sample from the wrong place
        // in the noise is tens of levels off.
        EXPECT_LE(largestChannelDifference(full.copy(picture), expected),
                  whole || !c.scale.smooth ? 0 : 4)
            << "unlike QImage::scaled";
    }
}

class BackgroundColorTest : public ScreenCanvasTest {
protected:
    BackgroundColorTest() {
        decoder.BGColor = 0;
        decoder.ClearBackground();
        decoder.beginPass();
        storeOsd(decoder, 0, {0xFF000000});  // transparent block at (0, 0)
        storeOsd(decoder, 1, {0xFFFFFFFF});  // white block at (16, 0)
        decoder.endPass();
        dialogs.onChooseColor = [this](const QColor&) { return answer; };
    }
    void choose() {
        Menu_File_BackgroundcolorClick(&canvas, decoder, [this] {
            ++saves;
            if (failSave) throw StoreError(QStringLiteral("settings store is read-only"));
        });
    }

    test::FakeDialogs dialogs;
    std::optional<QColor> answer = QColor(0x11, 0x22, 0x33);
    int saves = 0;
    bool failSave = false;
};

TEST_F(BackgroundColorTest, NewColourShowsThroughAtOnceWithoutCapturedFrame) {
    choose();
    EXPECT_EQ(decoder.BGColor, 0x00332211u);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(decoder.Image1().pixel(0, 0), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(decoder.Image1().pixel(16, 0), qRgb(0xFF, 0xFF, 0xFF));

    // The dialog opens with the colour chosen last, and offers the 20 colours.
    answer = std::nullopt;
    choose();
    ASSERT_EQ(dialogs.colorPresets.size(), 2u);
    EXPECT_EQ(dialogs.colorPresets[0], QColor(Qt::black));
    EXPECT_EQ(dialogs.colorPresets[1], QColor(0x11, 0x22, 0x33));
    // Qt's dialog has 16 custom slots; they take the first 16 of the 20.
    ASSERT_EQ(QColorDialog::customCount(), 16);
    EXPECT_EQ(QColorDialog::customColor(1), QColor(0x80, 0, 0));         // "ColorB=000080"
    EXPECT_EQ(QColorDialog::customColor(4), QColor(0, 0, 0x80));         // "ColorE=800000"
    EXPECT_EQ(QColorDialog::customColor(15), QColor(0xFF, 0xFF, 0xFF));  // "ColorP=FFFFFF"
}

TEST_F(BackgroundColorTest, CapturedFrameStaysUntilClearFrame) {
    decoder.beginPass();
    storeFrame(decoder, 0, 0xFF0000FF);  // blue frame block behind block 0
    decoder.endPass();
    ASSERT_EQ(decoder.Image1().pixel(0, 0), qRgb(0, 0, 0xFF));

    choose();
    EXPECT_EQ(decoder.BGColor, 0x00332211u);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(decoder.FrameCaptured);
    EXPECT_EQ(decoder.Image1().pixel(0, 0), qRgb(0, 0, 0xFF));
    EXPECT_EQ(decoder.Image2().pixel(0, 0), qRgb(0, 0, 0xFF));

    decoder.ClearBackground();  // "Clear frame"
    decoder.RedrawAll();
    EXPECT_EQ(decoder.Image1().pixel(0, 0), qRgb(0x11, 0x22, 0x33));
}

TEST_F(BackgroundColorTest, CancelChangesNothingAndAFailedSaveIsReported) {
    answer = std::nullopt;
    choose();
    EXPECT_EQ(decoder.BGColor, 0u);
    EXPECT_EQ(saves, 0);

    answer = QColor(0x11, 0x22, 0x33);
    failSave = true;
    choose();
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("settings store is read-only")});
}

}  // namespace
}  // namespace nimbrel
