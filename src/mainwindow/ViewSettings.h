#pragma once

#include <QString>

#include "canvas/ScreenCanvas.h"
#include "core/Settings.h"

namespace nimbrel {

class SettingsKey;

// How the main window shows the picture; remembered in the settings store
// beside the window's other values, as the View rows of the settings table.
struct ViewSettings {
    PictureScale scale;
    bool fullScreen = false;
    bool showHandset = false;  // beside the picture in full screen
    // Beside the picture in the window; hidden, the window is narrower.
    bool showHandsetWindowed = true;

    friend bool operator==(const ViewSettings&, const ViewSettings&) = default;
};

// The zoom steps of the menu and of Ctrl+Plus / Ctrl+Minus, in percent.
inline constexpr int kZoomSteps[] = {100, 150, 200};

// The rows of the settings table that hold the view.
inline constexpr std::initializer_list<Setting> kViewRows{
    Setting::ViewZoom, Setting::ViewAspect, Setting::ViewFullScreen, Setting::ViewShowHandset,
    Setting::ViewShowHandsetWindowed, Setting::ViewSmoothScaling};

ViewSettings viewSettingsFrom(const Settings& settings);
void putViewSettings(Settings& settings, const ViewSettings& view);

// The same, straight from and to the store. A missing value gives its
// default; a value of the wrong type or outside what the menu offers gives
// its default too, with a line in the log.
ViewSettings loadViewSettings(const SettingsKey& key);
void saveViewSettings(SettingsKey& key, const ViewSettings& view);

}  // namespace nimbrel
