#include "mainwindow/NimbrelUnit1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>

#include "autoconnect/NimbrelUnit2.h"
#include "canvas/BackgroundColor.h"
#include "canvas/ScreenCanvas.h"
#include "canvas/Screenshot.h"
#include "connection/ConnectionController.h"
#include "core/Core.h"
#include "handset/HandsetPanel.h"
#include "handset/RemoteImage.h"
#include "keymap/NumberPaste.h"
#include "mainwindow/Accessibles.h"
#include "mainwindow/DirectModePanel.h"
#include "mainwindow/HelpDialogs.h"
#include "mainwindow/PowerOffQuestion.h"
#include "mainwindow/TrafficPanel.h"
#include "mainwindow/ViewController.h"
#include "mainwindow/ViewSettings.h"
#include "osd/OsdDecoder.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/NamedComboBox.h"
#include "platform/TextFit.h"
#include "platform/WriteLog.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/NimbrelUnit3.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileStore.h"

// Resources of a static library are registered by hand, from outside any
// namespace.
static void initIconResources() {
    Q_INIT_RESOURCE(icon);
}

namespace nimbrel {

namespace {

constexpr QSize kClientSize(991, 788);

// The program's icon, the same pictures as the installed hicolor theme's.
QIcon programIcon() {
    initIconResources();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icon/%1.png").arg(size), QSize(size, size));
    return icon;
}

QColor trafficColour(TrafficCounters::Colour colour) {
    switch (colour) {
        case TrafficCounters::Colour::Red:
            return QColor(255, 0, 0);
        case TrafficCounters::Colour::BrightGreen:
            return QColor(0, 255, 0);
        case TrafficCounters::Colour::ButtonFace:
            break;
    }
    return QColor();
}

}  // namespace

TForm1::TForm1(Core& core, QWidget* parent)
    : QMainWindow(parent),
      core_(core),
      decoder_(&core.decoder()),
      connection_(&core.connection()),
      profiles_(&core.profiles()) {
    installAccessibleFactories();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Nimbrel"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    setWindowIcon(programIcon());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientSize);
    setCentralWidget(client);
    createControls(client);
    createMenus();
    describeControls();
    fitControlTexts(client);
    view_ =
        new ViewController({this, client, Panel_Image, Image1, decoder_, Panel_DirectMode,
                            Panel_NetworkXmt, fileMenu_, Menu_File_Backgroundcolor, Edit1, tmsMenu_,
                            handset_->ScrollBar1, handset_->pictures(), &core_.settings()});
    connect(handset_, &HandsetPanel::notice, view_, &ViewController::showNotice);
    connect(profiles_, &ProfileList::notice, view_, &ViewController::showNotice);
    // Fixed size, the client area plus the menu bar, until the View menu
    // zooms, fits the window or goes full screen.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Placed at the first showing (ViewController::placeAtStart), when the
    // screens are known.

    createTrayMenu();
    // Made whether or not the desktop has a tray now: a panel that starts
    // after the program (as at login) gets the icon, since Qt embeds a shown
    // icon in whichever tray appears. Whether a tray is there is asked again
    // each time the window would hide to it.
    TrayIcon1 = new QSystemTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setContextMenu(TrayMenu);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) TrayIcon1Click();
            });

    Timer1 = core_.tickTimer();
    wireCore();
    showConnectionState();
}

TForm1::~TForm1() {
    // The controls go first: the canvas shows the decoder's image and the
    // handset calls into the controller while they live.
    std::unique_ptr<QWidget> client(takeCentralWidget());
}

std::optional<int> TForm1::exitRequest() const {
    return core_.exitRequest();
}

void TForm1::setForms(TForm2* form2, TForm3* form3) {
    Form2_ = form2;
    Form3_ = form3;
    if (Form3_) Form3_->setProfileList(profiles_);
}

void TForm1::createControls(QWidget* client) {
    Label_IP = new QLabel(tr("&Profile"), client);
    Label_IP->setObjectName(QStringLiteral("Label_IP"));
    Label_IP->setGeometry(8, 8, 37, 15);

    ComboBox_Profile = new NamedComboBox(client);
    ComboBox_Profile->setObjectName(QStringLiteral("ComboBox_Profile"));
    ComboBox_Profile->setEditable(false);
    ComboBox_Profile->setGeometry(44, 8, 121, ComboBox_Profile->sizeHint().height());
    connect(ComboBox_Profile, &QComboBox::activated, this,
            [this](int) { guarded(this, [this] { ComboBox_ProfileChange(); }); });

    Button_Connect = new QPushButton(tr("Connect"), client);
    Button_Connect->setObjectName(QStringLiteral("Button_Connect"));
    Button_Connect->setGeometry(171, 8, 75, 21);
    connect(Button_Connect, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { Button_ConnectClick(); }); });

    CheckBox_HideOsd = new QCheckBox(tr("Hide OSD on Toppy"), client);
    CheckBox_HideOsd->setObjectName(QStringLiteral("CheckBox_HideOsd"));
    CheckBox_HideOsd->setGeometry(260, 8, 153, 24);
    connect(CheckBox_HideOsd, &QCheckBox::clicked, this,
            [this] { guarded(this, [this] { CheckBox_HideOsdClick(); }); });

    Panel_DirectMode = new DirectModePanel(client);
    Panel_DirectMode->setGeometry(392, 5, 81, 25);
    Panel_DirectMode->setToolTip(
        tr("Direct mode of the receiver: light green while it is on. Click to switch the "
           "indicator."));
    // Its accessible name says its state in words (DirectModePanel).
    connect(Panel_DirectMode, &DirectModePanel::clicked, this,
            [this] { guarded(this, [this] { connection_->toggleDirectMode(); }); });

    Panel_Image = new QFrame(client);
    Panel_Image->setObjectName(QStringLiteral("Panel_Image"));
    Panel_Image->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel_Image->setLineWidth(1);
    Panel_Image->setGeometry(8, 35, 722, 578);
    // The picture takes the keyboard when clicked; its keys go to the receiver.
    Panel_Image->setFocusPolicy(Qt::StrongFocus);
    Panel_Image->installEventFilter(this);
    Image1 = new ScreenCanvas(*decoder_, Panel_Image);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(1, 1);

    handset_ = new HandsetPanel(client);
    handset_->sendKey = [this](quint32 key) { connection_->userKey(key); };
    handset_->sendInfrared = [this](quint16 code) { connection_->userInfrared(code); };
    handset_->saveSettings = [this] { SaveSettings(); };

    Panel_NetworkXmt =
        new TrafficPanel(QStringLiteral("Panel_NetworkXmt"), QStringLiteral("Xmt=0B"), client);
    Panel_NetworkXmt->setGeometry(8, 618, 90, 25);
    Panel_NetworkRcv =
        new TrafficPanel(QStringLiteral("Panel_NetworkRcv"), QStringLiteral("Rcv=0B"), client);
    Panel_NetworkRcv->setGeometry(8, 649, 90, 25);
}

// The design's places assume Tahoma; other desktops' fonts are wider. Sized
// for the captions shown later too: "Disconnect", and the traffic counts at
// their widest.
void TForm1::fitControlTexts(QWidget* client) {
    std::vector<LaterText> later{{Button_Connect, tr("Disconnect")},
                                 {Button_Connect, cancelReconnectText()}};
    for (TrafficPanel* panel : {Panel_NetworkXmt, Panel_NetworkRcv}) {
        const QString prefix = panel->text().section(u'=', 0, 0) + u'=';
        for (const char* count : {"1023 bytes", "1023.99 KB", "1023.99 MB", "1023.99 GB"})
            later.push_back({panel, prefix + QLatin1String(count)});
    }
    fitTexts(client, later);
    // Profile names are the user's and the list's place is fixed: a name
    // too long for it is shown whole as the list's tooltip.
    connect(ComboBox_Profile, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        ComboBox_Profile->setToolTip(showsWhole(ComboBox_Profile, name) ? QString() : name);
    });
}

// For screen readers and keyboards: every control has a name a screen reader
// says (a label's text through its buddy, or its own), and Tab walks the
// window from left to right, the picture and the handset last. The key map
// has the keyboard while the picture has the focus; the handset has it only
// when Tab took it there (a click on it leaves the focus where it was).
void TForm1::describeControls() {
    Label_IP->setBuddy(ComboBox_Profile);
    Button_Connect->setAccessibleDescription(
        tr("Connects to the receiver of the chosen profile, or ends the connection"));
    handset_->ComboBox_RemoteSelector->setAccessibleName(tr("Handset layout"));
    handset_->ScrollBar1->setAccessibleName(tr("Scroll the handset"));
    Panel_Image->setAccessibleName(tr("Receiver's screen"));
    Panel_Image->setAccessibleDescription(
        tr("While it has the keyboard focus, keys go to the receiver through the key map"));
    Panel_NetworkXmt->setSpokenName(tr("Sent"));
    Panel_NetworkRcv->setSpokenName(tr("Received"));

    QWidget* order[] = {ComboBox_Profile,
                        Button_Connect,
                        CheckBox_HideOsd,
                        Panel_DirectMode,
                        handset_->ComboBox_RemoteSelector,
                        Panel_Image,
                        handset_->Image_Remote_TMS,
                        handset_->Image_Remote_5000,
                        handset_->ScrollBar1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::createMenus() {
    const auto item = [this](QMenu* menu, const QString& caption, const char* name,
                             void (TForm1::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
        return action;
    };

    QMenu* file = fileMenu_ = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("Menu_File"));
    Menu_File_SaveScreen = file->addAction(tr("&Save Screenshot..."));
    Menu_File_SaveScreen->setObjectName(QStringLiteral("Menu_File_SaveScreen"));
    connect(Menu_File_SaveScreen, &QAction::triggered, this, [this] {
        guarded(this, [this] {
            const QString profile =
                profiles_->count() > 0 ? profiles_->currentProfile().Name : QString();
            const QString suggested = suggestedScreenshotPath(
                lastScreenshotFolder_,
                QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), profile,
                QDateTime::currentDateTime());
            const QString written = Menu_File_SaveScreenClick(this, decoder_->Image1(), suggested);
            if (!written.isEmpty()) lastScreenshotFolder_ = QFileInfo(written).absolutePath();
        });
    });
    Menu_File_Backgroundcolor = file->addAction(tr("&Background color..."));
    Menu_File_Backgroundcolor->setObjectName(QStringLiteral("Menu_File_Backgroundcolor"));
    connect(Menu_File_Backgroundcolor, &QAction::triggered, this, [this] {
        guarded(this, [this] {
            Menu_File_BackgroundcolorClick(this, *decoder_, [this] { SaveSettings(); });
        });
    });
    Menu_File_ConnectionProfiles =
        item(file, tr("Connection &profiles..."), "Menu_File_ConnectionProfiles",
             &TForm1::Menu_File_ConnectionProfilesClick);
    File_Menu_MinimizeToTray = item(file, tr("&Minimize To Tray"), "File_Menu_MinimizeToTray",
                                    &TForm1::File_Menu_MinimizeToTrayClick);
    File_Menu_MinimizeToTray->setCheckable(true);
    reconnectAutomatically = item(file, tr("Re&connect Automatically"), "reconnectAutomatically",
                                  &TForm1::toggleReconnectAutomatically);
    reconnectAutomatically->setCheckable(true);
    reconnectAutomatically->setChecked(core_.settings().flag(Setting::ReconnectAutomatically));
    file->addSeparator()->setObjectName(QStringLiteral("Menu_File_Sep1"));
    Menu_File_Exit = item(file, tr("E&xit"), "Menu_File_Exit", &TForm1::Menu_File_ExitClick);
    // The quit key of Linux desktops (named, not QKeySequence::Quit, which
    // some platforms leave empty); the window's own too, for full screen without
    // the menu bar.
    Menu_File_Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(Menu_File_Exit);

    Edit1 = menuBar()->addMenu(tr("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The shortcut beside the caption as Qt draws every menu's, in the
    // keyboard's own words, instead of a "(^V)" in the caption; an action of
    // the window too, so Ctrl+V works while full screen hides the menu bar.
    Menu_Edit_PasteNumbers = item(Edit1, tr("&Paste numbers"), "Menu_Edit_PasteNumbers",
                                  &TForm1::Menu_Edit_PasteNumbersClick);
    Menu_Edit_PasteNumbers->setShortcut(QKeySequence::Paste);
    addAction(Menu_Edit_PasteNumbers);

    QMenu* tms = tmsMenu_ = menuBar()->addMenu(tr("&TMS"));
    tms->setObjectName(QStringLiteral("Menu_TMS"));
    Menu_TMS_CaptureFrame = item(tms, tr("&Capture frame"), "Menu_TMS_CaptureFrame",
                                 &TForm1::Menu_TMS_CaptureFrameClick);
    Menu_TMS_ClearFrame =
        item(tms, tr("C&lear frame"), "Menu_TMS_ClearFrame", &TForm1::Menu_TMS_ClearFrameClick);
    tms->addSeparator()->setObjectName(QStringLiteral("Menu_TMS_Sep1"));
    Menu_TMS_Reboot = item(tms, tr("&Reboot"), "Menu_TMS_Reboot", &TForm1::Menu_TMS_RebootClick);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Menu_Help"));
    Menu_Help_Shortcuts =
        item(help, tr("&Keyboard shortcuts"), "Menu_Help_Shortcuts", &TForm1::showShortcuts);
    Menu_Help_About = item(help, tr("&About Nimbrel"), "Menu_Help_About", &TForm1::showAbout);
}

void TForm1::createTrayMenu() {
    TrayMenu = new QMenu(this);
    TrayMenu->setObjectName(QStringLiteral("TrayMenu"));
    TrayMenu_ShowHide = TrayMenu->addAction(tr("Hide Nimbrel"));
    TrayMenu_ShowHide->setObjectName(QStringLiteral("TrayMenu_ShowHide"));
    connect(TrayMenu_ShowHide, &QAction::triggered, this, [this] {
        if (isVisible() && !isMinimized()) {
            hideToTray();
        } else {
            TrayIcon1Click();
        }
    });
    // The same way as the window's button, whatever that does by then.
    TrayMenu_Connect = TrayMenu->addAction(tr("Connect"));
    TrayMenu_Connect->setObjectName(QStringLiteral("TrayMenu_Connect"));
    connect(TrayMenu_Connect, &QAction::triggered, this,
            [this] { guarded(this, [this] { Button_ConnectClick(); }); });
    TrayMenu_QuickScreenshot = TrayMenu->addAction(tr("Quick screenshot"));
    TrayMenu_QuickScreenshot->setObjectName(QStringLiteral("TrayMenu_QuickScreenshot"));
    connect(TrayMenu_QuickScreenshot, &QAction::triggered, this,
            [this] { guarded(this, [this] { view_->quickScreenshot(); }); });
    TrayMenu->addSeparator();
    TrayMenu_Exit = TrayMenu->addAction(tr("E&xit"));
    TrayMenu_Exit->setObjectName(QStringLiteral("TrayMenu_Exit"));
    connect(TrayMenu_Exit, &QAction::triggered, this, [this] { Menu_File_ExitClick(); });
    connect(TrayMenu, &QMenu::aboutToShow, this, [this] {
        TrayMenu_ShowHide->setText(isVisible() && !isMinimized() ? tr("Hide Nimbrel")
                                                                 : tr("Show Nimbrel"));
    });
}

QString TForm1::trayToolTip() const {
    const QString profile = ComboBox_Profile->currentText();
    using State = ConnectionController::State;
    const State now = connection_->state();
    const bool idle = now == State::Idle || now == State::IdlePaused;
    const QString state = now == State::Connected ? tr("connected")
                          : idle                  ? tr("disconnected")
                                                  : tr("connecting");
    if (profile.isEmpty()) return tr("Nimbrel - %1").arg(state);
    return tr("Nimbrel - %1 - %2").arg(profile, state);
}

void TForm1::showAbout() {
    AboutFacts facts;
    facts.version = QCoreApplication::applicationVersion();
    facts.programFolder = AppPaths::programDir();
    facts.logFile = logFileInUse();
    QDialog* about = makeAboutDialog(this, facts);
    about->show();
}

void TForm1::showShortcuts() {
    std::vector<ShortcutRow> own;
    QList<QAction*> actions = view_->shortcutActions();
    actions << Menu_File_Exit;
    for (QAction* action : actions) {
        own.push_back(
            {action->shortcut().toString(QKeySequence::NativeText), action->text().remove(u'&')});
    }
    own.push_back({tr("Double click on the picture"), tr("Full screen on and off")});
    own.push_back({tr("Right click on the picture"), tr("The picture's menu")});
    QDialog* shortcuts = makeShortcutsDialog(this, keyMapRows(KeyMap), own);
    shortcuts->show();
}

void TForm1::wireCore() {
    connection_->askPowerOff = [this] { return PowerOffQuestion::ask(this); };
    connection_->runAutoConnector = [this](const tConnectionProfile&) {
        const int result = Form2_ ? Dialogs::instance().execModal(*Form2_) : mrAbort;
        if (closed_) return false;
        if (result == mrOK) Panel_Image->setFocus();
        return result == mrOK;
    };
    connect(connection_, &ConnectionController::stateChanged, this,
            [this] { showConnectionState(); });
    connect(connection_, &ConnectionController::statusText, this,
            [this](const QString& text, quint32 colour) { Image1->ShowStatusText(text, colour); });
    connect(connection_, &ConnectionController::reconnectText, Image1,
            &ScreenCanvas::setDimmedText);
    connect(&core_, &Core::directModeChanged, Panel_DirectMode, &DirectModePanel::setDirectLook);
    connect(&core_, &Core::trafficChanged, this, [this] { showTraffic(); });
    connect(&core_, &Core::failed, this,
            [this](const QString& text) { Dialogs::instance().showError(this, text); });
}

// The button offers what the state allows: Connect when idle, Disconnect
// while connected, and the end of the waiting while reconnecting. It is
// disabled while the user's own connect or disconnect is under way.
void TForm1::showConnectionState() {
    using State = ConnectionController::State;
    const State state = connection_->state();
    const bool reconnecting = state == State::WaitingToReconnect || connection_->automatic();
    Button_Connect->setText(state == State::Connected ? tr("Disconnect")
                            : reconnecting            ? cancelReconnectText()
                                                      : tr("Connect"));
    Button_Connect->setEnabled(state == State::Idle || state == State::IdlePaused || reconnecting ||
                               (state == State::Connected && !connection_->closing()));
    showHandsetState();
    if (closed_) return;
    const bool connected = state == State::Connected;
    // The receiver reports its direct mode only over a session; without one
    // the box would show a state nobody knows.
    Panel_DirectMode->setVisible(connected);
    const QString profile = ComboBox_Profile->currentText();
    setWindowTitle(connected && !profile.isEmpty() ? tr("%1 - Nimbrel").arg(profile)
                                                   : QStringLiteral("Nimbrel"));
    // The same step as the button, at the same moments: while a connection
    // is being made or ended there is nothing to choose.
    TrayMenu_Connect->setText(connected      ? tr("Disconnect")
                              : reconnecting ? tr("Stop reconnecting")
                                             : tr("Connect"));
    TrayMenu_Connect->setEnabled(Button_Connect->isEnabled());
    if (TrayIcon1) TrayIcon1->setToolTip(trayToolTip());
}

// The connect button's caption while reconnecting; short enough for the
// button's designed width.
QString TForm1::cancelReconnectText() const {
    return tr("Cancel");
}

void TForm1::showTraffic() {
    const TrafficCounters& t = core_.traffic();
    Panel_NetworkXmt->showCount(t.xmtCaption(), trafficColour(t.xmtColour()));
    Panel_NetworkRcv->showCount(t.rcvCaption(), trafficColour(t.rcvColour()));
}

void TForm1::showEvent(QShowEvent* event) {
    if (!shown_) view_->placeAtStart();
    QMainWindow::showEvent(event);
    FormShow();
}

void TForm1::FormShow() {
    if (shown_) return;
    shown_ = true;
    // An error in a step ends the first-show steps there; the ones before it
    // stay done, and the window goes on running.
    guarded(this, [this] {
        LoadSettings();
        if (exitRequest()) return;
        view_->loadSettings();
        LoadKeymap();
        decoder_->ClearBackground();
        Image1->ShowStatusText(Core::disconnectedText(), Core::disconnectedColour());
        connection_->clearDirectMode();
    });
    // Whatever stopped the steps above: with "Minimize To Tray" on, the tray
    // icon is the only way back to a minimised window.
    if (TrayIcon1 && !exitRequest()) {
        TrayIcon1->setIcon(windowIcon());
        TrayIcon1->show();
    }
}

void TForm1::LoadSettings() {
    Settings& settings = core_.settings();
    core_.loadSettings();
    const bool hideOsd = settings.flag(Setting::HideOsd);
    handset_->ComboBox_RemoteSelector->setCurrentIndex(settings.number(Setting::RemoteImage));

    if (!profiles_->anyStored()) {
        if (Form3_ && Dialogs::instance().execModal(*Form3_) == mrOK) SaveSettings();
    }
    if (!core_.loadProfiles()) {
        Dialogs::instance().message(this, QStringLiteral("Nimbrel"),
                                    tr("At least one connection profile is necessary."
                                       "\r\nPlease restart Nimbrel and define a "
                                       "profile."),
                                    QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    UpdateConnectionProfileListbox();

    {
        // A stored number outside the list selects the first profile: there
        // must always be a valid current profile while profiles exist.
        // Counted in 64 bits: the stored number may be the smallest 32-bit one.
        qint64 current = qint64{settings.number(Setting::CurrentConnectionProfile)} - 1;
        if (current < 0 || current >= profiles_->count()) current = 0;
        profiles_->setCurrent(static_cast<int>(current));
        ComboBox_Profile->setCurrentIndex(profiles_->current());
        File_Menu_MinimizeToTray->setChecked(settings.flag(Setting::MinimizeToTray));
        const bool reconnect = settings.flag(Setting::ReconnectAutomatically);
        reconnectAutomatically->setChecked(reconnect);
        connection_->setReconnectWanted(reconnect);
    }

    handset_->ComboBox_RemoteSelectorChange();
    applyHideOsdSetting(hideOsd);
}

void TForm1::applyHideOsdSetting(bool hide) {
    if (CheckBox_HideOsd->isChecked() == hide) return;
    CheckBox_HideOsd->setChecked(hide);
    CheckBox_HideOsdClick();
}

void TForm1::SaveSettings() {
    Settings& settings = core_.settings();
    settings.setFlag(Setting::HideOsd, CheckBox_HideOsd->isChecked());
    settings.setNumber(Setting::RemoteImage, handset_->ComboBox_RemoteSelector->currentIndex());
    settings.setNumber(Setting::BGColor, static_cast<qint32>(decoder_->BGColor));
    settings.setNumber(Setting::CurrentConnectionProfile, profiles_->current() + 1);
    settings.save({Setting::HideOsd, Setting::RemoteImage, Setting::BGColor,
                   Setting::CurrentConnectionProfile, Setting::MinimizeToTray,
                   Setting::ReconnectAutomatically});
    const int current = profiles_->current();
    profiles_->saveAll();
    showProfilesFromFile(current);
}

void TForm1::showProfilesFromFile(int currentBefore) {
    // The save took profiles that another copy of the program, or a person,
    // put into the profiles file, and the current one may have moved: the
    // list must show the table, or picking an entry would pick another
    // receiver than its name says.
    const QStringList names = profiles_->names();
    bool same = ComboBox_Profile->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i) same = ComboBox_Profile->itemText(i) == names[i];
    if (!same) fillProfileList();
    ComboBox_Profile->setCurrentIndex(profiles_->current());
    if (profiles_->current() != currentBefore) {
        core_.settings().setNumber(Setting::CurrentConnectionProfile, profiles_->current() + 1);
        core_.settings().save({Setting::CurrentConnectionProfile});
    }
}

void TForm1::LoadKeymap() {
    nimbrel::LoadKeymap(AppPaths::programFile(QStringLiteral("Nimbrel.ini")), KeyMap);
}

void TForm1::fillProfileList() {
    ComboBox_Profile->clear();
    ComboBox_Profile->addItems(profiles_->names());
}

void TForm1::UpdateConnectionProfileListbox() {
    int index = ComboBox_Profile->currentIndex();
    const QString shown = ComboBox_Profile->currentText();
    fillProfileList();
    // The profile shown stays shown wherever it moved (earlier ones deleted),
    // so the list never names another receiver than the one connected.
    if (const int moved = ComboBox_Profile->findText(shown, Qt::MatchExactly); moved >= 0)
        index = moved;
    // The remembered entry may be gone (profiles deleted): the first one is
    // selected then, so the current profile always exists.
    if (index < 0 || index >= ComboBox_Profile->count())
        index = ComboBox_Profile->count() > 0 ? 0 : -1;
    ComboBox_Profile->setCurrentIndex(index);
    ComboBox_ProfileChange();
}

void TForm1::ComboBox_ProfileChange() {
    profiles_->setCurrent(ComboBox_Profile->currentIndex());
    if (ComboBox_Profile->currentIndex() >= 0 && profiles_->count() > 0)
        connection_->profileChosen(profiles_->currentProfile());
    showConnectionState();
}

void TForm1::showHandsetState() {
    const bool transmitter = profiles_->count() > 0 && profiles_->currentProfile().CorvixInUse;
    handset_->setConnectionState(connection_->sessionUp(), transmitter);
}

void TForm1::Button_ConnectClick() {
    using State = ConnectionController::State;
    switch (connection_->state()) {
        case State::Idle:
        case State::IdlePaused: {  // the user's Connect ends the paused waiting
            holdConnect();
            const tConnectionProfile chosen = profiles_->currentProfile();
            // A failed save ends the click before anything started: the
            // button comes back, then the error is reported as usual.
            try {
                SaveSettings();
            } catch (const Error&) {
                showConnectionState();
                throw;
            }
            // The save took what another copy of the program changed: when
            // that removed or changed the profile the user saw selected, the
            // receiver connected to would not be the one chosen.
            if (profiles_->count() == 0 || !(profiles_->currentProfile() == chosen)) {
                showConnectionState();
                view_->showNotice(
                    tr("Not connected: another copy of Nimbrel changed or deleted \"%1\". "
                       "Check the selected profile and press Connect again.")
                        .arg(chosen.Name));
                return;
            }
            connection_->connectProfile(profiles_->currentProfile());
            return;
        }
        case State::Connected:
            // Back when the session reports its end.
            holdConnect();
            connection_->disconnect(ConnectionController::Reason::User);
            decoder_->ClearBackground();
            return;
        case State::AutoConnecting:
        case State::AutoConnectingAutomatic:
        case State::Connecting:
        case State::ConnectingAutomatic:
        case State::WaitingToReconnect:
            connection_->disconnect(ConnectionController::Reason::User);
            return;
    }
}

// The button and the tray's entry wait, until the state they act on is known.
void TForm1::holdConnect() {
    Button_Connect->setEnabled(false);
    TrayMenu_Connect->setEnabled(false);
}

void TForm1::CheckBox_HideOsdClick() {
    core_.settings().setFlag(Setting::HideOsd, CheckBox_HideOsd->isChecked());
    connection_->sendHideOsd(CheckBox_HideOsd->isChecked());
    SaveSettings();
}

void TForm1::Timer1Timer() {
    core_.tick();
}

void TForm1::toggleReconnectAutomatically() {
    Settings& settings = core_.settings();
    const bool wanted = !settings.flag(Setting::ReconnectAutomatically);
    settings.setFlag(Setting::ReconnectAutomatically, wanted);
    reconnectAutomatically->setChecked(wanted);
    connection_->setReconnectWanted(wanted);
    // Kept at once, unlike the window's other values that wait for the next
    // save: a user who turns it off means it for the next start too.
    settings.save({Setting::ReconnectAutomatically});
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    QMainWindow::closeEvent(event);
}

void TForm1::FormClose() {
    if (closed_) return;
    closed_ = true;
    core_.shutdown();
    if (TrayIcon1) TrayIcon1->hide();
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) FormResize();
}

void TForm1::FormResize() {
    // Without a tray icon to click a hidden window could never come back: then
    // the window only minimises.
    if (core_.settings().flag(Setting::MinimizeToTray) && isMinimized() && TrayIcon1 &&
        TrayIcon1->isVisible() && systemTrayAvailable()) {
        // Hidden once the minimising is done with.
        QTimer::singleShot(0, this, [this] { hideToTray(); });
    }
}

// The tray icon brings it back to the same place.
void TForm1::hideToTray() {
    trayHiddenAt_ = pos();
    hiddenToTray_ = true;
    hide();
}

void TForm1::Menu_File_ConnectionProfilesClick() {
    connection_->profilesWindowOpening();
    if (Form3_) Dialogs::instance().execModal(*Form3_);
    // The window may have deleted profiles: the drop-down list follows the
    // list even when the save fails, so Connect never uses a deleted slot.
    saveThenShow([this] { SaveSettings(); },
                 [this] {
                     UpdateConnectionProfileListbox();
                     connection_->profilesWindowClosed();
                 });
}

void TForm1::File_Menu_MinimizeToTrayClick() {
    // Qt has flipped the mark of a clicked checkable item already; the state
    // of record is ours, so a direct call flips it just the same.
    Settings& settings = core_.settings();
    settings.setFlag(Setting::MinimizeToTray, !settings.flag(Setting::MinimizeToTray));
    File_Menu_MinimizeToTray->setChecked(settings.flag(Setting::MinimizeToTray));
}

void TForm1::Menu_File_ExitClick() {
    close();
}

namespace {
std::optional<bool> systemTrayForTest;
}  // namespace

void TForm1::setSystemTrayForTest(std::optional<bool> available) {
    systemTrayForTest = available;
}

bool TForm1::systemTrayAvailable() {
    return systemTrayForTest.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TForm1::TrayIcon1Click() {
    showNormal();
    // Back where it was hidden, not where the window manager's gravity
    // would put a window shown anew.
    if (hiddenToTray_) {
        hiddenToTray_ = false;
        move(trayHiddenAt_);
        view_->rememberPlace();
    }
    // Qt's way to bring a window to the front; the window manager decides
    // the rest.
    raise();
    activateWindow();
}

void TForm1::Menu_Edit_PasteNumbersClick() {
    const QString text = QApplication::clipboard()->text();
    pasteNumbers(
        text, [this](quint32 key) { connection_->userKey(key); }, [this] { return closed_; });
}

void TForm1::Menu_TMS_CaptureFrameClick() {
    connection_->sendCaptureFrame();
}

void TForm1::Menu_TMS_ClearFrameClick() {
    decoder_->ClearBackground();
    decoder_->RedrawAll();
}

void TForm1::Menu_TMS_RebootClick() {
    connection_->sendReboot();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel_Image) {
        if (event->type() == QEvent::FocusOut) {
            for (const quint32 release : keyboard_.releaseAll()) connection_->userKey(release);
        }
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (handleKey(event)) return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Keys on the focused picture operate the receiver through the key map.
// Keys pressed with Ctrl or Alt stay the window's (menus, shortcuts). A
// release is sent whatever is held by then: a key whose press went out and
// that is let go after Ctrl went down must not stay held on the receiver.
bool TForm1::handleKey(QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int vk = virtualKeyCode(key->key(), key->modifiers());
    if (vk < 0) return false;
    if (event->type() == QEvent::KeyPress) {
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const auto value = keyboard_.keyDown(vk);
        if (!value) return false;
        connection_->userKey(*value);
        return true;
    }
    if (key->isAutoRepeat()) return true;
    const auto value = keyboard_.keyUp(vk);
    if (!value) return false;
    connection_->userKey(*value);
    return true;
}

}  // namespace nimbrel
