/*
 * Tests the keymap file loader, the translation of Qt keys to Windows virtual-key codes, and the
 * press/release tracker that turns those codes into keys to send. LoadKeymap reads hex name=value
 * pairs from the INI file's [Keymap] section into a KeyMapTable indexed by key number. It zeroes
 * the table first. On a bad value it throws ConversionError, keeping the entries read before it.
 * virtualKeyCode maps a Qt key and its modifiers to a code, or -1 if there is none, and
 * KeyboardOperation looks that code up in a table to decide what a press or release sends.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "TestSupport.h"
#include "keymap/KeyMap.h"
#include "keymap/KeyMapKeyboard.h"
#include "platform/Errors.h"

namespace nimbrel {
namespace {

// Each test gets a temporary directory for the INI file and a zeroed table, and write replaces the
// file's whole content.
class KeyMapFile : public ::testing::Test {
protected:
    void write(const QByteArray& content) {
        QFile file(path());
        // A failed ASSERT here only returns from write, so the test goes on and fails on the load
        // instead.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QString path() const { return env.path(QStringLiteral("Nimbrel.ini")); }

    test::TempEnvironment env;
    KeyMapTable map{};
};

TEST_F(KeyMapFile, SingleEntryFillsOnlyItsIndex) {
    // Filling with 7 first shows that the load zeroes every index it has no entry for, not only
    // the ones it writes.
    map.fill(7);  // loading clears what was there
    write("[Keymap]\n41=1001000A\n");
    LoadKeymap(path(), map);
    for (size_t i = 0; i < map.size(); ++i) {
        EXPECT_EQ(map[i], i == 0x41 ? 0x1001000Au : 0u) << "index " << i;
    }
}

TEST_F(KeyMapFile, ReadsHexOfEitherCaseAndTheWhole32Bits) {
    // A comment line, sections before and after, a lower-case section name, spaces around name and
    // value, lower-case hex and a name with leading zeros: 00000030 lands on 0x30, and 10000 reads
    // as 0x00010000.
    write(
        "; comment\n[Other]\n20=5\n[keymap]\n ff = FFFFFFFF \n0d=0001001e\n00000030=10000\n"
        "[Later]\n21=7\n");
    LoadKeymap(path(), map);
    EXPECT_EQ(map[0xFF], 0xFFFFFFFFu);
    EXPECT_EQ(map[0x0D], 0x0001001Eu);
    EXPECT_EQ(map[0x30], 0x00010000u);
    EXPECT_EQ(map[0x20], 0u);  // other sections are not read
    EXPECT_EQ(map[0x21], 0u);
}

TEST_F(KeyMapFile, MissingFileOrSectionLeavesTheTableEmpty) {
    map.fill(7);
    LoadKeymap(path(), map);
    EXPECT_EQ(map, KeyMapTable{});
    // Second half: a file that exists but has only another section.
    map.fill(7);
    write("[Settings]\n41=1\n");
    LoadKeymap(path(), map);
    EXPECT_EQ(map, KeyMapTable{});
}

// A bad entry stops the load with the conversion error's text; the entries
// before it stay, those after it are not read.
TEST_F(KeyMapFile, BadEntryStopsTheLoadWithItsText) {
    struct Case {
        const char* badLine;
        const char* message;
    };
    // The name is converted like the value, so "4G" fails as a name. 100000000 is nine hex digits,
    // more than 32 bits hold.
    const Case cases[] = {
        {"42=xyz", "\"$xyz\" is an invalid integer"},
        {"42=", "\"$\" is an invalid integer"},
        {"4G=1", "\"$4G\" is an invalid integer"},
        {"42=100000000", "\"$100000000\" is an invalid integer"},
        {"42=-1", "\"$-1\" is an invalid integer"},
        {"42=$10", "\"$$10\" is an invalid integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badLine);
        // A good entry comes before the bad line and another after it. 0x41 shows that earlier
        // entries stay, and 0x43 shows that the load stopped.
        write(QByteArray("[Keymap]\n41=1\n") + c.badLine + "\n43=3\n");
        map.fill(0);
        try {
            LoadKeymap(path(), map);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(map[0x41], 1u);
        EXPECT_EQ(map[0x42], 0u);
        EXPECT_EQ(map[0x43], 0u);
    }
}

// Names are INI keys, as an INI reader gives them: one value per name, the
// first given, whatever the case of its letters.
TEST_F(KeyMapFile, NamesAreIniKeys) {
    struct Case {
        const char* file;
        quint32 at4D;
    };
    // 004D and 4d are different INI keys that both convert to 0x4D, so the later line overwrites.
    // In the fifth case, the later [KEYMAP] section's value does not replace the first.
    const Case cases[] = {
        {"[Keymap]\n4d=1\n4D=2\n", 1},   {"[Keymap]\n4D=1\n4d=2\n", 1},
        {"[Keymap]\n004D=3\n4d=4\n", 4},  // other names, one index: the later one stays
        {"[Keymap]\r\n4D=5\r\n", 5},     {"[Keymap]\n4D=6\n[Other]\n4D=1\n[KEYMAP]\n4d=7\n", 6},
        {"[Keymap]\n4D\n4D=8\n", 8},  // a name without '=' takes the value given for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file);
        map.fill(0);
        LoadKeymap(path(), map);
        EXPECT_EQ(map[0x4D], c.at4D);
    }
}

TEST_F(KeyMapFile, NameAboveTheTableIsSkippedWithALogLine) {
    test::LogCapture log;
    // 0x100 is one past the last index, FF. The load logs it and goes on to 41, instead of
    // stopping as it does on a bad value.
    write("[Keymap]\n100=5\n41=1\n");
    LoadKeymap(path(), map);
    EXPECT_EQ(map[0x41], 1u);
    EXPECT_EQ(map[0x00], 0u);  // not wrapped into the table
    EXPECT_TRUE(
        log.contains(QStringLiteral("LoadKeymap: entry 100 ignored, key numbers end at FF")));
}

TEST_F(KeyMapFile, TheDefaultFileLoadsCleanly) {
    KeyMapTable defaults{};
    // A ConversionError from the default file would escape and fail this test.
    LoadKeymap(QStringLiteral(NIMBREL_DEFAULT_KEYMAP), defaults);
    // 0x30..0x39 are the top-row digits and 0x60..0x69 the keypad digits, as the VirtualKeyCode
    // cases show for 0 and keypad 7. Both map to 0x00010000 plus the digit.
    for (int d = 0; d <= 9; ++d) {
        EXPECT_EQ(defaults[static_cast<size_t>(0x30 + d)], 0x00010000u + static_cast<quint32>(d));
        EXPECT_EQ(defaults[static_cast<size_t>(0x60 + d)], 0x00010000u + static_cast<quint32>(d));
    }
    // Return, Escape, Backspace, Space, PageUp, PageDown and the four arrows must each have an
    // entry.
    for (const int vk : {0x0D, 0x1B, 0x08, 0x20, 0x21, 0x22, 0x25, 0x26, 0x27, 0x28}) {
        EXPECT_NE(defaults[static_cast<size_t>(vk)], 0u) << "virtual key " << vk;
    }
}

TEST(VirtualKeyCode, MapsQtKeysToWindowsCodes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    // The keypad modifier changes the code: keypad 7 gives 0x67 and keypad plus gives 0x6B, while
    // plain plus gives 0xBB. Return and keypad Enter share 0x0D, Shift does not change a letter,
    // and keys with no code give -1.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 0x41},        {Qt::Key_Z, Qt::ShiftModifier, 0x5A},
        {Qt::Key_0, Qt::NoModifier, 0x30},        {Qt::Key_7, Qt::KeypadModifier, 0x67},
        {Qt::Key_Left, Qt::NoModifier, 0x25},     {Qt::Key_Up, Qt::NoModifier, 0x26},
        {Qt::Key_Right, Qt::NoModifier, 0x27},    {Qt::Key_Down, Qt::NoModifier, 0x28},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},   {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B},   {Qt::Key_Backspace, Qt::NoModifier, 0x08},
        {Qt::Key_Space, Qt::NoModifier, 0x20},    {Qt::Key_PageUp, Qt::NoModifier, 0x21},
        {Qt::Key_PageDown, Qt::NoModifier, 0x22}, {Qt::Key_F1, Qt::NoModifier, 0x70},
        {Qt::Key_F12, Qt::NoModifier, 0x7B},      {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Plus, Qt::NoModifier, 0xBB},     {Qt::Key_unknown, Qt::NoModifier, -1},
        {Qt::Key_Adiaeresis, Qt::NoModifier, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(virtualKeyCode(c.key, c.modifiers), c.code) << "Qt key " << c.key;
    }
}

TEST(KeyboardOperation, SendsPressAndReleaseOfMappedKeysOnly) {
    KeyMapTable map{};
    map[0x41] = 0x1001000A;
    map[0x26] = 0x00010012;
    KeyboardOperation keys(map);

    EXPECT_EQ(keys.keyDown(0x41), 0x1001000Au);
    EXPECT_EQ(keys.keyDown(0x41), 0x1001000Au);  // auto-repeat presses again
    // The release is the press's code with 0x02000000 set in the top byte: 0x1001000A becomes
    // 0x1201000A.
    EXPECT_EQ(keys.keyUp(0x41), 0x1201000Au);
    EXPECT_EQ(keys.keyUp(0x41), std::nullopt);  // one release per hold

    EXPECT_EQ(keys.keyDown(0x42), std::nullopt);  // entry 0 sends nothing
    EXPECT_EQ(keys.keyUp(0x42), std::nullopt);
    EXPECT_EQ(keys.keyUp(0x26), std::nullopt);  // release without a sent press
    // Codes outside 0..FF are refused rather than looked up.
    EXPECT_EQ(keys.keyDown(-1), std::nullopt);
    EXPECT_EQ(keys.keyDown(0x100), std::nullopt);

    // Focus lost while keys are held: each sent press gets its release now,
    // and none later.
    EXPECT_EQ(keys.keyDown(0x26), 0x00010012u);
    EXPECT_EQ(keys.keyDown(0x41), 0x1001000Au);
    // The expected vector fixes the order: 0x41, pressed later, is released first.
    EXPECT_EQ(keys.releaseAll(), (std::vector<quint32>{0x1201000A, 0x02010012}));
    EXPECT_EQ(keys.keyUp(0x26), std::nullopt);
    EXPECT_EQ(keys.releaseAll(), std::vector<quint32>{});
}

}  // namespace
}  // namespace nimbrel
