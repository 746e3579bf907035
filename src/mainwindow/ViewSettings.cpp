#include "mainwindow/ViewSettings.h"

#include <algorithm>
#include <initializer_list>

#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "profiles/SettingsStore.h"

namespace nimbrel {

namespace {

const QString kZoom = QStringLiteral("ViewZoom");      // percent; 0 fits the window
const QString kAspect = QStringLiteral("ViewAspect");  // 0 pixels 1:1, 1 4:3, 2 16:9
const QString kFullScreen = QStringLiteral("ViewFullScreen");
const QString kShowHandset = QStringLiteral("ViewShowHandset");
const QString kShowHandsetWindowed = QStringLiteral("ViewShowHandsetWindowed");
const QString kSmoothScaling = QStringLiteral("ViewSmoothScaling");

constexpr int kFitZoom = 0;

// The stored value when it is one of `allowed`, else `absent`.
qint32 readChoice(const SettingsKey& key, const QString& name, std::initializer_list<int> allowed,
                  qint32 absent) {
    const qint32 value = readStoredInteger(key, name, absent);
    if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) return value;
    WriteLog(QStringLiteral("LoadSettings: %1 = %2 is not offered, default %3 used")
                 .arg(name)
                 .arg(value)
                 .arg(absent));
    return absent;
}

}  // namespace

qint32 readStoredInteger(const SettingsKey& key, const QString& name, qint32 absent) {
    if (!key.ValueExists(name)) return absent;
    try {
        return key.ReadInteger(name);
    } catch (const StoreError& e) {
        WriteLog(QStringLiteral("LoadSettings: %1, default %2 used").arg(e.text()).arg(absent));
        return absent;
    }
}

ViewSettings loadViewSettings(const SettingsKey& key) {
    ViewSettings view;
    const qint32 zoom =
        readChoice(key, kZoom, {kFitZoom, kZoomSteps[0], kZoomSteps[1], kZoomSteps[2]}, 100);
    view.scale.fit = zoom == kFitZoom;
    view.scale.zoomPercent = view.scale.fit ? 100 : zoom;
    view.scale.aspect = static_cast<Aspect>(readChoice(key, kAspect, {0, 1, 2}, 0));
    view.fullScreen = readChoice(key, kFullScreen, {0, 1}, 0) != 0;
    view.showHandset = readChoice(key, kShowHandset, {0, 1}, 0) != 0;
    view.showHandsetWindowed = readChoice(key, kShowHandsetWindowed, {0, 1}, 1) != 0;
    view.scale.smooth = readChoice(key, kSmoothScaling, {0, 1}, 1) != 0;
    return view;
}

void saveViewSettings(SettingsKey& key, const ViewSettings& view) {
    key.WriteInteger(kZoom, view.scale.fit ? kFitZoom : view.scale.zoomPercent);
    key.WriteInteger(kAspect, static_cast<qint32>(view.scale.aspect));
    key.WriteInteger(kFullScreen, view.fullScreen ? 1 : 0);
    key.WriteInteger(kShowHandset, view.showHandset ? 1 : 0);
    key.WriteInteger(kShowHandsetWindowed, view.showHandsetWindowed ? 1 : 0);
    key.WriteInteger(kSmoothScaling, view.scale.smooth ? 1 : 0);
}

}  // namespace nimbrel
