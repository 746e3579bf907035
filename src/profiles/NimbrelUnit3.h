#pragma once

#include <QDialog>
#include <array>

#include "profiles/FieldCheck.h"
#include "profiles/ProfileFields.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QMargins;
class QPushButton;
class QScrollArea;
class QScreen;

namespace nimbrel {

class ProfileList;

// The profiles window: shows the profile list and edits one profile at a
// time. Edits reach the list and the store only through "Save changes"; "New"
// and "Delete" work through the list as described at their handlers. Shown modally
// (Dialogs::execModal); "OK" ends the run with mrOK, the close box with mrCancel, and neither saves
// the fields by itself: OK with unsaved edits of the shown profile asks whether to save them, the
// close box discards them as a desktop dialog's Cancel does. Typed text is
// checked as it is typed; "Save changes" refuses a field in error.
// Every control keeps its designed place on a content that scrolls below the
// menu bar: at each showing the window takes the content's size where the
// screen has room for it, and otherwise fits the screen and scrolls.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    // The list the window shows and changes: its own until the program's is
    // given (the window does not own that one).
    void setProfileList(ProfileList* profiles);

    // Controls, in focus order, by their documented names: keep them.
    QListWidget* ListBox_Profiles;
    QPushButton* Button_ProfileNew;
    QPushButton* Button_ProfileDelete;
    QFrame* Panel1;
    QLineEdit* Edit_ProfileName;
    QFrame* Panel_Corvix;
    QCheckBox* CheckBox_CorvixInUse;
    QLineEdit* Edit_CorvixIP;
    QLineEdit* Edit_CorvixPort;
    QLineEdit* Edit_CorvixTimeout;
    QLineEdit* Edit_CorvixRetries;
    QComboBox* ComboBox_RemoteMode;
    QComboBox* ComboBox_PowerOnMode;
    QLineEdit* Edit_ToppyPingIP;
    QLineEdit* Edit_ToppyPingMAC;
    QFrame* Panel_TMS;
    QLineEdit* Edit_ToppyIP;
    QLineEdit* Edit_ToppyPort;
    QLineEdit* Edit_ToppyVFDPort;
    QLineEdit* Edit_ToppyBootTimeout;
    QLineEdit* Edit_ToppyBootRetries;
    QLineEdit* Edit_NimbrelPassword;
    QLineEdit* Edit_NimbrelTimeout;
    QPushButton* Button_SaveChanges;
    QPushButton* Button_OK;
    QMenuBar* MainMenu1;
    // Our own: the first run's welcome above the list, and the status line
    // beside OK that says what is wrong with a typed field.
    QLabel* Label_Welcome;
    QLabel* Label_Problem;
    QMenu* Menu_Profiles;
    QAction* Menu_Profiles_ExportToIni;
    QAction* Menu_Profiles_ImportFromIni;
    QAction* Menu_Profiles_DeleteIni;

    // Set when the user has typed in the password field since the shown profile
    // was put into the fields or last saved.
    bool PasswordChanged = false;

    // Event handlers.
    void FormShow();
    void ListBox_ProfilesClick();
    void Button_ProfileNewClick();
    void Button_ProfileDeleteClick();
    void Button_SaveChangesClick();
    void Button_OKClick();
    void CheckBox_CorvixInUseClick();
    void Edit_NimbrelPasswordChange();
    void Edit_ToppyPingMACExit();
    void Menu_Profiles_ExportToIniClick();
    void Menu_Profiles_ImportFromIniClick();
    void Menu_Profiles_DeleteIniClick();
    // The focus handler of every text field: one behaviour, so one handler.
    void EditEnter(QLineEdit* edit);

    // Whether the fields differ from the shown profile (typed and not saved).
    bool hasUnsavedChanges() const;
    // The first typed field in error, by focus order, and what is wrong with
    // it; empty text when every field is good.
    QString firstProblem(QLineEdit** field = nullptr) const;

    // The folder where the welcome looks for nimbrel-sim: the program's own
    // until a test sets another.
    void setSimulatorFolder(const QString& folder) { simulatorFolder_ = folder; }
    // The welcome's line on trying the simulator; empty when nimbrel-sim is
    // not in `folder`.
    static QString simulatorHint(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // The close box and Escape.
    void reject() override;

private:
    // A text field, the profile field it shows (numbers as signed decimal),
    // what its check is and the label its messages name.
    struct TextField {
        QLineEdit* TForm3::*edit;
        FieldRef field;
        FieldKind kind;
        const char* label;
    };
    static const std::array<TextField, 13> TextFields;
    // The message of field i when what was typed there is wrong; empty when
    // it is right, untouched or not the user's to fix.
    QString problemAt(size_t i) const;

    void buildControls();
    // At each showing, before the window is mapped: its size for the screen
    // it appears on (the parent's, or the primary one), then its place,
    // centred over the parent while that is on the screen (else on the
    // screen), the whole frame on the available area.
    void fitToScreen();
    void placeOnScreen();
    QMargins frameAllowance() const;
    const QScreen* targetScreen() const;
    void describeControls();
    void FillModeLists();
    void FillProfileList();
    void SelectEntry(int index);
    void ApplyEnablingRule();
    void ShowProfile(int index);
    void EnableCorvixControls(bool enabled);
    void DeleteSelected(int selected);
    // The MAC field in its colon form; false, after "Incorrect MAC format",
    // when what the user left there is no MAC.
    bool TidyMacField();
    // "Save changes" with its checks; false when nothing was saved.
    bool SaveShownProfile();
    QStringList fieldSnapshot() const;
    void showProblems();
    void showWelcome(bool firstRun);

    // The welcome and the designed client, scrolled when the screen is short.
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    bool checkingMac_ = false;
    // The fields as the shown profile put them there (or as last saved).
    QStringList shown_;
    ProfileList* profiles_;
    QString simulatorFolder_;
};

}  // namespace nimbrel
