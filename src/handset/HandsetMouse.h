#pragma once

#include <qnamespace.h>
#include <QtGlobal>

namespace nimbrel {

// The modifier set of a mouse event on a handset picture: the modifier keys
// and the mouse buttons held, and whether the press was the second of a
// double click. The rules below compare whole sets, so Ctrl+Shift+click is
// neither a Ctrl click nor a Shift click.
enum ShiftFlag : quint8 {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
    ssMeta = 0x80,
};
using ShiftState = quint8;

ShiftState shiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool doubleClick);

// Flags ORed onto a key code.
inline constexpr quint32 kHandsetShiftFlag = 0x10000000;
inline constexpr quint32 kHandsetReleaseFlag = 0x02000000;

// What a press on a handset picture sends.
struct HandsetPress {
    enum class Kind : quint8 { Nothing, Infrared, Key };
    Kind kind = Kind::Nothing;
    quint32 key = 0;  // Kind::Key: the key value for the session
    quint16 ir = 0;   // Kind::Infrared: the infrared code for the transmitter

    bool operator==(const HandsetPress&) const = default;
};

// A press at picture pixel (x, y) with `shift` held (the pressed button
// included): nothing outside every button; exactly Ctrl+left sends the
// button's infrared code (nothing when it has none) and nothing over the
// session; exactly Shift+left the key code with the shift flag; anything else,
// double clicks included, the plain key code.
HandsetPress handsetPress(int selectorIndex, ShiftState shift, int x, int y);

// A release at (x, y) with `shift` still held (the released button no longer
// in it): the key code of the button under the pointer with the release flag,
// or 0 for nothing. Nothing follows a Ctrl press (the set is exactly Ctrl),
// nor a release outside every button.
quint32 handsetRelease(int selectorIndex, ShiftState shift, int x, int y);

}  // namespace nimbrel
