// Where the main window's frame goes and which zoom steps its screen has room
// for: the arithmetic as tables, then the real window on a 1280x1024 screen
// (the mainwindow_tests_small_screen run) and on a large one.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "MainWindowTestFixture.h"
#include "mainwindow/DirectModePanel.h"
#include "mainwindow/TrafficPanel.h"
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
        {{800, 600}, Aspect::Pixels, {}},  // not even 100 %: the picture fits instead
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

// The designed window: a 991x788 client, the picture's frame at (8, 35),
// controls down to 70 pixels below it, the row above it wide enough for a
// frame of 594.
const PictureRoom kRoom{{991, 788}, {8, 35, 722, 578}, 70, {594, 290}};

TEST(PictureRoom, ThePictureGivesUpTheEmptyRoomBelowFirstThenShrinksToItsSmallest) {
    struct Case {
        const char* what;
        QSize client;
        QSize panel;
    };
    const Case cases[] = {
        {"as designed", {991, 788}, {722, 578}},
        {"larger: the picture takes it all", {1291, 988}, {1022, 778}},
        {"shorter, the empty room below goes first", {991, 683}, {722, 578}},
        {"shorter still, the picture gives", {991, 600}, {722, 495}},
        {"narrower", {900, 788}, {631, 578}},
        {"below the smallest", {700, 300}, {594, 290}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(panelForClient(kRoom, c.client), c.panel);
    }
    // The smallest client has exactly the smallest frame, and its controls
    // below still inside.
    EXPECT_EQ(smallestClient(kRoom), QSize(863, 395));
    EXPECT_EQ(panelForClient(kRoom, smallestClient(kRoom)), kRoom.smallestPanel);
}

TEST(PictureRoom, AWindowCutToAShortScreenLosesTheBarsBesideThePicture) {
    struct Case {
        const char* what;
        QSize client;
        Aspect aspect;
        QSize expected;
    };
    const Case cases[] = {
        {"full height: nothing to take", {991, 788}, Aspect::Pixels, {991, 788}},
        {"960x540 at scale 2: down to the row above's width",
         {960, 509},
         Aspect::Pixels,
         {863, 509}},
        {"a little short: the bars' width", {991, 600}, Aspect::Pixels, {887, 600}},
        {"16:9 is wider than the frame: nothing to take",
         {991, 600},
         Aspect::SixteenNine,
         {991, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(snugClient(kRoom, c.client, c.aspect), c.expected);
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

// Run with a 1920x1080 screen at scale 2 (mainwindow_tests_scaled_screen):
// 960x540, where the window as designed is 991x806.
TEST_F(PlacementTest, ScreenTooSmallForTheDesignGetsTheWindowAtItsSizeWithThePictureFitted) {
    if (QGuiApplication::primaryScreen()->size() != QSize(960, 540))
        GTEST_SKIP() << "needs the scaled screen of mainwindow_tests_scaled_screen";
    start();
    waitUntil([&] { return available().contains(form1->frameGeometry()); });
    expectOnScreen();
    EXPECT_TRUE(view().view().scale.fit);
    EXPECT_TRUE(view().Menu_View_ZoomFit->isChecked());
    for (QAction* step : {view().Menu_View_Zoom100, view().Menu_View_Zoom150,
                          view().Menu_View_Zoom200, view().Menu_View_ZoomIn}) {
        SCOPED_TRACE(step->objectName().toStdString());
        EXPECT_FALSE(step->isEnabled());
    }
    const QSize fitted = form1->size();
    view().zoomIn();
    view().setZoom(100);
    EXPECT_EQ(form1->size(), fitted);
    expectOnScreen();

    // The picture fitted to the room left, at half its size or more.
    const QSize picture = form1->Image1->pictureRect().size();
    EXPECT_LT(picture.height(), 576);
    EXPECT_GE(picture.height(), 288);
    // Every control inside the client area, the row above the picture
    // without overlaps, the traffic counts under the picture.
    const QWidget* client = form1->centralWidget();
    const auto* selector = client->findChild<QWidget*>(QStringLiteral("ComboBox_RemoteSelector"));
    ASSERT_NE(selector, nullptr);
    for (const QWidget* control : {static_cast<const QWidget*>(form1->Panel_Image), selector,
                                   static_cast<const QWidget*>(form1->Panel_NetworkXmt),
                                   static_cast<const QWidget*>(form1->Panel_NetworkRcv)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(client->rect().contains(control->geometry()));
    }
    for (const QWidget* left : {static_cast<const QWidget*>(form1->CheckBox_HideOsd),
                                static_cast<const QWidget*>(form1->Panel_DirectMode)})
        EXPECT_FALSE(selector->geometry().intersects(left->geometry()))
            << left->objectName().toStdString();
    EXPECT_EQ(selector->geometry().right(), form1->Panel_Image->geometry().right() - 2);
    EXPECT_GT(form1->Panel_NetworkXmt->y(), form1->Panel_Image->geometry().bottom());
    // The handset scrolls down to its last button within the shorter window.
    const auto* bar = client->findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(bar->geometry().bottom(), client->rect().bottom());
    EXPECT_GE(bar->maximum() + client->height(), 800);

    // The list of shortcuts, 520x640 where there is room, fits this screen.
    form1->Menu_Help_Shortcuts->trigger();
    const QDialog* shortcuts = form1->findChild<QDialog*>(QStringLiteral("ShortcutsDialog"));
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_LE(shortcuts->frameGeometry().height(), available().height());
    EXPECT_EQ(shortcuts->width(), 520);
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
