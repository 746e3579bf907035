// The main window's side of a session: Connect and Disconnect with the
// auto-connector, the status texts, the timer's duties, the menu commands,
// number paste, the "Direct" indicator and keyboard operation.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "MainWindowTestFixture.h"
#include "handset/HandsetPanel.h"
#include "handset/RemoteImage.h"
#include "mainwindow/DirectModePanel.h"
#include "mainwindow/PowerOffQuestion.h"
#include "mainwindow/TrafficPanel.h"
#include "mainwindow/ViewController.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "translations/Translations.h"

namespace nimbrel::test {
namespace {

// One statusText emission from the session, holding its text and colour, compared as a whole.
struct Status {
    QString text;
    quint32 colour;
    bool operator==(const Status&) const = default;
};

const Status kDisconnected{QStringLiteral("Disconnected"), 255};
const Status kAuthFailed{QStringLiteral("Authentication failed"), 255};

class SessionWindowTest : public MainWindowTest {
protected:
    // Stores one profile pointing at port and builds the window through FormShow. Every status
    // text the session emits is recorded into statuses, in order; the connection has form1 as its
    // context, so it ends with the window.
    void start(quint16 port) {
        storeProfiles(1, port);
        create();
        form1->FormShow();
        ASSERT_EQ(form1->exitRequest(), std::nullopt);
        QObject::connect(form1->connection().session(), &Session::statusText, form1.get(),
                         [this](const QString& text, quint32 colour) {
                             statuses.push_back({text, colour});
                         });
    }
    // With this key map, connected and shown; nothing received yet.
    void connectWithKeymap(const QByteArray& keymap) {
        // The key map must be on disk before start reads the settings.
        QFile file(env.path(QStringLiteral("Nimbrel.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(keymap);
        file.close();
        start(receiver.port());
        form1->Timer1->stop();  // no keep-alive between the keys
        connectTo(receiver);
        // Cleared after connecting, so received() later holds only what the keys send.
        receiver.clearReceived();
        form1->show();
    }
    // Idle means no session, and the Connect button both enabled and labelled Connect again; a
    // window that is still closing a session fails the last two checks.
    bool idle() const {
        return !form1->connection().session()->Connected() && form1->Button_Connect->isEnabled() &&
               form1->Button_Connect->text() == QStringLiteral("Connect");
    }

    // Each test gets its own fake receiver, and start(receiver.port()) points the profile at it.
    FakeReceiver receiver;
    std::vector<Status> statuses;
};

TEST_F(SessionWindowTest, ConnectShowsTheProfileThenDisconnectWaitsForTheCloseReport) {
    start(receiver.port());
    // Stored as 0 first, so finding red afterwards shows that the connect wrote the settings.
    storeInteger(QStringLiteral("BGColor"), 0);
    form1->decoder().BGColor = 0x000000FF;  // red
    autoConnectorAnswers(mrOK);
    form1->Button_ConnectClick();
    EXPECT_FALSE(form1->Button_Connect->isEnabled());  // connecting
    EXPECT_FALSE(form1->TrayMenu_Connect->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return form1->connection().session()->Connected(); }));
    EXPECT_TRUE(form1->Button_Connect->isEnabled());
    EXPECT_EQ(form1->Button_Connect->text(), QStringLiteral("Disconnect"));
    // Focus moves only in the active window, so an inactive window is accepted without the focus
    // check.
    EXPECT_TRUE(form1->Panel_Image->hasFocus() || !form1->isActiveWindow());
    // The connect saved the settings first.
    EXPECT_EQ(storedInteger(QStringLiteral("BGColor")), 0x000000FF);

    // The receiver paints a frame block, then the user disconnects.
    ASSERT_TRUE(waitUntil([&] { return receiver.hasClient(); }));
    std::vector<quint32> frame{3000 + 44, 1, 0xFF00FF00};  // block 44, green
    receiver.sendWords(frame);
    ASSERT_TRUE(waitUntil([&] { return form1->decoder().FrameCaptured; }));

    // A second click asks to disconnect; until the close is reported, the button stays disabled
    // and still reads Disconnect.
    form1->Button_ConnectClick();
    EXPECT_FALSE(form1->Button_Connect->isEnabled());
    EXPECT_EQ(form1->Button_Connect->text(), QStringLiteral("Disconnect"));
    EXPECT_FALSE(form1->TrayMenu_Connect->isEnabled());
    // The captured frame is dropped at once: Image2 at x = 44 * 16 = 704, where block 44 was
    // painted green, shows the red background again.
    EXPECT_FALSE(form1->decoder().FrameCaptured);
    EXPECT_EQ(form1->decoder().Image2().pixel(44 * 16, 0), qRgb(255, 0, 0));
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(statuses.back(), kDisconnected);
    // Both traffic counters are back to zero once the session has ended.
    EXPECT_EQ(form1->Panel_NetworkXmt->text(), QStringLiteral("Xmt=0 bytes"));
    EXPECT_EQ(form1->Panel_NetworkRcv->text(), QStringLiteral("Rcv=0 bytes"));
}

// The handset shows whether its keys can reach the receiver: dimmed with a
// notice on a click while no session is up, live once one is, dimmed again
// after it ends. The notice names Ctrl+click only for a profile that uses
// the transmitter.
TEST_F(SessionWindowTest, HandsetFollowsTheSessionAndExplainsAClickWithoutOne) {
    start(receiver.port());
    form1->show();
    HandsetPanel& handset = form1->handset();
    // Index 0, with the change handler called directly, makes Image_Remote_TMS the handset shown.
    handset.ComboBox_RemoteSelector->setCurrentIndex(0);
    handset.ComboBox_RemoteSelectorChange();
    RemoteImage* tms = handset.Image_Remote_TMS;
    // The point named five on the handset image, clicked in each phase below.
    const QPoint five(100, 175);
    QLabel* notice = form1->view().Notice;

    EXPECT_TRUE(tms->dimmed());
    QTest::mouseClick(tms, Qt::LeftButton, {}, five);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Not connected."));

    // With CorvixInUse set and the profile change handler run, the notice adds the Ctrl+click
    // hint; the flag is reset afterwards so later steps see the plain profile.
    currentConnectionProfile().CorvixInUse = true;
    form1->ComboBox_ProfileChange();
    QTest::mouseClick(tms, Qt::LeftButton, {}, five);
    EXPECT_EQ(notice->text(),
              QStringLiteral("Not connected. Ctrl+click sends the key by infrared."));
    currentConnectionProfile().CorvixInUse = false;

    connectTo(receiver);
    EXPECT_FALSE(tms->dimmed());
    // Hidden first, so if it is still hidden after the click, the click raised no notice.
    notice->hide();
    QTest::mouseClick(tms, Qt::LeftButton, {}, five);
    EXPECT_FALSE(notice->isVisible());

    // A second Connect click ends the session; the handset dims once the window is idle.
    form1->Button_ConnectClick();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_TRUE(tms->dimmed());
}

TEST_F(SessionWindowTest, CancelledAutoConnectorLeavesTheWindowIdle) {
    start(receiver.port());
    // The auto-connector runs modally here, with Connect already disabled, and is answered
    // mrAbort.
    dialogs.onExecModal = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, form2);
        EXPECT_FALSE(form1->Button_Connect->isEnabled());
        return int(mrAbort);
    };
    form1->Button_ConnectClick();
    EXPECT_TRUE(idle());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), kDisconnected);
    // Nothing reached the receiver after the abort.
    EXPECT_FALSE(receiver.hasClient());
}

TEST_F(SessionWindowTest, RefusedLoginIsReportedTwice) {
    start(receiver.port());
    connectTo(receiver);
    // The window reports event 1 as Authentication failed, but only once its timer tick handles
    // the pending event.
    receiver.sendEvent(1);
    ASSERT_TRUE(waitUntil([&] { return form1->connection().session()->PendingEvent() == 1; }));
    form1->Timer1Timer();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), kAuthFailed);
    receiver.disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    // When the receiver then closes the connection, the last status is Authentication failed again
    // rather than Disconnected.
    EXPECT_EQ(statuses.back(), kAuthFailed);
}

TEST_F(SessionWindowTest, RefusedConnectionReturnsToIdle) {
    // A probe listening on port 0 gets a free port from the system; the probe closes when the
    // block ends, so the profile points at a port where nothing listens.
    quint16 deadPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        deadPort = probe.serverPort();
    }
    start(deadPort);
    autoConnectorAnswers(mrOK);
    form1->Button_ConnectClick();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), kDisconnected);
}

TEST_F(SessionWindowTest, ConnectWhoseSaveFailsReturnsToIdleAndReports) {
    start(receiver.port());
    // A directory where the settings file belongs cannot be written.
    const QString file = SettingsKey::FileName();
    QFile::remove(file);
    // mkpath makes a directory at the settings file's own path, so writing the settings fails.
    ASSERT_TRUE(QDir().mkpath(file));
    bool autoConnectorRan = false;
    dialogs.onExecModal = [&](QDialog&) {
        autoConnectorRan = true;
        return int(mrOK);
    };
    form1->Button_Connect->click();
    // A failed save stops Connect before the auto-connector runs: one error is shown and the
    // window is idle.
    EXPECT_FALSE(autoConnectorRan);
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(idle());
}

// One entry the writer cannot give back as it was (found by fuzzing) must not
// stop every later Connect, in the settings file or in the profiles file.
TEST_F(SessionWindowTest, AnOddLineInEitherFileNeverBlocksConnect) {
    struct Case {
        const char* what;
        bool profilesFile;
        QByteArray odd;
    };
    // The NUL-holding arrays are given explicit lengths, 16 and 31, since a plain literal would
    // end at the NUL; "[Other]\nOdd=a\0b\n" is 8 + 5 + 3 = 16 bytes.
    const Case cases[] = {
        {"settings file, a line that is only '='", false, "[ConnectionProfile_01]\n=\n"},
        {"settings file, a value holding NUL", false, QByteArray("[Other]\nOdd=a\0b\n", 16)},
        {"profiles file, a line that is only '='", true, "[ConnectionProfile_01]\n=\n"},
        {"profiles file, a value holding NUL", true,
         QByteArray("[ConnectionProfile_01]\nOdd=a\0b\n", 31)},
    };
    start(receiver.port());
    const QString profiles = env.path(QStringLiteral("NimbrelProfiles.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The profiles file is removed in every case and rewritten by ExportProfilesToIni only for
        // the profiles-file cases, so each case starts from a fresh file plus its one odd line.
        QFile::remove(profiles);
        if (c.profilesFile) ExportProfilesToIni();
        QFile file(c.profilesFile ? profiles : SettingsKey::FileName());
        // Append puts the odd line after whatever the file already holds.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(c.odd);
        file.close();
        // Two connects per case: the second shows that the first left nothing behind that blocks a
        // later one.
        for (int connect = 0; connect < 2; ++connect) {
            bool autoConnectorRan = false;
            dialogs.onExecModal = [&](QDialog&) {
                autoConnectorRan = true;
                // Aborting ends each attempt after the auto-connector has run, so no session is
                // needed.
                return int(mrAbort);
            };
            form1->Button_ConnectClick();
            EXPECT_TRUE(autoConnectorRan);
            EXPECT_EQ(dialogs.errors, QStringList());
            // Cleared so that each attempt's errors are checked on their own.
            dialogs.errors.clear();
            EXPECT_TRUE(idle());
        }
    }
}

TEST_F(SessionWindowTest, KeepAliveIsCountedWithoutChangingThePanel) {
    // The clock is driven from 100000, so the keep-alives depend only on the advances below.
    Clock::setDriven(100000);
    start(receiver.port());
    form1->Timer1->stop();  // the test drives the ticks
    connectTo(receiver);
    receiver.clearReceived();
    const QString before = form1->Panel_NetworkXmt->text();
    // 16 bytes went out while connecting.
    EXPECT_EQ(before, QStringLiteral("Xmt=16 bytes"));
    for (int i = 0; i < 3; ++i) {
        // Each step is 1001 ticks, just over a second, and here each timer tick sends one
        // keep-alive: three in all.
        Clock::advance(1001);
        form1->Timer1Timer();
    }
    ASSERT_TRUE(waitUntil([&] { return receiver.received().size() >= 12; }));
    // Three keep-alives of four zero bytes each make 12 bytes.
    EXPECT_EQ(receiver.received(), QByteArray(12, '\0'));
    EXPECT_EQ(form1->Panel_NetworkXmt->text(), before);
    // The session counts them, 16 + 12 = 28, while the panel still shows 16.
    EXPECT_EQ(form1->connection().session()->traffic().XmtBytes(), 16 + 12);
    Clock::useRealTime();
}

TEST_F(SessionWindowTest, RebootAndCaptureSendOnlyWithASession) {
    start(receiver.port());
    // Without a session both commands do nothing: no question is asked and no byte is sent.
    form1->Menu_TMS_Reboot->trigger();
    form1->Menu_TMS_CaptureFrame->trigger();
    EXPECT_TRUE(dialogs.messages.empty());  // no question asked
    EXPECT_EQ(form1->connection().session()->traffic().XmtBytes(), 0);

    connectTo(receiver);
    receiver.clearReceived();
    form1->Menu_TMS_Reboot->trigger();
    form1->Menu_TMS_CaptureFrame->trigger();
    ASSERT_TRUE(waitUntil([&] { return receiver.words().size() >= 2; }));
    // With a session each command sends one word, in the order triggered, and Reboot asks no
    // question.
    EXPECT_EQ(receiver.words(), (std::vector<quint32>{5, 6}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SessionWindowTest, ClearFrameShowsTheBackgroundColourAgain) {
    start(receiver.port());
    form1->decoder().BGColor = 0x00FF0000;  // blue
    connectTo(receiver);
    // A transparent OSD block 0 over a captured green frame block 0.
    receiver.sendWords({3000, 1, 0xFF00FF00, 0, 1, 0xFF000000});
    ASSERT_TRUE(waitUntil([&] { return form1->decoder().FrameCaptured; }));
    // The green of the captured frame shows through the transparent OSD block at pixel (0, 0).
    ASSERT_TRUE(
        waitUntil([&] { return form1->decoder().Image1().pixel(0, 0) == qRgb(0, 255, 0); }));
    form1->Menu_TMS_ClearFrame->trigger();
    EXPECT_FALSE(form1->decoder().FrameCaptured);
    // Clearing drops the capture, so the blue background shows instead.
    EXPECT_EQ(form1->decoder().Image1().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_TRUE(form1->connection().session()->Connected());  // nothing else changes
}

TEST_F(SessionWindowTest, PasteNumbersSendsTheDigitsOnTheDrivenClock) {
    start(receiver.port());
    form1->Timer1->stop();  // no keep-alive between the digits
    connectTo(receiver);
    receiver.clearReceived();
    Clock::setDriven(50000);
    // Each event-loop pass advances the driven clock by 10. The pauses between pasted digits wait
    // on the driven clock, so they end while keyClick is still handling the paste.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [] { Clock::advance(10); });
    ticker.start(0);
    const quint32 startTick = Clock::ticks();
    // Only the digits are sent: '-', ' ' and 'x' are skipped, leaving 1, 2, 3, 4 and 5.
    QApplication::clipboard()->setText(QStringLiteral("12-34 x5"));
    form1->show();
    form1->activateWindow();
    // Ctrl+V reaches the window only once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    QTest::keyClick(form1->Panel_Image, Qt::Key_V, Qt::ControlModifier);  // Ctrl+V
    // Five digits, each followed by its pause on the driven clock.
    EXPECT_GE(Clock::ticks() - startTick, 5 * 100u);
    ticker.stop();
    Clock::useRealTime();
    ASSERT_TRUE(waitUntil([&] { return receiver.words().size() >= 10; }));
    // One pair per digit, with 0x10000 + d as the code for digit d and no release pair after it.
    EXPECT_EQ(receiver.words(),
              (std::vector<quint32>{3, 0x10001, 3, 0x10002, 3, 0x10003, 3, 0x10004, 3, 0x10005}));
}

TEST_F(SessionWindowTest, DirectModeFollowsClicksAndTheReceiversEvents) {
    start(receiver.port());
    form1->Timer1->stop();
    DirectModePanel* panel = form1->Panel_DirectMode;
    // The panel's look is its window colour and frame shadow; lime and sunken, or green and
    // raised, are the two looks compared below.
    const auto look = [panel] {
        return std::pair(panel->palette().color(QPalette::Window).rgb(), panel->frameShadow());
    };
    const auto green = std::pair(qRgb(0, 0x80, 0), QFrame::Raised);
    const auto lime = std::pair(qRgb(0, 0xFF, 0), QFrame::Sunken);

    // Without a session a click toggles only the look; the text turns black on lime and white on
    // green.
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(look(), lime);
    EXPECT_EQ(panel->palette().color(QPalette::WindowText).rgb(), qRgb(0, 0, 0));
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(look(), green);
    EXPECT_EQ(panel->palette().color(QPalette::WindowText).rgb(), qRgb(255, 255, 255));
    EXPECT_EQ(form1->connection().session()->traffic().XmtBytes(), 0);  // nothing goes out

    connectTo(receiver);
    receiver.sendEvent(2);
    ASSERT_TRUE(waitUntil([&] { return form1->connection().session()->PendingEvent() == 2; }));
    // Event 2, applied on the tick, sets the lime look.
    form1->Timer1Timer();
    EXPECT_EQ(look(), lime);
    QTest::mouseClick(panel, Qt::LeftButton);  // against the receiver's report
    EXPECT_EQ(look(), green);
    // The next tick applies the receiver's last report again, so a click against it lasts only
    // until then.
    form1->Timer1Timer();
    EXPECT_EQ(look(), lime);

    receiver.sendEvent(3);
    ASSERT_TRUE(waitUntil([&] { return form1->connection().session()->PendingEvent() == 3; }));
    // Event 3 sets green, and a later tick keeps it.
    form1->Timer1Timer();
    EXPECT_EQ(look(), green);
    form1->Timer1Timer();
    EXPECT_EQ(look(), green);
}

// The receiver's question protects its recording: a question icon, and No
// the default, so an Enter meant for the picture sends nothing; only Yes sends
// the confirmation.
TEST_F(SessionWindowTest, PowerOffQuestionSendsTheConfirmationOnlyOnYes) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        std::vector<quint32> sent;
    };
    constexpr quint32 kMarker = 0x00010001;  // sent after the answer, to wait for
    // Enter and Escape both answer No and send nothing between the markers; only Yes sends
    // 0x1001000A before the second marker.
    const Case cases[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, {3, kMarker}},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, {3, kMarker}},
        {"Yes",
         [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); },
         {3, 0x1001000A, 3, kMarker}},
    };
    start(receiver.port());
    form1->Timer1->stop();
    connectTo(receiver);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        // Stands in for the modal run: it checks the box's title, icon, buttons and default
        // button, opens the box without blocking so the answer can reach it, and returns the
        // result the answer left.
        dialogs.onExecModal = [&](QDialog& dialog) {
            ++asked;
            auto& box = static_cast<QMessageBox&>(dialog);
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Nimbrel"));
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
            box.open();
            c.answer(box);
            EXPECT_FALSE(box.isVisible());
            return box.result();
        };
        // Everything sent before the question has arrived.
        receiver.clearReceived();
        // A marker is sent and awaited first, so anything still in flight from the previous case
        // arrives before the clear.
        form1->connection().session()->SendKey(kMarker);
        ASSERT_TRUE(waitUntil(
            [&] { return !receiver.words().empty() && receiver.words().back() == kMarker; }));
        receiver.clearReceived();
        // Event 0 from the receiver raises the question on the next timer tick.
        receiver.sendEvent(0);
        ASSERT_TRUE(waitUntil([&] { return form1->connection().session()->PendingEvent() == 0; }));
        form1->Timer1Timer();
        EXPECT_EQ(asked, 1);
        // The second marker follows the answer; once it arrives, everything the answer sent has
        // arrived too.
        form1->connection().session()->SendKey(kMarker);
        ASSERT_TRUE(waitUntil(
            [&] { return !receiver.words().empty() && receiver.words().back() == kMarker; }));
        std::vector<quint32> sent = receiver.words();
        std::erase(sent, 0u);  // the keep-alive the window's tick may send
        EXPECT_EQ(sent, c.sent);
    }
}

// The question speaks the user's language; the German one is the receiver's
// own wording.
TEST(PowerOffQuestionText, SpeaksTheUsersLanguage) {
    struct Case {
        const char* language;
        QString start;
    };
    for (const Case& c :
         {Case{"en", QStringLiteral("A recording is running. Once the recording dialog is shown,\n"
                                    "the Toppy can no longer be remote controlled.")},
          Case{"de", QString::fromUtf8("Es läuft gerade eine Aufnahme. Sobald der "
                                       "Aufnahme-Dialog angezeigt wird,\r\nkann der Topf "
                                       "nicht mehr ferngesteuert werden. Trotzdem "
                                       "Abschaltbefehl senden?")}}) {
        SCOPED_TRACE(c.language);
        // The folder given does not exist, so the language returned shows that the translation was
        // found without it.
        ASSERT_EQ(installTranslations(*qApp, {QString::fromLatin1(c.language)},
                                      QStringLiteral("/nonexistent")),
                  QString::fromLatin1(c.language));
        const std::unique_ptr<QMessageBox> box = PowerOffQuestion::make(nullptr);
        EXPECT_TRUE(box->text().startsWith(c.start)) << box->text().toStdString();
        // Every translator under qApp is removed and deleted, so the next language starts with
        // none installed.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

TEST_F(SessionWindowTest, KeysOnThePictureSendTheirMappedCodes) {
    // Up, Return and keypad '1' are mapped; the press and the release of a mapped key each send a
    // pair, so three keys give six pairs, twelve words.
    connectWithKeymap("[Keymap]\n26=00010012\n0D=0001001E\n61=00010001\n");
    form1->Panel_Image->setFocus();
    QTest::keyClick(form1->Panel_Image, Qt::Key_Up);
    QTest::keyClick(form1->Panel_Image, Qt::Key_Return);
    QTest::keyClick(form1->Panel_Image, Qt::Key_1, Qt::KeypadModifier);  // 0x61 on the keypad
    QTest::keyClick(form1->Panel_Image, Qt::Key_X);                      // not in the map
    QTest::keyClick(form1->Panel_Image, Qt::Key_1);                      // 0x31: not in the map
    ASSERT_TRUE(waitUntil([&] { return receiver.words().size() >= 12; }));
    EXPECT_EQ(receiver.words(),
              (std::vector<quint32>{3, 0x00010012, 3, 0x02010012, 3, 0x0001001E, 3, 0x0201001E, 3,
                                    0x00010001, 3, 0x02010001}));

    // A key pressed with Ctrl is the window's; one let go with Ctrl held
    // still releases what its press sent.
    receiver.clearReceived();
    // Ctrl+Up sends nothing: both its press and its release belong to the window.
    QTest::keyClick(form1->Panel_Image, Qt::Key_Up, Qt::ControlModifier);
    // The plain press sends its code; the release, with Ctrl now held, still sends the matching
    // release.
    QTest::keyPress(form1->Panel_Image, Qt::Key_Up);
    QTest::keyRelease(form1->Panel_Image, Qt::Key_Up, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return receiver.words().size() >= 4; }));
    EXPECT_EQ(receiver.words(), (std::vector<quint32>{3, 0x00010012, 3, 0x02010012}));
}

// A press that reached the receiver gets its release when the focus leaves the
// picture while the key is held; the receiver would repeat it otherwise.
TEST_F(SessionWindowTest, AHeldKeyIsReleasedWhenTheFocusLeavesThePicture) {
    connectWithKeymap("[Keymap]\n26=00010012\n");
    // Focus events reach only the active window.
    QApplication::setActiveWindow(form1.get());
    form1->Panel_Image->setFocus();
    // The press is sent, and moving the focus away sends its release.
    QTest::keyPress(form1->Panel_Image, Qt::Key_Up);
    form1->ComboBox_Profile->setFocus();
    ASSERT_FALSE(form1->Panel_Image->hasFocus());
    // The release arrives at the combo, not at the picture, so it sends nothing more: four words
    // in all.
    QTest::keyRelease(form1->ComboBox_Profile, Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return receiver.words().size() >= 4; }));
    EXPECT_EQ(receiver.words(), (std::vector<quint32>{3, 0x00010012, 3, 0x02010012}));
}

TEST_F(SessionWindowTest, NothingTouchesTheSocketsAfterClose) {
    Clock::setDriven(100000);
    start(receiver.port());
    connectTo(receiver);
    // Closing the window drops both sockets.
    form1->close();
    EXPECT_EQ(form1->connection().session()->WSocket_Nimbrel(), nullptr);
    EXPECT_EQ(form1->connection().session()->WSocket_Corvix(), nullptr);
    // The clock moves past every timer deadline, then each path that could send is tried; none may
    // reach a socket, and the timer must have stopped with the close.
    Clock::advance(5000);
    form1->Timer1Timer();
    form1->connection().session()->SendKey(0x10001);
    form1->Menu_TMS_Reboot->trigger();
    form1->Menu_Edit_PasteNumbersClick();
    QTest::keyClick(form1->Panel_Image, Qt::Key_Up);
    EXPECT_FALSE(form1->Timer1->isActive());
    Clock::useRealTime();
}

}  // namespace
}  // namespace nimbrel::test
