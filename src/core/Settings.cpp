/*
 * Reads and writes the settings table. Each row of kSettingRows maps its Setting, by enumerator
 * value, to one slot of a single array. The constructor fills every slot with its fallback, load()
 * replaces each slot through readRow, and write() or save() store the slots back. The typed
 * accessors assert the row's type in debug builds.
 */
#include "core/Settings.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "profiles/SettingsStore.h"

namespace nimbrel {

namespace {

size_t indexOf(Setting setting) {
    return static_cast<size_t>(setting);
}

qint32 readRow(const SettingsKey& key, const SettingRow& row) {
    const QString name = QString::fromLatin1(row.key);
    // A value that is missing or unreadable comes back as the row's fallback, so the choice check
    // below then passes for it.
    const qint32 value = readStoredInteger(key, name, row.fallback);
    // The choice check runs before flags are narrowed. For example, ViewFullScreen stored as 5 is
    // not in {0, 1}, so it falls back to 0 with a log line. HideOsd stored as 5 has no choices and
    // reads as 1.
    if (!row.choices.empty() &&
        std::find(row.choices.begin(), row.choices.end(), value) == row.choices.end()) {
        WriteLog(QStringLiteral("LoadSettings: %1 = %2 is not offered, default %3 used")
                     .arg(name)
                     .arg(value)
                     .arg(row.fallback));
        return row.fallback;
    }
    if (row.type == SettingType::Flag) return value != 0 ? 1 : 0;
    return value;
}

}  // namespace

const SettingRow& settingRow(Setting setting) {
    const SettingRow& row = kSettingRows[indexOf(setting)];
    // The table must stay in enumeration order; a misplaced row trips this assert in debug builds
    // only.
    Q_ASSERT(row.setting == setting);
    return row;
}

QString settingName(Setting setting) {
    return QString::fromLatin1(settingRow(setting).key);
}

qint32 readStoredInteger(const SettingsKey& key, const QString& name, qint32 absent) {
    // A missing value falls back silently; only a failed read writes a log line.
    if (!key.ValueExists(name)) return absent;
    try {
        return key.ReadInteger(name);
    } catch (const StoreError& e) {
        WriteLog(QStringLiteral("LoadSettings: %1, default %2 used").arg(e.text()).arg(absent));
        return absent;
    }
}

Settings::Settings() {
    // A Settings that was never loaded therefore holds exactly the defaults.
    for (const SettingRow& row : kSettingRows) values_[indexOf(row.setting)] = row.fallback;
}

void Settings::load(const SettingsKey& key) {
    for (const SettingRow& row : kSettingRows) values_[indexOf(row.setting)] = readRow(key, row);
}

void Settings::write(SettingsKey& key, std::initializer_list<Setting> which) const {
    const auto writeRow = [&](Setting setting) {
        key.WriteInteger(settingName(setting), values_[indexOf(setting)]);
    };
    // An empty list means every row, in table order.
    if (which.size() == 0) {
        for (const SettingRow& row : kSettingRows) writeRow(row.setting);
    } else {
        for (const Setting setting : which) writeRow(setting);
    }
}

void Settings::save(std::initializer_list<Setting> which) const {
    // A fresh key for each save; the written values are closed together.
    SettingsKey key;
    write(key, which);
    key.Close();
}

bool Settings::flag(Setting setting) const {
    Q_ASSERT(settingRow(setting).type == SettingType::Flag);
    // Any nonzero value is on, matching the Flag rule for values set by setNumber-free paths and
    // by load.
    return values_[indexOf(setting)] != 0;
}

void Settings::setFlag(Setting setting, bool on) {
    Q_ASSERT(settingRow(setting).type == SettingType::Flag);
    values_[indexOf(setting)] = on ? 1 : 0;
}

qint32 Settings::number(Setting setting) const {
    Q_ASSERT(settingRow(setting).type == SettingType::Number);
    return values_[indexOf(setting)];
}

void Settings::setNumber(Setting setting, qint32 value) {
    Q_ASSERT(settingRow(setting).type == SettingType::Number);
    values_[indexOf(setting)] = value;
}

}  // namespace nimbrel
