/*
 * Turns a mouse event on a handset picture into what gets sent. shiftStateOf folds the held
 * modifier keys, the held mouse buttons and the double-click mark into one ShiftState, using the
 * two lookup tables below. handsetPress and handsetRelease then compare that whole set against
 * exact combinations and use the table's hit tests to find the code under the pointer.
 */
#include "handset/HandsetMouse.h"

#include <array>

#include "handset/HandsetTable.h"

namespace nimbrel {

namespace {

struct KeyFlag {
    Qt::KeyboardModifier key;
    ShiftFlag flag;
};

struct ButtonFlag {
    Qt::MouseButton button;
    ShiftFlag flag;
};

// Qt's keypad and group-switch modifiers say where a key sits, not what the
// user holds, so they stay out of the set.
constexpr std::array<KeyFlag, 4> kKeyFlags{{
    {Qt::ShiftModifier, ssShift},
    {Qt::AltModifier, ssAlt},
    {Qt::ControlModifier, ssCtrl},
    {Qt::MetaModifier, ssMeta},
}};

constexpr std::array<ButtonFlag, 3> kButtonFlags{{
    {Qt::LeftButton, ssLeft},
    {Qt::RightButton, ssRight},
    {Qt::MiddleButton, ssMiddle},
}};

}  // namespace

ShiftState shiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool doubleClick) {
    // A double left click starts from ssDouble, giving ssDouble | ssLeft. That matches neither
    // exact rule in handsetPress, so it sends the plain key.
    ShiftState state = doubleClick ? ssDouble : 0;
    for (const KeyFlag& k : kKeyFlags) {
        if (keys.testFlag(k.key)) state |= k.flag;
    }
    for (const ButtonFlag& b : kButtonFlags) {
        if (buttons.testFlag(b.button)) state |= b.flag;
    }
    return state;
}

HandsetPress handsetPress(int selectorIndex, ShiftState shift, int x, int y) {
    const quint32 code = HitTestKey(selectorIndex, x, y);
    // The key hit test runs before the Ctrl check, so a point outside every button, or no selected
    // layout, sends nothing even for Ctrl+left.
    if (code == 0) return {};
    if (shift == (ssCtrl | ssLeft)) {
        const quint16 ir = HitTestIrCode(selectorIndex, x, y);
        if (ir == 0) return {};
        return {HandsetPress::Kind::Infrared, 0, ir};
    }
    // For example, Power's 0x0001000A becomes 0x1001000A.
    if (shift == (ssShift | ssLeft)) return {HandsetPress::Kind::Key, code | kHandsetShiftFlag, 0};
    return {HandsetPress::Kind::Key, code, 0};
}

quint32 handsetRelease(int selectorIndex, ShiftState shift, int x, int y) {
    if (shift == ssCtrl) return 0;
    const quint32 code = HitTestKey(selectorIndex, x, y);
    // For example, Power's 0x0001000A becomes 0x0201000A; 0 stays 0, meaning nothing to send.
    return code == 0 ? 0 : code | kHandsetReleaseFlag;
}

}  // namespace nimbrel
