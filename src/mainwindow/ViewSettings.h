#pragma once

#include <QString>

#include "canvas/ScreenCanvas.h"

namespace nimbrel {

class SettingsKey;

// How the main window shows the picture; remembered in the settings store
// beside the window's other values, under names of its own.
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

// A missing value gives its default; a value of the wrong type or outside
// what the menu offers gives its default too, with a line in the log.
ViewSettings loadViewSettings(const SettingsKey& key);

// A stored integer setting, `absent` when it is missing. A stored value of
// the wrong type (text where a number belongs) is taken as absent, with a
// line in the log: one bad value must not keep the window from starting, and
// the next save writes it with the right type.
qint32 readStoredInteger(const SettingsKey& key, const QString& name, qint32 absent);
void saveViewSettings(SettingsKey& key, const ViewSettings& view);

}  // namespace nimbrel
