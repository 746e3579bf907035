#include "profiles/NimbrelUnit3.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/ScreenAreas.h"
#include "platform/TextFit.h"
#include "platform/WindowFit.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/FieldCheck.h"
#include "profiles/MacAddress.h"
#include "profiles/ModeLabels.h"
#include "profiles/NumberText.h"
#include "profiles/PasswordHash.h"
#include "profiles/PlainIni.h"
#include "profiles/ProfileList.h"
#include "profiles/Utf8LimitValidator.h"

namespace nimbrel {

namespace {

const QString Caption = QStringLiteral("Nimbrel");  // the program's name

QFrame* makePanel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

// A label standing just above its control, as wide as its text.
void labelAbove(QWidget* control, const QString& text, int left = -1) {
    auto* label = new QLabel(text, control->parentWidget());
    const QRect g = control->geometry();
    label->setGeometry(left >= 0 ? left : g.left(), std::max(0, g.top() - 14),
                       label->sizeHint().width(), 13);
    label->setBuddy(control);
}

template <class W>
W* place(QWidget* parent, const QRect& geometry) {
    auto* widget = new W(parent);
    widget->setGeometry(geometry);
    return widget;
}

QLineEdit* textField(QWidget* parent, const QString& label, const QRect& geometry) {
    auto* edit = place<QLineEdit>(parent, geometry);
    labelAbove(edit, label);
    return edit;
}

}  // namespace

// The labels are the ones the window shows above the fields, told apart
// where two are alike; a screen reader says them too.
const std::array<TForm3::TextField, 13> TForm3::TextFields{{
    {&TForm3::Edit_ProfileName, &tConnectionProfile::Name, FieldKind::Name,
     QT_TR_NOOP("Profile name")},
    {&TForm3::Edit_CorvixIP, &tConnectionProfile::CorvixIP, FieldKind::Address,
     QT_TR_NOOP("Corvix IP")},
    {&TForm3::Edit_CorvixPort, &tConnectionProfile::CorvixPort, FieldKind::Port,
     QT_TR_NOOP("Corvix port")},
    {&TForm3::Edit_CorvixTimeout, &tConnectionProfile::CorvixTimeout, FieldKind::Number,
     QT_TR_NOOP("Corvix response timeout")},
    {&TForm3::Edit_CorvixRetries, &tConnectionProfile::CorvixRetries, FieldKind::Number,
     QT_TR_NOOP("Corvix retries")},
    {&TForm3::Edit_ToppyPingIP, &tConnectionProfile::CorvixPingIP, FieldKind::Address,
     QT_TR_NOOP("Toppy Ping IP")},
    {&TForm3::Edit_ToppyPingMAC, &tConnectionProfile::CorvixPingMAC, FieldKind::Mac,
     QT_TR_NOOP("Toppy Ping MAC")},
    {&TForm3::Edit_ToppyIP, &tConnectionProfile::ToppyIP, FieldKind::Address,
     QT_TR_NOOP("Toppy IP")},
    {&TForm3::Edit_ToppyPort, &tConnectionProfile::ToppyPort, FieldKind::Port,
     QT_TR_NOOP("Toppy port")},
    {&TForm3::Edit_ToppyVFDPort, &tConnectionProfile::ToppyVFDPort, FieldKind::Port,
     QT_TR_NOOP("VFD Port")},
    {&TForm3::Edit_ToppyBootTimeout, &tConnectionProfile::BootTimeout, FieldKind::Number,
     QT_TR_NOOP("Boot timeout")},
    {&TForm3::Edit_ToppyBootRetries, &tConnectionProfile::BootRetries, FieldKind::Number,
     QT_TR_NOOP("Boot retries")},
    {&TForm3::Edit_NimbrelTimeout, &tConnectionProfile::NimbrelTimeout, FieldKind::Number,
     QT_TR_NOOP("Nimbrel timeout")},
}};

TForm3::TForm3(QWidget* parent)
    : QDialog(parent),
      profiles_(new ProfileList(this)),
      simulatorFolder_(QCoreApplication::applicationDirPath()) {
    setWindowTitle(tr("Nimbrel - Connection Profiles"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    buildControls();

    connect(ListBox_Profiles, &QListWidget::currentRowChanged, this,
            [this] { ListBox_ProfilesClick(); });
    connect(ListBox_Profiles, &QListWidget::itemClicked, this, [this] { ListBox_ProfilesClick(); });
    connect(Button_ProfileNew, &QPushButton::clicked, this, [this] { Button_ProfileNewClick(); });
    connect(Button_ProfileDelete, &QPushButton::clicked, this,
            [this] { Button_ProfileDeleteClick(); });
    connect(Button_SaveChanges, &QPushButton::clicked, this, [this] { Button_SaveChangesClick(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(CheckBox_CorvixInUse, &QCheckBox::toggled, this,
            [this] { CheckBox_CorvixInUseClick(); });
    // textEdited, not textChanged: only the user's typing counts.
    connect(Edit_NimbrelPassword, &QLineEdit::textEdited, this,
            [this] { Edit_NimbrelPasswordChange(); });
    connect(Menu_Profiles_ExportToIni, &QAction::triggered, this,
            [this] { Menu_Profiles_ExportToIniClick(); });
    connect(Menu_Profiles_ImportFromIni, &QAction::triggered, this,
            [this] { Menu_Profiles_ImportFromIniClick(); });
    connect(Menu_Profiles_DeleteIni, &QAction::triggered, this,
            [this] { Menu_Profiles_DeleteIniClick(); });
    for (const TextField& f : TextFields) {
        connect(this->*f.edit, &QLineEdit::textChanged, this, [this] { showProblems(); });
    }
    // Wherever the focus goes in the content, by Tab, a mnemonic or a check
    // that sends it back to a field, that field is scrolled into view whole,
    // with the label above it. (ensureWidgetVisible() is content with a text
    // field's cursor, which leaves the field's edge cut.)
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !content_->isAncestorOf(now)) return;
        const QRect shown(now->mapTo(content_, QPoint(0, 0)), now->size());
        scroll_->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + 8,
                               shown.height() / 2 + 16);
    });
}

void TForm3::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window's size is set at each showing (fitToScreen), not by the layout.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    MainMenu1 = new QMenuBar(this);
    Menu_Profiles = MainMenu1->addMenu(tr("&Profiles"));
    Menu_Profiles_ExportToIni = Menu_Profiles->addAction(tr("&Export to INI"));
    Menu_Profiles_ImportFromIni = Menu_Profiles->addAction(tr("&Import from INI"));
    Menu_Profiles_DeleteIni = Menu_Profiles->addAction(tr("&Delete INI"));
    layout->setMenuBar(MainMenu1);

    // Below the menu bar, the welcome and the client on a content that keeps
    // the size they need and scrolls where the screen is short of it.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollArea_Content"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The fields take the focus, not the scrolling area: the focus order stays
    // the designed one, and a field that takes it is scrolled into view.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(false);
    layout->addWidget(scroll_);
    content_ = new QWidget;
    auto* contentLayout = new QVBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSizeConstraint(QLayout::SetFixedSize);

    // Shown at the first run only, above the list: what the program needs.
    Label_Welcome = new QLabel(content_);
    Label_Welcome->setObjectName(QStringLiteral("Label_Welcome"));
    Label_Welcome->setWordWrap(true);
    Label_Welcome->setTextFormat(Qt::PlainText);
    Label_Welcome->setContentsMargins(8, 8, 8, 0);
    Label_Welcome->setFixedWidth(445);
    Label_Welcome->setAccessibleName(tr("Welcome"));
    Label_Welcome->hide();
    contentLayout->addWidget(Label_Welcome);

    // Widgets are created in focus order, which Qt's focus chain follows.
    auto* client = new QWidget(content_);
    client->setFixedSize(445, 552);
    contentLayout->addWidget(client);
    scroll_->setWidget(content_);

    ListBox_Profiles = place<QListWidget>(client, {8, 8, 433, 161});
    Button_ProfileNew = place<QPushButton>(client, {8, 175, 75, 25});
    Button_ProfileNew->setText(tr("New"));
    Button_ProfileDelete = place<QPushButton>(client, {96, 175, 75, 25});
    Button_ProfileDelete->setText(tr("Delete"));

    Panel1 = makePanel(client, {8, 216, 433, 297});
    Edit_ProfileName = textField(Panel1, tr("Profile &name"), {7, 18, 416, 21});

    Panel_Corvix = makePanel(Panel1, {7, 45, 416, 122});
    CheckBox_CorvixInUse = place<QCheckBox>(Panel_Corvix, {36, 14, 20, 19});
    labelAbove(CheckBox_CorvixInUse, tr("&Corvix in use"), 4);
    Edit_CorvixIP = place<QLineEdit>(Panel_Corvix, {57, 14, 144, 21});
    // Right of the check box's longer label.
    labelAbove(Edit_CorvixIP, tr("&IP"), 80);
    Edit_CorvixPort = textField(Panel_Corvix, tr("P&ort"), {207, 14, 50, 21});
    Edit_CorvixTimeout = textField(Panel_Corvix, tr("Response ti&meout"), {265, 14, 88, 21});
    Edit_CorvixRetries = textField(Panel_Corvix, tr("R&etries"), {357, 14, 50, 21});
    ComboBox_RemoteMode = place<QComboBox>(Panel_Corvix, {36, 52, 129, 21});
    labelAbove(ComboBox_RemoteMode, tr("&Remote Mode"));
    ComboBox_PowerOnMode = place<QComboBox>(Panel_Corvix, {174, 52, 129, 21});
    labelAbove(ComboBox_PowerOnMode, tr("Po&wer-on Mode"));
    Edit_ToppyPingIP = textField(Panel_Corvix, tr("Toppy Pin&g IP"), {36, 91, 129, 21});
    Edit_ToppyPingMAC = textField(Panel_Corvix, tr("Toppy Ping M&AC"), {174, 91, 129, 21});

    Panel_TMS = makePanel(Panel1, {7, 173, 416, 83});
    Edit_ToppyIP = textField(Panel_TMS, tr("Topp&y IP"), {8, 13, 144, 21});
    Edit_ToppyPort = textField(Panel_TMS, tr("Por&t"), {158, 13, 50, 21});
    Edit_ToppyVFDPort = textField(Panel_TMS, tr("&VFD Port"), {214, 13, 50, 21});
    Edit_ToppyBootTimeout = textField(Panel_TMS, tr("&Boot timeout"), {8, 53, 88, 21});
    Edit_ToppyBootRetries = textField(Panel_TMS, tr("Retrie&s"), {102, 53, 50, 21});
    Edit_NimbrelPassword = textField(Panel_TMS, tr("Nimbrel passwor&d"), {158, 53, 106, 21});
    Edit_NimbrelPassword->setEchoMode(QLineEdit::Password);
    Edit_NimbrelPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // The receiver hashes at most this many bytes; longer input is refused as
    // it is typed, instead of being cut without a word.
    Edit_NimbrelPassword->setValidator(new Utf8LimitValidator(MaxPasswordBytes, this));
    Edit_NimbrelTimeout = textField(Panel_TMS, tr("Nimbrel timeo&ut"), {270, 53, 88, 21});

    Button_SaveChanges = place<QPushButton>(Panel1, {335, 262, 88, 25});
    Button_SaveChanges->setText(tr("Save changes"));
    Button_OK = place<QPushButton>(client, {8, 519, 75, 25});
    Button_OK->setText(tr("OK"));
    Label_Problem = place<QLabel>(client, {92, 519, 345, 30});
    Label_Problem->setObjectName(QStringLiteral("Label_Problem"));
    Label_Problem->setWordWrap(true);
    Label_Problem->setTextFormat(Qt::PlainText);
    Label_Problem->setAccessibleName(tr("Problem"));
    Button_OK->setAutoDefault(false);
    Button_SaveChanges->setAutoDefault(false);
    Button_ProfileNew->setAutoDefault(false);
    Button_ProfileDelete->setAutoDefault(false);
    // Enter in a field saves the profile being edited: the likely wish, and
    // nothing typed is lost by it (OK would close the window without it).
    Button_SaveChanges->setDefault(true);
    describeControls();

    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->installEventFilter(this);

    // The designed places assume Tahoma; other desktops' fonts are wider.
    // Filled here too, so the mode lists are sized for their entries.
    FillModeLists();
    fitTexts(this);
}

// Names a screen reader says where a label alone is not enough: the two
// "Port" and "Retries" fields, the check box whose label stands above it,
// the panels that group the fields.
void TForm3::describeControls() {
    ListBox_Profiles->setAccessibleName(tr("Connection profiles"));
    Panel_Corvix->setAccessibleName(tr("Corvix transmitter"));
    Panel_TMS->setAccessibleName(tr("Toppy"));
    CheckBox_CorvixInUse->setAccessibleName(tr("Corvix in use"));
    // The names the checks' messages use, which tell the two "Port" and
    // "Retries" fields apart.
    for (const TextField& f : TextFields) (this->*f.edit)->setAccessibleName(tr(f.label));
}

// ---- Showing --------------------------------------------------------------

void TForm3::showEvent(QShowEvent* event) {
    // Filled first: the welcome changes the content's size.
    if (!event->spontaneous()) {
        FormShow();
        fitToScreen();
    }
    QDialog::showEvent(event);
    if (!event->spontaneous()) placeOnScreen();
}

// Before the window is mapped nobody knows how large the window manager's
// frame will be: see frameAllowance() for the guess.
QMargins TForm3::frameAllowance() const {
    return nimbrel::frameAllowance(parentWidget());
}

// What the frame may take beyond the allowance, kept free on the screen but
// not counted when centring: the margins of a scaled screen are rounded, and
// this window may be resizable where the parent is not (openbox then draws a
// 5-pixel grip below it instead of a 1-pixel border).
constexpr QMargins kFrameSlack(1, 1, 1, 4);

const QScreen* TForm3::targetScreen() const {
    if (const QWidget* owner = parentWidget()) return owner->screen();
    return QGuiApplication::primaryScreen();
}

// The content's size when the screen has room for it, as designed: a fixed
// size. On a screen too small (or too scaled) the window fits the screen's
// available area, shows the scroll bar that is needed (always on then, so a
// window dragged taller keeps the width it was given) and may be resized up
// to the content's size.
void TForm3::fitToScreen() {
    content_->layout()->activate();
    const QSize content = content_->size();
    const QSize menu(0, MainMenu1->sizeHint().height());
    const QSize screenRoom = roomForWindow(parentWidget());
    const QSize room = screenRoom.isEmpty() ? content : screenRoom.shrunkBy(kFrameSlack) - menu;
    int bar = scroll_->verticalScrollBar()->sizeHint().width();
    if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, scroll_))
        bar += style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, scroll_);
    const ScrolledFit fit = fitScrolled(content, room, bar);
    // Where it all fits there is nothing to scroll; otherwise a direction
    // that fits scrolls only when the user makes the window smaller.
    const bool fits = !fit.vertical && !fit.horizontal;
    const auto policy = [fits](bool needed) {
        return needed ? Qt::ScrollBarAlwaysOn
               : fits ? Qt::ScrollBarAlwaysOff
                      : Qt::ScrollBarAsNeeded;
    };
    scroll_->setVerticalScrollBarPolicy(policy(fit.vertical));
    scroll_->setHorizontalScrollBarPolicy(policy(fit.horizontal));
    const QSize largest = content + QSize(fit.vertical ? bar : 0, fit.horizontal ? bar : 0) + menu;
    if (fits) {
        setFixedSize(largest);
        return;
    }
    setMinimumSize((scroll_->minimumSizeHint() + menu).boundedTo(fit.size + menu));
    setMaximumSize(largest);
    resize(fit.size + menu);
    scroll_->ensureVisible(0, 0);
}

// Centred over the parent while the parent is on the screen. At the first
// run the main window is not mapped yet and has no place of its own: the
// window is then centred on the screen, as when it has no parent.
void TForm3::placeOnScreen() {
    QRect frame = QRect(QPoint(0, 0), size()).marginsAdded(frameAllowance());
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QWindow* handle = owner ? owner->windowHandle() : nullptr;
    if (handle && handle->isExposed()) {
        frame.moveCenter(handle->frameGeometry().center());
    } else if (const QScreen* screen = targetScreen()) {
        frame.moveCenter(screen->availableGeometry().center());
    }
    const QRect kept(frame.topLeft(), frame.marginsAdded(kFrameSlack).size());
    move(placeFrame(kept, availableAreas(*this)));
}

void TForm3::FormShow() {
    FillModeLists();
    FillProfileList();
    ApplyEnablingRule();
    // Always the first profile, whichever is current in the main window.
    if (profiles_->count() > 0) {
        SelectEntry(0);
        ShowProfile(0);
    }
    PasswordChanged = false;
    // The first run: a word on what is needed, and a profile to fill in
    // rather than a greyed-out form.
    const bool firstRun = profiles_->count() == 0;
    showWelcome(firstRun);
    if (firstRun) Button_ProfileNewClick();
}

QString TForm3::simulatorHint(const QString& folder) {
    const QFileInfo sim(QDir(folder).filePath(QStringLiteral("nimbrel-sim")));
    if (!sim.isFile() || !sim.isExecutable()) return {};
    return tr("No receiver at hand? Run \"%1\" in a terminal, then use Toppy IP 127.0.0.1, "
              "Port 1413 and an empty password.")
        .arg(QDir::toNativeSeparators(sim.filePath()));
}

void TForm3::showWelcome(bool firstRun) {
    if (!firstRun) {
        Label_Welcome->hide();
        return;
    }
    QString text =
        tr("Welcome to Nimbrel. To reach your receiver, fill in its address (Toppy "
           "IP), the port of its Nimbrel service (usually 1413) and the service's "
           "password, then press \"Save changes\" and OK. The Corvix fields are only "
           "needed when a Corvix infrared transmitter switches the receiver on.");
    const QString hint = simulatorHint(simulatorFolder_);
    if (!hint.isEmpty()) text += QStringLiteral("\n\n") + hint;
    Label_Welcome->setText(text);
    Label_Welcome->show();
}

void TForm3::FillModeLists() {
    ComboBox_RemoteMode->clear();
    ComboBox_PowerOnMode->clear();
    for (size_t mode = 0; mode < ModeLabels.size(); ++mode) {
        const QString label = tr(ModeLabels[mode]);
        if (mode > 0) ComboBox_RemoteMode->addItem(label);
        ComboBox_PowerOnMode->addItem(label);
    }
}

void TForm3::FillProfileList() {
    const QSignalBlocker blocker(ListBox_Profiles);
    ListBox_Profiles->clear();
    ListBox_Profiles->addItems(profiles_->names());
}

void TForm3::SelectEntry(int index) {
    const QSignalBlocker blocker(ListBox_Profiles);
    ListBox_Profiles->setCurrentRow(index);
}

void TForm3::ApplyEnablingRule() {
    const int count = profiles_->count();
    const bool any = count >= 1;
    for (const TextField& f : TextFields) (this->*f.edit)->setEnabled(any);
    Edit_NimbrelPassword->setEnabled(any);
    CheckBox_CorvixInUse->setEnabled(any);
    ComboBox_RemoteMode->setEnabled(any);
    ComboBox_PowerOnMode->setEnabled(any);
    Button_SaveChanges->setEnabled(any);
    Button_ProfileDelete->setEnabled(count >= 2);
    // The table has room for MaxProfiles; a full table offers no "New" rather
    // than a button that does nothing.
    Button_ProfileNew->setEnabled(count < MaxProfiles);
}

void TForm3::EnableCorvixControls(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             Edit_CorvixIP, Edit_CorvixPort, Edit_CorvixTimeout, Edit_CorvixRetries,
             ComboBox_RemoteMode, ComboBox_PowerOnMode, Edit_ToppyPingIP, Edit_ToppyPingMAC}) {
        w->setEnabled(enabled);
    }
}

void TForm3::ShowProfile(int index) {
    profiles_->settleShown(index);
    const tConnectionProfile& p = profiles_->at(index);
    for (const TextField& f : TextFields) {
        (this->*f.edit)
            ->setText(isTextField(f.field) ? fieldText(p, f.field)
                                           : NumberText(fieldNumber(p, f.field)));
    }
    CheckBox_CorvixInUse->setChecked(p.CorvixInUse);
    ComboBox_RemoteMode->setCurrentIndex(p.CorvixRemoteMode - 1);
    ComboBox_PowerOnMode->setCurrentIndex(p.CorvixPowerOnMode);
    EnableCorvixControls(p.CorvixInUse);
    // The field shows the hash, never a password.
    Edit_NimbrelPassword->setText(p.PwdHash != 0 ? NumberText(p.PwdHash) : QString());
    PasswordChanged = false;
    shown_ = fieldSnapshot();
    showProblems();
}

QStringList TForm3::fieldSnapshot() const {
    QStringList fields;
    for (const TextField& f : TextFields) fields << (this->*f.edit)->text();
    fields << Edit_NimbrelPassword->text();
    fields << QString::number(CheckBox_CorvixInUse->isChecked());
    fields << QString::number(ComboBox_RemoteMode->currentIndex());
    fields << QString::number(ComboBox_PowerOnMode->currentIndex());
    return fields;
}

bool TForm3::hasUnsavedChanges() const {
    const int row = ListBox_Profiles->currentRow();
    if (row < 0 || row >= profiles_->count()) return false;
    return PasswordChanged || fieldSnapshot() != shown_;
}

// Only what was typed is checked: a field that still shows what the profile
// held (a stored VFD port 0, a hand-edited store) is the store's business and
// keeps the number text forms' fallbacks. A disabled field is not the user's
// to fix.
QString TForm3::problemAt(size_t i) const {
    QLineEdit* edit = this->*TextFields[i].edit;
    if (!edit->isEnabled() || i >= static_cast<size_t>(shown_.size())) return {};
    if (edit->text() == shown_[static_cast<qsizetype>(i)]) return {};
    return fieldProblem(TextFields[i].kind, tr(TextFields[i].label), edit->text());
}

QString TForm3::firstProblem(QLineEdit** field) const {
    for (size_t i = 0; i < TextFields.size(); ++i) {
        const QString problem = problemAt(i);
        if (problem.isEmpty()) continue;
        if (field) *field = this->*TextFields[i].edit;
        return problem;
    }
    return {};
}

// Each field in error carries a warning sign with its message; the status
// line says the first.
void TForm3::showProblems() {
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QString first;
    for (size_t i = 0; i < TextFields.size(); ++i) {
        QLineEdit* edit = this->*TextFields[i].edit;
        const QString problem = problemAt(i);
        if (first.isEmpty()) first = problem;
        QAction* sign = edit->findChild<QAction*>(QStringLiteral("ProblemSign"));
        if (problem.isEmpty()) {
            delete sign;
            continue;
        }
        if (!sign) {
            sign = edit->addAction(warning, QLineEdit::TrailingPosition);
            sign->setObjectName(QStringLiteral("ProblemSign"));
        }
        sign->setToolTip(problem);
    }
    Label_Problem->setText(first);
}

void TForm3::ListBox_ProfilesClick() {
    const int row = ListBox_Profiles->currentRow();
    if (row < 0 || row >= profiles_->count()) return;
    ShowProfile(row);
}

// ---- Editing --------------------------------------------------------------

void TForm3::Button_ProfileNewClick() {
    const int added = profiles_->addNew();
    if (added < 0) return;
    FillProfileList();
    SelectEntry(added);
    ApplyEnablingRule();
    ShowProfile(added);
    Edit_ProfileName->setFocus();
    Edit_ProfileName->selectAll();
}

void TForm3::Button_ProfileDeleteClick() {
    const int count = profiles_->count();
    if (count == 0) return;
    if (count == 1) {
        Dialogs::instance().message(this, Caption, tr("At least one profile is necessary"),
                                    QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    const int selected = ListBox_Profiles->currentRow();
    if (selected < 0 || selected >= count) return;
    guarded(this, [this, selected] { DeleteSelected(selected); });
}

// The profile list deletes in the store as one transaction (the profile this
// copy knows at that number, wherever it is now, the ones after it moving
// down). Profiles added with "New" and not yet saved stay in the list after
// the stored ones: the user never saw a reason for them to go, and the main
// window writes the whole list when the window closes.
void TForm3::DeleteSelected(int selected) {
    profiles_->remove(selected);
    FillProfileList();
    SelectEntry(0);
    ApplyEnablingRule();
    if (profiles_->count() > 0) ShowProfile(0);
}

void TForm3::Button_SaveChangesClick() {
    SaveShownProfile();
}

bool TForm3::SaveShownProfile() {
    const int index = ListBox_Profiles->currentRow();
    if (index < 0 || index >= profiles_->count()) return false;
    // The profiles file ends a value at the end of its line: a text with a
    // line break (pasted, or from a store that could hold it) is refused
    // before anything is taken.
    for (const TextField& f : TextFields) {
        QLineEdit* edit = this->*f.edit;
        if (isTextField(f.field) && !PlainIni::canHold(edit->text())) {
            Dialogs::instance().message(
                this, Caption,
                tr("A profile cannot hold a line break. Please remove it from this field."),
                QMessageBox::Ok, QMessageBox::Warning);
            edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    QLineEdit* wrong = nullptr;
    const QString problem = firstProblem(&wrong);
    if (!problem.isEmpty()) {
        Label_Problem->setText(problem);
        wrong->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Enter saves while the focus may still be in the MAC field, whose exit
    // never ran: the store gets the colon form whichever way the save started.
    if (!TidyMacField()) return false;
    tConnectionProfile p = profiles_->at(index);

    for (const TextField& f : TextFields) {
        const QString text = (this->*f.edit)->text();
        if (isTextField(f.field)) {
            setFieldText(p, f.field, text);
        } else {
            SetNumberFieldFromText(p, f.field, text);
        }
    }
    p.CorvixInUse = CheckBox_CorvixInUse->isChecked();
    // A code set the lists do not hold (a hand-edited store) shows no entry;
    // saving then keeps it instead of turning it into a number the
    // transmitter does not know.
    if (ComboBox_RemoteMode->currentIndex() >= 0) {
        p.CorvixRemoteMode = static_cast<quint8>(ComboBox_RemoteMode->currentIndex() + 1);
    }
    if (ComboBox_PowerOnMode->currentIndex() >= 0) {
        p.CorvixPowerOnMode = static_cast<quint8>(ComboBox_PowerOnMode->currentIndex());
    }
    if (PasswordChanged) {
        const QString password = Edit_NimbrelPassword->text();
        p.PwdHash = PasswordHash(password);
        if (!password.isEmpty()) Edit_NimbrelPassword->setText(NumberText(p.PwdHash));
        // Cleared at once: the field now shows the hash, which a second "Save
        // changes" after a failed write must not hash again.
        PasswordChanged = false;
    }

    int place = index;
    bool written = false;
    guarded(this, [this, index, &p, &place, &written] {
        place = profiles_->saveOne(index, p);
        written = true;
    });
    FillProfileList();
    // Gone: another copy deleted the profile, and the list no longer holds it.
    if (place < 0) {
        SelectEntry(0);
        ApplyEnablingRule();
        if (profiles_->count() > 0) ShowProfile(0);
        return false;
    }
    SelectEntry(place);
    ApplyEnablingRule();
    shown_ = fieldSnapshot();
    showProblems();
    return written;
}

// OK never drops an edit without a word: with unsaved changes to the shown
// profile it asks. Save goes through "Save changes" and its checks, and
// stays in the window when they refuse; Discard puts the profile back into
// the fields; Cancel stays.
void TForm3::Button_OKClick() {
    if (hasUnsavedChanges()) {
        const QString name = Edit_ProfileName->text().trimmed().isEmpty()
                                 ? ListBox_Profiles->currentItem()->text()
                                 : Edit_ProfileName->text();
        const QMessageBox::StandardButton answer = Dialogs::instance().message(
            this, Caption, tr("Save changes to '%1'?").arg(name),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        if (answer == QMessageBox::Save) {
            if (!SaveShownProfile()) return;
        } else if (answer == QMessageBox::Discard) {
            ShowProfile(ListBox_Profiles->currentRow());
        } else {
            return;
        }
    }
    done(mrOK);
}

void TForm3::reject() {
    done(mrCancel);
}

void TForm3::CheckBox_CorvixInUseClick() {
    EnableCorvixControls(CheckBox_CorvixInUse->isChecked());
    showProblems();
}

void TForm3::Edit_NimbrelPasswordChange() {
    PasswordChanged = true;
}

void TForm3::EditEnter(QLineEdit* edit) {
    if (edit->text().isEmpty()) return;
    edit->selectAll();
    // A mouse click places the cursor after the focus arrived; select again
    // once the click is done, so that typing still replaces the whole text.
    QTimer::singleShot(0, edit, [edit] {
        if (edit->hasFocus()) edit->selectAll();
    });
}

bool TForm3::TidyMacField() {
    if (checkingMac_) return false;
    const QString text = Edit_ToppyPingMAC->text();
    checkingMac_ = true;
    bool tidy = true;
    try {
        Edit_ToppyPingMAC->setText(NormalizeMac(text));
    } catch (const Error&) {
        // A disabled field is not the user's to fix: it keeps what the store held.
        tidy = !Edit_ToppyPingMAC->isEnabled();
        if (!tidy) {
            Dialogs::instance().message(this, Caption,
                                        tr("Incorrect MAC format. Use the form 00:11:22:AA:BB:CC."),
                                        QMessageBox::Ok);
            Edit_ToppyPingMAC->setFocus(Qt::OtherFocusReason);
        }
    }
    checkingMac_ = false;
    return tidy;
}

void TForm3::Edit_ToppyPingMACExit() {
    if (checkingMac_) return;
    checkingMac_ = true;
    guarded(this, [this] {
        try {
            Edit_ToppyPingMAC->setText(NormalizeMac(Edit_ToppyPingMAC->text()));
        } catch (const MacFormatError&) {
            Dialogs::instance().message(this, Caption,
                                        tr("Incorrect MAC format. Use the form 00:11:22:AA:BB:CC."),
                                        QMessageBox::Ok, QMessageBox::Warning);
            Edit_ToppyPingMAC->setFocus(Qt::OtherFocusReason);
        }
    });
    checkingMac_ = false;
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        EditEnter(edit);
    } else if (edit == Edit_ToppyPingMAC && event->type() == QEvent::FocusOut) {
        // Leaving the field, not the window: switching to another program or
        // opening a menu is no exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            Edit_ToppyPingMACExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Menu "Profiles" ------------------------------------------------------

void TForm3::Menu_Profiles_ExportToIniClick() {
    guarded(this, [this] { profiles_->exportToIni(); });
}

void TForm3::Menu_Profiles_ImportFromIniClick() {
    guarded(this, [this] { profiles_->importFromIni(); });
}

void TForm3::Menu_Profiles_DeleteIniClick() {
    guarded(this, [this] { profiles_->deleteIni(); });
}

void TForm3::setProfileList(ProfileList* profiles) {
    if (profiles_->parent() == this && profiles_ != profiles) delete profiles_;
    profiles_ = profiles;
}

}  // namespace nimbrel
