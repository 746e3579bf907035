// The View menu of the main window: zoom and aspect with the window growing
// around the picture, full screen and back, the remembered view, the
// picture's copy and quick screenshot.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "MainWindowTestFixture.h"
#include "canvas/ScreenCanvas.h"
#include "handset/HandsetPanel.h"
#include "mainwindow/DirectModePanel.h"
#include "mainwindow/TrafficPanel.h"
#include "mainwindow/ViewController.h"
#include "osd/OsdDecoder.h"

namespace nimbrel::test {
namespace {

// This is the client area at 100% zoom in 4:3. Tests compare sizes against it plus whatever the
// picture grew by.
constexpr QSize kDesignClient(991, 788);

class ViewTest : public MainWindowTest {
protected:
    ViewController& view() { return form1->view(); }
    QWidget* client() { return form1->centralWidget(); }
    // A picture with something in every corner, so a wrong copy shows.
    void paintCorners() {
        // The decoder image is 720 x 576, so column 719 and row 575 are its last. In ARGB the
        // corners are green at top right, blue at bottom left and white at bottom right, with a
        // red block at top left.
        QImage& image = form1->decoder().Image1();
        image.fill(Qt::black);
        image.setPixel(719, 0, 0xFF00FF00);
        image.setPixel(0, 575, 0xFF0000FF);
        image.setPixel(719, 575, 0xFFFFFFFF);
        // A block, large enough to keep its colour under smooth scaling.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) image.setPixel(x, y, 0xFFFF0000);
    }
};

TEST_F(ViewTest, ZoomGrowsThePictureAndTheWindowAndMovesWhatStandsRightAndBelow) {
    start();
    const QPoint scrollBar = form1->handset().ScrollBar1->pos();
    const QPoint xmt = form1->Panel_NetworkXmt->pos();
    const QRect connect = form1->Button_Connect->geometry();
    struct Case {
        QAction* action;
        QSize picture;
    };
    // Going from 200% down to 100% tests shrinking as well as growing, and it ends back at the
    // design size.
    const Case cases[] = {
        {view().Menu_View_Zoom200, {1440, 1152}},
        {view().Menu_View_Zoom150, {1080, 864}},
        {view().Menu_View_Zoom100, {720, 576}},
    };
    for (const Case& c : cases) {
        c.action->trigger();
        // At 200% the growth is 720 x 576. The client grows by that much, the scroll bar moves
        // right by 720, the Xmt panel moves down by 576, and the Connect button stays where it
        // was.
        const QSize grown = c.picture - QSize(720, 576);
        EXPECT_EQ(form1->Image1->size(), c.picture);
        // The panel stays two pixels larger than the picture each way at every zoom.
        EXPECT_EQ(form1->Panel_Image->size(), c.picture + QSize(2, 2));
        EXPECT_EQ(client()->size(), kDesignClient + grown);
        EXPECT_EQ(form1->handset().ScrollBar1->pos(), scrollBar + QPoint(grown.width(), 0));
        EXPECT_EQ(form1->Panel_NetworkXmt->pos(), xmt + QPoint(0, grown.height()));
        EXPECT_EQ(form1->Button_Connect->geometry(), connect);
        EXPECT_TRUE(c.action->isChecked());
    }

    view().Menu_View_Aspect16To9->trigger();
    view().Menu_View_Zoom150->trigger();
    // At 16:9 the 150% height of 864 is kept and the width becomes 864 * 16 / 9 = 1536.
    EXPECT_EQ(form1->Image1->size(), QSize(1536, 864));
}

TEST_F(ViewTest, ZoomStepsInAndOutBetween100And200AndCtrl0Resets) {
    start();
    form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    form1->Panel_Image->setFocus();
    struct Step {
        Qt::Key key;
        int zoom;
    };
    // The second Ctrl+Plus stays at 200, so zoom stops there. Ctrl+Equal zooms in like Plus,
    // Ctrl+0 returns to 100, and Minus at 100 stays at 100.
    const Step steps[] = {{Qt::Key_Plus, 150},  {Qt::Key_Plus, 200},  {Qt::Key_Plus, 200},
                          {Qt::Key_Minus, 150}, {Qt::Key_Equal, 200}, {Qt::Key_0, 100},
                          {Qt::Key_Minus, 100}};
    for (const Step& step : steps) {
        QTest::keyClick(form1->Panel_Image, step.key, Qt::ControlModifier);
        EXPECT_EQ(view().view().scale.zoomPercent, step.zoom) << char(step.key);
    }
    // From "Fit to window" the steps go on from the last fixed zoom.
    view().Menu_View_Zoom150->trigger();
    // Fit is chosen after 150%, so ZoomIn from fit goes on to 200 and leaves fit.
    view().Menu_View_ZoomFit->trigger();
    view().Menu_View_ZoomIn->trigger();
    EXPECT_FALSE(view().view().scale.fit);
    EXPECT_EQ(view().view().scale.zoomPercent, 200);
}

TEST_F(ViewTest, FitToWindowScalesThePictureWithTheWindowKeepingItsShape) {
    start();
    view().Menu_View_ZoomFit->trigger();
    form1->resize(form1->size() + QSize(400, 100));
    // The frame grows by 400 x 100, so the client must grow by exactly the same amount.
    ASSERT_TRUE(waitUntil([&] { return client()->size() == kDesignClient + QSize(400, 100); }));
    EXPECT_EQ(form1->Panel_Image->size(), QSize(722 + 400, 578 + 100));
    // 1120 x 676 holds a 720 x 576 shape at most 845 x 676, centred.
    EXPECT_EQ(form1->Image1->pictureRect(), QRect(137, 0, 845, 676));
    // Smaller than designed too, down to the picture at half its size.
    form1->resize(1, 1);
    ASSERT_TRUE(waitUntil([&] { return client()->size() == client()->minimumSize(); }));
    EXPECT_LT(client()->width(), kDesignClient.width());
    EXPECT_LT(client()->height(), kDesignClient.height());
    EXPECT_EQ(form1->Image1->pictureRect().height(), 288);
}

TEST_F(ViewTest, FullScreenShowsThePictureCentredWithBarsAndTheKeysStillOperateTheReceiver) {
    // The keymap entry is written before the window exists, so it is read at start.
    QFile file(env.path(QStringLiteral("Nimbrel.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Keymap]\n1B=00010017\n");
    file.close();
    FakeReceiver receiver;
    start(receiver.port());
    form1->Timer1->stop();  // no keep-alive between the keys
    connectTo(receiver);
    // Drops the login words, so only the words sent for the key are compared.
    receiver.clearReceived();
    form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    form1->Panel_Image->setFocus();
    paintCorners();

    QTest::keyClick(form1->Panel_Image, Qt::Key_F11);
    ASSERT_TRUE(waitUntil([&] { return form1->isFullScreen(); }));
    // Full screen arrives asynchronously, so the test waits for the client to reach the screen
    // size as well as for the window state.
    ASSERT_TRUE(waitUntil([&] { return client()->size() == form1->screen()->size(); }));
    EXPECT_FALSE(form1->menuBar()->isVisible());
    EXPECT_FALSE(form1->Button_Connect->isVisible());
    EXPECT_FALSE(form1->handset().ScrollBar1->isVisible());
    EXPECT_TRUE(form1->Panel_DirectMode->isVisible());
    const QSize screen = client()->size();
    const QRect picture = form1->Image1->pictureRect();
    // KeepAspectRatio on a 1920 x 1080 screen gives 1350 x 1080, leaving 285-pixel bars on the
    // left and right.
    const QSize expected = QSize(720, 576).scaled(screen, Qt::KeepAspectRatio);
    EXPECT_EQ(picture.size(), expected);
    EXPECT_EQ(picture.center(), QRect(QPoint(0, 0), screen).center());
    const QImage shown = client()->grab().toImage();
    // The bars are only checked where they exist. A screen with the picture's exact shape has none
    // on one or both axes.
    if (picture.left() > 0) {
        EXPECT_EQ(shown.pixel(picture.left() - 1, screen.height() / 2), 0xFF000000u);
    }
    if (picture.top() > 0) {
        EXPECT_EQ(shown.pixel(screen.width() / 2, picture.top() - 1), 0xFF000000u);
    }
    // The offset (4, 4) lies inside the 16 x 16 red block at any scale the screen gives, so the
    // pixel there must be red.
    EXPECT_EQ(shown.pixel(picture.topLeft() + QPoint(4, 4)), 0xFFFF0000u);

    // Escape is the receiver's Exit key, full screen or not.
    QTest::keyClick(form1->Panel_Image, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return receiver.words().size() >= 4; }));
    // Exactly these four words arrive, and the window stays in full screen.
    EXPECT_EQ(receiver.words(), (std::vector<quint32>{3, 0x00010017, 3, 0x02010017}));
    EXPECT_TRUE(form1->isFullScreen());

    // The handset beside the picture, at the right edge.
    view().Menu_View_ShowHandset->trigger();
    EXPECT_TRUE(form1->handset().ScrollBar1->isVisible());
    // The handset appears to the right of the picture, and the two do not overlap.
    EXPECT_LE(form1->Panel_Image->geometry().right(), form1->handset().ScrollBar1->x());

    QTest::keyClick(form1->Panel_Image, Qt::Key_F11);
    ASSERT_TRUE(waitUntil([&] { return !form1->isFullScreen(); }));
    EXPECT_TRUE(form1->menuBar()->isVisible());
    EXPECT_TRUE(form1->Button_Connect->isVisible());
    // Leaving full screen restores the design geometry at 100%.
    EXPECT_EQ(client()->size(), kDesignClient);
    EXPECT_EQ(form1->Panel_Image->geometry(), QRect(8, 35, 722, 578));
    EXPECT_EQ(form1->Image1->pictureRect(), QRect(0, 0, 720, 576));
}

TEST_F(ViewTest, DoubleClickOnThePictureEntersAndLeavesFullScreen) {
    start();
    QTest::mouseDClick(form1->Image1, Qt::LeftButton, {}, QPoint(100, 100));
    // The fullScreen setting changes at once on the double click, but the window state follows
    // later, hence the wait.
    EXPECT_TRUE(view().view().fullScreen);
    ASSERT_TRUE(waitUntil([&] { return form1->isFullScreen(); }));
    QTest::mouseDClick(form1->Image1, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(view().view().fullScreen);
}

// A script's run loads the settings of a window it never shows: a
// remembered full screen waits for the window's showing.
TEST_F(ViewTest, ARememberedFullScreenNeverShowsAWindowBeforeItsShowing) {
    storeProfiles(1, 1413);
    // The setting is stored before create(), so FormShow loads it.
    storeInteger(QStringLiteral("ViewFullScreen"), 1);
    create();
    // FormShow is called without show(), which is the path a script's run takes.
    form1->FormShow();
    ASSERT_EQ(form1->exitRequest(), std::nullopt);
    EXPECT_TRUE(view().view().fullScreen);
    // Twenty event turns give any queued switch to full screen a chance to run, yet the window
    // must still be hidden.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    EXPECT_FALSE(form1->isVisible());
    form1->show();
    ASSERT_TRUE(waitUntil([&] { return form1->isFullScreen(); }));
    EXPECT_FALSE(form1->menuBar()->isVisible());
}

TEST_F(ViewTest, TheViewIsRememberedAndBadValuesGiveTheDefaults) {
    start();
    view().Menu_View_Zoom150->trigger();
    view().Menu_View_Aspect4To3->trigger();
    view().Menu_View_ShowHandset->trigger();
    // Smooth scaling is checked to be on first, so the trigger below turns it off.
    ASSERT_TRUE(view().Menu_View_SmoothScaling->isChecked()) << "smooth by default";
    view().Menu_View_SmoothScaling->trigger();
    const ViewSettings chosen = view().view();
    EXPECT_FALSE(chosen.scale.smooth);
    // A fresh window must read back what the first one stored.
    form1.reset();
    create();
    form1->FormShow();
    EXPECT_EQ(view().view(), chosen);
    EXPECT_TRUE(view().Menu_View_Zoom150->isChecked());
    EXPECT_TRUE(view().Menu_View_Aspect4To3->isChecked());
    EXPECT_FALSE(view().Menu_View_SmoothScaling->isChecked());
    EXPECT_FALSE(form1->Image1->scale().smooth);
    // At 150% in 4:3 the height is 864 and the width 864 * 4 / 3 = 1152.
    EXPECT_EQ(form1->Image1->size(), QSize(1152, 864));
    form1.reset();

    struct Bad {
        const char* name;
        QVariant value;
    };
    // Each case breaks one value: a zoom that is none of the menu steps or is negative, a string
    // where a number belongs, an aspect index out of range, or a flag that is neither 0 nor 1.
    const Bad cases[] = {
        {"ViewZoom", 175},
        {"ViewZoom", -100},
        {"ViewZoom", QStringLiteral("big")},
        {"ViewAspect", 3},
        {"ViewAspect", -1},
        {"ViewFullScreen", 2},
        {"ViewShowHandset", QStringLiteral("yes")},
        {"ViewSmoothScaling", 2},
    };
    for (const Bad& bad : cases) {
        // Everything else as chosen above; the bad value alone falls back.
        {
            // Every pass first stores the whole chosen view again, so the earlier bad value is
            // overwritten and only this case's value differs.
            SettingsKey key;
            saveViewSettings(key, chosen);
            key.Close();
        }
        const QString name = QString::fromLatin1(bad.name);
        if (bad.value.typeId() == QMetaType::QString)
            storeString(name, bad.value.toString());
        else
            storeInteger(name, bad.value.toInt());
        const SettingsKey key;
        const ViewSettings loaded = loadViewSettings(key);
        ViewSettings expected = chosen;
        const ViewSettings defaults;
        // A bad zoom falls back to 100, which the test names outright rather than taking it from
        // defaults.
        if (name == QLatin1String("ViewZoom")) expected.scale.zoomPercent = 100;
        if (name == QLatin1String("ViewAspect")) expected.scale.aspect = defaults.scale.aspect;
        if (name == QLatin1String("ViewFullScreen")) expected.fullScreen = defaults.fullScreen;
        if (name == QLatin1String("ViewShowHandset")) expected.showHandset = defaults.showHandset;
        if (name == QLatin1String("ViewSmoothScaling"))
            expected.scale.smooth = defaults.scale.smooth;
        EXPECT_EQ(loaded, expected) << bad.name << " " << bad.value.toString().toStdString();
    }
    // Nothing stored at all: the design's view.
    {
        SettingsKey key;
        // The windowed handset flag, which no bad case touches, is deleted as well, so nothing
        // stored is left.
        for (const char* name : {"ViewZoom", "ViewAspect", "ViewFullScreen", "ViewShowHandset",
                                 "ViewShowHandsetWindowed", "ViewSmoothScaling"})
            key.DeleteValue(QString::fromLatin1(name));
        key.Close();
    }
    EXPECT_EQ(loadViewSettings(SettingsKey()), ViewSettings{});
}

TEST_F(ViewTest, QuickScreenshotSavesTheVisibleImageAsPngInPicturesWithANotice) {
    tConnectionProfile p = NewConnectionProfile();
    // The slash and the colon each become an underscore while the space is kept, giving
    // "Living_room_ TV" in the file name.
    p.Name = QStringLiteral("Living/room: TV");
    SaveConnectionProfile(0, p);
    create();
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
    view().Menu_View_Zoom200->trigger();  // a screenshot is 720 x 576 whatever the zoom
    paintCorners();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(folder.startsWith(testRoot())) << folder.toStdString();

    const QDateTime before = QDateTime::currentDateTime();
    view().Menu_File_QuickScreenshot->trigger();
    // The second shot in the same second gets "-2" before the extension, which the optional group
    // in the pattern allows.
    view().Menu_File_QuickScreenshot->trigger();  // the same second: both kept
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    const QRegularExpression name(
        QStringLiteral("^Nimbrel_Living_room_ TV_(\\d{8}-\\d{6})(-2)?\\.png$"));
    for (const QString& file : files) {
        const auto match = name.match(file);
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        const QDateTime stamp =
            QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        // Each stamp must lie within two seconds of the moment before the shots.
        EXPECT_LE(std::abs(stamp.secsTo(before)), 2);
        const QImage saved(QDir(folder).filePath(file));
        // Each saved file is the decoder's 720 x 576 image, not the picture as shown at 200%.
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), form1->decoder().Image1());
    }
    EXPECT_TRUE(view().Notice->isVisible());
    EXPECT_TRUE(view().Notice->text().contains(folder));
    // Success shows the notice only, with no message box and no error.
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(ViewTest, CopyPicturePutsExactlyTheVisibleImageOnTheClipboard) {
    start();
    view().Menu_View_Zoom200->trigger();
    // Zoom and aspect are both changed, so a copy of the scaled picture would differ from the
    // decoder image checked below.
    view().Menu_View_Aspect16To9->trigger();
    paintCorners();
    QApplication::clipboard()->clear();
    view().Menu_Edit_CopyPicture->trigger();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), form1->decoder().Image1());
}

}  // namespace
}  // namespace nimbrel::test
