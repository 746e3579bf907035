/*
 * Turns Qt key events into Windows virtual-key codes and those codes into key values for the
 * receiver through a key map table held by reference. virtualKeyCode works out digits, letters and
 * function keys by arithmetic over their ranges. It then asks the keypad table before the general
 * one. KeyboardOperation keeps a 256-bit set of keys whose press was sent: keyDown sets a bit,
 * keyUp and releaseAll clear bits, so each release follows a press that was sent.
 */
#include "keymap/KeyMapKeyboard.h"

#include <array>
#include <utility>

namespace nimbrel {

namespace {

// Keys whose Qt code differs from their virtual-key code. Letters and digits
// share their codes (ASCII) and are handled apart.
constexpr std::array<std::pair<int, int>, 34> kVirtualKeys{{
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_VolumeMute, 0xAD},
    {Qt::Key_VolumeDown, 0xAE},
    {Qt::Key_VolumeUp, 0xAF},
    {Qt::Key_MediaNext, 0xB0},
    {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaStop, 0xB2},
    {Qt::Key_MediaPlay, 0xB3},
    {Qt::Key_MediaTogglePlayPause, 0xB3},
}};

// On the keypad these keys have codes of their own.
constexpr std::array<std::pair<int, int>, 4> kKeypadKeys{{
    {Qt::Key_Asterisk, 0x6A},
    {Qt::Key_Plus, 0x6B},
    {Qt::Key_Minus, 0x6D},
    {Qt::Key_Slash, 0x6F},
}};

}  // namespace

int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Qt's digit codes are the ASCII codes, as the virtual-key codes are: Qt::Key_5 gives
        // 0x35, and on the keypad 0x60 + 5 = 0x65.
        return keypad ? 0x60 + (qtKey - Qt::Key_0) : qtKey;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    // Qt numbers F1 to F24 in one run, so F1 gives 0x70 and F12 gives 0x70 + 11 = 0x7B.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
    // Asked before kVirtualKeys so that a keypad Plus gives 0x6B; without the keypad flag it falls
    // through to 0xBB.
    if (keypad) {
        for (const auto& [key, code] : kKeypadKeys) {
            if (key == qtKey) return code;
        }
    }
    for (const auto& [key, code] : kVirtualKeys) {
        if (key == qtKey) return code;
    }
    // -1 lies outside 0..0xFF, so keyDown and keyUp reject it.
    return -1;
}

std::optional<quint32> KeyboardOperation::keyDown(int virtualKey) {
    // Bounds both the 256-entry table and the bit set; the -1 of virtualKeyCode ends here.
    if (virtualKey < 0 || virtualKey > 0xFF) return std::nullopt;
    const quint32 value = keyMap_[static_cast<size_t>(virtualKey)];
    // An unmapped key is not marked held either, so its key-up sends nothing.
    if (value == 0) return std::nullopt;
    held_.set(static_cast<size_t>(virtualKey));
    return value;
}

std::optional<quint32> KeyboardOperation::keyUp(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF) return std::nullopt;
    const auto index = static_cast<size_t>(virtualKey);
    if (!held_.test(index)) return std::nullopt;
    held_.reset(index);
    // The entry is read again at release time; an entry of 0x00010005 sends 0x02010005.
    return keyMap_[index] | kKeyReleaseFlag;
}

std::vector<quint32> KeyboardOperation::releaseAll() {
    std::vector<quint32> releases;
    // Counts down from 255 to 0, so releases come out in falling key-code order; the
    // post-decrement test stops at 0 without the unsigned index wrapping.
    for (size_t index = held_.size(); index-- > 0;) {
        if (held_.test(index)) releases.push_back(keyMap_[index] | kKeyReleaseFlag);
    }
    // Clears every bit, so a key-up that arrives later for one of these keys sends nothing.
    held_.reset();
    return releases;
}

}  // namespace nimbrel
