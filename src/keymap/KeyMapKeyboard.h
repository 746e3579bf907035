#pragma once

#include <QtGlobal>
#include <bitset>
#include <optional>
#include <vector>

#include "keymap/KeyMap.h"

namespace nimbrel {

// Release flag of a key value: the key was let go.
inline constexpr quint32 kKeyReleaseFlag = 0x02000000;

// The Windows virtual-key code of a Qt key, or -1 for a key the table has no
// index for. Letters and digits are their upper-case ASCII codes; the digits
// of the keypad are 0x60 to 0x69 (VK_NUMPAD0..9), as the original key map
// files expect.
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// Keyboard operation of the receiver through the key map: a key down sends
// its entry, a key up the entry with the release flag. An entry of 0 sends
// nothing. A release is sent only for a key whose press was sent, so a key
// that was already held when the picture got the focus (or whose press a
// shortcut took, such as the V of Ctrl+V) sends no stray release. Repeated
// presses of a held key send the press again, as a handset button held down
// repeats.
class KeyboardOperation {
public:
    explicit KeyboardOperation(const KeyMapTable& keyMap) : keyMap_(keyMap) {}

    std::optional<quint32> keyDown(int virtualKey);
    std::optional<quint32> keyUp(int virtualKey);
    // Focus lost: the releases of every held key whose press was sent, now,
    // since their key-up events go elsewhere; a press without its release
    // leaves the receiver repeating. The keys then count as let go.
    std::vector<quint32> releaseAll();

private:
    const KeyMapTable& keyMap_;
    std::bitset<256> held_;
};

}  // namespace nimbrel
