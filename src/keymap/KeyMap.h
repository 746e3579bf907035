#pragma once

#include <QString>
#include <array>

namespace nimbrel {

// What each keyboard key sends to the receiver: entry i is the key value for
// the key whose Windows virtual-key code is i (0 = the key sends nothing).
// Virtual-key codes index the table so that key map files written for the
// original program keep working unchanged.
using KeyMapTable = std::array<quint32, 256>;

// Reads section "Keymap" of the INI file at `path` into `keyMap`: the table is
// cleared, then every name of the section, in file order, is stored with the
// value of its first entry (names compare without case; both hexadecimal, no
// prefix or sign, 32 bits at most; values verbatim as PlainIni reads them,
// blanks around them aside). A missing file or section leaves
// the table all 0. A name or value that is not such a number throws
// ConversionError ("\"$%s\" is an invalid integer"); the entries before it
// stay in the table.
void LoadKeymap(const QString& path, KeyMapTable& keyMap);

// One hexadecimal entry text as the key map file writes it; throws
// ConversionError with the text "\"$<text>\" is an invalid integer".
quint32 parseKeymapHex(const QString& text);

}  // namespace nimbrel
