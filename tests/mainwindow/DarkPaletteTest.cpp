// The windows on a dark desktop (Fusion with a dark palette): what the
// palette should colour is dark, and text stays readable on it; the
// receiver's picture, the handset and the lit indicators keep their colours.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeWidget>

#include "DarkPalette.h"
#include "MainWindowTestFixture.h"
#include "canvas/ScreenCanvas.h"
#include "mainwindow/TrafficPanel.h"
#include "osd/OsdDecoder.h"

namespace nimbrel::test {
namespace {

// The lightest and the darkest pixel of an image, as HSL lightness.
std::pair<int, int> lightnessRange(const QImage& image) {
    int lightest = 0, darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int l = image.pixelColor(x, y).lightness();
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    }
    return {lightest, darkest};
}

int lightnessAt(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at).lightness();
}

class DarkDesktop : public MainWindowTest {
protected:
    void SetUp() override {
        savedStyle_ = QApplication::style()->name();
        savedPalette_ = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
        storeProfiles(1);
        create();
        form1->show();
        ASSERT_EQ(form1->exitRequest(), std::nullopt);
    }
    void TearDown() override {
        form1.reset();
        QApplication::setStyle(savedStyle_);
        QApplication::setPalette(savedPalette_);
    }

private:
    QString savedStyle_;
    QPalette savedPalette_;
};

TEST_F(DarkDesktop, TheWindowsAndPanelsAreDarkWithLightText) {
    struct Case {
        const char* what;
        QWidget* widget;
    };
    form3->show();
    const Case cases[] = {
        {"main window", form1->centralWidget()},
        {"traffic panel, idle", form1->Panel_NetworkXmt},
        {"profiles window", form3},
        {"profile list", form3->ListBox_Profiles},
        {"auto-connector list", form2->findChild<QTreeWidget*>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.widget, nullptr);
        // A corner inside any frame shows the background.
        EXPECT_LT(lightnessAt(c.widget, {c.widget->width() / 2, c.widget->height() - 4}), 80);
    }
    const auto [lightest, darkest] = lightnessRange(form1->Panel_NetworkXmt->grab().toImage());
    EXPECT_GT(lightest, 180) << "the idle traffic panel's text is not light";
    (void)darkest;
    form3->reject();
}

// A lit panel keeps its own light colour: its text must be dark then.
TEST_F(DarkDesktop, ALitTrafficPanelHasDarkText) {
    for (const QColor& lit : {QColor(255, 0, 0), QColor(0, 255, 0)}) {
        SCOPED_TRACE(lit.name().toStdString());
        form1->Panel_NetworkXmt->showCount(QStringLiteral("Xmt=1023 bytes"), lit);
        const auto [lightest, darkest] = lightnessRange(form1->Panel_NetworkXmt->grab().toImage());
        EXPECT_LT(darkest, 60);
        (void)lightest;
    }
}

// "Trying to connect" is drawn in black on the button face: on a dark face
// it takes the face's own light text colour.
TEST_F(DarkDesktop, ABlackStatusTextIsReadableOnTheDarkButtonFace) {
    form1->Image1->ShowStatusText(QStringLiteral("Trying to connect to 'P1'"), 0);
    const auto [lightest, darkest] = lightnessRange(form1->decoder().Image1());
    EXPECT_GT(lightest, 180);
    EXPECT_LT(darkest, 80);
}

// A desktop switched to a dark theme while the program runs: the handset's
// corners, outside its rounded body, take the window's new colour.
TEST_F(MainWindowTest, TheHandsetsSurroundFollowsADesktopThatTurnsDark) {
    start();
    QWidget* handset = form1->findChild<QWidget*>(QStringLiteral("Image_Remote_TMS"));
    ASSERT_NE(handset, nullptr);
    const QPalette saved = QApplication::palette();
    EXPECT_GT(lightnessAt(handset, {1, 1}), 150);
    QApplication::setPalette(darkPalette());
    QCoreApplication::processEvents();
    const int dark = lightnessAt(handset, {1, 1});
    QApplication::setPalette(saved);
    EXPECT_LT(dark, 80);
}

}  // namespace
}  // namespace nimbrel::test
