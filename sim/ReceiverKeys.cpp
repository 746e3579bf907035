/*
 * Splits handset key values into a code and flags, turns them into log text, and maps infrared
 * codes to key values through a fixed table. describeKey builds its text from splitKeyValue's
 * fields and the name table below.
 */
#include "sim/ReceiverKeys.h"

#include <array>
#include <utility>

namespace nimbrel::sim {

namespace {

struct KeyName {
    quint32 code;
    const char* name;
};

// describeKey matches entries by the flag-free code. The closing zero entry has a null name and is
// skipped.
constexpr std::array<KeyName, 10> kKeyNames{{
    {static_cast<quint32>(Key::Power), "power"},
    {static_cast<quint32>(Key::DirectMode), "direct mode"},
    {static_cast<quint32>(Key::Left), "left"},
    {static_cast<quint32>(Key::Up), "up"},
    {static_cast<quint32>(Key::Right), "right"},
    {static_cast<quint32>(Key::Down), "down"},
    {static_cast<quint32>(Key::Ok), "OK"},
    {static_cast<quint32>(Key::Menu), "menu"},
    {static_cast<quint32>(Key::Exit), "exit"},
    {0, nullptr},
}};

// The receiver's infrared decoder: the code each handset button emits and
// the key it stands for. Some buttons share a code between the two handset
// families (the navigation cluster of one is the volume and channel keys of
// the other); the receiver takes such a code as the key that both handsets
// have, the navigation key.
constexpr std::array<std::pair<quint16, quint32>, 46> kInfraredKeys{{
    {0x50AF, 0x0001000A}, {0x30CF, 0x0001000C}, {0x8877, 0x00010001}, {0x48B7, 0x00010002},
    {0xC837, 0x00010003}, {0x28D7, 0x00010004}, {0xA857, 0x00010005}, {0x6897, 0x00010006},
    {0xE817, 0x00010007}, {0x18E7, 0x00010008}, {0x9867, 0x00010009}, {0x7887, 0x0001000B},
    {0x08F7, 0x00010000}, {0xB847, 0x00010014}, {0x00FF, 0x00010012}, {0x807F, 0x0001001D},
    {0x40BF, 0x00010015}, {0xC03F, 0x0001000F}, {0xF807, 0x0001001E}, {0x58A7, 0x0001001C},
    {0xD827, 0x00010016}, {0xD02F, 0x00010042}, {0x38C7, 0x00010017}, {0xB24D, 0x0001003F},
    {0xB04F, 0x00010024}, {0x708F, 0x00010025}, {0xF00F, 0x00010026}, {0x32CD, 0x00010049},
    {0xE01F, 0x00010021}, {0xE21D, 0x00010037}, {0xA05F, 0x00010013}, {0xC23D, 0x0001000E},
    {0x22DD, 0x00010010}, {0x20DF, 0x00010018}, {0xD22D, 0x0001003D}, {0x52AD, 0x0001003C},
    {0x7A85, 0x00010040}, {0xA25D, 0x00010038}, {0x609F, 0x0001001A}, {0x629D, 0x00010039},
    {0x12ED, 0x0001003A}, {0x0AF5, 0x00010041}, {0x926D, 0x0001003B}, {0x4AB5, 0x00010043},
    {0x906F, 0x00010020}, {0x10EF, 0x00010022},
}};

}  // namespace

QString hex8(quint32 value) {
    // For example, 42 becomes "2A", which is padded to "0000002A".
    return QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

QString hex4(quint16 value) {
    return QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// The flags are tested and then masked off, so 0x0201000A gives release set and code 0x0001000A.
// valid requires bit 16 to be the only bit left in the upper half. A stray bit such as 0x04000000,
// or a missing key bit, therefore makes the value invalid even when the low half names a key.
KeyPress splitKeyValue(quint32 value) {
    KeyPress key;
    key.release = (value & kReleaseFlag) != 0;
    key.shift = (value & kShiftFlag) != 0;
    key.code = value & ~(kReleaseFlag | kShiftFlag);
    key.valid = (key.code & 0xFFFF0000u) == kKeyBit;
    return key;
}

// Digits are recognised as a range and named by their offset, and other keys are named from the
// table. Valid keys without a name appear as "key" plus their low 16 bits in decimal, so
// 0x00010020 logs as "0x00010020 key 32". Shift is appended before release.
QString describeKey(quint32 value) {
    const KeyPress key = splitKeyValue(value);
    QString text = QStringLiteral("0x") + hex8(value);
    if (!key.valid) return text + QStringLiteral(" (not a key code)");
    if (key.code >= static_cast<quint32>(Key::Digit0) &&
        key.code <= static_cast<quint32>(Key::Digit9)) {
        text += QStringLiteral(" digit %1").arg(key.code - static_cast<quint32>(Key::Digit0));
    } else {
        QString name = QStringLiteral("key %1").arg(key.code & 0xFFFFu);
        for (const KeyName& entry : kKeyNames) {
            if (entry.name != nullptr && entry.code == key.code) name = QLatin1String(entry.name);
        }
        text += QLatin1Char(' ') + name;
    }
    if (key.shift) text += QStringLiteral(", shift");
    if (key.release) text += QStringLiteral(", release");
    return text;
}

// A linear search that returns the first matching entry. 0 can mean "unknown" because it lacks the
// key bit, so splitKeyValue reports it as invalid.
quint32 keyForInfrared(quint16 irCode) {
    for (const auto& [ir, key] : kInfraredKeys) {
        if (ir == irCode) return key;
    }
    return 0;
}

}  // namespace nimbrel::sim
