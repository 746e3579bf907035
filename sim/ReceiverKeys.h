#pragma once

#include <QString>
#include <QtGlobal>

namespace nimbrel::sim {

// Key values of the receiver's handset: bit 16 set and the key number in bits
// 0-15, possibly ORed with the release or the shift flag.
inline constexpr quint32 kKeyBit = 0x00010000;
inline constexpr quint32 kReleaseFlag = 0x02000000;
inline constexpr quint32 kShiftFlag = 0x10000000;

// The keys the simulated receiver acts on. Digits and power are fixed by the
// protocol; the navigation cluster, OK, Menu and Exit are the buttons at those
// places of the handset pictures. The direct-mode key is our choice: the
// options button, the same code on every handset, which nothing else in the
// simulator uses.
enum class Key : quint32 {
    Digit0 = 0x00010000,
    Digit9 = 0x00010009,
    Power = 0x0001000A,
    Left = 0x0001000F,
    DirectMode = 0x00010010,
    Up = 0x00010012,
    Right = 0x00010015,
    Exit = 0x00010017,
    Menu = 0x0001001C,
    Down = 0x0001001D,
    Ok = 0x0001001E,
};

// One key value taken apart.
struct KeyPress {
    quint32 code = 0;  // the key code without flags
    bool release = false;
    bool shift = false;
    bool valid = false;  // bit 16 set and no bits beyond the key number and flags
};

KeyPress splitKeyValue(quint32 value);

// Eight or four upper-case hexadecimal digits, for the log.
QString hex8(quint32 value);
QString hex4(quint16 value);

// "0x0201000A power, release" and the like, for the log.
QString describeKey(quint32 value);

// The handset key that an infrared code stands for; 0 when the receiver does
// not know the code. Power-on (0x50AF) is the power key.
quint32 keyForInfrared(quint16 irCode);

}  // namespace nimbrel::sim
