// The main window's desktop manners: the Help menu, the tray's menu and
// tooltip, the notices, the picture's own menu and the full-screen hint, the
// Direct box and the handset's check mark, Save Screenshot's suggestion.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include "MainWindowTestFixture.h"
#include "canvas/ScreenCanvas.h"
#include "handset/HandsetPanel.h"
#include "mainwindow/DirectModePanel.h"
#include "mainwindow/HelpDialogs.h"
#include "mainwindow/ViewController.h"
#include "osd/OsdDecoder.h"
#include "platform/AppPaths.h"
#include "wire/WireProtocol.h"

namespace nimbrel::test {
namespace {

// Fixture for the main window's desktop features, with a shortcut to the view controller and
// helpers that find shown dialogs and read table columns.
class DesktopTest : public MainWindowTest {
protected:
    ViewController& view() { return form1->view(); }
    // Returns the first visible child of form1 with that object name, or nullptr; hidden children
    // with the same name are passed over, so a dialog counts only once it is on screen.
    template <class T>
    T* shownChild(const QString& name) {
        for (T* child : form1->findChildren<T*>(name))
            if (child->isVisible()) return child;
        return nullptr;
    }
    // One string per row of column col; every row must hold an item there, because item() is
    // dereferenced directly.
    static QStringList column(QTableWidget* table, int col) {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row) texts << table->item(row, col)->text();
        return texts;
    }
};

TEST_F(DesktopTest, AboutNamesVersionFolderAndLogAndOpensTheFolderWithoutBlocking) {
    // Set before start, so the About dialog built afterwards can show it.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    start();
    form1->Menu_Help_About->trigger();
    auto* about = shownChild<QDialog>(QStringLiteral("AboutDialog"));
    ASSERT_NE(about, nullptr);
    // Not modal, so the main window stays usable while About is open.
    EXPECT_FALSE(about->isModal());
    QStringList texts;
    for (const QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
    const QString all = texts.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("9.8.7"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QDir::toNativeSeparators(AppPaths::programDir())));
    EXPECT_TRUE(all.contains(QStringLiteral("Copyright")));
    EXPECT_TRUE(all.contains(QStringLiteral("standard output")));  // built without the log file
    auto* open = about->findChild<QPushButton*>(QStringLiteral("Button_OpenFolder"));
    ASSERT_NE(open, nullptr);
    auto* unopened = about->findChild<QLabel*>(QStringLiteral("Label_FolderNotOpened"));
    ASSERT_NE(unopened, nullptr);
    // Opened by the desktop: nothing more to say. Nothing opens it: where it is.
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        dialogs.folderOpens = opens;
        open->click();
        EXPECT_EQ(dialogs.openedFolders.constLast(), AppPaths::programDir());
        EXPECT_EQ(unopened->isVisibleTo(about), !opens);
    }
    // After the last pass, where the open failed, the label is visible and must name the folder
    // with native separators.
    EXPECT_TRUE(unopened->text().contains(QDir::toNativeSeparators(AppPaths::programDir())))
        << unopened->text().toStdString();
    about->close();
}

TEST_F(DesktopTest, KeyboardShortcutsListTheKeyMapInUseAndTheWindowsOwnKeys) {
    // The key map is written before start, so the window reads it while starting.
    QFile file(env.path(QStringLiteral("Nimbrel.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Escape: Exit; M: Menu; P: shifted Power; F5: a code no button has;
    // FF: no key of a keyboard gives it.
    file.write("[Keymap]\n1B=00010017\n4D=0001001C\n50=1001000A\n74=00010999\nFF=0001001C\n");
    file.close();
    start();
    form1->Menu_Help_Shortcuts->trigger();
    auto* dialog = shownChild<QDialog>(QStringLiteral("ShortcutsDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    auto* keyMap = dialog->findChild<QTableWidget*>(QStringLiteral("Table_KeyMap"));
    auto* own = dialog->findChild<QTableWidget*>(QStringLiteral("Table_Window"));
    ASSERT_NE(keyMap, nullptr);
    ASSERT_NE(own, nullptr);
    // Four rows, in the order the entries were written; the FF entry makes no row, since no
    // keyboard key produces that code.
    EXPECT_EQ(column(keyMap, 0),
              (QStringList{QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText),
                           QStringLiteral("M"), QStringLiteral("P"), QStringLiteral("F5")}));
    // A code that no handset button has is shown as an eight-digit hex number, 0x00010999 here.
    EXPECT_EQ(column(keyMap, 1),
              (QStringList{QStringLiteral("Exit"), QStringLiteral("Menu"),
                           QStringLiteral("Shift+Power"), QStringLiteral("0x00010999")}));
    const QStringList keys = column(own, 0);
    const QStringList does = column(own, 1);
    // Looks up the key shown for an action text; an action with no row gives an empty string, so a
    // missing entry fails the comparison instead of indexing out of range.
    const auto row = [&](const QString& action) {
        const qsizetype at = does.indexOf(action);
        return at < 0 ? QString() : keys[at];
    };
    EXPECT_EQ(row(QStringLiteral("Paste numbers")),
              QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText));
    EXPECT_EQ(row(QStringLiteral("Copy picture")),
              QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    EXPECT_EQ(row(QStringLiteral("Full screen")), QStringLiteral("F11"));
    EXPECT_FALSE(row(QStringLiteral("Quick screenshot")).isEmpty());
    EXPECT_EQ(row(QStringLiteral("Exit")), QStringLiteral("Ctrl+Q"));
    dialog->close();
}

// The key map's buttons are named in the user's language, as the handset's
// tooltips and screen reader names are.
TEST(KeyMapRows, NameTheButtonsInTheUsersLanguage) {
    struct German : QTranslator {
        // Reports itself as not empty so that Qt consults this translator at all.
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*,
                          int) const override {
            if (QLatin1String(context) == "nimbrel::HandsetButton" &&
                QLatin1String(source) == "Power")
                return QStringLiteral("Ein/Aus");
            if (QLatin1String(source) == "Shift+%1") return QStringLiteral("Umschalt+%1");
            // A null string tells Qt this translator has nothing, so every other source text stays
            // untranslated.
            return {};
        }
    } german;
    QCoreApplication::installTranslator(&german);
    // Value-initialised, so only the entry set for 0x50 can make a row.
    KeyMapTable keyMap{};
    keyMap[0x50] = wire::kPowerKey | wire::kKeyShiftFlag;  // P
    const std::vector<ShortcutRow> rows = keyMapRows(keyMap);
    // Removed before any assertion, so an ASSERT_EQ failure that returns early does not leave the
    // translator installed for later tests.
    QCoreApplication::removeTranslator(&german);
    ASSERT_EQ(rows.size(), 1u);
    // Both parts are translated and combined: "Shift+%1" becomes "Umschalt+%1", and %1 takes the
    // translated button name.
    EXPECT_EQ(rows[0].action, QStringLiteral("Umschalt+Ein/Aus"));
}

TEST_F(DesktopTest, PasteNumbersShowsItsShortcutAsQtDrawsItAndCtrlVStillPastes) {
    start();
    EXPECT_EQ(form1->Menu_Edit_PasteNumbers->text(), QStringLiteral("&Paste numbers"));
    EXPECT_EQ(form1->Menu_Edit_PasteNumbers->shortcut(), QKeySequence(QKeySequence::Paste));
    // One shortcut for Ctrl+V: two would make it ambiguous and do nothing.
    int pasteShortcuts = 0;
    // Every QAction under the window is counted, whether or not it sits in a menu.
    for (const QAction* action : form1->findChildren<QAction*>())
        pasteShortcuts += action->shortcuts().contains(QKeySequence(QKeySequence::Paste)) ? 1 : 0;
    EXPECT_EQ(pasteShortcuts, 1);
}

TEST_F(DesktopTest, TheTrayMenuConnectsTakesAShotHidesAndExitsAndTheTooltipSaysTheState) {
    FakeReceiver receiver;
    start(receiver.port());
    // The tooltip joins the program name, the profile name and the connection state with " - ".
    EXPECT_EQ(form1->trayToolTip(), QStringLiteral("Nimbrel - P1 - disconnected"));
    EXPECT_EQ(form1->TrayMenu_Connect->text(), QStringLiteral("Connect"));
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Nimbrel"));

    autoConnectorAnswers(mrOK);
    form1->TrayMenu_Connect->trigger();
    // Both sides are awaited: the session says it is connected, and the fake receiver has accepted
    // the client.
    ASSERT_TRUE(waitUntil(
        [&] { return form1->connection().session()->Connected() && receiver.hasClient(); }));
    EXPECT_EQ(form1->trayToolTip(), QStringLiteral("Nimbrel - P1 - connected"));
    EXPECT_EQ(form1->TrayMenu_Connect->text(), QStringLiteral("Disconnect"));
    // While connected, the title leads with the profile name.
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("P1 - Nimbrel"));
    form1->TrayMenu_Connect->trigger();
    ASSERT_TRUE(waitUntil([&] { return !form1->connection().session()->Connected(); }));
    EXPECT_EQ(form1->trayToolTip(), QStringLiteral("Nimbrel - P1 - disconnected"));
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Nimbrel"));

    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Counts the PNG files in the Pictures folder; the quick screenshot must add exactly one.
    const auto shots = [&] {
        return QDir(pictures).entryList({QStringLiteral("*.png")}, QDir::Files).size();
    };
    const qsizetype before = shots();
    form1->TrayMenu_QuickScreenshot->trigger();
    EXPECT_EQ(shots(), before + 1);

    // The position from before hiding must come back after showing again.
    const QPoint place = form1->pos();
    form1->TrayMenu_ShowHide->trigger();
    EXPECT_FALSE(form1->isVisible());
    form1->TrayMenu_ShowHide->trigger();
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(form1->pos(), place);

    // Exit from the tray leaves the window hidden.
    form1->TrayMenu_Exit->trigger();
    EXPECT_FALSE(form1->isVisible());
}

TEST_F(DesktopTest, TheDirectBoxShowsOnlyWhileConnectedAndSaysWhatItMeans) {
    FakeReceiver receiver;
    start(receiver.port());
    EXPECT_FALSE(form1->Panel_DirectMode->isVisible());
    // The tooltip is set even while the box is hidden.
    EXPECT_FALSE(form1->Panel_DirectMode->toolTip().isEmpty());
    connectTo(receiver);
    EXPECT_TRUE(form1->Panel_DirectMode->isVisible());
    // Disconnected while full screen: still hidden when back in the window.
    view().setFullScreen(true);
    receiver.disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return !form1->connection().session()->Connected(); }));
    EXPECT_FALSE(form1->Panel_DirectMode->isVisible());
    view().setFullScreen(false);
    EXPECT_FALSE(form1->Panel_DirectMode->isVisible());
}

TEST_F(DesktopTest, ShowHandsetIsCheckedWhileTheHandsetShowsAndHidingItNarrowsTheWindow) {
    start();
    EXPECT_TRUE(form1->handset().ScrollBar1->isVisible());
    EXPECT_TRUE(view().Menu_View_ShowHandset->isChecked());
    // Width with the handset shown, compared after hiding the handset and after showing it again.
    const int wide = form1->centralWidget()->width();
    view().Menu_View_ShowHandset->trigger();
    EXPECT_FALSE(form1->handset().ScrollBar1->isVisible());
    EXPECT_FALSE(view().Menu_View_ShowHandset->isChecked());
    EXPECT_LT(form1->centralWidget()->width(), wide);
    // Narrower, but still wide enough for the picture panel's right edge.
    EXPECT_GE(form1->centralWidget()->width(), form1->Panel_Image->geometry().right());
    // Full screen keeps its own choice: the picture alone.
    view().setFullScreen(true);
    EXPECT_FALSE(view().Menu_View_ShowHandset->isChecked());
    view().setFullScreen(false);
    view().Menu_View_ShowHandset->trigger();
    EXPECT_TRUE(form1->handset().ScrollBar1->isVisible());
    // Showing the handset again returns the window to exactly the first width.
    EXPECT_EQ(form1->centralWidget()->width(), wide);
}

// The notice in full screen used to take the black of the picture's bars for
// its background and its text alike.
TEST_F(DesktopTest, NoticesAreReadableInTheWindowAndInFullScreen) {
    start();
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        view().setFullScreen(fullScreen);
        // Copying the picture is what raises the notice in both modes.
        view().Menu_Edit_CopyPicture->trigger();
        ASSERT_TRUE(view().Notice->isVisible());
        EXPECT_EQ(view().Notice->text(), QStringLiteral("Picture copied"));
        const QImage shown = view().Notice->grab().toImage();
        // Counts the distinct pixel colours of the grabbed notice; text, background and frame need
        // three, so a notice drawn in one or two colours fails.
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) colours.insert(shown.pixel(x, y));
        EXPECT_GE(colours.size(), 3) << "text, background and frame";
        // The palette's tooltip background and tooltip text must also differ.
        EXPECT_NE(view().Notice->palette().color(QPalette::ToolTipBase),
                  view().Notice->palette().color(QPalette::ToolTipText));
    }
    // The copy reports itself only through the notice, never through a message box.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DesktopTest, FullScreenTellsHowToLeaveAndThePictureMenuHasTheViewEntries) {
    start();
    view().setFullScreen(true);
    ASSERT_TRUE(view().FullScreenHint->isVisible());
    EXPECT_TRUE(view().FullScreenHint->text().contains(QStringLiteral("F11")));
    EXPECT_FALSE(view().FullScreenHint->text().contains(QStringLiteral("Esc")));

    const QList<QAction*> entries = view().PictureMenu->actions();
    // Each listed view action must be in the picture menu; a missing one is named in the failure
    // message.
    for (QAction* wanted :
         {view().Menu_View_Zoom100, view().Menu_View_ZoomFit, view().Menu_View_FullScreen,
          view().Menu_View_ShowHandset, view().Menu_View_SmoothScaling,
          view().Menu_Edit_CopyPicture, view().Menu_File_QuickScreenshot}) {
        EXPECT_TRUE(entries.contains(wanted)) << wanted->objectName().toStdString();
    }
    // A right click on the picture opens it, full screen or not.
    const QPoint at = form1->Image1->rect().center();
    // A synthetic right-click context-menu event at the picture's centre, with its global position
    // mapped from that point; the menu may appear only after the event returns, hence the wait.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, form1->Image1->mapToGlobal(at));
    QApplication::sendEvent(form1->Image1, &click);
    ASSERT_TRUE(waitUntil([&] { return view().PictureMenu->isVisible(); }));
    view().PictureMenu->hide();
    view().setFullScreen(false);
    EXPECT_FALSE(view().FullScreenHint->isVisible());
}

TEST_F(DesktopTest, SaveScreenshotSuggestsANameInPicturesThenInTheLastFolderUsed) {
    start();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString elsewhere = env.path(QStringLiteral("shots"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Every save dialog returns elsewhere/mine.jpg whatever it suggests; the suggestions
    // themselves are recorded in suggestedFiles.
    dialogs.onSaveFileName = [&](const QString&, const QString&) {
        return elsewhere + QStringLiteral("/mine.jpg");
    };
    form1->Menu_File_SaveScreen->trigger();
    // The first save must really write the file, which makes elsewhere the last folder used.
    ASSERT_TRUE(QFile::exists(elsewhere + QStringLiteral("/mine.jpg")));
    form1->Menu_File_SaveScreen->trigger();
    ASSERT_EQ(dialogs.suggestedFiles.size(), 2);
    // A suggested name is Nimbrel_P1_ followed by eight digits, a dash, six digits and .jpg, at
    // the end of the path.
    const QRegularExpression name(QStringLiteral("/Nimbrel_P1_\\d{8}-\\d{6}\\.jpg$"));
    EXPECT_TRUE(dialogs.suggestedFiles[0].startsWith(pictures + u'/'));
    EXPECT_TRUE(name.match(dialogs.suggestedFiles[0]).hasMatch())
        << dialogs.suggestedFiles[0].toStdString();
    // The second suggestion starts in the folder of the first save, compared by its absolute path.
    EXPECT_TRUE(
        dialogs.suggestedFiles[1].startsWith(QFileInfo(elsewhere).absoluteFilePath() + u'/'))
        << dialogs.suggestedFiles[1].toStdString();
    EXPECT_TRUE(name.match(dialogs.suggestedFiles[1]).hasMatch());
}

}  // namespace
}  // namespace nimbrel::test
