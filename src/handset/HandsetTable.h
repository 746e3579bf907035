#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>

namespace nimbrel {

// The two handset pictures. The "TF7100HD" layout shows the TMS picture and
// only changes some key codes.
enum class HandsetPicture : quint8 { Tms, Tf5000 };

struct PictureSize {
    int width;
    int height;
};

inline constexpr PictureSize handsetPictureSize(HandsetPicture picture) {
    return picture == HandsetPicture::Tms ? PictureSize{201, 800} : PictureSize{237, 800};
}

// A button's area on one picture, both bounds inclusive. Bounds are unsigned
// so that a pointer left of or above the picture (negative coordinates, seen
// as huge numbers) lies in no button.
struct ButtonRect {
    bool present = false;
    quint32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    constexpr bool contains(quint32 x, quint32 y) const {
        return present && x0 <= x && x <= x1 && y0 <= y && y <= y1;
    }
};

// How the picture draws a button; the hit tests never look at it.
enum class ButtonLook : quint8 {
    Power,
    Mute,
    Digit,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Ok,
    Red,
    Green,
    Yellow,
    Blue,
    Record,
    Pause,
    Stop,
    Play,
    Rewind,
    FastForward,
    Previous,
    Next,
    Text,  // a word or short label
};

struct HandsetButton {
    const char* name;   // names the button in its tooltip and to screen readers
    const char* label;  // what the picture writes on it (unused for symbols and colour keys)
    ButtonLook look;
    ButtonRect tms;
    ButtonRect tf5000;
    quint32 keyA;  // "TMS" and "TF5000"
    quint32 keyB;  // "TF7100HD"
    quint16 ir;    // 0: the button has no infrared code

    constexpr const ButtonRect& rectOn(HandsetPicture picture) const {
        return picture == HandsetPicture::Tms ? tms : tf5000;
    }
};

namespace handset_detail {

inline constexpr ButtonRect kNone{};
inline constexpr quint32 kSame = 0;  // column B equals column A
inline constexpr quint16 kNoIr = 0;

// Written x0, x1, y0, y1 like the table it comes from.
constexpr ButtonRect at(quint32 x0, quint32 x1, quint32 y0, quint32 y1) {
    return ButtonRect{true, x0, x1, y0, y1};
}

constexpr HandsetButton button(const char* name, const char* label, ButtonLook look, ButtonRect tms,
                               ButtonRect tf5000, quint32 keyA, quint32 keyB, quint16 ir) {
    return HandsetButton{name, label, look, tms, tf5000, keyA, keyB == kSame ? keyA : keyB, ir};
}

using L = ButtonLook;

}  // namespace handset_detail

inline constexpr std::size_t kHandsetButtonCount = 53;

// Every button of the handsets, in lookup order: where rectangles overlap,
// the earlier row wins. The pictures are drawn from this same table, so a
// changed row changes both what is drawn and what is hit. The names and labels
// are our own; the rectangles and codes are the receiver's.
// clang-format off
inline constexpr std::array<HandsetButton, kHandsetButtonCount> kHandsetButtons = [] {
    using namespace handset_detail;
    return std::array<HandsetButton, kHandsetButtonCount>{{
        // The names go through the translator where they are shown.
        //     name                                                          label      look           TMS x, y                   TF5000 x, y                key A       key B       infrared
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Power"),          "",        L::Power,      at(32, 58, 37, 63),     at(64, 104, 31, 54),   0x0001000A, kSame,      0x50AF),  //  0
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Mute"),           "",        L::Mute,       at(145, 170, 37, 65),   at(133, 174, 31, 54),  0x0001000C, kSame,      0x30CF),  //  1
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "1"),              "1",       L::Digit,      at(21, 67, 139, 158),   at(51, 87, 108, 131),  0x00010001, kSame,      0x8877),  //  2
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "2"),              "2",       L::Digit,      at(78, 127, 139, 158),  at(101, 137, 102, 125), 0x00010002, kSame,     0x48B7),  //  3
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "3"),              "3",       L::Digit,      at(138, 183, 139, 158), at(151, 187, 108, 131), 0x00010003, kSame,     0xC837),  //  4
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "4"),              "4",       L::Digit,      at(21, 67, 166, 185),   at(51, 87, 133, 162),  0x00010004, kSame,      0x28D7),  //  5
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "5"),              "5",       L::Digit,      at(78, 127, 166, 185),  at(101, 137, 133, 156), 0x00010005, kSame,     0xA857),  //  6
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "6"),              "6",       L::Digit,      at(138, 183, 166, 185), at(151, 187, 139, 162), 0x00010006, kSame,     0x6897),  //  7
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "7"),              "7",       L::Digit,      at(21, 67, 192, 212),   at(51, 87, 169, 192),  0x00010007, kSame,      0xE817),  //  8
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "8"),              "8",       L::Digit,      at(78, 127, 192, 212),  at(101, 137, 164, 187), 0x00010008, kSame,     0x18E7),  //  9
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "9"),              "9",       L::Digit,      at(138, 183, 192, 212), at(151, 187, 170, 194), 0x00010009, kSame,     0x9867),  // 10
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Recall"),         "Recall",  L::Text,       at(21, 67, 219, 237),   at(51, 87, 201, 224),  0x0001000B, kSame,      0x7887),  // 11
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "0"),              "0",       L::Digit,      at(78, 127, 219, 237),  at(101, 137, 195, 218), 0x00010000, kSame,     0x08F7),  // 12
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "TV/Radio"),       "TV/Radio", L::Text,      at(138, 183, 219, 237), at(151, 187, 201, 224), 0x00010014, kSame,     0xB847),  // 13
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Volume +"),       "V+",      L::Text,       at(8, 51, 258, 302),    kNone,                 0x00010047, 0x0001003F, 0x40BF),  // 14
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Volume -"),       "V-",      L::Text,       at(8, 52, 357, 389),    kNone,                 0x00010048, 0x00010024, 0xC03F),  // 15
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Channel +"),      "P+",      L::Text,       at(145, 197, 262, 301), kNone,                 0x00010045, 0x00010025, 0x00FF),  // 16
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Channel -"),      "P-",      L::Text,       at(152, 198, 364, 397), kNone,                 0x00010046, 0x00010026, 0x807F),  // 17
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Up"),             "",        L::ArrowUp,    at(71, 144, 272, 304),  at(100, 138, 257, 296), 0x00010012, kSame,     0x00FF),  // 18
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Down"),           "",        L::ArrowDown,  at(76, 133, 348, 378),  at(100, 138, 380, 419), 0x0001001D, kSame,     0x807F),  // 19
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Right"),          "",        L::ArrowRight, at(123, 154, 304, 377), at(161, 199, 318, 357), 0x00010015, kSame,     0x40BF),  // 20
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Left"),           "",        L::ArrowLeft,  at(53, 81, 294, 348),   at(39, 77, 318, 357),  0x0001000F, kSame,      0xC03F),  // 21
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "OK"),             "OK",      L::Ok,         at(84, 122, 307, 347),  at(95, 143, 314, 362), 0x0001001E, kSame,      0xF807),  // 22
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Menu"),           "Menu",    L::Text,       at(20, 54, 418, 440),   at(31, 57, 279, 314),  0x0001001C, kSame,      0x58A7),  // 23
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Guide"),          "Guide",   L::Text,       at(65, 98, 418, 440),   at(59, 95, 250, 277),  0x00010016, kSame,      0xD827),  // 24
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Archive"),        "Archive", L::Text,       at(108, 141, 418, 440), at(104, 133, 520, 539), 0x00010042, kSame,     0xD02F),  // 25
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Exit"),           "Exit",    L::Text,       at(152, 184, 418, 440), at(59, 95, 398, 425),  0x00010017, kSame,      0x38C7),  // 26
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Red"),            "",        L::Red,        at(20, 54, 465, 495),   at(62, 81, 551, 570),  0x0001003F, 0x00010047, 0xB24D),  // 27
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Green"),          "",        L::Green,      at(65, 98, 465, 495),   at(93, 112, 553, 572), 0x00010024, 0x00010048, 0xB04F),  // 28
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Yellow"),         "",        L::Yellow,     at(108, 141, 465, 495), at(126, 145, 553, 572), 0x00010025, 0x00010049, 0x708F), // 29
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Blue"),           "",        L::Blue,       at(152, 184, 465, 495), at(157, 176, 551, 570), 0x00010026, 0x0001004A, 0xF00F), // 30
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Teletext"),       "Text",    L::Text,       at(20, 54, 504, 532),   at(128, 151, 582, 601), 0x00010049, kSame,     0x32CD),  // 31
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Audio"),          "Audio",   L::Text,       at(65, 98, 504, 532),   at(180, 206, 361, 396), 0x00010021, kSame,     0xE01F),  // 32
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Subtitle"),       "Sub",     L::Text,       at(108, 141, 504, 532), at(143, 179, 398, 425), 0x00010037, kSame,     0xE21D),  // 33
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "List"),           "List",    L::Text,       at(152, 184, 504, 532), at(180, 206, 279, 396), 0x00010013, kSame,     0xA05F),  // 34
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Favourites"),     "Fav",     L::Text,       at(20, 54, 542, 570),   kNone,                 0x00010044, 0x00010045, kNoIr),   // 35
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Sleep"),          "Sleep",   L::Text,       at(65, 98, 542, 570),   at(46, 87, 74, 97),    0x0001000E, kSame,      0xC23D),  // 36
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Options"),        "Opt",     L::Text,       at(108, 141, 542, 570), at(150, 191, 74, 97),  0x00010010, kSame,      0x22DD),  // 37
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Info"),           "Info",    L::Text,       at(152, 184, 542, 570), at(143, 179, 250, 277), 0x00010018, kSame,     0x20DF),  // 38
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Record"),         "",        L::Record,     at(20, 54, 584, 611),   at(129, 151, 488, 507), 0x0001003D, kSame,     0xD22D),  // 39
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Pause"),          "",        L::Pause,      at(65, 98, 584, 611),   at(86, 109, 488, 507), 0x0001003C, kSame,      0x52AD),  // 40
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Slow"),           "Slow",    L::Text,       at(108, 141, 584, 611), at(86, 109, 583, 602), 0x00010040, kSame,      0x7A85),  // 41
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Format"),         "Format",  L::Text,       at(152, 184, 584, 611), kNone,                 0x00010022, kSame,      kNoIr),   // 42
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Rewind"),         "",        L::Rewind,     at(20, 54, 621, 649),   at(53, 81, 456, 474),  0x00010038, kSame,      0xA25D),  // 43
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Jump"),           "Jump",    L::Text,       at(65, 98, 621, 649),   at(163, 186, 484, 503), 0x0001001A, kSame,     0x609F),  // 44
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Play"),           "",        L::Play,       at(108, 141, 621, 649), at(105, 133, 460, 478), 0x00010039, kSame,     0x629D),  // 45
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Fast forward"),   "",        L::FastForward, at(152, 184, 621, 649), at(157, 185, 456, 474), 0x0001003A, kSame,    0x12ED),  // 46
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Previous"),       "",        L::Previous,   at(20, 54, 658, 686),   at(59, 82, 520, 539),  0x00010041, kSame,      0x0AF5),  // 47
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Stop"),           "",        L::Stop,       at(65, 98, 658, 686),   at(52, 74, 484, 503),  0x0001003B, kSame,      0x926D),  // 48
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Bookmark"),       "Mark",    L::Text,       at(108, 141, 658, 686), kNone,                 0x0001003E, kSame,      kNoIr),   // 49
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Next"),           "",        L::Next,       at(152, 184, 658, 686), at(155, 178, 520, 539), 0x00010043, kSame,     0x4AB5),  // 50
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Back"),           "Back",    L::Text,       kNone,                  at(32, 58, 360, 395),  0x00010020, kSame,      0x906F),  // 51
        button(QT_TRANSLATE_NOOP("nimbrel::HandsetButton", "Format"),         "Format",  L::Text,       kNone,                  at(99, 140, 69, 92),   0x00010022, kSame,      0x10EF),  // 52
    }};
}();
// clang-format on

// One entry of the handset selector: its item text, the picture it shows and
// whether it uses key column B.
struct HandsetLayout {
    const char* item;
    HandsetPicture picture;
    bool columnB;
};

inline constexpr std::array<HandsetLayout, 3> kHandsetLayouts{{
    {"TMS", HandsetPicture::Tms, false},
    {"TF5000", HandsetPicture::Tf5000, false},
    {"TF7100HD", HandsetPicture::Tms, true},
}};

// The layout of a selector index; nullptr for -1 (nothing selected) and any
// other index outside the list.
const HandsetLayout* handsetLayout(int selectorIndex);

// Row of the first button on `picture` whose rectangle holds (x, y); -1 when
// the point lies in no button.
int hitTestRow(HandsetPicture picture, int x, int y);

// The key code of the button at picture pixel (x, y) for the selected
// layout; 0 when no button is there or no layout is selected.
quint32 HitTestKey(int selectorIndex, int x, int y);

// The infrared code of the same button (one column for every layout); 0 when
// no button is there, no layout is selected, or the button has none.
quint16 HitTestIrCode(int selectorIndex, int x, int y);

// The button's name in the user's language, as tooltips and screen readers
// give it.
QString handsetButtonName(int row);

// For moving between buttons with the arrow keys.
enum class HandsetStep : quint8 { Left, Right, Up, Down };

// The first row on `picture` that has a button; -1 for none.
int firstHandsetRow(HandsetPicture picture);

// The button on `picture` that one step from the button of `row` reaches:
// of those whose centre lies that way, the nearest, where a sideways
// offset counts twice as much as distance along the step (so Down from a
// digit is the digit below, not a wide button beside it). `row` itself
// when none lies that way.
int handsetNeighbour(HandsetPicture picture, int row, HandsetStep step);

}  // namespace nimbrel
