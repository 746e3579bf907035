/*
 * Drives the connection profiles window TForm3 through real clicks, key events and menu actions,
 * and checks the window against the shared profile table (ConnectionProfiles, ProfileCount,
 * CurrentProfile), against the settings store read back through LoadConnectionProfile, and against
 * the messages and errors caught by FakeDialogs. Each test first fills the table with setList,
 * since the window reads the table when it is shown, then calls open, acts on the widgets and
 * compares both the table and the store. Most checks are tables of cases in one loop, each case
 * starting from a fresh list and a fresh show. ProfilesWindowScreenTest adds size, scrolling and
 * placement checks that skip themselves unless the screen has the height they need.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "StoreFixture.h"
#include "platform/AppPaths.h"
#include "profiles/NimbrelUnit3.h"
#include "profiles/PasswordHash.h"
#include "profiles/ProfileStore.h"
#include "profiles/SettingsStore.h"

namespace nimbrel::test {
namespace {

// Compared whole with the message text, so any change to the wording must be made here as well.
const QString kLineBreakRefused =
    QStringLiteral("A profile cannot hold a line break. Please remove it from this field.");

class ProfilesWindowTest : public StoreTest {
protected:
    // Hides the window before the members are destroyed, so each test ends with the form hidden,
    // whichever assertion stopped it.
    ~ProfilesWindowTest() override { form.hide(); }

    // The list in memory and, with `save`, in the settings store too.
    void setList(int count, bool save = true) {
        ProfileCount = count;
        // Row i gets sample(i + 1): with count 3 the rows hold sample(1), sample(2) and sample(3).
        // Slots at count and beyond keep whatever they held before.
        for (int i = 0; i < count; ++i) ConnectionProfiles[static_cast<size_t>(i)] = sample(i + 1);
        // Without save only the table in memory changes, so a test can show a list that the store
        // does not hold, as the enabling cases do.
        if (save) SaveConnectionProfiles();
    }

    // Being a void helper, a failed ASSERT here ends only open itself; the calling test carries
    // on.
    void open() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The headless platform activates a window only at its first show;
        // focus events need it active at every show.
        if (QApplication::activeWindow() != &form) QApplication::setActiveWindow(&form);
        ASSERT_EQ(QApplication::activeWindow(), &form);
    }

    // Clicks the centre of the row on the viewport, so the selection goes through the list's own
    // mouse handling as a user's click does. An ASSERT failure ends only this helper.
    void clickRow(int row) {
        QListWidgetItem* item = form.ListBox_Profiles->item(row);
        ASSERT_NE(item, nullptr);
        const QRect r = form.ListBox_Profiles->visualItemRect(item);
        QTest::mouseClick(form.ListBox_Profiles->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Typing as the user does, one key event per character (any script).
    static void type(QWidget* widget, const QString& text) {
        // Each character goes as its own press and release carrying only text and no key code, so
        // the widget inserts the text itself, whatever its script.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            // sendEvent delivers at once, so the text is already in the field when type returns.
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }

    // Tab focus, select all, then Backspace empties the field through its key handling before the
    // new text is typed; with an empty text the field ends empty, which is how the password is
    // cleared.
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        type(edit, text);
    }

    // The names in the order the list widget shows them, for comparing with the expected order.
    QStringList listNames() const {
        QStringList names;
        for (int i = 0; i < form.ListBox_Profiles->count(); ++i)
            names << form.ListBox_Profiles->item(i)->text();
        return names;
    }

    // The name is preset so that a test can see nothing was loaded: after a delete, stored(2).Name
    // still reading "<absent>" is taken to mean no profile is stored at index 2.
    static tConnectionProfile stored(int index) {
        tConnectionProfile p;
        p.Name = QStringLiteral("<absent>");
        // Indexes here count from 0, while the store's keys count from 1: index 0 is read from the
        // "ConnectionProfile_01_..." keys.
        LoadConnectionProfile(index, p);
        return p;
    }

    // The transmitter controls that the in-use box enables and disables together, as
    // InUseBoxEnablesTheTransmitterControls checks.
    std::vector<QWidget*> corvixControls() const {
        return {form.Edit_CorvixIP,      form.Edit_CorvixPort,     form.Edit_CorvixTimeout,
                form.Edit_CorvixRetries, form.ComboBox_RemoteMode, form.ComboBox_PowerOnMode,
                form.Edit_ToppyPingIP,   form.Edit_ToppyPingMAC};
    }

    // Declared before form, so it is built first and destroyed after the form; the form's message
    // boxes and error reports land in its messages and errors, and onMessage chooses the answers.
    FakeDialogs dialogs;
    TForm3 form;
};

TEST_F(ProfilesWindowTest, OpensAtTheFirstProfileWithItsFields) {
    setList(3);
    ConnectionProfiles[0].CorvixRemoteMode = 0;
    // A negative hash is shown as its decimal text, "-5" here, while row 1's hash of 0 shows an
    // empty field.
    ConnectionProfiles[0].PwdHash = -5;
    ConnectionProfiles[1].PwdHash = 0;
    // The window opens at row 0 whatever the current profile is.
    CurrentProfile = 2;
    open();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Nimbrel - Connection Profiles"));
    EXPECT_EQ(listNames(), (QStringList{sample(1).Name, sample(2).Name, sample(3).Name}));
    EXPECT_EQ(form.ListBox_Profiles->currentRow(), 0);
    EXPECT_EQ(form.Edit_ProfileName->text(), sample(1).Name);
    // Values that sample(1) holds, as shown in the fields.
    EXPECT_EQ(form.Edit_CorvixPort->text(), QStringLiteral("2001"));
    EXPECT_EQ(form.Edit_ToppyPort->text(), QStringLiteral("65535"));
    EXPECT_EQ(form.Edit_ToppyPingMAC->text(), QStringLiteral("AA:BB:CC:DD:EE:01"));
    EXPECT_TRUE(form.CheckBox_CorvixInUse->isChecked());
    // Remote mode 0 shows as mode 5 and is 5 from then on.
    EXPECT_EQ(form.ComboBox_RemoteMode->currentText(), QStringLiteral("Mode 5 (TMS)"));
    // Showing the profile is enough to write the mode back into the table; no save is needed for
    // this.
    EXPECT_EQ(ConnectionProfiles[0].CorvixRemoteMode, 5);
    EXPECT_EQ(form.ComboBox_RemoteMode->count(), 5);
    EXPECT_EQ(form.ComboBox_PowerOnMode->count(), 6);
    EXPECT_EQ(form.ComboBox_PowerOnMode->currentText(), QStringLiteral("Mode 1 (TF5000 MP)"));
    // The password field shows the hash, masked; no hash, nothing.
    EXPECT_EQ(form.Edit_NimbrelPassword->text(), QStringLiteral("-5"));
    EXPECT_EQ(form.Edit_NimbrelPassword->echoMode(), QLineEdit::Password);
    // Row 1 has the zero hash, so its password field is empty.
    clickRow(1);
    EXPECT_EQ(form.Edit_ProfileName->text(), sample(2).Name);
    EXPECT_EQ(form.Edit_NimbrelPassword->text(), QString());

    // Every show starts again at the first profile, the lists filled afresh.
    form.hide();
    // A second show refills the combo lists; the count stays 5 and does not grow to 10.
    open();
    EXPECT_EQ(form.ListBox_Profiles->currentRow(), 0);
    EXPECT_EQ(form.ComboBox_RemoteMode->count(), 5);
}

TEST_F(ProfilesWindowTest, EnablingRulesFollowTheNumberOfProfiles) {
    struct Case {
        int profiles;
        bool editing, remove, add, transmitter;
    };
    // No profile at all is the first run: a new profile, which uses no
    // transmitter, is started at once (TheFirstRunWelcomes...), so the form
    // is never greyed out.
    const Case cases[] = {{0, true, false, true, false},
                          {1, true, false, true, true},
                          {2, true, true, true, true},
                          {MaxProfiles, true, true, false, true}};
    // With save false only memory holds the list, so the store plays no part in these cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profiles);
        setList(c.profiles, false);
        open();
        // The editing controls are enabled even at 0 profiles, because the window starts a new
        // profile at once.
        EXPECT_EQ(form.Edit_ProfileName->isEnabled(), c.editing);
        EXPECT_EQ(form.Edit_ToppyIP->isEnabled(), c.editing);
        EXPECT_EQ(form.Edit_NimbrelPassword->isEnabled(), c.editing);
        EXPECT_EQ(form.CheckBox_CorvixInUse->isEnabled(), c.editing);
        EXPECT_EQ(form.ComboBox_PowerOnMode->isEnabled(), c.transmitter);
        EXPECT_EQ(form.Button_SaveChanges->isEnabled(), c.editing);
        // Delete is off with a single profile, since the last profile is kept.
        EXPECT_EQ(form.Button_ProfileDelete->isEnabled(), c.remove);
        // New is off once MaxProfiles rows exist.
        EXPECT_EQ(form.Button_ProfileNew->isEnabled(), c.add);
        EXPECT_TRUE(form.Button_OK->isEnabled());
        // Hidden so that the next case gets a fresh show, which is when the enabling rules are
        // applied.
        form.hide();
    }

    // With no profile, the window starts one as "New" does, and opens the
    // editing controls.
    setList(0, false);
    open();
    // The empty table has become one unsaved row during the show.
    EXPECT_EQ(ProfileCount, 1);
    EXPECT_EQ(listNames(), QStringList{QStringLiteral("new profile")});
    EXPECT_TRUE(form.Edit_ProfileName->isEnabled());
    EXPECT_TRUE(form.Edit_ProfileName->hasFocus());
    EXPECT_EQ(form.Edit_ProfileName->selectedText(), QStringLiteral("new profile"));
    EXPECT_FALSE(form.Edit_CorvixIP->isEnabled());  // a new profile uses no transmitter
    EXPECT_FALSE(form.Button_ProfileDelete->isEnabled());
}

TEST_F(ProfilesWindowTest, InUseBoxEnablesTheTransmitterControls) {
    setList(2);
    // Row 1 uses no transmitter, while row 0 (sample(1)) does.
    ConnectionProfiles[1].CorvixInUse = false;
    open();
    for (QWidget* w : corvixControls())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    clickRow(1);
    for (QWidget* w : corvixControls()) EXPECT_FALSE(w->isEnabled());
    // The box alone switches the controls on and off; the profile itself changes only on "Save
    // changes", as the last check shows.
    QTest::mouseClick(form.CheckBox_CorvixInUse, Qt::LeftButton);
    for (QWidget* w : corvixControls()) EXPECT_TRUE(w->isEnabled());
    QTest::mouseClick(form.CheckBox_CorvixInUse, Qt::LeftButton);
    for (QWidget* w : corvixControls()) EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(ConnectionProfiles[1].CorvixInUse);  // only "Save changes" changes the profile
}

// Typed values that the checks refuse (a port of 70000, letters in a number,
// an address that is none) are the table of FieldsAreCheckedAsTyped.
TEST_F(ProfilesWindowTest, SaveChangesTakesEveryFieldIntoListAndStore) {
    setList(2);
    open();
    clickRow(1);
    retype(form.Edit_ProfileName, QStringLiteral("Kitchen"));
    retype(form.Edit_ToppyPort, QStringLiteral("1"));
    retype(form.Edit_ToppyBootTimeout, QStringLiteral("0"));
    // The largest 32-bit int is taken as a timeout.
    retype(form.Edit_NimbrelTimeout, QStringLiteral("2147483647"));
    retype(form.Edit_ToppyIP, QStringLiteral("toppy.example.org"));
    // Remote mode entries count from mode 1: index 1 is stored as mode 2, and the five entries
    // stand for modes 1 to 5.
    form.ComboBox_RemoteMode->setCurrentIndex(1);
    // The power-on index is stored as it is: index 0 becomes mode 0.
    form.ComboBox_PowerOnMode->setCurrentIndex(0);
    // sample(2) has the transmitter in use, so one click makes it false.
    QTest::mouseClick(form.CheckBox_CorvixInUse, Qt::LeftButton);
    QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);

    tConnectionProfile expected = sample(2);
    expected.Name = QStringLiteral("Kitchen");
    expected.ToppyPort = 1;
    expected.BootTimeout = 0;
    expected.NimbrelTimeout = 2147483647;
    expected.ToppyIP = QStringLiteral("toppy.example.org");
    expected.CorvixRemoteMode = 2;
    expected.CorvixPowerOnMode = 0;
    expected.CorvixInUse = false;
    // Memory and store both take every field, and row 0 is left exactly as it was.
    EXPECT_EQ(ConnectionProfiles[1], expected);
    EXPECT_EQ(stored(1), expected);
    EXPECT_EQ(ConnectionProfiles[0], sample(1));
    EXPECT_EQ(listNames().value(1), QStringLiteral("Kitchen"));
    EXPECT_EQ(form.ListBox_Profiles->currentRow(), 1);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The profiles file ends a value at the line's end: a text with a line break
// is refused with a message before anything is taken or written.
TEST_F(ProfilesWindowTest, ALineBreakIsRefusedWithAMessage) {
    setList(1);
    // Writes the file now, so its bytes can be compared after each refused save.
    ExportProfilesToIni();
    // Changed only in memory, after the export, so the name field shows a line break that the file
    // never held.
    ConnectionProfiles[0].Name = QStringLiteral("Living\nroom");  // as a store may hold it
    open();
    const QString before = readFile(iniPath());
    // A failed ASSERT inside the lambda ends only the lambda, not the test.
    const auto refused = [&](QLineEdit* field) {
        dialogs.messages.clear();
        QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Nimbrel"));
        EXPECT_EQ(dialogs.messages[0].text, kLineBreakRefused);
        EXPECT_TRUE(field->hasFocus());
        // The file's bytes are unchanged: nothing was written before the refusal.
        EXPECT_EQ(readFile(iniPath()), before);
        EXPECT_TRUE(dialogs.errors.isEmpty());
    };
    refused(form.Edit_ProfileName);
    EXPECT_EQ(ConnectionProfiles[0].Name, QStringLiteral("Living\nroom"));

    retype(form.Edit_ProfileName, QStringLiteral("Living room"));
    // A copied line end, CR and LF together, as a user may paste.
    QApplication::clipboard()->setText(QStringLiteral("10.0.0.1\r\n"));
    form.Edit_ToppyIP->setFocus(Qt::TabFocusReason);
    form.Edit_ToppyIP->selectAll();
    form.Edit_ToppyIP->paste();
    // The refusal is checked only if the pasted text kept its line break in the field; otherwise
    // the paste went in without it and the save below goes straight through.
    if (form.Edit_ToppyIP->text().contains(QLatin1Char('\n'))) {
        refused(form.Edit_ToppyIP);
        retype(form.Edit_ToppyIP, QStringLiteral("10.0.0.1"));
    }
    QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
    // With both fields cleaned, the save goes through.
    EXPECT_EQ(stored(0).Name, QStringLiteral("Living room"));
}

TEST_F(ProfilesWindowTest, CodeSetsTheListsLackSurviveSaving) {
    setList(1);
    ConnectionProfiles[0].CorvixRemoteMode = 7;  // a hand-edited store
    ConnectionProfiles[0].CorvixPowerOnMode = 9;
    open();
    // -1 because neither list has an entry for these values.
    EXPECT_EQ(form.ComboBox_RemoteMode->currentIndex(), -1);
    EXPECT_EQ(form.ComboBox_PowerOnMode->currentIndex(), -1);
    QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
    // A combo with no entry selected leaves the profile's value as it was, so the hand-set modes
    // survive the save.
    EXPECT_EQ(stored(0).CorvixRemoteMode, 7);
    EXPECT_EQ(stored(0).CorvixPowerOnMode, 9);
}

TEST_F(ProfilesWindowTest, PasswordHashChangesOnlyWhenTyped) {
    setList(2);
    open();
    clickRow(1);
    const qint32 before = ConnectionProfiles[1].PwdHash;
    // Not typed: the hash stays, whatever the field shows.
    retype(form.Edit_ProfileName, QStringLiteral("Renamed"));
    QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
    EXPECT_EQ(ConnectionProfiles[1].PwdHash, before);
    EXPECT_EQ(stored(1).PwdHash, before);
    // Editing another field does not count as typing a password.
    EXPECT_FALSE(form.PasswordChanged);

    // Typed: its hash is stored and shown as decimal text.
    retype(form.Edit_NimbrelPassword, QStringLiteral("secret"));
    // Retyping goes through key events, which sets the flag.
    EXPECT_TRUE(form.PasswordChanged);
    QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
    EXPECT_EQ(ConnectionProfiles[1].PwdHash, PasswordHash(QStringLiteral("secret")));
    // The field's text 2016577769 is the same number as 0x783288E9, written in decimal.
    EXPECT_EQ(stored(1).PwdHash, 0x783288E9);
    EXPECT_EQ(form.Edit_NimbrelPassword->text(), QStringLiteral("2016577769"));
    // Once saved, the flag is cleared, so the next save, below, stores the hash already held and
    // does not hash the shown text again.
    EXPECT_FALSE(form.PasswordChanged);
    // Saving again does not hash the shown hash.
    QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
    EXPECT_EQ(stored(1).PwdHash, 0x783288E9);

    // Cleared: no password.
    retype(form.Edit_NimbrelPassword, QString());
    QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
    EXPECT_EQ(stored(1).PwdHash, 0);
    EXPECT_EQ(form.Edit_NimbrelPassword->text(), QString());

    // Showing a profile is not typing.
    clickRow(0);
    // Loading a row fills the password field without setting the flag.
    EXPECT_FALSE(form.PasswordChanged);
}

TEST_F(ProfilesWindowTest, PasswordFieldRefusesMoreThan48Utf8Bytes) {
    setList(1);
    open();
    // Counted in UTF-8 bytes: 60 single-byte characters are cut to 48.
    retype(form.Edit_NimbrelPassword, QString(60, QLatin1Char('x')));
    EXPECT_EQ(form.Edit_NimbrelPassword->text().size(), 48);
    // Each character is two bytes, so 30 of them are cut to 24 characters, which is 48 bytes.
    retype(form.Edit_NimbrelPassword, QString(30, QChar(0x00E4)));  // two bytes each
    EXPECT_EQ(form.Edit_NimbrelPassword->text().size(), 24);
}

TEST_F(ProfilesWindowTest, DeletingTheSecondOfThreeMovesTheThirdDown) {
    setList(3);
    open();
    clickRow(1);
    QTest::mouseClick(form.Button_ProfileDelete, Qt::LeftButton);
    EXPECT_EQ(ProfileCount, 2);
    EXPECT_EQ(ConnectionProfiles[0], sample(1));
    // The third profile moves down to index 1 in memory and in the store, and nothing is left
    // stored at index 2.
    EXPECT_EQ(ConnectionProfiles[1], sample(3));
    EXPECT_EQ(stored(0), sample(1));
    EXPECT_EQ(stored(1), sample(3));
    EXPECT_EQ(stored(2).Name, QStringLiteral("<absent>"));
    // The selection goes back to row 0, whose fields are shown.
    EXPECT_EQ(form.ListBox_Profiles->currentRow(), 0);
    EXPECT_EQ(form.Edit_ProfileName->text(), sample(1).Name);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ProfilesWindowTest, TheLastProfileIsNeverDeleted) {
    setList(1);
    open();
    form.Button_ProfileDeleteClick();  // the button itself is disabled
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Nimbrel"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("At least one profile is necessary"));
    // Only an OK button: there is nothing to choose.
    EXPECT_EQ(dialogs.messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(ProfileCount, 1);
    EXPECT_EQ(stored(0), sample(1));
}

TEST_F(ProfilesWindowTest, DeleteBesideAnUnsavedProfileLosesAndDuplicatesNothing) {
    setList(3);
    open();
    // New adds an unsaved row 3; the typing in it is then dropped by changing rows.
    QTest::mouseClick(form.Button_ProfileNew, Qt::LeftButton);
    retype(form.Edit_ProfileName, QStringLiteral("typed, not saved"));
    clickRow(0);  // drops the typing, as any change of profile does
    QTest::mouseClick(form.Button_ProfileNew, Qt::LeftButton);
    // Three stored rows and two unsaved "new profile" rows.
    ASSERT_EQ(ProfileCount, 5);

    clickRow(1);
    QTest::mouseClick(form.Button_ProfileDelete, Qt::LeftButton);
    // Deleting stored row 1 leaves both unsaved rows in the list, once each.
    EXPECT_EQ(listNames(),
              (QStringList{sample(1).Name, sample(3).Name, QStringLiteral("new profile"),
                           QStringLiteral("new profile")}));
    EXPECT_EQ(stored(0), sample(1));
    EXPECT_EQ(stored(1), sample(3));
    // The unsaved rows are not written to the store when a stored row is deleted.
    EXPECT_EQ(stored(2).Name, QStringLiteral("<absent>"));

    // Deleting an unsaved profile touches no stored one.
    clickRow(3);
    QTest::mouseClick(form.Button_ProfileDelete, Qt::LeftButton);
    EXPECT_EQ(ProfileCount, 3);
    EXPECT_EQ(stored(1), sample(3));
    EXPECT_EQ(stored(2).Name, QStringLiteral("<absent>"));

    // Deleting the only stored one keeps the unsaved one, so a profile remains.
    clickRow(1);
    QTest::mouseClick(form.Button_ProfileDelete, Qt::LeftButton);
    clickRow(0);
    QTest::mouseClick(form.Button_ProfileDelete, Qt::LeftButton);
    EXPECT_EQ(listNames(), QStringList{QStringLiteral("new profile")});
    EXPECT_EQ(stored(0).Name, QStringLiteral("<absent>"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(ProfilesWindowTest, WrongTypedStoreStopsDeleteBeforeItChangesAnything) {
    setList(3);
    {
        SettingsKey key;
        // A text where the third profile's port, key number 03 or row 2, is read as a number.
        key.WriteString(QStringLiteral("ConnectionProfile_03_ToppyPort"), QStringLiteral("x"));
        key.Close();
    }
    open();
    clickRow(0);
    // Deleting row 0 touches the profiles after it, the third among them; the bad value is
    // reported once as an error and the list, the table and the first two stored profiles stay as
    // they were.
    QTest::mouseClick(form.Button_ProfileDelete, Qt::LeftButton);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0],
              QStringLiteral("Invalid registry data type: \"ConnectionProfile_03_ToppyPort\""));
    EXPECT_EQ(ProfileCount, 3);
    EXPECT_EQ(listNames().size(), 3);
    EXPECT_EQ(stored(0), sample(1));
    EXPECT_EQ(stored(1), sample(2));
}

TEST_F(ProfilesWindowTest, LeavingTheMacField) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* message;
        const char* error;
    };
    // Empty becomes the all-zero MAC; twelve hex digits, with or without dashes, take the colon
    // form in upper case; one-digit groups give a message and keep the focus; a group that is no
    // hex number gives an error and the text stays as typed.
    const Case cases[] = {
        {"", "00:00:00:00:00:00", nullptr, nullptr},
        {"001122aabbcc", "00:11:22:AA:BB:CC", nullptr, nullptr},
        {"00-11-22-aa-bb-cc", "00:11:22:AA:BB:CC", nullptr, nullptr},
        {"0:1:2:3:4:5", "0:1:2:3:4:5", "Incorrect MAC format. Use the form 00:11:22:AA:BB:CC.",
         nullptr},
        {"00:11:22:aa:bb:GG", "00:11:22:aa:bb:GG", nullptr, "\"$GG\" is an invalid integer"},
    };
    setList(1);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.messages.clear();
        dialogs.errors.clear();
        retype(form.Edit_ToppyPingMAC, QString::fromLatin1(c.typed));
        // Leaving the field with Tab runs its check.
        QTest::keyClick(form.Edit_ToppyPingMAC, Qt::Key_Tab);
        EXPECT_EQ(form.Edit_ToppyPingMAC->text(), QString::fromLatin1(c.shown));
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Nimbrel"));
            // After the message the focus stays in the field, so the user can correct it.
            EXPECT_TRUE(form.Edit_ToppyPingMAC->hasFocus());
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_FALSE(form.Edit_ToppyPingMAC->hasFocus());
        }
        // An error report is separate from a message box: the bad group case shows no message but
        // one error.
        EXPECT_EQ(dialogs.errors,
                  c.error ? QStringList{QString::fromLatin1(c.error)} : QStringList{});
    }
    EXPECT_EQ(ConnectionProfiles[0].CorvixPingMAC, sample(1).CorvixPingMAC);  // only Save changes
}

// The store gets the MAC in its colon form whichever way the save starts,
// Enter while the focus is still in the MAC field included; a MAC that is
// not one is refused and never stored as typed.
TEST_F(ProfilesWindowTest, TheStoredMacHasTheColonFormWhicheverWayTheSaveStarts) {
    struct Way {
        const char* what;
        std::function<void(TForm3&, FakeDialogs&)> save;
    };
    // Three ways to save: Enter while still in the MAC field, the Save changes button, and OK
    // answered with Save.
    const Way ways[] = {
        {"Enter in the MAC field",
         [](TForm3& window, FakeDialogs&) {
             QTest::keyClick(window.Edit_ToppyPingMAC, Qt::Key_Return);
         }},
        {"the Save changes button",
         [](TForm3& window, FakeDialogs&) { window.Button_SaveChanges->click(); }},
        {"OK answered with Save",
         [](TForm3& window, FakeDialogs& answers) {
             answers.onMessage = [](const FakeDialogs::Message&) { return QMessageBox::Save; };
             window.Button_OK->click();
         }},
    };
    struct Typed {
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    // Ten hex digits are too few and are refused, as one-digit groups are.
    const Typed typed[] = {
        {"001122aabbcc", "00:11:22:AA:BB:CC"},
        {"00-11-22-aa-bb-cc", "00:11:22:AA:BB:CC"},
        {"0:1:2:3:4:5", nullptr},
        {"001122aabb", nullptr},
    };
    for (const Way& way : ways) {
        for (const Typed& t : typed) {
            SCOPED_TRACE(std::string(way.what) + ": " + t.typed);
            // The store is rewritten each pass, so one pass's save does not carry over into the
            // next.
            setList(1);
            // The transmitter must be in use, otherwise the MAC field would be disabled.
            ASSERT_TRUE(ConnectionProfiles[0].CorvixInUse);
            open();
            dialogs.messages.clear();
            // Reset so that the OK way's answer does not leak into the next pass.
            dialogs.onMessage = nullptr;
            retype(form.Edit_ToppyPingMAC, QString::fromLatin1(t.typed));
            way.save(form, dialogs);
            if (t.stored) {
                EXPECT_EQ(stored(0).CorvixPingMAC, QString::fromLatin1(t.stored));
                EXPECT_EQ(ConnectionProfiles[0].CorvixPingMAC, QString::fromLatin1(t.stored));
            } else {
                EXPECT_EQ(stored(0).CorvixPingMAC, sample(1).CorvixPingMAC);
                // Depending on the way, the refusal shows in the problem label or in a message
                // box, so both are gathered; the search ignores case because the message says
                // "Incorrect" and the label says "incorrect".
                QStringList said{form.Label_Problem->text()};
                for (const auto& m : dialogs.messages) said << m.text;
                EXPECT_TRUE(
                    said.join(QLatin1Char('|'))
                        .contains(QLatin1String("incorrect MAC format"), Qt::CaseInsensitive))
                    << said.join(QLatin1Char('|')).toStdString();
            }
            form.hide();
        }
    }
}

TEST_F(ProfilesWindowTest, EnteringATextFieldSelectsItsText) {
    setList(1);
    open();
    for (QLineEdit* edit :
         {form.Edit_ToppyPort, form.Edit_ToppyPingIP, form.Edit_NimbrelPassword}) {
        // A click inside the field, not a Tab, which selects all on its own.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, 5));
        // Waited for, as the selection may come only after the event loop has run.
        ASSERT_TRUE(waitUntil([edit] { return edit->hasSelectedText(); }));
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
    // Typing replaces the selected text, which shows it really was selected.
    type(form.Edit_NimbrelPassword, QStringLiteral("pw"));
    EXPECT_EQ(form.Edit_NimbrelPassword->text(), QStringLiteral("pw"));  // typing replaced it
}

TEST_F(ProfilesWindowTest, ProfilesMenuRunsTheIniOperations) {
    setList(2);
    open();
    // The second profile is written as its own section, and the file gets owner-only permissions,
    // 0600.
    form.Menu_Profiles_ExportToIni->trigger();
    EXPECT_TRUE(ProfilesIniExists());
    EXPECT_TRUE(readFile(iniPath()).contains(QStringLiteral("[ConnectionProfile_02]")));
    EXPECT_EQ(modeOf(iniPath()), 0600);

    // Changed only in memory, not written to the file.
    ConnectionProfiles[0].Name = QStringLiteral("changed in memory");
    form.Menu_Profiles_ImportFromIni->trigger();
    {
        SettingsKey key;
        // After Import the store holds the name as changed in memory, not the file's.
        EXPECT_EQ(key.ReadString(QStringLiteral("ConnectionProfile_01_Name")),
                  QStringLiteral("changed in memory"));
    }
    // Deleting the file leaves the table and the fields as they were.
    form.Menu_Profiles_DeleteIni->trigger();
    EXPECT_FALSE(ProfilesIniExists());
    EXPECT_EQ(ProfileCount, 2);
    EXPECT_EQ(form.Edit_ProfileName->text(), sample(1).Name);  // fields untouched
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// After "Delete INI" the list in memory is the file's, and the settings store
// may hold older profiles: Delete writes the list there first, so none of the
// shown profiles is replaced by a stale stored one.
TEST_F(ProfilesWindowTest, DeleteAfterDeleteIniKeepsTheListFromTheFile) {
    setList(2);  // stale profiles in the settings store: sample(1), sample(2)
    // Three profiles, sample(5) to sample(7) renamed "file 1" to "file 3", made different from the
    // two stale ones in the store.
    ProfileCount = 3;
    for (int i = 0; i < 3; ++i) {
        ConnectionProfiles[static_cast<size_t>(i)] = sample(i + 5);
        ConnectionProfiles[static_cast<size_t>(i)].Name = QStringLiteral("file %1").arg(i + 1);
    }
    const tConnectionProfile first = ConnectionProfiles[0];
    const tConnectionProfile third = ConnectionProfiles[2];
    ExportProfilesToIni();
    LoadConnectionProfiles();  // the list as read from the file
    open();
    // Only the file goes; the store still holds sample(1) and sample(2).
    form.Menu_Profiles_DeleteIni->trigger();
    ASSERT_FALSE(ProfilesIniExists());
    clickRow(1);
    QTest::mouseClick(form.Button_ProfileDelete, Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // The remaining rows come from the file, not from the stale store.
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("file 1"), QStringLiteral("file 3")}));
    ASSERT_EQ(ProfileCount, 2);
    EXPECT_EQ(ConnectionProfiles[0], first);
    EXPECT_EQ(ConnectionProfiles[1], third);
    EXPECT_EQ(stored(0), first);
    EXPECT_EQ(stored(1), third);
    EXPECT_EQ(stored(2).Name, QStringLiteral("<absent>"));
}

TEST_F(ProfilesWindowTest, StoreErrorsAreReportedAndKeepListAndFields) {
    setList(2);
    open();
    // A plain file named blocker: a path under it, such as blocker/bin, cannot be made as a
    // folder, so the export fails.
    writeFile(env.programDir() + QStringLiteral("blocker"), "x");
    AppPaths::setProgramDir(env.programDir() + QStringLiteral("blocker/bin"));
    form.Menu_Profiles_ExportToIni->trigger();
    // Put back at once, so an assertion that stops the test leaves the fixture's paths in place.
    AppPaths::setProgramDir(env.programDir());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Cannot write the file")));
    EXPECT_EQ(ProfileCount, 2);
    EXPECT_EQ(ConnectionProfiles[1], sample(2));

    // The same trick on the settings folder makes Save changes fail.
    AppPaths::setSettingsDir(env.programDir() + QStringLiteral("blocker/config"));
    retype(form.Edit_ProfileName, QStringLiteral("unsaved name"));
    QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
    AppPaths::setSettingsDir(env.settingsDir());
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(dialogs.errors[1].startsWith(QStringLiteral("Cannot write the settings file")));
    // The typed name stays in the field, and the store keeps sample(1).
    EXPECT_EQ(form.Edit_ProfileName->text(), QStringLiteral("unsaved name"));
    EXPECT_EQ(stored(0), sample(1));
}

TEST_F(ProfilesWindowTest, OkAndTheCloseBoxEndTheModalRun) {
    setList(1);
    // Runs on the first pass of the loop that execModal starts, and execModal returns when the
    // window closes.
    QTimer::singleShot(0, &form, [this] { QTest::mouseClick(form.Button_OK, Qt::LeftButton); });
    EXPECT_EQ(Dialogs::instance().execModal(form), mrOK);
    // The close box ends the run with mrCancel and asks nothing.
    QTimer::singleShot(0, &form, [this] { form.close(); });
    EXPECT_EQ(Dialogs::instance().execModal(form), mrCancel);
    EXPECT_TRUE(dialogs.messages.empty());
}

// OK with unsaved edits asks; each answer does what it says. Before, OK
// closed the window and the typed profile was lost.
TEST_F(ProfilesWindowTest, OkWithUnsavedEditsAsksToSaveThem) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool saved;
        bool closed;
    };
    const Case cases[] = {
        {QMessageBox::Save, true, true},
        {QMessageBox::Discard, false, true},
        {QMessageBox::Cancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        setList(2);
        open();
        retype(form.Edit_ProfileName, QStringLiteral("Living room"));
        retype(form.Edit_ToppyIP, QStringLiteral("127.0.0.1"));
        retype(form.Edit_ToppyPort, QStringLiteral("14713"));
        dialogs.messages.clear();
        // Captures the current case by reference, valid for this pass of the loop; every question
        // is answered with that case's button.
        dialogs.onMessage = [&](const FakeDialogs::Message&) { return c.answer; };
        QTest::mouseClick(form.Button_OK, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Save changes to 'Living room'?"));
        EXPECT_EQ(dialogs.messages[0].buttons,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // Save and Discard close the window with mrOK; Cancel keeps it open.
        EXPECT_EQ(form.isVisible(), !c.closed);
        if (c.closed) {
            EXPECT_EQ(form.result(), mrOK);
        }
        tConnectionProfile expected = sample(1);
        if (c.saved) {
            expected.Name = QStringLiteral("Living room");
            expected.ToppyIP = QStringLiteral("127.0.0.1");
            expected.ToppyPort = 14713;
        }
        EXPECT_EQ(stored(0), expected);
        EXPECT_EQ(ConnectionProfiles[0], expected);
        if (c.answer == QMessageBox::Cancel) {
            // After Cancel the typing is still in the field.
            EXPECT_EQ(form.Edit_ProfileName->text(), QStringLiteral("Living room"));
        }
        form.hide();
    }
    // Nothing typed: no question.
    dialogs.messages.clear();
    // The reopened window shows the stored profile, so nothing counts as typed.
    open();
    QTest::mouseClick(form.Button_OK, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ProfilesWindowTest, SaveOnOkWithAFieldInErrorStaysInTheWindow) {
    setList(1);
    open();
    // Out of the 1 to 65535 range.
    retype(form.Edit_ToppyPort, QStringLiteral("70000"));
    dialogs.onMessage = [](const FakeDialogs::Message&) { return QMessageBox::Save; };
    QTest::mouseClick(form.Button_OK, Qt::LeftButton);
    // The Save answer runs the save, the check refuses it, and the window stays open with the
    // focus in the bad field.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Edit_ToppyPort->hasFocus());
    EXPECT_EQ(form.Label_Problem->text(),
              QStringLiteral("Toppy port: a port is a number from 1 to 65535."));
    EXPECT_EQ(stored(0), sample(1));
}

// The close box is Cancel: no question, nothing saved.
TEST_F(ProfilesWindowTest, TheCloseBoxDiscardsWithoutAQuestion) {
    setList(1);
    // Typed after execModal has shown the window, since typing needs it shown.
    QTimer::singleShot(0, &form, [this] {
        retype(form.Edit_ProfileName, QStringLiteral("Living room"));
        form.close();
    });
    EXPECT_EQ(Dialogs::instance().execModal(form), mrCancel);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(stored(0), sample(1));
    EXPECT_EQ(ConnectionProfiles[0], sample(1));
}

TEST_F(ProfilesWindowTest, FieldsAreCheckedAsTypedAndSaveChangesRefusesAnError) {
    struct Case {
        // A pointer to the field member, so a single table covers every line edit of the window.
        QLineEdit* TForm3::*field;
        const char* typed;
        const char* problem;  // nullptr: good
    };
    const Case cases[] = {
        {&TForm3::Edit_ProfileName, "", "Profile name: give the profile a name."},
        {&TForm3::Edit_ProfileName, "Kitchen", nullptr},
        {&TForm3::Edit_ToppyIP, "999.1.2.3",
         "Toppy IP: \"999.1.2.3\" is not an IPv4 address (like 192.168.1.20) or a host name."},
        {&TForm3::Edit_ToppyIP, "toppy", nullptr},
        {&TForm3::Edit_ToppyPort, "70000", "Toppy port: a port is a number from 1 to 65535."},
        {&TForm3::Edit_ToppyPort, "0", "Toppy port: a port is a number from 1 to 65535."},
        {&TForm3::Edit_ToppyVFDPort, "abc", "VFD Port: a port is a number from 1 to 65535."},
        {&TForm3::Edit_ToppyBootTimeout, "soon", "Boot timeout: type a whole number (0 or more)."},
        {&TForm3::Edit_NimbrelTimeout, "-3", "Nimbrel timeout: type a whole number (0 or more)."},
        {&TForm3::Edit_CorvixIP, "10.0.0.300",
         "Corvix IP: \"10.0.0.300\" is not an IPv4 address (like 192.168.1.20) or a host name."},
        {&TForm3::Edit_CorvixPort, "65536", "Corvix port: a port is a number from 1 to 65535."},
        {&TForm3::Edit_ToppyPingMAC, "0:1:2",
         "Toppy Ping MAC: incorrect MAC format; use the form 00:11:22:AA:BB:CC."},
    };
    setList(1);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reloads the stored profile into the fields, so the previous case's typing is dropped
        // before this case types.
        form.ListBox_ProfilesClick();  // the stored profile back in the fields
        QLineEdit* edit = form.*c.field;
        retype(edit, QString::fromLatin1(c.typed));
        const QString expected = c.problem ? QString::fromLatin1(c.problem) : QString();
        EXPECT_EQ(form.Label_Problem->text(), expected);
        // The sign is a QAction child named "ProblemSign", on the field in error only, and its
        // tooltip holds the same text as the label.
        const QAction* sign = edit->findChild<QAction*>(QStringLiteral("ProblemSign"));
        EXPECT_EQ(sign != nullptr, c.problem != nullptr);
        if (sign) {
            EXPECT_EQ(sign->toolTip(), expected);
        }
        if (!c.problem) continue;
        // The focus is moved away first, so focus back in the bad field proves that the refused
        // save put it there.
        form.Edit_CorvixRetries->setFocus();
        QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(stored(0), sample(1));
        EXPECT_EQ(ConnectionProfiles[0], sample(1));
    }
}

// What the store holds is not the user's typing: a stored VFD port of 0
// (the sample's) keeps its fallback and does not block saving the name.
TEST_F(ProfilesWindowTest, StoredValuesOutsideTheChecksDoNotBlockSaving) {
    setList(1);
    open();
    // A typed port of 0 would be refused, as the Toppy port case shows.
    ASSERT_EQ(form.Edit_ToppyVFDPort->text(), QStringLiteral("0"));
    retype(form.Edit_ProfileName, QStringLiteral("Kitchen"));
    // The VFD field was not typed in, so it shows no problem.
    EXPECT_TRUE(form.Label_Problem->text().isEmpty());
    QTest::mouseClick(form.Button_SaveChanges, Qt::LeftButton);
    EXPECT_EQ(stored(0).Name, QStringLiteral("Kitchen"));
    // The stored 0 is kept as it was.
    EXPECT_EQ(stored(0).ToppyVFDPort, 0);
}

TEST_F(ProfilesWindowTest, TheFirstRunWelcomesStartsAProfileAndNamesTheSimulatorWhenBeside) {
    const QString folder = env.programDir() + QStringLiteral("bin");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder where the window looks for the simulator.
    form.setSimulatorFolder(folder);
    for (const bool simulatorBeside : {false, true}) {
        SCOPED_TRACE(simulatorBeside);
        if (simulatorBeside) {
            // Made only on the second pass, as an owner-executable script.
            QFile sim(folder + QStringLiteral("/nimbrel-sim"));
            ASSERT_TRUE(sim.open(QIODevice::WriteOnly));
            sim.write("#!/bin/sh\n");
            sim.close();
            sim.setPermissions(sim.permissions() | QFileDevice::ExeOwner);
        }
        // The table is emptied each pass, since the first show started a new profile.
        setList(0);
        open();
        ASSERT_TRUE(form.Label_Welcome->isVisible());
        const QString welcome = form.Label_Welcome->text();
        for (const char* word : {"address", "port", "password", "Corvix"})
            EXPECT_TRUE(welcome.contains(QLatin1String(word))) << word;
        // The simulator is named only when it is beside the program.
        EXPECT_EQ(welcome.contains(QStringLiteral("nimbrel-sim")), simulatorBeside);
        if (simulatorBeside) {
            EXPECT_TRUE(welcome.contains(QStringLiteral("127.0.0.1")));
            EXPECT_TRUE(welcome.contains(QStringLiteral("1413")));
        }
        // A profile to fill in, its name ready to be typed over.
        EXPECT_EQ(ProfileCount, 1);
        EXPECT_TRUE(form.Edit_ProfileName->isEnabled());
        EXPECT_TRUE(form.Edit_ProfileName->hasFocus());
        EXPECT_EQ(form.Edit_ProfileName->selectedText(), QStringLiteral("new profile"));
        form.hide();
    }
    // With a profile there is no welcome.
    setList(1);
    open();
    EXPECT_FALSE(form.Label_Welcome->isVisible());
}

// The window on the screen it is shown on. CTest runs this program on a large
// screen, and the SmallScreen cases again on 1920x1080 at scale 2 (960x540)
// in profiles_tests_small_screen.
class ProfilesWindowScreenTest : public ProfilesWindowTest {
protected:
    // The window's single scroll area, or nullptr if it has none, which the tests assert against.
    QScrollArea* scrollArea() const { return form.findChild<QScrollArea*>(); }

    // The window as large as its content: menu bar, welcome and controls.
    QSize contentSize() const {
        // The size the window would need with nothing to scroll: the scrolled content plus the
        // menu bar above it.
        return scrollArea()->widget()->size() + QSize(0, form.MainMenu1->height());
    }

    // The primary screen without its panels.
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Whole in the part of the content the window shows.
    bool inView(const QWidget* control) const {
        // Maps the control's top-left into the viewport and needs its whole rectangle inside, so a
        // control cut off at an edge counts as out of view.
        const QWidget* viewport = scrollArea()->viewport();
        return viewport->rect().contains(
            QRect(control->mapTo(viewport, QPoint(0, 0)), control->size()));
    }
};

TEST_F(ProfilesWindowScreenTest, SmallScreenFirstRunFitsTheScreenAndScrollsToEveryControl) {
    // The small-screen run has 540 pixels of height, at most, so anything over 600 is a larger
    // screen.
    if (available().height() > 600)
        GTEST_SKIP() << "needs the small screen of profiles_tests_small_screen";
    // No profile, so the welcome is shown and the content is at its tallest.
    setList(0);
    open();
    ASSERT_TRUE(form.Label_Welcome->isVisible());
    // On the screen with room left for a title bar.
    EXPECT_TRUE(available().contains(form.frameGeometry()))
        << form.frameGeometry().x() << "," << form.frameGeometry().y() << " " << form.width() << "x"
        << form.height();
    // Leaves at least 20 pixels for a title bar.
    EXPECT_LE(form.height() + 20, available().height());

    // Scrolled up and down only: the window is wider by the scroll bar.
    QScrollArea* area = scrollArea();
    ASSERT_NE(area, nullptr);
    // The content is taller than the screen, so the window must scroll.
    ASSERT_GT(contentSize().height(), available().height());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    // The viewport is at least as wide as the content, so there is no sideways scrolling.
    EXPECT_GE(area->viewport()->width(), area->widget()->width());
    // The user may make it larger, up to the content and its scroll bar.
    EXPECT_EQ(form.maximumSize(), contentSize() + QSize(area->verticalScrollBar()->width(), 0));
    // Its minimum is below its height, so the user may also make it smaller.
    EXPECT_LT(form.minimumHeight(), form.height());

    // The name field keeps the focus, in view.
    EXPECT_TRUE(form.Edit_ProfileName->hasFocus());
    EXPECT_TRUE(inView(form.Edit_ProfileName));

    // Tab reaches every control down to OK, each one scrolled into view.
    form.CheckBox_CorvixInUse->setChecked(true);
    QStringList reached;
    // At most 40 Tabs, so a focus chain that never reaches OK ends the loop.
    for (int step = 0; step < 40 && !form.Button_OK->hasFocus(); ++step) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // The path of reached controls is kept for the failure message.
        reached << QStringLiteral("%1 '%2'").arg(QLatin1String(focused->metaObject()->className()),
                                                 focused->accessibleName());
        EXPECT_TRUE(inView(focused)) << reached.last().toStdString();
    }
    ASSERT_TRUE(form.Button_OK->hasFocus()) << reached.join(u',').toStdString();
    // Reaching OK scrolled the content down.
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    // And back up to the list.
    form.ListBox_Profiles->setFocus(Qt::BacktabFocusReason);
    EXPECT_TRUE(inView(form.ListBox_Profiles));
}

TEST_F(ProfilesWindowScreenTest, LargeScreenShowsTheWholeContentAsDesigned) {
    // The large-screen run alone has the room to show everything.
    if (available().height() < 1000) GTEST_SKIP() << "needs a large screen";
    // One profile, then none, so the size is checked with and without the welcome.
    for (const int profiles : {1, 0}) {
        SCOPED_TRACE(profiles);
        setList(profiles);
        open();
        ASSERT_NE(scrollArea(), nullptr);
        EXPECT_EQ(form.Label_Welcome->isVisible(), profiles == 0);
        // Exactly the content: no room left for a scroll bar.
        EXPECT_EQ(form.size(), contentSize());
        // As wide as the designed client, the welcome hidden or shown.
        EXPECT_EQ(form.width(), form.Button_OK->parentWidget()->width());
        // A fixed size, as designed.
        EXPECT_EQ(form.minimumSize(), form.size());
        EXPECT_EQ(form.maximumSize(), form.size());
        EXPECT_FALSE(scrollArea()->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scrollArea()->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(inView(form.Button_OK));
        form.hide();
    }
}

// Centred over the window that owns it, and kept on the screen where that
// window is partly off it.
TEST_F(ProfilesWindowScreenTest, OpensCentredOverItsParentAndOnTheScreen) {
    setList(1);
    // Each case places the owner relative to this area.
    const QRect screen = available();
    struct Case {
        const char* what;
        QRect parent;
        bool centred;
    };
    const Case cases[] = {
        {"in the middle of the screen",
         {screen.center() - QPoint(150, 100), QSize(300, 200)},
         true},
        {"in the top left corner", {screen.topLeft(), QSize(200, 150)}, false},
        {"partly off the bottom right",
         {screen.bottomRight() - QPoint(100, 80), QSize(400, 300)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh owner for each case, with the dialog made as its child.
        QWidget owner;
        owner.setGeometry(c.parent);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        TForm3 dialog(&owner);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The frame stays on the screen in each case, even when centring would push it off.
        EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
        // Centring is checked only when the dialog fits with 60 pixels to spare, so a small screen
        // that needs it moved skips the check.
        if (c.centred && dialog.height() + 60 < screen.height()) {
            const QPoint off = dialog.frameGeometry().center() - owner.frameGeometry().center();
            // Centred as a frame whose title bar is not known yet.
            EXPECT_LE(std::abs(off.x()), 8);
            EXPECT_LE(std::abs(off.y()), 20);
        }
        dialog.hide();
    }
}

}  // namespace
}  // namespace nimbrel::test
