/*
 * Converts the view between its struct and the settings store: one zoom number holds both the
 * fixed percent and the fit mode, and the aspect is kept as its integer value. The load and save
 * helpers each build a fresh store, so saving writes only the rows named by kViewRows.
 */
#include "mainwindow/ViewSettings.h"

namespace nimbrel {

namespace {
// A stored zoom of 0 stands for fit to window rather than a percentage.
constexpr int kFitZoom = 0;
}  // namespace

ViewSettings viewSettingsFrom(const Settings& settings) {
    ViewSettings view;
    const qint32 zoom = settings.number(Setting::ViewZoom);
    view.scale.fit = zoom == kFitZoom;
    // While fitting the percent reads as 100: a stored 0 gives fit with 100, a stored 150 gives a
    // fixed 150.
    view.scale.zoomPercent = view.scale.fit ? 100 : zoom;
    view.scale.aspect = static_cast<Aspect>(settings.number(Setting::ViewAspect));
    view.fullScreen = settings.flag(Setting::ViewFullScreen);
    view.showHandset = settings.flag(Setting::ViewShowHandset);
    view.showHandsetWindowed = settings.flag(Setting::ViewShowHandsetWindowed);
    view.scale.smooth = settings.flag(Setting::ViewSmoothScaling);
    return view;
}

void putViewSettings(Settings& settings, const ViewSettings& view) {
    // When fitting, the percent itself is not stored, so a reload brings it back as 100.
    settings.setNumber(Setting::ViewZoom, view.scale.fit ? kFitZoom : view.scale.zoomPercent);
    settings.setNumber(Setting::ViewAspect, static_cast<qint32>(view.scale.aspect));
    settings.setFlag(Setting::ViewFullScreen, view.fullScreen);
    settings.setFlag(Setting::ViewShowHandset, view.showHandset);
    settings.setFlag(Setting::ViewShowHandsetWindowed, view.showHandsetWindowed);
    settings.setFlag(Setting::ViewSmoothScaling, view.scale.smooth);
}

ViewSettings loadViewSettings(const SettingsKey& key) {
    Settings settings;
    settings.load(key);
    return viewSettingsFrom(settings);
}

void saveViewSettings(SettingsKey& key, const ViewSettings& view) {
    Settings settings;
    putViewSettings(settings, view);
    // Only the view rows are written under the key.
    settings.write(key, kViewRows);
}

}  // namespace nimbrel
