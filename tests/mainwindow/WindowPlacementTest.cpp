// Where the main window's frame goes and which zoom steps its screen has room
// for: the arithmetic as tables, then the real window on a 1280x1024 screen
// (the mainwindow_tests_small_screen run) and on a large one.
#include <QAction>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "MainWindowTestFixture.h"
#include "mainwindow/ViewController.h"
#include "mainwindow/WindowPlacement.h"

namespace nimbrel::test {
namespace {

TEST(PlaceFrame, KeepsAFrameThatFitsAndMovesTheRestOntoTheAvailableArea) {
    const QRect fullHd(0, 0, 1920, 1080);
    const QRect rightOfIt(1920, 0, 1280, 1024);
    struct Case {
        const char* what;
        QRect frame;
        QList<QRect> areas;
        QPoint expected;
    };
    const Case cases[] = {
        {"fits where designed", {416, 0, 993, 830}, {fullHd}, {416, 0}},
        {"title bar above the screen", {415, -20, 993, 830}, {fullHd}, {415, 0}},
        {"a panel at the top", {416, 0, 993, 830}, {{0, 28, 1920, 1052}}, {416, 28}},
        {"a panel at the left", {0, 0, 993, 830}, {{64, 0, 1856, 1080}}, {64, 0}},
        {"bottom edge below a 768 screen", {416, 0, 993, 830}, {{0, 0, 1366, 768}}, {373, 0}},
        {"right edge off a 1280 screen", {416, 0, 993, 830}, {{0, 0, 1280, 1024}}, {287, 0}},
        {"screen smaller than the window", {416, 0, 993, 830}, {{0, 0, 800, 600}}, {0, 0}},
        {"the monitor it was on is gone", {2500, 100, 993, 830}, {fullHd}, {927, 100}},
        {"whole on the second monitor", {2000, 50, 993, 830}, {fullHd, rightOfIt}, {2000, 50}},
        {"across two, mostly on the second",
         {1500, 100, 993, 830},
         {fullHd, rightOfIt},
         {1920, 100}},
        {"across two, mostly on the first", {1200, 100, 993, 830}, {fullHd, rightOfIt}, {927, 100}},
        {"far off every screen", {-5000, -5000, 993, 830}, {fullHd, rightOfIt}, {0, 0}},
        {"no screen known", {416, -20, 993, 830}, {}, {416, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeFrame(c.frame, c.areas), c.expected);
    }
}

TEST(ZoomStepsThatFit, OfferOnlyTheStepsWhoseFrameFitsTheArea) {
    // The designed window less its picture: controls, menu bar and frame.
    const QSize chrome(273, 259);
    struct Case {
        QSize area;
        Aspect aspect;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{1920, 1080}, Aspect::Pixels, {100}},  // 150 %: 1353 x 1123
        {{1920, 1123}, Aspect::Pixels, {100, 150}},
        {{1920, 1200}, Aspect::Pixels, {100, 150}},  // 200 %: 1713 x 1411
        {{1713, 1411}, Aspect::Pixels, {100, 150, 200}},
        {{1712, 1411}, Aspect::Pixels, {100, 150}},
        {{3840, 2160}, Aspect::Pixels, {100, 150, 200}},
        {{1280, 1024}, Aspect::Pixels, {100}},
        {{800, 600}, Aspect::Pixels, {100}},              // not even 100 % fits: still offered
        {{1920, 1200}, Aspect::SixteenNine, {100, 150}},  // 16:9 at 150 %: 1809 wide
        {{1800, 1200}, Aspect::SixteenNine, {100}},
        {{1920, 1200}, Aspect::FourThree, {100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.area.width() << "x" << c.area.height() << " aspect " << int(c.aspect));
        EXPECT_EQ(zoomStepsThatFit(chrome, c.aspect, c.area), c.expected);
    }
}

class PlacementTest : public MainWindowTest {
protected:
    QRect available() const { return form1->screen()->availableGeometry(); }
    void expectOnScreen() const {
        EXPECT_TRUE(available().contains(form1->frameGeometry()))
            << "frame " << form1->frameGeometry().x() << "," << form1->frameGeometry().y() << " "
            << form1->frameGeometry().width() << "x" << form1->frameGeometry().height();
    }
    ViewController& view() { return form1->view(); }
};

// Run with a 1280x1024 screen (mainwindow_tests_small_screen).
TEST_F(PlacementTest, SmallScreenOffersOnlyTheZoomThatFitsAndKeepsTheFrameOnIt) {
    if (QGuiApplication::primaryScreen()->size() != QSize(1280, 1024))
        GTEST_SKIP() << "needs the 1280x1024 screen of mainwindow_tests_small_screen";
    storeInteger(QStringLiteral("ViewZoom"), 200);  // remembered from a larger screen
    start();
    expectOnScreen();
    EXPECT_EQ(view().view().scale.zoomPercent, 100);
    EXPECT_TRUE(view().Menu_View_Zoom100->isEnabled());
    EXPECT_FALSE(view().Menu_View_Zoom150->isEnabled());
    EXPECT_FALSE(view().Menu_View_Zoom200->isEnabled());
    EXPECT_FALSE(view().Menu_View_ZoomIn->isEnabled());
    view().zoomIn();
    view().setZoom(200);
    EXPECT_EQ(view().view().scale.zoomPercent, 100);
    EXPECT_EQ(form1->Image1->size(), QSize(720, 576));
    expectOnScreen();
    // Fit to window may still grow the window by hand, from the design on.
    view().Menu_View_ZoomFit->trigger();
    expectOnScreen();
}

TEST_F(PlacementTest, TheFrameStartsWhereDesignedAndComesBackAfterAZoom) {
    start();
    EXPECT_EQ(form1->pos(), QPoint(416, 0));
    expectOnScreen();
    view().setZoom(200);
    EXPECT_EQ(form1->Image1->size(), QSize(1440, 1152));
    expectOnScreen();
    view().setZoom(100);
    EXPECT_EQ(form1->pos(), QPoint(416, 0));

    // Moved by the user near the bottom right corner: a zoom moves it just
    // enough to stay on the screen, and going back returns it there.
    const QPoint corner = available().bottomRight() - QPoint(1000, 900);
    form1->move(corner);
    ASSERT_TRUE(waitUntil([&] { return form1->pos() == corner; }));
    view().setZoom(200);
    // The frame is moved through the native window, which reports its new
    // place a turn later, as a window manager does.
    waitUntil([&] { return available().contains(form1->frameGeometry()); });
    expectOnScreen();
    EXPECT_NE(form1->pos(), corner);
    view().setZoom(100);
    waitUntil([&] { return form1->pos() == corner; });
    EXPECT_EQ(form1->pos(), corner);
}

TEST_F(PlacementTest, FullScreenAndBackKeepsTheFrameToThePixel) {
    start();
    const QPoint corner(300, 200);
    form1->move(corner);
    ASSERT_TRUE(waitUntil([&] { return form1->pos() == corner; }));
    const QRect before = form1->frameGeometry();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        view().setFullScreen(true);
        ASSERT_TRUE(waitUntil([&] { return form1->isFullScreen(); }));
        view().setFullScreen(false);
        ASSERT_TRUE(waitUntil([&] { return !form1->isFullScreen(); }));
        ASSERT_TRUE(waitUntil([&] { return form1->frameGeometry() == before; }))
            << form1->frameGeometry().x() << "," << form1->frameGeometry().y();
    }
}

}  // namespace
}  // namespace nimbrel::test
