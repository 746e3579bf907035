#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <initializer_list>
#include <span>

namespace nimbrel {

class SettingsKey;

// Every value the program keeps in the settings store beside the profiles.
// A new setting is a new enumerator and a new row of kSettingRows; nothing
// else reads or writes these names.
enum class Setting {
    HideOsd,
    RemoteImage,
    BGColor,
    CurrentConnectionProfile,
    MinimizeToTray,
    ReconnectAutomatically,
    ViewZoom,
    ViewAspect,
    ViewFullScreen,
    ViewShowHandset,
    ViewShowHandsetWindowed,
    ViewSmoothScaling,
};

enum class SettingType {
    Flag,    // stored as 1 or 0; any other stored number reads as on
    Number,  // a signed 32-bit integer
};

struct SettingRow {
    Setting setting;
    const char* key;  // the stored name
    SettingType type;
    qint32 fallback;  // when missing, of the wrong type, or not a choice
    // The values a menu offers; empty: any value of the type.
    std::span<const qint32> choices;
    const char* changedBy;  // who changes it, for the reader
};

namespace setting_choices {
inline constexpr std::array<qint32, 4> kZoom{0, 100, 150, 200};  // 0 fits the window
inline constexpr std::array<qint32, 3> kAspect{0, 1, 2};         // pixels 1:1, 4:3, 16:9
inline constexpr std::array<qint32, 2> kOnOff{0, 1};
}  // namespace setting_choices

// In the order of the enumeration.
inline constexpr std::array<SettingRow, 12> kSettingRows{{
    {Setting::HideOsd, "HideOsd", SettingType::Flag, 0, {}, "the \"Hide OSD on Toppy\" box"},
    {Setting::RemoteImage, "RemoteImage", SettingType::Number, 0, {}, "the handset's layout list"},
    {Setting::BGColor, "BGColor", SettingType::Number, 0, {}, "File > Background color"},
    // One more than the place of the current profile in the list.
    {Setting::CurrentConnectionProfile,
     "CurrentConnectionProfile",
     SettingType::Number,
     1,
     {},
     "the profile list"},
    {Setting::MinimizeToTray,
     "MinimizeToTray",
     SettingType::Flag,
     0,
     {},
     "File > Minimize To Tray"},
    {Setting::ReconnectAutomatically,
     "ReconnectAutomatically",
     SettingType::Flag,
     1,
     {},
     "File > Reconnect Automatically"},
    {Setting::ViewZoom, "ViewZoom", SettingType::Number, 100, setting_choices::kZoom,
     "View > Zoom"},
    {Setting::ViewAspect, "ViewAspect", SettingType::Number, 0, setting_choices::kAspect,
     "View > Aspect"},
    {Setting::ViewFullScreen, "ViewFullScreen", SettingType::Flag, 0, setting_choices::kOnOff,
     "View > Full Screen"},
    {Setting::ViewShowHandset, "ViewShowHandset", SettingType::Flag, 0, setting_choices::kOnOff,
     "View > Handset, in full screen"},
    {Setting::ViewShowHandsetWindowed, "ViewShowHandsetWindowed", SettingType::Flag, 1,
     setting_choices::kOnOff, "View > Handset, in the window"},
    {Setting::ViewSmoothScaling, "ViewSmoothScaling", SettingType::Flag, 1,
     setting_choices::kOnOff, "View > Smooth scaling"},
}};

const SettingRow& settingRow(Setting setting);
QString settingName(Setting setting);

// A stored integer, `absent` when it is missing. A stored value of the wrong
// type (text where a number belongs) is taken as absent, with a line in the
// log: one bad value must not keep the program from starting, and the next
// save writes it with the right type.
qint32 readStoredInteger(const SettingsKey& key, const QString& name, qint32 absent);

// The program's settings as last read or set: typed accessors over the table.
// Reading takes the row's fallback for a value that is missing, of the wrong
// type or not one of its choices (the last two with a line in the log).
class Settings {
public:
    Settings();

    // Every row from the store.
    void load(const SettingsKey& key);
    // Writes the rows given (all when none are), as the values are now.
    void write(SettingsKey& key, std::initializer_list<Setting> which = {}) const;
    // Opens the store, writes the rows given and closes it again; throws
    // StoreError as SettingsKey does.
    void save(std::initializer_list<Setting> which = {}) const;

    bool flag(Setting setting) const;
    void setFlag(Setting setting, bool on);
    qint32 number(Setting setting) const;
    void setNumber(Setting setting, qint32 value);

private:
    std::array<qint32, kSettingRows.size()> values_{};
};

}  // namespace nimbrel
