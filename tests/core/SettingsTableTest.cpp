// The settings table: every row keeps its stored name and value, a missing
// or bad value reads as the row's fallback, and a write touches only the
// rows it names.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QVariant>

#include "TestSupport.h"
#include "core/Settings.h"
#include "profiles/SettingsStore.h"

namespace nimbrel {
namespace {

class SettingsTableTest : public ::testing::Test {
protected:
    void store(const QString& name, const QVariant& value) {
        SettingsKey key;
        if (value.typeId() == QMetaType::QString)
            key.WriteString(name, value.toString());
        else
            key.WriteInteger(name, value.toInt());
        key.Close();
    }
    static Settings loaded() {
        Settings settings;
        settings.load(SettingsKey());
        return settings;
    }
    static qint32 value(const Settings& settings, Setting setting) {
        return settingRow(setting).type == SettingType::Flag ? settings.flag(setting)
                                                             : settings.number(setting);
    }

    test::TempEnvironment env;
    test::LogCapture log;
};

TEST_F(SettingsTableTest, RowsAreInTheEnumsOrderWithNamesOfTheirOwn) {
    QSet<QString> names;
    for (size_t i = 0; i < kSettingRows.size(); ++i) {
        SCOPED_TRACE(kSettingRows[i].key);
        EXPECT_EQ(static_cast<size_t>(kSettingRows[i].setting), i);
        EXPECT_FALSE(names.contains(QString::fromLatin1(kSettingRows[i].key)));
        names << QString::fromLatin1(kSettingRows[i].key);
        EXPECT_NE(QString::fromLatin1(kSettingRows[i].changedBy), QString());
    }
}

// The names and values an existing settings file holds stay readable and
// are written back unchanged.
TEST_F(SettingsTableTest, EveryRowRoundTripsUnderItsStoredName) {
    struct Case {
        Setting setting;
        const char* name;
        qint32 fallback;
        qint32 stored;  // a value other than the fallback
    };
    const Case cases[] = {
        {Setting::HideOsd, "HideOsd", 0, 1},
        {Setting::RemoteImage, "RemoteImage", 0, 2},
        {Setting::BGColor, "BGColor", 0, 0x00FF8040},
        {Setting::CurrentConnectionProfile, "CurrentConnectionProfile", 1, 3},
        {Setting::MinimizeToTray, "MinimizeToTray", 0, 1},
        {Setting::ReconnectAutomatically, "ReconnectAutomatically", 1, 0},
        {Setting::ViewZoom, "ViewZoom", 100, 150},
        {Setting::ViewAspect, "ViewAspect", 0, 2},
        {Setting::ViewFullScreen, "ViewFullScreen", 0, 1},
        {Setting::ViewShowHandset, "ViewShowHandset", 0, 1},
        {Setting::ViewShowHandsetWindowed, "ViewShowHandsetWindowed", 1, 0},
        {Setting::ViewSmoothScaling, "ViewSmoothScaling", 1, 0},
    };
    ASSERT_EQ(std::size(cases), kSettingRows.size());
    const Settings defaults = loaded();  // nothing stored yet
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settingName(c.setting), QString::fromLatin1(c.name));
        EXPECT_EQ(value(defaults, c.setting), c.fallback);
        store(QString::fromLatin1(c.name), c.stored);
    }
    const Settings read = loaded();
    for (const Case& c : cases) EXPECT_EQ(value(read, c.setting), c.stored) << c.name;

    // Written back whole: the file holds the same numbers under the same names.
    QFile::remove(SettingsKey::FileName());
    read.save();
    const SettingsKey key;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(key.ValueExists(QString::fromLatin1(c.name)));
        EXPECT_EQ(key.ReadInteger(QString::fromLatin1(c.name)), c.stored);
    }
}

TEST_F(SettingsTableTest, BadValuesReadAsTheFallbackWithALogLine) {
    struct Case {
        Setting setting;
        QVariant stored;
        qint32 expected;
        bool logged;
    };
    const Case cases[] = {
        {Setting::HideOsd, 7, 1, false},  // any number but 0 is on, as before
        {Setting::HideOsd, QStringLiteral("yes"), 0, true},
        {Setting::BGColor, QStringLiteral("red"), 0, true},
        {Setting::CurrentConnectionProfile, -2147483647 - 1, -2147483647 - 1, false},
        {Setting::ViewZoom, 175, 100, true},
        {Setting::ViewZoom, 0, 0, false},  // fits the window
        {Setting::ViewAspect, 3, 0, true},
        {Setting::ViewFullScreen, 2, 0, true},
        {Setting::ViewShowHandsetWindowed, -1, 1, true},
    };
    for (const Case& c : cases) {
        const QString name = settingName(c.setting);
        SCOPED_TRACE(name.toStdString() + " = " + c.stored.toString().toStdString());
        QFile::remove(SettingsKey::FileName());
        store(name, c.stored);
        log.clear();
        EXPECT_EQ(value(loaded(), c.setting), c.expected);
        EXPECT_EQ(!log.lines().filter(QStringLiteral("LoadSettings: ")).isEmpty(), c.logged)
            << log.lines().join(u'\n').toStdString();
    }
}

// A save of some rows leaves the others as the file holds them, so two parts
// of the program saving their own values never undo each other's.
TEST_F(SettingsTableTest, ASaveWritesOnlyTheRowsItNames) {
    store(QStringLiteral("ViewZoom"), 200);
    store(QStringLiteral("Unrelated"), 5);
    Settings settings;  // fallbacks: ViewZoom 100, HideOsd 0
    settings.setFlag(Setting::HideOsd, true);
    settings.save({Setting::HideOsd});
    const SettingsKey key;
    EXPECT_EQ(key.ReadInteger(QStringLiteral("HideOsd")), 1);
    EXPECT_EQ(key.ReadInteger(QStringLiteral("ViewZoom")), 200);
    EXPECT_EQ(key.ReadInteger(QStringLiteral("Unrelated")), 5);
    EXPECT_FALSE(key.ValueExists(QStringLiteral("BGColor")));
}

}  // namespace
}  // namespace nimbrel
