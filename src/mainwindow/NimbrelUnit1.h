#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>

#include "keymap/KeyMap.h"
#include "keymap/KeyMapKeyboard.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTimer;

namespace nimbrel {

class ConnectionController;
class DirectModePanel;
class HandsetPanel;
class OsdDecoder;
class ProfileList;
class ScreenCanvas;
class Session;
class TForm2;
class TForm3;
class TrafficPanel;
class ViewController;

// The main window: the screen picture, the handset, the connection controls,
// the menus and the traffic panels. It owns the session (with both sockets)
// and the OSD decoder, and forwards its events to them.
//
// Made for tests as well as for the program: the constructor neither shows
// the window nor reads any settings; the first show runs FormShow, which
// tests may also call directly. A start that must end the program (no
// connection profile) does not exit the process: FormShow records the exit
// code in exitRequest() and main() returns it.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The auto-connector and the profiles window, created after this window
    // (their order is part of the program's start). Not owned.
    void setForms(TForm2* form2, TForm3* form3);

    // The first-show steps; runs once, later calls do nothing.
    void FormShow();
    std::optional<int> exitRequest() const { return exitRequest_; }

    // The documented names of this window, its handlers and its settings:
    // keep them. What we add beside them has names of our own.
    void LoadSettings();
    void SaveSettings();
    void LoadKeymap();
    void UpdateConnectionProfileListbox();
    void ComboBox_ProfileChange();
    void Button_ConnectClick();
    void CheckBox_HideOsdClick();
    void Timer1Timer();
    void FormClose();
    void FormResize();

    void Menu_File_ConnectionProfilesClick();
    void File_Menu_MinimizeToTrayClick();
    void Menu_File_ExitClick();
    void TrayIcon1Click();
    // Our own: the tray's menu and tooltip, the Help menu's windows.
    QString trayToolTip() const;
    void showAbout();
    void showShortcuts();
    // Whether the desktop has a system tray; tests set it (nullopt: ask Qt).
    static void setSystemTrayForTest(std::optional<bool> available);
    void Menu_Edit_PasteNumbersClick();
    void Menu_TMS_CaptureFrameClick();
    void Menu_TMS_ClearFrameClick();
    void Menu_TMS_RebootClick();

    // Our own additions beside the documented names.
    void toggleReconnectAutomatically();

    // The connection: its state, the session it owns, the reconnecting.
    ConnectionController& connection() { return *connection_; }
    Session& session();
    OsdDecoder& decoder() { return *decoder_; }
    HandsetPanel& handset() { return *handset_; }
    ViewController& view() { return *view_; }

    // Entry i: what the key with virtual-key code i sends (see KeyMap.h).
    KeyMapTable KeyMap{};

    // Controls, by their documented design names (keep them); children of
    // the window.
    QLabel* Label_IP;
    QComboBox* ComboBox_Profile;
    QPushButton* Button_Connect;
    QCheckBox* CheckBox_HideOsd;
    DirectModePanel* Panel_DirectMode;
    QFrame* Panel_Image;
    ScreenCanvas* Image1;
    TrafficPanel* Panel_NetworkXmt;
    TrafficPanel* Panel_NetworkRcv;
    QTimer* Timer1;
    // None when the desktop has no system tray.
    QSystemTrayIcon* TrayIcon1 = nullptr;

    QAction* Menu_File_SaveScreen;
    QAction* Menu_File_Backgroundcolor;
    QAction* Menu_File_ConnectionProfiles;
    QAction* File_Menu_MinimizeToTray;
    QAction* Menu_File_Exit;
    QMenu* Edit1;
    QAction* Menu_Edit_PasteNumbers;
    QAction* Menu_TMS_CaptureFrame;
    QAction* Menu_TMS_ClearFrame;
    QAction* Menu_TMS_Reboot;
    QAction* Menu_Help_About;
    QAction* Menu_Help_Shortcuts;
    // The tray icon's menu; made whether or not the desktop has a tray.
    QMenu* TrayMenu;
    QAction* TrayMenu_ShowHide;
    QAction* TrayMenu_Connect;
    QAction* TrayMenu_QuickScreenshot;
    QAction* TrayMenu_Exit;
    // Our own: retry a session that ended without the user.
    QAction* reconnectAutomatically;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After a save of the profiles: the drop-down list shows the table again
    // and the stored current profile follows it.
    void showProfilesFromFile(int currentBefore);
    void createControls(QWidget* client);
    void createMenus();
    void fitControlTexts(QWidget* client);
    void describeControls();
    void wireSession();
    void showTraffic();
    // Tells the handset whether its keys can reach the receiver now.
    void showHandsetState();
    void applyHideOsdSetting(bool hide);
    bool handleKey(QEvent* event);
    void createTrayMenu();
    void fillProfileList();
    void showConnectionState();
    QString cancelReconnectText() const;
    void holdConnect();
    void hideToTray();
    static bool systemTrayAvailable();

    std::unique_ptr<OsdDecoder> decoder_;
    // After the decoder, so it goes first: the session paints into it.
    std::unique_ptr<ConnectionController> connection_;
    // The one profile list, shown by the drop-down and the profiles window.
    ProfileList* profiles_;
    HandsetPanel* handset_ = nullptr;
    ViewController* view_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* tmsMenu_ = nullptr;
    TForm2* Form2_ = nullptr;
    TForm3* Form3_ = nullptr;
    KeyboardOperation keyboard_{KeyMap};
    bool minimizeToTray_ = false;
    bool reconnectSetting_ = true;
    bool shown_ = false;
    QString lastScreenshotFolder_;  // where Save Screenshot last wrote
    QPoint trayHiddenAt_;           // the frame's place when hidden to the tray
    bool hiddenToTray_ = false;
    bool closed_ = false;
    std::optional<int> exitRequest_;
};

}  // namespace nimbrel
