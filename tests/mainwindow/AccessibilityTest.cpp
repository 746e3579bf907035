// The three windows as a screen reader and a keyboard user meet them: every
// control that takes the focus has a name and a role, no two controls beside
// each other share a name, Tab reaches every control in a sensible order,
// labels' access keys reach their fields, Enter and Escape do what a dialog
// promises.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <map>

#include "MainWindowTestFixture.h"
#include "canvas/ScreenCanvas.h"
#include "handset/HandsetPanel.h"
#include "mainwindow/DirectModePanel.h"
#include "mainwindow/TrafficPanel.h"

namespace nimbrel::test {
namespace {

QString describe(QAccessibleInterface* node) {
    const QObject* object = node->object();
    return QStringLiteral("%1 '%2' (%3)")
        .arg(QString::number(node->role(), 16), node->text(QAccessible::Name),
             object ? object->objectName() + QLatin1Char(' ') +
                          QString::fromLatin1(object->metaObject()->className())
                    : QStringLiteral("no object"));
}

// Walks the visible accessible tree below `node`; gives every problem found.
void walk(QAccessibleInterface* node, const QString& path, QStringList& problems, int& focusable) {
    // The map is local to this call, so names are compared only among the children of one node;
    // the same name under two different parents passes here.
    std::map<QString, QString> siblingNames;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // An invisible child is skipped before the recursive call, so nothing below it is checked
        // or counted either.
        if (child == nullptr || child->state().invisible) continue;
        const QString where = path + QStringLiteral(" / ") + describe(child);
        if (child->state().focusable) {
            ++focusable;
            // Trimmed, so a name made only of spaces counts as missing.
            const QString name = child->text(QAccessible::Name).trimmed();
            if (name.isEmpty()) problems << where + QStringLiteral(": no name");
            // Client is treated like NoRole: a focusable node that reports it is taken to have no
            // real role.
            if (child->role() == QAccessible::NoRole || child->role() == QAccessible::Client)
                problems << where + QStringLiteral(": no role");
            if (!name.isEmpty()) {
                // emplace keeps the first sibling with a given name; a later sibling with the same
                // name fails to insert, and its message points back at the first one through
                // it->second.
                const auto [it, fresh] = siblingNames.emplace(name, where);
                if (!fresh) problems << where + QStringLiteral(": same name as ") + it->second;
            }
        }
        // Recursion happens for every visible child, focusable or not, so controls inside plain
        // containers are reached; the focusable counter is shared by the whole tree.
        walk(child, where, problems, focusable);
    }
}

// Returns one line per problem, and an empty list when the window passes. minimumFocusable stops a
// tree that exposes too few controls, none for example, from passing with nothing found wrong.
QStringList accessibilityProblems(QWidget& window, int minimumFocusable) {
    QStringList problems;
    int focusable = 0;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    // Without a root interface nothing can be walked, so this single message stands for the whole
    // report.
    if (root == nullptr) return {QStringLiteral("no accessible interface")};
    walk(root, window.objectName(), problems, focusable);
    if (focusable < minimumFocusable)
        problems << QStringLiteral("only %1 focusable controls found").arg(focusable);
    return problems;
}

class Accessibility : public MainWindowTest {
protected:
    void SetUp() override {
        storeProfiles(2);
        create();
        form1->show();
        ASSERT_EQ(form1->exitRequest(), std::nullopt);
        // Shown while a session is up.
        form1->Panel_DirectMode->show();
    }
};

TEST_F(Accessibility, EveryControlOfTheMainWindowHasANameAndARole) {
    // At least six focusable controls must be found in the main window for the walk to count.
    const QStringList problems = accessibilityProblems(*form1, 6);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Accessibility, EveryControlOfTheProfilesWindowHasANameAndARole) {
    form3->show();
    // Two "Port" and two "Retries" fields in different panels: the names
    // must tell them apart, not only the siblings.
    QStringList names;
    for (QLineEdit* edit : form3->findChildren<QLineEdit*>()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(edit);
        names << node->text(QAccessible::Name);
    }
    // removeDuplicates returns how many entries it dropped, so 0 means every line edit has a
    // distinct accessible name across the whole window, not just among siblings; the list printed
    // on failure is already de-duplicated.
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(QStringLiteral(", ")).toStdString();
    const QStringList problems = accessibilityProblems(*form3, 18);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    form3->reject();
}

TEST_F(Accessibility, EveryControlOfTheAutoConnectorHasANameAndARole) {
    // Any modal run of the auto-connector during this test is answered mrCancel.
    autoConnectorAnswers(mrCancel);
    form2->show();
    const QStringList problems = accessibilityProblems(*form2, 1);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    form2->reject();
}

TEST_F(Accessibility, ThePictureIsAnImageThatSaysWhatItShows) {
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(form1->Image1);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_FALSE(picture->text(QAccessible::Name).isEmpty());
    // No session is up in this fixture, so the picture's description is the disconnected state.
    EXPECT_EQ(picture->text(QAccessible::Description), QStringLiteral("Disconnected"));
}

// Read by what they choose, not by the entry they show; the entry is their value.
TEST_F(Accessibility, TheDropDownsAreReadByWhatTheyChoose) {
    const struct {
        QComboBox* combo;
        const char* name;
    } cases[] = {{form1->ComboBox_Profile, "Profile"},
                 {form1->handset().ComboBox_RemoteSelector, "Handset layout"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.combo->count(), 0);
        // Selecting the last entry gives a selection made by the test, and the Value read below
        // must follow currentText.
        c.combo->setCurrentIndex(c.combo->count() - 1);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(c.combo);
        EXPECT_EQ(node->role(), QAccessible::ComboBox);
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(node->text(QAccessible::Value), c.combo->currentText());
        // The combo's only accessible child must be its popup view, which a screen reader opens
        // through the show-menu action checked next.
        ASSERT_EQ(node->childCount(), 1);
        EXPECT_EQ(node->child(0)->object(), c.combo->view());
        EXPECT_TRUE(node->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()));
    }
}

TEST_F(Accessibility, TheTrafficPanelsReadAsWords) {
    // The shown text starts with "Xmt="; the accessible name replaces that prefix with "Sent: ",
    // so "Xmt=1.5 KB" reads "Sent: 1.5 KB". The colour plays no part in the name.
    form1->Panel_NetworkXmt->showCount(QStringLiteral("Xmt=1.5 KB"), QColor(Qt::red));
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(form1->Panel_NetworkXmt)->text(QAccessible::Name),
        QStringLiteral("Sent: 1.5 KB"));
    // Rcv was never given a count, so its name comes from the panel's initial state.
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(form1->Panel_NetworkRcv)->text(QAccessible::Name),
        QStringLiteral("Received: 0B"));
}

TEST_F(Accessibility, TheDirectPanelSaysItsStateAndTogglesFromTheKeyboard) {
    DirectModePanel* panel = form1->Panel_DirectMode;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(panel);
    EXPECT_EQ(node->role(), QAccessible::CheckBox);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Only setDirectLook changes on each pass; the checked state and the name must both follow
        // it.
        panel->setDirectLook(on);
        EXPECT_EQ(node->state().checked, on);
        EXPECT_EQ(node->text(QAccessible::Name),
                  on ? QStringLiteral("Direct mode on") : QStringLiteral("Direct mode off"));
    }
    QSignalSpy clicked(panel, &DirectModePanel::clicked);
    // Space, Return and Enter each count as one click: three in all.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(panel, key);
    QTest::keyClick(panel, Qt::Key_Space, Qt::ControlModifier);  // not a toggle
    EXPECT_EQ(clicked.count(), 3);
    // The accessible toggle action goes through the same clicked signal and takes the count from 3
    // to 4.
    node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(clicked.count(), 4);
}

// Tab from the profile list: each control of the top row, then the picture,
// the handset shown, and round again; every one of them reached, the Direct
// panel included.
TEST_F(Accessibility, TabWalksTheMainWindowFromLeftToRight) {
    // Keyboard focus moves only in the active window, so the window is activated before focus is
    // set.
    QApplication::setActiveWindow(form1.get());
    form1->ComboBox_Profile->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Seven Tabs after the starting control give eight names; the last must be ComboBox_Profile
    // again, which shows that the chain closes into a loop.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited.join(u' '), QStringLiteral("ComboBox_Profile Button_Connect CheckBox_HideOsd "
                                                 "Panel_DirectMode ComboBox_RemoteSelector "
                                                 "Panel_Image Image_Remote_TMS ComboBox_Profile"));
}

TEST_F(Accessibility, TheProfileLabelsAccessKeyReachesTheList) {
    QApplication::setActiveWindow(form1.get());
    form1->Button_Connect->setFocus();
    // Focus starts on Button_Connect, so landing on the combo can only come from Alt+P going
    // through the profile label's buddy.
    QTest::keyClick(form1.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form1->ComboBox_Profile);
}

class ProfilesWindowKeys : public Accessibility {
protected:
    void SetUp() override {
        Accessibility::SetUp();
        // Any modal run in these tests only shows the dialog and returns 0 at once, so nothing
        // waits in a nested event loop.
        dialogs.onExecModal = [](QDialog& dialog) {
            dialog.show();
            return 0;
        };
        form3->show();
        // Made active so that the Alt shortcuts and the setFocus calls below take effect.
        QApplication::setActiveWindow(form3);
    }
};

// Every label's access key takes the keyboard to its field (the transmitter's
// fields enabled). The check box's key also toggles it: it comes last.
TEST_F(ProfilesWindowKeys, EachLabelsAccessKeyReachesItsField) {
    form3->CheckBox_CorvixInUse->setChecked(true);
    QList<QLabel*> labels = form3->findChildren<QLabel*>();
    // The predicate is true for labels whose buddy is not a button, so those labels come first;
    // stable_partition keeps the window's order within each group.
    std::stable_partition(labels.begin(), labels.end(), [](QLabel* label) {
        return qobject_cast<QAbstractButton*>(label->buddy()) == nullptr;
    });
    std::vector<QWidget*> fields;
    for (QLabel* label : labels) {
        // Labels without a buddy have no field to reach and are left out of the count.
        if (label->buddy() == nullptr) continue;
        SCOPED_TRACE(label->text().toStdString());
        // The access key is the character after the first '&', uppercased; for "&Port" that is
        // 'P', sent with Alt.
        const qsizetype amp = label->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << "no access key";
        const QChar key = label->text().at(amp + 1).toUpper();
        // Focus goes back to the list before each key, so focus found on the buddy afterwards can
        // only come from that key.
        form3->ListBox_Profiles->setFocus();
        QTest::keyClick(form3, key.toLatin1(), Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), label->buddy());
        fields.push_back(label->buddy());
    }
    // At least 15 labels must have led to their fields.
    EXPECT_GE(fields.size(), 15u);
}

TEST_F(ProfilesWindowKeys, EnterInAFieldSavesTheProfile) {
    form3->ListBox_Profiles->setCurrentRow(0);
    form3->Edit_ProfileName->setFocus();
    form3->Edit_ProfileName->setText(QStringLiteral("Living room"));
    QTest::keyClick(form3->Edit_ProfileName, Qt::Key_Return);
    // The typed name must already be in the in-memory profile list after Enter, without any button
    // being pressed.
    EXPECT_EQ(ConnectionProfiles[0].Name, QStringLiteral("Living room"));
    EXPECT_TRUE(form3->isVisible()) << "Enter saved the profile but closed the window";
}

TEST_F(ProfilesWindowKeys, EscapeClosesWithoutSaving) {
    form3->ListBox_Profiles->setCurrentRow(0);
    form3->Edit_ProfileName->setFocus();
    form3->Edit_ProfileName->setText(QStringLiteral("Living room"));
    QTest::keyClick(form3->Edit_ProfileName, Qt::Key_Escape);
    EXPECT_FALSE(form3->isVisible());
    // After Escape the in-memory profile still has the name it had before, "P1".
    EXPECT_EQ(ConnectionProfiles[0].Name, QStringLiteral("P1"));
    tConnectionProfile stored = NewConnectionProfile();
    // LoadConnectionProfile reads profile 0 back from storage, so this checks that nothing was
    // written, not only that memory was left alone.
    ASSERT_TRUE(LoadConnectionProfile(0, stored));
    EXPECT_EQ(stored.Name, QStringLiteral("P1"));
}

}  // namespace
}  // namespace nimbrel::test
