#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QNetworkDatagram>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QUdpSocket>
#include <QWheelEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "autoconnect/InfraredKey.h"
#include "handset/HandsetPanel.h"
#include "handset/RemoteImage.h"
#include "handset/RemoteImagePainter.h"
#include "platform/Errors.h"
#include "profiles/ConnectionProfile.h"
#include "socket/WSocket.h"

namespace nimbrel {
namespace {

using test::LogCapture;
using test::TempEnvironment;
using test::waitUntil;

constexpr int kTms = 0;
constexpr int kTf5000 = 1;
constexpr int kTf7100 = 2;

// Centres of a few buttons on the TMS picture.
constexpr QPoint kTmsPower(45, 50);
constexpr QPoint kTmsFive(100, 175);
constexpr QPoint kTmsSix(160, 175);
constexpr QPoint kTmsRed(37, 480);
constexpr QPoint kTmsPlay(124, 635);
constexpr QPoint kTmsFavourites(37, 556);  // no infrared code

// The panel on a window the size of the main window's client area, with a
// recording sendKey, a counting saveSettings, the window's UDP transmitter
// socket, and a loopback UDP peer playing the transmitter.
class HandsetPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(991, 788);
        panel = new HandsetPanel(&window);
        panel->sendKey = [this](quint32 key) { keys.push_back(key); };
        panel->saveSettings = [this] { ++saves; };
        // The window's connection sends through its transmitter socket the
        // same way; here the socket is the test's.
        panel->sendInfrared = [this](quint16 code) {
            sendInfraredKey(corvix.get(), currentConnectionProfile(), code);
        };

        ASSERT_TRUE(transmitter.bind(QHostAddress::LocalHost, 0));
        tConnectionProfile profile;
        profile.CorvixInUse = true;
        profile.CorvixIP = QStringLiteral("127.0.0.1");
        profile.CorvixPort = transmitter.localPort();
        profile.CorvixRemoteMode = 5;
        ConnectionProfiles[0] = profile;
        ProfileCount = 1;
        CurrentProfile = 0;

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override { ConnectionProfiles[0] = tConnectionProfile{}; }

    void select(int index) {
        panel->ComboBox_RemoteSelector->setCurrentIndex(index);
        panel->ComboBox_RemoteSelectorChange();
    }

    RemoteImage* shownPicture() const {
        return panel->Image_Remote_TMS->isVisible() ? panel->Image_Remote_TMS
                                                    : panel->Image_Remote_5000;
    }

    void click(QPoint at, Qt::KeyboardModifiers mods = {},
               Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(shownPicture(), button, mods, at);
        QTest::mouseRelease(shownPicture(), button, mods, at);
    }

    QByteArray nextDatagram() {
        if (!waitUntil([this] { return transmitter.hasPendingDatagrams(); })) return {};
        return transmitter.receiveDatagram().data();
    }

    TempEnvironment env;
    QWidget window;
    HandsetPanel* panel = nullptr;
    std::unique_ptr<TWSocket> corvix = std::make_unique<TWSocket>();
    QUdpSocket transmitter;
    std::vector<quint32> keys;
    int saves = 0;
};

TEST_F(HandsetPanelTest, ControlsSitAtTheirPlacesInTheWindow) {
    QComboBox* combo = panel->ComboBox_RemoteSelector;
    EXPECT_EQ(combo->pos(), QPoint(608, 8));
    EXPECT_EQ(combo->width(), 120);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "TMS");
    EXPECT_EQ(combo->itemText(1), "TF5000");
    EXPECT_EQ(combo->itemText(2), "TF7100HD");
    EXPECT_EQ(combo->currentIndex(), -1);

    QScrollBar* bar = panel->ScrollBar1;
    EXPECT_EQ(bar->geometry(), QRect(734, 0, 13, 612));
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 224);
    EXPECT_EQ(bar->pageStep(), 10);
    EXPECT_EQ(bar->singleStep(), 1);

    EXPECT_EQ(panel->Image_Remote_TMS->mapTo(&window, QPoint(0, 0)), QPoint(755, 0));
    EXPECT_EQ(panel->Image_Remote_5000->mapTo(&window, QPoint(0, 0)), QPoint(755, 0));
    EXPECT_EQ(panel->Image_Remote_TMS->size(), QSize(201, 800));
    EXPECT_EQ(panel->Image_Remote_5000->size(), QSize(237, 800));
}

TEST_F(HandsetPanelTest, SelectorSavesThenShowsThePictureOfItsIndex) {
    struct Case {
        int index;
        bool tms;
        bool tf5000;
    };
    const Case cases[] = {{kTms, true, false},
                          {kTf5000, false, true},
                          {kTf7100, true, false},
                          {-1, false, false},
                          {7, false, false}};
    int expectedSaves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        select(c.index);
        EXPECT_EQ(saves, ++expectedSaves);
        EXPECT_EQ(panel->Image_Remote_TMS->isVisible(), c.tms);
        EXPECT_EQ(panel->Image_Remote_5000->isVisible(), c.tf5000);
    }
}

// LoadSettings sets the index itself and then runs the change handler once;
// only the user's choice in the list runs it by itself.
TEST_F(HandsetPanelTest, OnlyTheUsersChoiceRunsTheChangeHandler) {
    panel->ComboBox_RemoteSelector->setCurrentIndex(kTms);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(panel->Image_Remote_TMS->isVisible());

    panel->ComboBox_RemoteSelector->setFocus();
    QTest::keyClick(panel->ComboBox_RemoteSelector, Qt::Key_Down);
    EXPECT_EQ(panel->ComboBox_RemoteSelector->currentIndex(), kTf5000);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(panel->Image_Remote_5000->isVisible());
}

// The hit test follows the selector: when the save before the change fails,
// the error is shown and the picture follows all the same, so a click never
// sends the key of a button pictured elsewhere.
TEST_F(HandsetPanelTest, AFailedSaveStillShowsThePictureOfTheChosenLayout) {
    test::FakeDialogs dialogs;
    select(kTf5000);
    panel->saveSettings = [] {
        throw StoreError(QStringLiteral("Cannot write the settings file"));
    };
    panel->ComboBox_RemoteSelector->setFocus();
    QTest::keyClick(panel->ComboBox_RemoteSelector, Qt::Key_Up);
    ASSERT_EQ(panel->ComboBox_RemoteSelector->currentIndex(), kTms);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Cannot write the settings file")});
    EXPECT_TRUE(panel->Image_Remote_TMS->isVisible());
    EXPECT_FALSE(panel->Image_Remote_5000->isVisible());
    click(kTmsFive);
    EXPECT_EQ(keys, (std::vector<quint32>{0x00010005, 0x02010005}));
}

TEST_F(HandsetPanelTest, ClickSendsPressThenRelease) {
    select(kTms);
    click(kTmsFive);
    EXPECT_EQ(keys, (std::vector<quint32>{0x00010005, 0x02010005}));
}

struct ModifierCase {
    const char* what;
    Qt::KeyboardModifiers mods;
    Qt::MouseButton button;
    std::vector<quint32> keys;
};

TEST_F(HandsetPanelTest, ModifiersDecideWhatAClickOnPowerSends) {
    const ModifierCase cases[] = {
        {"plain", Qt::NoModifier, Qt::LeftButton, {0x0001000A, 0x0201000A}},
        {"shift", Qt::ShiftModifier, Qt::LeftButton, {0x1001000A, 0x0201000A}},
        {"ctrl+shift is neither",
         Qt::ControlModifier | Qt::ShiftModifier,
         Qt::LeftButton,
         {0x0001000A, 0x0201000A}},
        {"alt", Qt::AltModifier, Qt::LeftButton, {0x0001000A, 0x0201000A}},
        {"right button", Qt::NoModifier, Qt::RightButton, {0x0001000A, 0x0201000A}},
        {"shift with the right button",
         Qt::ShiftModifier,
         Qt::RightButton,
         {0x0001000A, 0x0201000A}},
        // Not a Ctrl+left press, so the plain key goes; the release with Ctrl
        // alone held sends nothing.
        {"ctrl with the right button", Qt::ControlModifier, Qt::RightButton, {0x0001000A}},
    };
    select(kTms);
    for (const ModifierCase& c : cases) {
        SCOPED_TRACE(c.what);
        keys.clear();
        click(kTmsPower, c.mods, c.button);
        EXPECT_EQ(keys, c.keys);
    }
    EXPECT_FALSE(transmitter.hasPendingDatagrams());
}

TEST_F(HandsetPanelTest, ReleaseIsLookedUpWhereTheButtonGoesUp) {
    select(kTms);
    QTest::mousePress(panel->Image_Remote_TMS, Qt::LeftButton, {}, kTmsFive);
    QTest::mouseRelease(panel->Image_Remote_TMS, Qt::LeftButton, {}, kTmsSix);
    EXPECT_EQ(keys, (std::vector<quint32>{0x00010005, 0x02010006}));

    keys.clear();
    QTest::mousePress(panel->Image_Remote_TMS, Qt::LeftButton, {}, kTmsFive);
    QTest::mouseRelease(panel->Image_Remote_TMS, Qt::LeftButton, {}, QPoint(-3, 175));
    EXPECT_EQ(keys, (std::vector<quint32>{0x00010005}));
}

TEST_F(HandsetPanelTest, LayoutPicksTheKeyColumn) {
    select(kTf7100);
    click(kTmsRed);
    select(kTms);
    click(kTmsRed);
    select(kTf5000);
    click(QPoint(71, 560));  // red on the TF5000 picture
    EXPECT_EQ(keys, (std::vector<quint32>{0x00010047, 0x02010047, 0x0001003F, 0x0201003F,
                                          0x0001003F, 0x0201003F}));
}

TEST_F(HandsetPanelTest, NothingSelectedSendsNothing) {
    select(-1);
    panel->Image_Remote_TMSMouseDown(Qt::LeftButton, ssLeft, kTmsPower.x(), kTmsPower.y());
    panel->Image_Remote_TMSMouseUp(Qt::LeftButton, 0, kTmsPower.x(), kTmsPower.y());
    panel->Image_Remote_5000MouseDown(Qt::LeftButton, ssCtrl | ssLeft, 80, 40);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(corvix->State(), TWSocketState::wsInvalidState);
}

// The visible part of a scrolled picture still speaks picture pixels: the
// pointer is placed by window coordinates and must reach the same button.
TEST_F(HandsetPanelTest, ScrolledPictureSendsTheSameCode) {
    select(kTms);
    click(kTmsPlay);
    panel->ScrollBar1->setValue(224);
    EXPECT_EQ(panel->Image_Remote_TMS->y(), -224);
    EXPECT_EQ(panel->Image_Remote_5000->y(), -224);

    const QPoint inWindow = QPoint(755, 0) + kTmsPlay - QPoint(0, 224);
    QWidget* under = window.childAt(inWindow);
    ASSERT_EQ(under, panel->Image_Remote_TMS);
    const QPoint local = under->mapFrom(&window, inWindow);
    EXPECT_EQ(local, kTmsPlay);
    click(local);
    EXPECT_EQ(keys, (std::vector<quint32>{0x00010039, 0x02010039, 0x00010039, 0x02010039}));
}

// A wheel notch anywhere over the handset, its scroll bar included, moves it
// by about one row of buttons; finer wheels add up to the same; a touchpad's
// pixels move it by as many pixels. The scroll bar's own steps stay.
TEST_F(HandsetPanelTest, TheWheelOverTheHandsetScrollsItARowANotch) {
    select(kTms);
    const struct {
        const char* where;
        QWidget* (*target)(HandsetPanel&);
        QPoint at;
    } places[] = {
        {"a button", [](HandsetPanel& p) -> QWidget* { return p.Image_Remote_TMS; }, kTmsFive},
        {"between buttons", [](HandsetPanel& p) -> QWidget* { return p.Image_Remote_TMS; },
         QPoint(5, 120)},
        {"the scroll bar", [](HandsetPanel& p) -> QWidget* { return p.ScrollBar1; },
         QPoint(6, 300)},
    };
    const struct {
        const char* what;
        std::vector<QPoint> angles;  // one wheel event each
        QPoint pixels;
        int moved;
    } turns[] = {
        {"one notch down", {{0, -120}}, {}, 36},
        {"two notches down", {{0, -120}, {0, -120}}, {}, 72},
        {"a notch in quarters", {{0, -30}, {0, -30}, {0, -30}, {0, -30}}, {}, 36},
        {"one notch up at the top", {{0, 120}}, {}, 0},
        {"a touchpad's pixels", {{0, -120}}, {0, -50}, 50},
    };
    for (const auto& place : places) {
        for (const auto& turn : turns) {
            SCOPED_TRACE(std::string(place.where) + ", " + turn.what);
            panel->ScrollBar1->setValue(0);
            QWidget* target = place.target(*panel);
            for (const QPoint angle : turn.angles) {
                QWheelEvent wheel(place.at, target->mapToGlobal(QPointF(place.at)), turn.pixels,
                                  angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(target, &wheel);
            }
            EXPECT_EQ(panel->ScrollBar1->value(), turn.moved);
        }
    }
    EXPECT_EQ(panel->ScrollBar1->singleStep(), 1);
    EXPECT_EQ(panel->ScrollBar1->pageStep(), 10);
}

// The keyboard's way to the handset: the focus from Tab (a click leaves it
// where it was), the arrows to a button, shown by a frame; Space or Enter
// with the modifiers of a click sends what that click sends, and a held
// key's repeats send nothing more.
TEST_F(HandsetPanelTest, AKeyOnTheFramedButtonSendsWhatAClickOnItSends) {
    select(kTms);
    std::vector<quint16> infrared;
    panel->sendInfrared = [&](quint16 code) { infrared.push_back(code); };
    QApplication::setActiveWindow(&window);
    RemoteImage* picture = shownPicture();
    click(kTmsFive);
    EXPECT_FALSE(picture->hasFocus());
    picture->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picture->hasFocus());
    EXPECT_EQ(picture->focusRow(), 0);  // Power
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(picture, key);
    ASSERT_EQ(picture->focusRow(), 6);  // 5

    const QRect frame = QRect(kTmsFive, QSize()).adjusted(-35, -20, 35, 20);
    const QImage framed = picture->grab().toImage().copy(frame);
    picture->clearFocus();
    EXPECT_NE(framed, picture->grab().toImage().copy(frame)) << "no focus frame to see";
    picture->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(picture->focusRow(), 6);

    const struct {
        const char* what;
        Qt::KeyboardModifiers mods;
    } modifiers[] = {{"plain", {}},
                     {"Shift", Qt::ShiftModifier},
                     {"Ctrl", Qt::ControlModifier},
                     {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier},
                     {"Alt", Qt::AltModifier}};
    for (const auto& m : modifiers) {
        keys.clear();
        infrared.clear();
        click(kTmsFive, m.mods);
        const std::vector<quint32> clickKeys = keys;
        const std::vector<quint16> clickInfrared = infrared;
        ASSERT_FALSE(clickKeys.empty() && clickInfrared.empty()) << m.what;
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            const std::unique_ptr<char[]> keyName(QTest::toString(key));
            SCOPED_TRACE(std::string(m.what) + " " + keyName.get());
            keys.clear();
            infrared.clear();
            QTest::keyPress(picture, key, m.mods);
            EXPECT_EQ(picture->pressedRow(), 6);
            QKeyEvent repeat(QEvent::KeyPress, key, m.mods, QString(), true);
            QApplication::sendEvent(picture, &repeat);
            QTest::keyRelease(picture, key, m.mods);
            EXPECT_EQ(picture->pressedRow(), -1);
            EXPECT_EQ(keys, clickKeys);
            EXPECT_EQ(infrared, clickInfrared);
        }
    }
}

// In a window shorter than the handset, the button the arrows reach is
// scrolled into view, down to the last row and back to the first.
TEST_F(HandsetPanelTest, TheButtonTheArrowsReachIsScrolledIntoView) {
    select(kTms);
    window.resize(991, 300);
    QApplication::setActiveWindow(&window);
    RemoteImage* picture = shownPicture();
    picture->setFocus(Qt::TabFocusReason);
    const auto framedInView = [&] {
        const QPointF centre = handsetButtonCentre(HandsetPicture::Tms, picture->focusRow());
        return window.rect().contains(picture->mapTo(&window, centre.toPoint()));
    };
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        int last = -1;
        while (picture->focusRow() != last) {
            last = picture->focusRow();
            QTest::keyClick(picture, key);
            EXPECT_TRUE(framedInView()) << "row " << picture->focusRow();
        }
        EXPECT_EQ(picture->focusRow(), key == Qt::Key_Down ? 47 : 0);  // Previous, Power
    }
}

// Before any session the transmitter socket is closed: it is opened for the
// packet and closed again, and nothing goes over the session.
TEST_F(HandsetPanelTest, CtrlClickSendsInfraredThroughATransmitterOpenedForIt) {
    LogCapture log;
    select(kTms);
    click(kTmsPower, Qt::ControlModifier);

    EXPECT_EQ(nextDatagram(), QByteArray::fromHex("020115000A8050AF03"));
    EXPECT_TRUE(keys.empty());
    EXPECT_NE(corvix->State(), TWSocketState::wsConnected);
    EXPECT_EQ(corvix->Proto(), "udp");
    EXPECT_EQ(corvix->Addr(), "127.0.0.1");
    EXPECT_EQ(corvix->Port(), QString::number(transmitter.localPort()));
    EXPECT_EQ(log.lines().filter(QStringLiteral("connect ")).size(), 1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("close ")).size(), 1);
}

TEST_F(HandsetPanelTest, CtrlClickUsesTheSessionsOpenTransmitterAndLeavesItOpen) {
    corvix->setAddr(QStringLiteral("127.0.0.1"));
    corvix->setPort(QString::number(transmitter.localPort()));
    corvix->setProto(QStringLiteral("udp"));
    ASSERT_TRUE(corvix->Connect());
    currentConnectionProfile().CorvixRemoteMode = 4;

    select(kTf5000);
    QTest::mouseClick(panel->Image_Remote_5000, Qt::LeftButton, Qt::ControlModifier,
                      QPoint(119, 337));  // OK
    EXPECT_EQ(nextDatagram(), QByteArray::fromHex("0201150004FBF80703"));
    EXPECT_EQ(corvix->State(), TWSocketState::wsConnected);
    EXPECT_TRUE(keys.empty());
}

// The second press of a double click carries the double-click mark, so with
// Shift or Ctrl it is neither a Shift nor a Ctrl click: the plain key goes.
TEST_F(HandsetPanelTest, SecondPressOfADoubleClickSendsThePlainKey) {
    select(kTms);
    const QPointF at(kTmsPower);
    for (Qt::KeyboardModifier mod : {Qt::ShiftModifier, Qt::ControlModifier}) {
        QMouseEvent second(QEvent::MouseButtonDblClick, at,
                           panel->Image_Remote_TMS->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                           mod);
        QApplication::sendEvent(panel->Image_Remote_TMS, &second);
    }
    EXPECT_EQ(keys, (std::vector<quint32>{0x0001000A, 0x0001000A}));
    EXPECT_FALSE(transmitter.hasPendingDatagrams());
}

TEST_F(HandsetPanelTest, CtrlClickThatCannotSendInfraredDoesNothing) {
    struct Case {
        const char* what;
        bool inUse;
        QString address;
        QPoint at;
        QString logLine;
    };
    const Case cases[] = {
        {"transmitter not in use", false, "127.0.0.1", kTmsPower, {}},
        {"button without infrared code", true, "127.0.0.1", kTmsFavourites, {}},
        {"outside every button", true, "127.0.0.1", QPoint(5, 5), {}},
        {"address the transport cannot use", true, "no.such.host", kTmsPower,
         "SendInfrared: cannot open the transmitter at no.such.host:%1"},
    };
    select(kTms);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        currentConnectionProfile().CorvixInUse = c.inUse;
        currentConnectionProfile().CorvixIP = c.address;
        click(c.at, Qt::ControlModifier);
        EXPECT_TRUE(keys.empty());
        EXPECT_EQ(log.lines().filter(QStringLiteral("send ")).size(), 0);
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logLine.arg(transmitter.localPort())))
                << log.lines().join('\n').toStdString();
        }
    }
    // A good click afterwards is the first datagram the transmitter sees.
    currentConnectionProfile().CorvixInUse = true;
    currentConnectionProfile().CorvixIP = QStringLiteral("127.0.0.1");
    click(kTmsPower, Qt::ControlModifier);
    EXPECT_EQ(nextDatagram(), QByteArray::fromHex("020115000A8050AF03"));
}

// After the window closed its sockets, an infrared key touches nothing.
TEST_F(HandsetPanelTest, CtrlClickAfterTheWindowClosedItsSocketsIsIgnored) {
    corvix.reset();
    select(kTms);
    click(kTmsPower, Qt::ControlModifier);
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(transmitter.hasPendingDatagrams());
}

TEST_F(HandsetPanelTest, TooltipNamesTheButtonUnderThePointer) {
    // With a transmitter: the name alone (the note without one is below).
    panel->setConnectionState(true, true);
    select(kTms);
    RemoteImage* tms = panel->Image_Remote_TMS;
    EXPECT_EQ(tms->toolTipAt(QPoint(75, 300)), "Up");
    EXPECT_EQ(tms->toolTipAt(kTmsPower), "Power");
    EXPECT_EQ(tms->toolTipAt(QPoint(5, 5)), "");
    EXPECT_EQ(panel->Image_Remote_5000->toolTipAt(QPoint(190, 380)), "Audio");

    QHelpEvent help(QEvent::ToolTip, kTmsRed, tms->mapToGlobal(kTmsRed));
    QApplication::sendEvent(tms, &help);
    EXPECT_EQ(QToolTip::text(), "Red");
}

// The colour of one pixel of a picture as it shows on screen now.
QRgb shownPixel(RemoteImage* picture, QPoint at) {
    return picture->grab().toImage().pixel(at);
}

int lightness(QRgb pixel) {
    return QColor::fromRgb(pixel).lightness();
}

void moveTo(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The red key's centre carries no label, so its pixel is the key's fill.
TEST_F(HandsetPanelTest, ButtonUnderThePointerLightsAndTheHeldOneShowsPressed) {
    select(kTms);
    panel->setConnectionState(true, false);
    RemoteImage* tms = panel->Image_Remote_TMS;
    const QRgb normal = shownPixel(tms, kTmsRed);

    moveTo(tms, kTmsRed);
    EXPECT_EQ(tms->hoverRow(), 27);
    const QRgb hover = shownPixel(tms, kTmsRed);
    EXPECT_GT(lightness(hover), lightness(normal) + 10);

    QTest::mousePress(tms, Qt::LeftButton, {}, kTmsRed);
    EXPECT_EQ(tms->pressedRow(), 27);
    const QRgb pressed = shownPixel(tms, kTmsRed);
    EXPECT_LT(lightness(pressed), lightness(normal) - 10);
    QTest::mouseRelease(tms, Qt::LeftButton, {}, kTmsRed);
    EXPECT_EQ(tms->pressedRow(), -1);
    EXPECT_EQ(shownPixel(tms, kTmsRed), hover);

    // The pointer over the gap between two keys lights neither.
    moveTo(tms, QPoint(72, 175));
    EXPECT_EQ(tms->hoverRow(), -1);
    EXPECT_EQ(shownPixel(tms, kTmsRed), normal);

    QEvent leave(QEvent::Leave);
    moveTo(tms, kTmsRed);
    QApplication::sendEvent(tms, &leave);
    EXPECT_EQ(tms->hoverRow(), -1);
    EXPECT_EQ(shownPixel(tms, kTmsRed), normal);
}

TEST_F(HandsetPanelTest, WithoutASessionTheKeysLookDimmed) {
    select(kTms);
    const int body = lightness(handsetBodyColour().rgb());
    panel->setConnectionState(true, true);
    const QRgb live = shownPixel(panel->Image_Remote_TMS, kTmsRed);
    panel->setConnectionState(false, true);
    const QRgb dimmed = shownPixel(panel->Image_Remote_TMS, kTmsRed);
    EXPECT_LT(std::abs(lightness(dimmed) - body), std::abs(lightness(live) - body) / 2);
    EXPECT_LT(QColor::fromRgb(dimmed).saturation(), QColor::fromRgb(live).saturation());
    panel->setConnectionState(true, false);
    EXPECT_EQ(shownPixel(panel->Image_Remote_TMS, kTmsRed), live);
}

// A click that goes over the session says why nothing happens while there
// is none, and names the way that still works when there is one.
TEST_F(HandsetPanelTest, AClickWithoutASessionSaysSo) {
    struct Case {
        const char* what;
        bool sessionUp;
        bool transmitter;
        Qt::KeyboardModifiers mods;
        QPoint at;
        QStringList notices;
    };
    const QString infrared = QStringLiteral("Not connected. Ctrl+click sends the key by infrared.");
    const QString plain = QStringLiteral("Not connected.");
    const Case cases[] = {
        {"no session, transmitter in use", false, true, {}, kTmsFive, {infrared}},
        {"no session, no transmitter", false, false, {}, kTmsFive, {plain}},
        {"shift+click", false, false, Qt::ShiftModifier, kTmsFive, {plain}},
        {"session up", true, true, {}, kTmsFive, {}},
        {"ctrl+click goes by infrared", false, true, Qt::ControlModifier, kTmsPower, {}},
        {"the gap between keys", false, true, {}, QPoint(72, 175), {}},
    };
    select(kTms);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy notices(panel, &HandsetPanel::notice);
        panel->setConnectionState(c.sessionUp, c.transmitter);
        click(c.at, c.mods);
        QStringList texts;
        for (const QList<QVariant>& args : notices) texts << args.at(0).toString();
        EXPECT_EQ(texts, c.notices);
    }
    // The key still goes to the session, which decides (and drops it).
    keys.clear();
    panel->setConnectionState(false, false);
    click(kTmsFive);
    EXPECT_EQ(keys, (std::vector<quint32>{0x00010005, 0x02010005}));
}

// Ctrl+click without a transmitter in the profile sends nothing (above); the
// tooltip tells the user why, on both pictures.
TEST_F(HandsetPanelTest, WithoutATransmitterTheTooltipSaysCtrlClickCannotWork) {
    const QString note = QStringLiteral("\nThis profile has no infrared transmitter.");
    select(kTms);
    for (const bool inUse : {false, true}) {
        SCOPED_TRACE(inUse);
        panel->setConnectionState(true, inUse);
        EXPECT_EQ(panel->Image_Remote_TMS->toolTipAt(kTmsPower),
                  QStringLiteral("Power") + (inUse ? QString() : note));
        EXPECT_EQ(panel->Image_Remote_5000->toolTipAt(QPoint(190, 380)),
                  QStringLiteral("Audio") + (inUse ? QString() : note));
        EXPECT_EQ(panel->Image_Remote_TMS->toolTipAt(QPoint(5, 5)), QString());
    }
}

// Screen readers see the handset's buttons, by name, and can press them.
TEST_F(HandsetPanelTest, EveryPicturedButtonIsAnAccessibleButton) {
    struct Case {
        RemoteImage* picture;
        int buttons;
    };
    const Case cases[] = {{panel->Image_Remote_TMS, 51}, {panel->Image_Remote_5000, 46}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(c.picture);
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->text(QAccessible::Name).isEmpty());
        ASSERT_EQ(picture->childCount(), c.buttons);
        QSet<QString> names;
        for (int i = 0; i < picture->childCount(); ++i) {
            QAccessibleInterface* button = picture->child(i);
            ASSERT_NE(button, nullptr);
            const QString name = button->text(QAccessible::Name);
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(button->role(), QAccessible::Button);
            EXPECT_FALSE(name.isEmpty());
            names.insert(name);
            EXPECT_EQ(picture->indexOfChild(button), i);
            EXPECT_EQ(button->parent(), picture);
            ASSERT_NE(button->actionInterface(), nullptr);
            EXPECT_TRUE(button->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
        }
        EXPECT_EQ(names.size(), c.buttons) << "names are not unique";
    }
}

TEST_F(HandsetPanelTest, PressingAnAccessibleButtonSendsItsKeyInTheSelectedLayout) {
    const auto press = [](RemoteImage* image, const QString& name) {
        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(image);
        ASSERT_NE(picture, nullptr);
        for (int i = 0; i < picture->childCount(); ++i) {
            QAccessibleInterface* button = picture->child(i);
            if (button == nullptr || button->text(QAccessible::Name) != name) continue;
            QAccessibleActionInterface* actions = button->actionInterface();
            ASSERT_NE(actions, nullptr);
            actions->doAction(QAccessibleActionInterface::pressAction());
            return;
        }
        ADD_FAILURE() << "no button " << name.toStdString();
    };
    select(kTms);
    press(panel->Image_Remote_TMS, QStringLiteral("Volume +"));
    select(kTf7100);
    press(panel->Image_Remote_TMS, QStringLiteral("Volume +"));
    select(kTf5000);
    press(panel->Image_Remote_5000, QStringLiteral("Back"));
    EXPECT_EQ(keys, (std::vector<quint32>{0x00010047, 0x02010047, 0x0001003F, 0x0201003F,
                                          0x00010020, 0x02010020}));
}

// Rendered into a device of ratio 2, the picture is the drawing at ratio 2,
// not the 1x drawing doubled; the same widget still speaks picture pixels.
TEST_F(HandsetPanelTest, PictureIsDrawnAtTheDevicesPixelRatio) {
    select(kTms);
    panel->setConnectionState(true, false);
    RemoteImage* tms = panel->Image_Remote_TMS;
    for (qreal ratio : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(ratio);
        QImage shown(tms->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(ratio);
        tms->render(&shown);
        const QImage drawn = paintHandsetPicture(HandsetPicture::Tms, ratio)
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Inside the body, where the surround plays no part.
        const QRect body(QPoint(20, 100) * ratio, QPoint(180, 700) * ratio);
        EXPECT_TRUE(shown.copy(body) == drawn.copy(body));
    }
    EXPECT_EQ(tms->size(), QSize(201, 800));
}

// In full screen the handset stands on black: no light frame around its
// rounded body, and a dark scroll bar beside it.
TEST_F(HandsetPanelTest, FullScreenShowsTheHandsetOnItsOwnColour) {
    select(kTms);
    RemoteImage* tms = panel->Image_Remote_TMS;
    const QRgb windowed = shownPixel(tms, QPoint(0, 0));
    EXPECT_EQ(windowed, window.palette().color(QPalette::Window).rgb());

    window.showFullScreen();
    ASSERT_TRUE(waitUntil([this] { return window.isFullScreen(); }));
    EXPECT_EQ(shownPixel(tms, QPoint(0, 0)), handsetBodyColour().rgb());
    EXPECT_LT(panel->ScrollBar1->palette().color(QPalette::Window).lightness(), 60);
    EXPECT_LT(panel->ScrollBar1->palette().color(QPalette::Button).lightness(), 120);
    QWidget* column = tms->parentWidget();
    EXPECT_EQ(column->height(), std::max(800, window.height()));
    EXPECT_EQ(column->grab().toImage().pixel(220, 10), handsetBodyColour().rgb());

    window.showNormal();
    ASSERT_TRUE(waitUntil([this] { return !window.isFullScreen(); }));
    EXPECT_EQ(shownPixel(tms, QPoint(0, 0)), windowed);
    EXPECT_EQ(column->height(), 800);
    EXPECT_EQ(panel->ScrollBar1->palette().color(QPalette::Window),
              window.palette().color(QPalette::Window));
}

}  // namespace
}  // namespace nimbrel
