// Start-up of the main window: the first-show steps, the settings it reads
// and writes, the profile selection and the key map file.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <limits>

#include "FileSizeLimit.h"
#include "MainWindowTestFixture.h"
#include "handset/HandsetPanel.h"
#include "mainwindow/DirectModePanel.h"
#include "mainwindow/TrafficPanel.h"
#include "mainwindow/ViewController.h"
#include "osd/OsdDecoder.h"
#include "profiles/ProfilesIniStore.h"

namespace nimbrel::test {
namespace {

using StartTest = MainWindowTest;

TEST_F(StartTest, WindowHasItsLayoutBeforeItIsShown) {
    create();
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Nimbrel"));
    EXPECT_EQ(form1->centralWidget()->size(), QSize(991, 788));
    EXPECT_EQ(form1->pos().y(), 0);
    EXPECT_FALSE(form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    struct Place {
        QWidget* control;
        QRect geometry;
    };
    const Place places[] = {
        {form1->Label_IP, {8, 8, 37, 15}},
        {form1->Button_Connect, {171, 8, 75, 21}},
        {form1->CheckBox_HideOsd, {260, 8, 153, 24}},
        {form1->Panel_DirectMode, {392, 5, 81, 25}},
        {form1->Panel_Image, {8, 35, 722, 578}},
        {form1->Panel_NetworkXmt, {8, 618, 90, 25}},
        {form1->Panel_NetworkRcv, {8, 649, 90, 25}},
    };
    // Every control keeps its place and height; a width may follow the
    // desktop's font (text_fit_tests), trimmed where the design overlaps a
    // neighbour, widened where a text needs it.
    for (const Place& p : places) {
        EXPECT_EQ(p.control->pos(), p.geometry.topLeft()) << p.control->objectName().toStdString();
        EXPECT_EQ(p.control->height(), p.geometry.height())
            << p.control->objectName().toStdString();
    }
    EXPECT_EQ(form1->Panel_Image->size(), QSize(722, 578));
    EXPECT_EQ(form1->Panel_DirectMode->size(), QSize(81, 25));
    EXPECT_EQ(form1->ComboBox_Profile->pos(), QPoint(44, 8));
    EXPECT_EQ(form1->ComboBox_Profile->width(), 121);
    EXPECT_EQ(form1->Panel_NetworkXmt->text(), QStringLiteral("Xmt=0B"));
    EXPECT_EQ(form1->Panel_NetworkRcv->text(), QStringLiteral("Rcv=0B"));
    EXPECT_EQ(form1->Button_Connect->text(), QStringLiteral("Connect"));
    EXPECT_EQ(form1->Timer1->interval(), 100);
    EXPECT_TRUE(form1->Timer1->isActive());
    EXPECT_EQ(form1->Edit1->title(), QStringLiteral("&Edit"));
    // The shortcut stands beside the caption as Qt draws it, not in it.
    EXPECT_EQ(form1->Menu_Edit_PasteNumbers->text(), QStringLiteral("&Paste numbers"));
    EXPECT_EQ(form1->Menu_File_Exit->text(), QStringLiteral("E&xit"));
    // Nothing was read or written yet.
    EXPECT_FALSE(QFile::exists(SettingsKey::FileName()));
}

TEST_F(StartTest, FirstRunWithoutAProfileAsksForOneThenEndsWithCode1) {
    create();
    int profilesWindowRuns = 0;
    dialogs.onExecModal = [&](QDialog& dialog) {
        if (&dialog == form3) ++profilesWindowRuns;
        return int(mrCancel);
    };
    form1->FormShow();
    EXPECT_EQ(profilesWindowRuns, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Nimbrel"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("At least one connection profile is necessary.\r\n"
                             "Please restart Nimbrel and define a profile."));
    EXPECT_EQ(dialogs.messages[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(form1->exitRequest(), 1);
    EXPECT_EQ(form1->ComboBox_Profile->count(), 0);
}

TEST_F(StartTest, FirstRunProfileDefinedAndOkIsSavedAndUsed) {
    create();
    dialogs.onExecModal = [&](QDialog& dialog) {
        if (&dialog != form3) return int(mrCancel);
        // What "New" does in the profiles window, without "Save changes".
        ConnectionProfiles[0] = NewConnectionProfile();
        ConnectionProfiles[0].Name = QStringLiteral("Living room");
        ProfileCount = 1;
        return int(mrOK);
    };
    form1->FormShow();
    EXPECT_EQ(form1->exitRequest(), std::nullopt);
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(form1->ComboBox_Profile->count(), 1);
    EXPECT_EQ(form1->ComboBox_Profile->currentText(), QStringLiteral("Living room"));
    tConnectionProfile stored;
    EXPECT_TRUE(LoadConnectionProfile(0, stored));
    EXPECT_EQ(stored.Name, QStringLiteral("Living room"));
}

TEST_F(StartTest, LegacyValuesAreDeletedUpToTheFirstGap) {
    storeProfiles(1);
    storeString(QStringLiteral("IP1"), QStringLiteral("10.0.0.1"));
    storeString(QStringLiteral("IP2"), QStringLiteral("10.0.0.2"));
    storeString(QStringLiteral("IP4"), QStringLiteral("10.0.0.4"));
    storeInteger(QStringLiteral("tcpPort"), 1413);
    create();
    form1->FormShow();
    const SettingsKey key;
    EXPECT_FALSE(key.ValueExists(QStringLiteral("IP1")));
    EXPECT_FALSE(key.ValueExists(QStringLiteral("IP2")));
    EXPECT_FALSE(key.ValueExists(QStringLiteral("tcpPort")));
    EXPECT_TRUE(key.ValueExists(QStringLiteral("IP4")));
}

TEST_F(StartTest, StoredCurrentProfileIsSelectedOrTheFirstWhenOutOfRange) {
    struct Case {
        std::optional<qint32> stored;
        int selected;
    };
    const Case cases[] = {{3, 2},
                          {1, 0},
                          {std::nullopt, 0},
                          {4, 0},
                          {0, 0},
                          {-7, 0},
                          {std::numeric_limits<qint32>::min(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? *c.stored : 999);
        TempEnvironment fresh;
        storeProfiles(3);
        if (c.stored) storeInteger(QStringLiteral("CurrentConnectionProfile"), *c.stored);
        create();
        form1->FormShow();
        EXPECT_EQ(CurrentProfile, c.selected);
        EXPECT_EQ(form1->ComboBox_Profile->currentIndex(), c.selected);
        EXPECT_EQ(form1->ComboBox_Profile->count(), 3);
        form1.reset();
    }
}

// Another copy of the program adds a profile to the profiles file while this
// one runs and has a new profile of its own selected: the next save keeps
// both, and the drop-down list and the stored current profile follow the
// file, so the entry picked is the receiver its name says.
TEST_F(StartTest, TheProfileListFollowsTheFileAfterASave) {
    QFile(env.path(QStringLiteral("NimbrelProfiles.ini"))).open(QIODevice::WriteOnly);
    storeProfiles(1);
    create();
    form1->FormShow();
    tConnectionProfile mine = NewConnectionProfile();
    mine.Name = QStringLiteral("mine");
    ConnectionProfiles[1] = mine;
    ProfileCount = 2;
    form1->UpdateConnectionProfileListbox();
    form1->ComboBox_Profile->setCurrentIndex(1);
    form1->ComboBox_ProfileChange();

    ProfilesIniStore other(ProfilesIniPath());
    std::vector<tConnectionProfile> theirs = other.loadList(MaxProfiles);
    theirs.push_back(NewConnectionProfile());
    theirs.back().Name = QStringLiteral("theirs");
    other.saveList(theirs, 1);

    form1->SaveSettings();
    QStringList shown;
    for (int i = 0; i < form1->ComboBox_Profile->count(); ++i)
        shown.push_back(form1->ComboBox_Profile->itemText(i));
    EXPECT_EQ(shown, QStringList({"P1", "theirs", "mine"}));
    EXPECT_EQ(form1->ComboBox_Profile->currentText(), QStringLiteral("mine"));
    EXPECT_EQ(CurrentProfile, 2);
    EXPECT_EQ(storedInteger(QStringLiteral("CurrentConnectionProfile")), 3);
}

// Another copy of the program changes the profiles file while this one has
// P2 selected; Connect saves the list first, and connects only when the
// profile the user saw selected is still the current one after that save.
TEST_F(StartTest, ConnectReachesOnlyTheProfileTheUserSawSelected) {
    struct Case {
        const char* what;
        std::function<void(ProfilesIniStore&)> elsewhere;
        bool connects;
        QStringList shown;
        QString current;
        const char* notice;  // contained in the notice shown, when not empty
    };
    const Case cases[] = {
        {"nothing changed elsewhere", [](ProfilesIniStore&) {}, true, {"P1", "P2", "P3"}, "P2", ""},
        {"another copy deleted the profile before the selected one",
         [](ProfilesIniStore& other) { other.removeProfile(0); },
         true,
         {"P2", "P3"},
         "P2",
         ""},
        {"another copy added a profile",
         [](ProfilesIniStore& other) {
             tConnectionProfile p = NewConnectionProfile();
             p.Name = QStringLiteral("theirs");
             other.saveOne(-1, p);
         },
         true,
         {"P1", "P2", "P3", "theirs"},
         "P2",
         ""},
        {"another copy deleted the selected profile",
         [](ProfilesIniStore& other) { other.removeProfile(1); },
         false,
         {"P1", "P3"},
         "P1",
         "Not connected: another copy of Nimbrel changed or deleted \"P2\""},
        {"another copy changed the selected profile's receiver",
         [](ProfilesIniStore& other) {
             tConnectionProfile p = other.lastList()[1];
             p.ToppyIP = QStringLiteral("127.0.0.2");
             other.saveOne(1, p);
         },
         false,
         {"P1", "P2", "P3"},
         "P2",
         "Not connected"},
    };
    const QByteArray foreign = "; the boxes upstairs\n[Other]\nKeep=me\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = env.path(QStringLiteral("NimbrelProfiles.ini"));
        DeleteProfilesIni();
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(foreign);
        }
        storeProfiles(3);
        storeInteger(QStringLiteral("CurrentConnectionProfile"), 2);
        create();
        form1->FormShow();
        ASSERT_EQ(form1->ComboBox_Profile->currentText(), QStringLiteral("P2"));

        ProfilesIniStore other(path);
        other.loadList(MaxProfiles);
        c.elsewhere(other);
        QStringList reached;  // the profiles the auto-connector was started for
        dialogs.onExecModal = [&](QDialog& dialog) {
            if (&dialog == form2) reached.push_back(currentConnectionProfile().Name);
            return int(mrCancel);
        };
        form1->Button_ConnectClick();

        EXPECT_EQ(reached, c.connects ? QStringList{c.current} : QStringList());
        QStringList shown;
        for (int i = 0; i < form1->ComboBox_Profile->count(); ++i)
            shown.push_back(form1->ComboBox_Profile->itemText(i));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(form1->ComboBox_Profile->currentText(), c.current);
        EXPECT_EQ(ConnectionProfiles[static_cast<size_t>(CurrentProfile)].Name, c.current);
        if (*c.notice) {
            EXPECT_TRUE(form1->view().Notice->text().contains(QLatin1String(c.notice)))
                << form1->view().Notice->text().toStdString();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(foreign));
        form1.reset();
    }
}

TEST_F(StartTest, StoredValuesAreApplied) {
    storeProfiles(1);
    storeInteger(QStringLiteral("HideOsd"), 5);  // any non-zero value is true
    storeInteger(QStringLiteral("RemoteImage"), 1);
    storeInteger(QStringLiteral("BGColor"), 0x00FF0000);  // blue
    storeInteger(QStringLiteral("MinimizeToTray"), 1);
    create();
    form1->FormShow();
    EXPECT_TRUE(form1->CheckBox_HideOsd->isChecked());
    EXPECT_EQ(form1->handset().ComboBox_RemoteSelector->currentIndex(), 1);
    EXPECT_EQ(form1->decoder().BGColor, 0x00FF0000u);
    EXPECT_EQ(form1->decoder().Image2().pixel(0, 0), qRgb(0, 0, 255));  // background cleared
    EXPECT_TRUE(form1->File_Menu_MinimizeToTray->isChecked());
    EXPECT_FALSE(form1->connection().session()->DirectMode());
    EXPECT_FALSE(form1->Panel_DirectMode->directLook());
}

TEST_F(StartTest, WrongTypedValueTakesItsDefaultAndIsLogged) {
    storeProfiles(2);
    storeString(QStringLiteral("BGColor"), QStringLiteral("blue"));
    storeString(QStringLiteral("CurrentConnectionProfile"), QStringLiteral("second"));
    create();
    form1->FormShow();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(form1->decoder().BGColor, 0u);
    EXPECT_EQ(CurrentProfile, 0);
    EXPECT_TRUE(log.contains(
        QStringLiteral("LoadSettings: Invalid registry data type: \"BGColor\", default 0 used")));
    // The start's own save wrote them back with the right type.
    EXPECT_EQ(storedInteger(QStringLiteral("BGColor")), 0);
}

// Selecting a profile, toggling "Minimize To Tray" and closing save nothing;
// the next start selects what was current at the last save.
TEST_F(StartTest, SettingsAreWrittenOnlyAtTheirMoments) {
    storeProfiles(3);
    create();
    form1->FormShow();
    EXPECT_EQ(storedInteger(QStringLiteral("CurrentConnectionProfile")), 1);

    form1->ComboBox_Profile->setCurrentIndex(1);
    form1->ComboBox_ProfileChange();
    EXPECT_EQ(CurrentProfile, 1);
    form1->File_Menu_MinimizeToTrayClick();
    EXPECT_TRUE(form1->File_Menu_MinimizeToTray->isChecked());
    form1->close();
    EXPECT_EQ(storedInteger(QStringLiteral("CurrentConnectionProfile")), 1);
    EXPECT_EQ(storedInteger(QStringLiteral("MinimizeToTray")), 0);

    create();
    form1->FormShow();
    EXPECT_EQ(CurrentProfile, 0);

    // A moment that saves: the hide-OSD check box.
    form1->ComboBox_Profile->setCurrentIndex(2);
    form1->ComboBox_ProfileChange();
    form1->CheckBox_HideOsd->click();
    EXPECT_EQ(storedInteger(QStringLiteral("CurrentConnectionProfile")), 3);
    EXPECT_EQ(storedInteger(QStringLiteral("HideOsd")), 1);
}

TEST_F(StartTest, ProfilesMenuSavesAndKeepsAValidSelection) {
    storeProfiles(3);
    storeInteger(QStringLiteral("CurrentConnectionProfile"), 3);
    create();
    form1->FormShow();
    ASSERT_EQ(CurrentProfile, 2);
    dialogs.onExecModal = [&](QDialog&) {
        ProfileCount = 1;  // two profiles deleted in the window
        ConnectionProfiles[0].Name = QStringLiteral("Renamed");
        return int(mrCancel);
    };
    form1->Menu_File_ConnectionProfilesClick();
    EXPECT_EQ(form1->ComboBox_Profile->count(), 1);
    EXPECT_EQ(form1->ComboBox_Profile->currentIndex(), 0);
    EXPECT_EQ(form1->ComboBox_Profile->currentText(), QStringLiteral("Renamed"));
    EXPECT_EQ(CurrentProfile, 0);
    tConnectionProfile stored;
    ASSERT_TRUE(LoadConnectionProfile(0, stored));
    EXPECT_EQ(stored.Name, QStringLiteral("Renamed"));  // saved whatever the result
}

// The save after the profiles window fails: the drop-down list is rebuilt all
// the same, so the next Connect never uses the slot of a deleted profile.
TEST_F(StartTest, AFailedSaveAfterTheProfilesWindowStillRebuildsTheList) {
    storeProfiles(3);
    storeInteger(QStringLiteral("CurrentConnectionProfile"), 3);
    create();
    form1->FormShow();
    ASSERT_EQ(CurrentProfile, 2);
    dialogs.onExecModal = [&](QDialog&) {
        DeleteConnectionProfile(2);  // the current profile, deleted in the window
        LoadConnectionProfiles();
        // A directory where the settings file belongs cannot be written.
        QFile::remove(SettingsKey::FileName());
        EXPECT_TRUE(QDir().mkpath(SettingsKey::FileName()));
        return int(mrOK);
    };
    form1->Menu_File_ConnectionProfiles->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(form1->ComboBox_Profile->count(), 2);
    EXPECT_EQ(form1->ComboBox_Profile->currentIndex(), 0);
    EXPECT_EQ(CurrentProfile, 0);
}

class KeymapStartTest : public MainWindowTest {
protected:
    void writeKeymap(const QByteArray& content) {
        QFile file(env.path(QStringLiteral("Nimbrel.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(KeymapStartTest, KeyMapIsLoadedFromBesideTheProgram) {
    storeProfiles(1);
    writeKeymap("[Keymap]\n41=1001000A\n");
    create();
    form1->FormShow();
    EXPECT_EQ(form1->KeyMap[0x41], 0x1001000Au);
    EXPECT_EQ(form1->KeyMap[0x42], 0u);
}

TEST_F(KeymapStartTest, BadEntryIsReportedAndStopsTheStepsAfterIt) {
    storeProfiles(1);
    storeInteger(QStringLiteral("BGColor"), 0x0000FF00);
    writeKeymap("[Keymap]\n41=1\n42=zz\n");
    create();
    form1->FormShow();
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("\"$zz\" is an invalid integer")});
    EXPECT_EQ(form1->KeyMap[0x41], 1u);
    // The background is not cleared to the stored colour any more...
    EXPECT_NE(form1->decoder().Image2().pixel(0, 0), qRgb(0, 255, 0));
    // ...but the settings before it were loaded, and the window runs.
    EXPECT_EQ(form1->decoder().BGColor, 0x0000FF00u);
    EXPECT_EQ(form1->exitRequest(), std::nullopt);
    EXPECT_EQ(form1->ComboBox_Profile->count(), 1);
}

// The test platform has no system tray, like some desktops: there a hidden
// window could never come back, so the window only minimises. The icon is
// there all the same, for a tray (a panel) that starts later, as at login;
// from then on the window hides to it.
TEST_F(StartTest, WithoutASystemTrayMinimizeToTrayOnlyMinimizesUntilATrayAppears) {
    storeProfiles(1);
    create();
    form1->show();
    ASSERT_NE(form1->TrayIcon1, nullptr);
    EXPECT_TRUE(form1->TrayIcon1->isVisible());
    form1->File_Menu_MinimizeToTrayClick();
    ASSERT_TRUE(form1->File_Menu_MinimizeToTray->isChecked());
    const auto minimiseStaysVisible = [this] {
        form1->showMinimized();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return form1->isVisible();
    };
    EXPECT_TRUE(minimiseStaysVisible());
    form1->TrayIcon1Click();
    EXPECT_FALSE(form1->isMinimized());

    TForm1::setSystemTrayForTest(true);
    const bool stayed = minimiseStaysVisible();
    TForm1::setSystemTrayForTest(std::nullopt);
    EXPECT_FALSE(stayed);
    form1->TrayIcon1Click();
    EXPECT_TRUE(form1->isVisible());
    EXPECT_FALSE(form1->isMinimized());
}

// A desktop with a system tray (the test platform has none: the window is
// told there is one).
class TrayStartTest : public KeymapStartTest {
protected:
    TrayStartTest() { TForm1::setSystemTrayForTest(true); }
    ~TrayStartTest() override { TForm1::setSystemTrayForTest(std::nullopt); }

    // Minimises the shown window and gives whether it stayed visible.
    bool minimiseStaysVisible() {
        form1->showMinimized();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return form1->isVisible();
    }
};

// "Minimize To Tray" stored on and the first-show steps stopped early: the tray
// icon is shown all the same, so the hidden window can be brought back.
TEST_F(TrayStartTest, TheTrayIconIsShownWhateverStopsTheFirstShowSteps) {
    struct Case {
        const char* what;
        const char* keymap;
        bool saveFails;
    };
    const Case cases[] = {
        {"a bad key map", "[Keymap]\n42=zz\n", false},
        {"a failed settings save", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(SettingsKey::FileName());
        storeProfiles(1);
        storeInteger(QStringLiteral("MinimizeToTray"), 1);
        storeInteger(QStringLiteral("IP1"), 7);  // deleted at start-up: a save
        writeKeymap(c.keymap);
        create();
        {
            std::optional<FileSizeLimit> full;
            if (c.saveFails) full.emplace(64);
            form1->show();
        }
        ASSERT_EQ(dialogs.errors.size(), 1u);
        dialogs.errors.clear();
        ASSERT_NE(form1->TrayIcon1, nullptr);
        EXPECT_TRUE(form1->TrayIcon1->isVisible());
        // A failed save stops the steps before the stored choice is read.
        if (!form1->File_Menu_MinimizeToTray->isChecked()) form1->File_Menu_MinimizeToTrayClick();
        ASSERT_TRUE(form1->File_Menu_MinimizeToTray->isChecked());
        EXPECT_FALSE(minimiseStaysVisible());
        form1->TrayIcon1Click();
        EXPECT_TRUE(form1->isVisible());
        EXPECT_FALSE(form1->isMinimized());
        form1.reset();
    }
}

// Hidden on minimise only while the tray icon is really there to bring the
// window back.
TEST_F(TrayStartTest, MinimiseHidesOnlyWhileTheTrayIconIsVisible) {
    storeProfiles(1);
    storeInteger(QStringLiteral("MinimizeToTray"), 1);
    create();
    form1->show();
    ASSERT_TRUE(form1->File_Menu_MinimizeToTray->isChecked());
    ASSERT_NE(form1->TrayIcon1, nullptr);
    form1->TrayIcon1->hide();
    EXPECT_TRUE(minimiseStaysVisible());
    form1->showNormal();
    form1->TrayIcon1->show();
    EXPECT_FALSE(minimiseStaysVisible());
}

TEST_F(StartTest, FormShowRunsOnlyOnce) {
    storeProfiles(1);
    create();
    form1->show();
    ASSERT_EQ(form1->ComboBox_Profile->count(), 1);
    EXPECT_EQ(form1->minimumSize(), form1->maximumSize());  // not resizable
    storeProfiles(2);
    form1->hide();
    form1->show();
    form1->FormShow();
    EXPECT_EQ(form1->ComboBox_Profile->count(), 1);
}

// Exit code 1 means "no connection profile"; an option the program does not
// know is told apart by code 2, with the usage.
TEST(CommandLine, AnUnknownOptionPrintsTheUsageAndEndsWithCode2) {
    TempEnvironment env;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), env.settingsDir());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(NIMBREL_PROGRAM), {QStringLiteral("--no-such-option")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    const QString error = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(error.contains(QStringLiteral("no-such-option"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Usage:"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("--connect"))) << error.toStdString();
}

}  // namespace
}  // namespace nimbrel::test
