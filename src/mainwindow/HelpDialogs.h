#pragma once

#include <QString>
#include <vector>

#include "keymap/KeyMap.h"

class QDialog;
class QWidget;

namespace nimbrel {

// The Help menu's two windows. Both are plain, non-modal, and close with
// their button or Escape; the caller shows them.

struct AboutFacts {
    QString version;
    QString programFolder;  // key map, profiles INI file
    QString logFile;        // empty: the log goes to standard output only
};

// "About Nimbrel": name, version, licence, the program folder and the log in
// use, and a button "Open program folder" that opens the folder through
// Dialogs::openFolder.
QDialog* makeAboutDialog(QWidget* parent, const AboutFacts& facts);

// One row of the shortcuts table: the keys, and what they do.
struct ShortcutRow {
    QString keys;
    QString action;
    friend bool operator==(const ShortcutRow&, const ShortcutRow&) = default;
};

// The key map's entries in use, in the order of their key codes: the key's
// name as the keyboard shows it and the handset button it presses ("Shift+"
// in front for a shifted code, the hexadecimal value for a code no button
// has). Entries no key of this keyboard can reach are left out.
std::vector<ShortcutRow> keyMapRows(const KeyMapTable& keyMap);

// "Keyboard shortcuts": two tables, the keys on the picture (the key map)
// and the window's own shortcuts.
QDialog* makeShortcutsDialog(QWidget* parent, const std::vector<ShortcutRow>& keyMap,
                             const std::vector<ShortcutRow>& window);

}  // namespace nimbrel
