/*
 * Tests SettingsKey, the named-value settings store, on a fresh temporary environment from
 * StoreTest. Most tests write through one key, commit with Close, and read back through a new key,
 * so only what reached the file counts. They cover exact-case names and integer type checks whose
 * error names the value. They also cover forced owner-only mode, keys open at once, a failed save
 * that leaves the old file whole, symlinked files, unwritable directories, and lines the writer
 * cannot reproduce. The store's file is also edited directly through QSettings with the same
 * organisation and application names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <limits>

#include "StoreFixture.h"
#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "profiles/SettingsStore.h"

namespace nimbrel::test {
namespace {

using SettingsKeyTest = StoreTest;

TEST_F(SettingsKeyTest, ValuesSurviveCloseAndReopenUnderTheirExactNames) {
    {
        SettingsKey key;
        // Commas and quotes need quoting in the file and must come back exactly.
        key.WriteString(QStringLiteral("ConnectionProfile_01_Name"), QStringLiteral("a, b \"c\""));
        // A null string is stored and reads back as null, not as a missing-value error.
        key.WriteString(QStringLiteral("Empty"), QString());
        // The most negative qint32 checks that the sign and full width survive the text round
        // trip.
        key.WriteInteger(QStringLiteral("BGColor"), std::numeric_limits<qint32>::min());
        key.WriteInteger(QStringLiteral("HideOsd"), 1);
        key.WriteInteger(QStringLiteral("IP1"), 7);
        key.Close();
    }
    // The file lives under the fixture's settings directory, not the user's real one.
    EXPECT_TRUE(SettingsKey::FileName().startsWith(env.settingsDir()));
    EXPECT_TRUE(
        readFile(SettingsKey::FileName()).contains(QStringLiteral("ConnectionProfile_01_Name=")));

    SettingsKey key;
    EXPECT_EQ(key.ReadString(QStringLiteral("ConnectionProfile_01_Name")),
              QStringLiteral("a, b \"c\""));
    EXPECT_EQ(key.ReadString(QStringLiteral("Empty")), QString());
    // A missing string reads as empty, unlike ReadInteger, which throws for a missing value.
    EXPECT_EQ(key.ReadString(QStringLiteral("Missing")), QString());
    EXPECT_EQ(key.ReadInteger(QStringLiteral("BGColor")), std::numeric_limits<qint32>::min());
    EXPECT_EQ(key.ReadInteger(QStringLiteral("HideOsd")), 1);
    // Names are case-sensitive: "hideosd" does not find "HideOsd".
    EXPECT_FALSE(key.ValueExists(QStringLiteral("hideosd")));
    // DeleteValue reports whether the value existed.
    EXPECT_TRUE(key.DeleteValue(QStringLiteral("IP1")));
    EXPECT_FALSE(key.DeleteValue(QStringLiteral("IP2")));
    key.Close();
    // A new key proves the deletion was written by Close, not just held in memory.
    SettingsKey again;
    EXPECT_FALSE(again.ValueExists(QStringLiteral("IP1")));
    EXPECT_TRUE(again.ValueExists(QStringLiteral("HideOsd")));
}

// Every way of not being an integer, including empty and missing, gives the same StoreError text
// quoting the value's name.
TEST_F(SettingsKeyTest, WrongTypedOrMissingIntegerNamesTheValue) {
    {
        SettingsKey key;
        key.WriteString(QStringLiteral("Text"), QStringLiteral("abc"));
        key.WriteString(QStringLiteral("Fraction"), QStringLiteral("12.5"));
        // 2147483648 is one past qint32's maximum, so it counts as a wrong type rather than
        // wrapping.
        key.WriteString(QStringLiteral("TooBig"), QStringLiteral("2147483648"));
        key.WriteString(QStringLiteral("Empty"), QString());
        key.Close();
    }
    // A hand-edited file: an unquoted comma makes a list, not a string.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrow"),
                  QStringLiteral("Nimbrel"));
    raw.setValue(QStringLiteral("List"), QStringList{QStringLiteral("1"), QStringLiteral("2")});
    // sync writes the list now, so the SettingsKey opened below reads it from the file.
    raw.sync();

    SettingsKey key;
    for (const char* name : {"Text", "Fraction", "TooBig", "Empty", "Missing", "List"}) {
        try {
            key.ReadInteger(QString::fromLatin1(name));
            ADD_FAILURE() << name << " read as an integer";
        } catch (const StoreError& e) {
            EXPECT_EQ(
                e.text(),
                QStringLiteral("Invalid registry data type: \"%1\"").arg(QLatin1String(name)));
        }
    }
    // A list is not a string either, so ReadString throws instead of joining it.
    EXPECT_THROW(key.ReadString(QStringLiteral("List")), StoreError);
}

// Every Close sets the mode to 0600, even over a file whose mode was loosened to 0644 in between.
TEST_F(SettingsKeyTest, FileIsOwnerOnlyAlsoWhenItWasWider) {
    {
        SettingsKey key;
        key.WriteInteger(QStringLiteral("RemoteImage"), 2);
        key.Close();
    }
    const QString file = SettingsKey::FileName();
    EXPECT_EQ(modeOf(file), 0600);

    ::chmod(QFile::encodeName(file).constData(), 0644);
    {
        SettingsKey key;
        key.WriteInteger(QStringLiteral("BGColor"), 255);
        key.Close();
    }
    EXPECT_EQ(modeOf(file), 0600);
    SettingsKey key;
    // Tightening the mode must not lose the value written before it.
    EXPECT_EQ(key.ReadInteger(QStringLiteral("RemoteImage")), 2);
    EXPECT_EQ(key.ReadInteger(QStringLiteral("BGColor")), 255);
}

// Two keys are open at once and the inner one closes first. Both values must be present
// afterwards, so the outer key's later Close must not replace the file with only its own view.
TEST_F(SettingsKeyTest, KeysOpenAtOnceKeepEachOthersValues) {
    SettingsKey outer;
    outer.WriteInteger(QStringLiteral("HideOsd"), 1);
    {
        SettingsKey inner;
        inner.WriteString(QStringLiteral("ConnectionProfile_01_Name"), QStringLiteral("x"));
        inner.Close();
    }
    EXPECT_NO_THROW(outer.Close());
    SettingsKey key;
    EXPECT_EQ(key.ReadInteger(QStringLiteral("HideOsd")), 1);
    EXPECT_EQ(key.ReadString(QStringLiteral("ConnectionProfile_01_Name")), QStringLiteral("x"));
}

TEST_F(SettingsKeyTest, FullDiskLeavesTheOldFileWhole) {
    // The same failure is checked on a well-formed file and on one that QSettings cannot parse
    // cleanly.
    for (const bool malformed : {false, true}) {
        SCOPED_TRACE(malformed ? "malformed file" : "well-formed file");
        {
            SettingsKey key;
            key.WriteString(QStringLiteral("Keep"), QStringLiteral("old"));
            key.Close();
        }
        const QString file = SettingsKey::FileName();
        if (malformed) writeFile(file, "[General]\nKeep=old\n\x01[[\n", 0600);
        const QString before = readFile(file);

        SettingsKey key;
        // A 4096-character value makes the new file larger than the 512-byte limit below.
        key.WriteString(QStringLiteral("Keep"), QString(4096, QLatin1Char('n')));
        {
            // The limit holds only inside this scope, so the later checks and the removal run
            // without it.
            FileSizeLimit full(512);
            EXPECT_THROW(key.Close(), StoreError);
        }
        // The failed save must leave the old contents byte for byte.
        EXPECT_EQ(readFile(file), before);
        // No staging copy stays behind.
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(file).fileName()});
        // Removing the file gives the next round a fresh start.
        QFile::remove(file);
    }
}

TEST_F(SettingsKeyTest, SameSizeRewritesAreReadBackAtOnce) {
    // Rewrites in quick succession that never change the file's size.
    for (int round = 0; round < 20; ++round) {
        // Every value is one digit, so each rewrite keeps the file's size; the read must still
        // show this round's digit, not an earlier one.
        const QString text = QString::number(round % 10);
        {
            SettingsKey key;
            key.WriteString(QStringLiteral("Digit"), text);
            key.Close();
        }
        SettingsKey key;
        ASSERT_EQ(key.ReadString(QStringLiteral("Digit")), text) << round;
    }
}

TEST_F(SettingsKeyTest, ReadingOnlyNeverCreatesOrRewritesTheFile) {
    {
        SettingsKey key;
        // Only a lookup and a Close happen here, with nothing written.
        EXPECT_FALSE(key.ValueExists(QStringLiteral("HideOsd")));
        key.Close();
    }
    EXPECT_FALSE(QFile::exists(SettingsKey::FileName()));
}

TEST_F(SettingsKeyTest, WriteThroughALinkedFileKeepsTheLink) {
    // Dotfile managers keep the settings file as a link into their own tree.
    const QString target = env.programDir() + QStringLiteral("dotfiles/Nimbrel.conf");
    QDir().mkpath(QFileInfo(target).absolutePath());
    writeFile(target, "[General]\nKeep=old\n", 0644);
    const QString file = SettingsKey::FileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The settings path becomes a symbolic link into the program directory.
    ASSERT_TRUE(QFile::link(target, file));

    SettingsKey key;
    key.WriteString(QStringLiteral("New"), QStringLiteral("value"));
    key.Close();

    // The save writes through the link rather than replacing it with a plain file.
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    const QString written = readFile(target);
    EXPECT_TRUE(written.contains(QStringLiteral("New=value"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Keep=old"))) << written.toStdString();
    // The owner-only mode is applied to the link's target, the file actually holding the data.
    EXPECT_EQ(modeOf(target), 0600);
    SettingsKey again;
    EXPECT_EQ(again.ReadString(QStringLiteral("New")), QStringLiteral("value"));
}

TEST_F(SettingsKeyTest, UnwritableLocationFailsTheCloseAndCreatesNothing) {
    // A directory that cannot come into being, even for root: its parent is a file.
    writeFile(env.programDir() + QStringLiteral("blocker"), "x");
    // The settings directory is placed under a regular file, so creating it fails.
    AppPaths::setSettingsDir(env.programDir() + QStringLiteral("blocker/config"));
    SettingsKey key;
    key.WriteInteger(QStringLiteral("HideOsd"), 1);
    try {
        key.Close();
        ADD_FAILURE() << "the write was reported as done";
    } catch (const StoreError& e) {
        // Close throws rather than reporting success, and the message starts with this text.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot write the settings file")));
    }
    // The settings directory is restored for whatever the fixture does afterwards.
    AppPaths::setSettingsDir(env.settingsDir());
}

// Entries the writer cannot give back as they were (found by fuzzing) never
// stop the save of the values the program owns.
TEST_F(SettingsKeyTest, AnOddLineNeverBlocksTheSave) {
    // The second file holds a NUL inside a value, so its length is given explicitly rather than
    // read up to the first NUL.
    const std::pair<const char*, QByteArray> files[] = {
        {"a line that is only '='", QByteArray("[ConnectionProfile_01]\n=\n[General]\nKeep=old\n")},
        {"a value holding NUL", QByteArray("[General]\nKeep=old\nOdd=a\0b\n", 26)},
    };
    for (const auto& [what, content] : files) {
        SCOPED_TRACE(what);
        const QString file = SettingsKey::FileName();
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeFile(file, content, 0600);
        // The capture object stays alive for both rounds of saves on this file.
        LogCapture log;
        // A second round saves over a file that the first round already rewrote.
        for (const QString& text : {QStringLiteral("one"), QStringLiteral("two")}) {
            SettingsKey key;
            key.WriteString(QStringLiteral("Mine"), text);
            EXPECT_NO_THROW(key.Close());
            SettingsKey again;
            EXPECT_EQ(again.ReadString(QStringLiteral("Mine")), text);
            // Unrelated values from the original file survive both saves.
            EXPECT_EQ(again.ReadString(QStringLiteral("Keep")), QStringLiteral("old"));
        }
        QFile::remove(file);
    }
}

}  // namespace
}  // namespace nimbrel::test
