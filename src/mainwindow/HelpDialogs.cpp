/*
 * Builds the Help menu's About and Keyboard shortcuts dialogs from a few helpers. plainDialog
 * makes a dialog that deletes itself on close, and closeButton wires Close to it. selectable makes
 * word-wrapped plain-text labels the user can copy, and table fills a read-only two-column grid.
 * keyMapRows turns the key map, indexed by virtual-key code, into rows: it names each code by
 * probing Qt keys through virtualKeyCode, and names each stored value by its button in
 * kHandsetButtons. makeShortcutsDialog shows those rows beside the caller's window shortcuts.
 */
#include "mainwindow/HelpDialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

#include "handset/HandsetTable.h"
#include "keymap/KeyMapKeyboard.h"
#include "platform/Dialogs.h"
#include "platform/ScreenAreas.h"
#include "wire/WireProtocol.h"

namespace nimbrel {

namespace {

QLabel* selectable(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text, so a path or name containing markup characters shows exactly as typed.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

QDialog* plainDialog(QWidget* parent, const QString& title, const QString& name) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    // Each dialog deletes itself when closed, so callers keep no pointer after showing it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAccessibleName(title);
    return dialog;
}

QDialogButtonBox* closeButton(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button's role makes it emit rejected; close() then lets WA_DeleteOnClose delete
    // the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    return buttons;
}

// `name` finds the table in tests; `spoken` is what a screen reader says.
QTableWidget* table(const std::vector<ShortcutRow>& rows, const QString& name,
                    const QString& spoken, QWidget* parent) {
    // The row count is converted once to int, Qt's row type; an empty vector gives a table with
    // headers and no rows.
    auto* view = new QTableWidget(static_cast<int>(rows.size()), 2, parent);
    view->setObjectName(name);
    view->setAccessibleName(spoken);
    view->setHorizontalHeaderLabels({QCoreApplication::translate("HelpDialogs", "Keys"),
                                     QCoreApplication::translate("HelpDialogs", "Does")});
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are selected, so a selection always carries the key together with what it does.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        view->setItem(row, 0, new QTableWidgetItem(rows[static_cast<size_t>(row)].keys));
        view->setItem(row, 1, new QTableWidgetItem(rows[static_cast<size_t>(row)].action));
    }
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    // A few rows at the least, so that the window fits a small screen: the
    // rest scrolls.
    view->setMinimumHeight(view->horizontalHeader()->sizeHint().height() +
                           3 * view->verticalHeader()->defaultSectionSize());
    return view;
}

// The name of each virtual-key code this keyboard can give: every Qt key
// that maps to it, the first (plain before keypad) naming it.
std::map<int, QString> virtualKeyNames() {
    std::map<int, QString> names;
    std::vector<int> keys;
    // Printable ASCII, where Qt's key codes equal the character codes, then the named keys and the
    // media keys; the two ranges rely on the order of Qt's key enum.
    for (int key = 0x20; key <= 0x7E; ++key) keys.push_back(key);
    for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key) keys.push_back(key);
    for (int key = Qt::Key_VolumeDown; key <= Qt::Key_MediaLast; ++key) keys.push_back(key);
    // Plain keys are probed before keypad ones, and the first name stored for a code wins. So a
    // code that both a digit key and a keypad digit produce is named by the plain key.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        for (const int key : keys) {
            const int vk = virtualKeyCode(key, modifiers);
            // Negative means this keyboard mapping has no virtual key for the Qt key.
            if (vk < 0 || names.count(vk)) continue;
            // NativeText names the key the way the platform shows it, as in menus.
            QString name = QKeySequence(key).toString(QKeySequence::NativeText);
            if (modifiers & Qt::KeypadModifier)
                name = QCoreApplication::translate("HelpDialogs", "Keypad %1").arg(name);
            names.emplace(vk, name);
        }
    }
    return names;
}

QString buttonName(quint32 value) {
    // The shift flag is split off so the bare code can match either of a button's two key values.
    const bool shifted = (value & wire::kKeyShiftFlag) != 0;
    const quint32 key = value & ~wire::kKeyShiftFlag;
    for (size_t row = 0; row < kHandsetButtons.size(); ++row) {
        const HandsetButton& button = kHandsetButtons[row];
        if (button.keyA == key || button.keyB == key) {
            // The first row whose keyA or keyB matches wins, and that row's index gives the
            // button's name.
            const QString name = handsetButtonName(static_cast<int>(row));
            return shifted ? QCoreApplication::translate("HelpDialogs", "Shift+%1").arg(name)
                           : name;
        }
    }
    // When no button matches, the whole value is shown, shift flag included, as eight upper-case
    // hex digits: 0x1F gives 0x0000001F.
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

}  // namespace

QDialog* makeAboutDialog(QWidget* parent, const AboutFacts& facts) {
    QDialog* dialog =
        plainDialog(parent, QCoreApplication::translate("HelpDialogs", "About Nimbrel"),
                    QStringLiteral("AboutDialog"));
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(
        QCoreApplication::translate("HelpDialogs", "Nimbrel %1").arg(facts.version), dialog);
    QFont big = title->font();
    // The heading is one and a half times the dialog's point size, and bold.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(selectable(
        QCoreApplication::translate("HelpDialogs",
                                    "The remote control for a video recorder on the home "
                                    "network."),
        dialog));
    // No licence file ships with the program yet: what holds until one does.
    layout->addWidget(selectable(
        QCoreApplication::translate("HelpDialogs", "Copyright Kestrow. All rights reserved."),
        dialog));

    auto* form = new QFormLayout;
    // Native separators, so the path can be copied straight into the platform's file manager or
    // shell.
    QLabel* folder = selectable(QDir::toNativeSeparators(facts.programFolder), dialog);
    folder->setObjectName(QStringLiteral("Label_ProgramFolder"));
    form->addRow(QCoreApplication::translate("HelpDialogs", "Program folder:"), folder);
    // An empty log file means logging goes to standard output, so the label says how to see it
    // instead of showing an empty path.
    QLabel* log = selectable(
        facts.logFile.isEmpty()
            ? QCoreApplication::translate(
                  "HelpDialogs", "standard output (start Nimbrel from a terminal to see it)")
            : QDir::toNativeSeparators(facts.logFile),
        dialog);
    log->setObjectName(QStringLiteral("Label_LogFile"));
    form->addRow(QCoreApplication::translate("HelpDialogs", "Log:"), log);
    layout->addLayout(form);

    QDialogButtonBox* buttons = closeButton(dialog);
    QPushButton* open =
        buttons->addButton(QCoreApplication::translate("HelpDialogs", "&Open program folder"),
                           QDialogButtonBox::ActionRole);
    open->setObjectName(QStringLiteral("Button_OpenFolder"));
    open->setAccessibleName(QCoreApplication::translate("HelpDialogs", "Open program folder"));
    // Without a file manager the user still learns where to go.
    QLabel* unopened = selectable(QString(), dialog);
    unopened->setObjectName(QStringLiteral("Label_FolderNotOpened"));
    unopened->setWordWrap(true);
    // Hidden until an open fails, so the dialog stays compact in the usual case.
    unopened->hide();
    layout->addWidget(unopened);
    // Copied into the lambda by value: facts is only a reference to the caller's object.
    const QString path = facts.programFolder;
    QObject::connect(open, &QPushButton::clicked, dialog, [path, unopened] {
        // On success nothing changes. On failure the label shows the path so the user can go there
        // by hand, and a repeated failure just sets the same text again.
        if (Dialogs::instance().openFolder(path)) return;
        unopened->setText(QCoreApplication::translate("HelpDialogs",
                                                      "No program could open the folder. It is: %1")
                              .arg(QDir::toNativeSeparators(path)));
        unopened->show();
    });
    layout->addWidget(buttons);
    return dialog;
}

std::vector<ShortcutRow> keyMapRows(const KeyMapTable& keyMap) {
    // Computed once per call, then looked up for every code in the table.
    const std::map<int, QString> names = virtualKeyNames();
    std::vector<ShortcutRow> rows;
    // Walks the table by index, so the rows come out in ascending virtual-key order.
    for (size_t vk = 0; vk < keyMap.size(); ++vk) {
        // Zero marks an unused code.
        if (keyMap[vk] == 0) continue;
        const auto name = names.find(static_cast<int>(vk));
        // A code this keyboard cannot produce is skipped even when it is mapped.
        if (name == names.end()) continue;
        rows.push_back({name->second, buttonName(keyMap[vk])});
    }
    return rows;
}

QDialog* makeShortcutsDialog(QWidget* parent, const std::vector<ShortcutRow>& keyMap,
                             const std::vector<ShortcutRow>& window) {
    QDialog* dialog =
        plainDialog(parent, QCoreApplication::translate("HelpDialogs", "Keyboard shortcuts"),
                    QStringLiteral("ShortcutsDialog"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(selectable(
        QCoreApplication::translate("HelpDialogs",
                                    "On the picture (click it first), keys press the "
                                    "receiver's buttons, as the key map Nimbrel.ini says:"),
        dialog));
    layout->addWidget(table(keyMap, QStringLiteral("Table_KeyMap"),
                            QCoreApplication::translate("HelpDialogs", "Key map"), dialog));
    layout->addWidget(selectable(
        QCoreApplication::translate("HelpDialogs", "The window's own shortcuts:"), dialog));
    layout->addWidget(table(window, QStringLiteral("Table_Window"),
                            QCoreApplication::translate("HelpDialogs", "Window shortcuts"),
                            dialog));
    layout->addWidget(closeButton(dialog));
    // Its tables scroll: on a small screen the window fits the screen instead.
    const QSize room = roomForWindow(parent);
    // 520 by 640, shrunk to fit the room that roomForWindow reports; when no room is known, the
    // full size is used.
    dialog->resize(room.isEmpty() ? QSize(520, 640) : QSize(520, 640).boundedTo(room));
    return dialog;
}

}  // namespace nimbrel
