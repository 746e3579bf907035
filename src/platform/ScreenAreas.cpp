#include "platform/ScreenAreas.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace nimbrel {

QList<QRect> availableAreas(const QWidget& window) {
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) areas << screen->availableGeometry();
    }
    if (areas.isEmpty() && window.screen()) areas << window.screen()->availableGeometry();
    return areas;
}

// A parent that is framed already shows what this window manager draws
// around the program's windows. Otherwise (the first run opens the profiles
// window while the main window is not yet mapped) the allowance is a generous
// one: a title bar of 40 pixels (GNOME draws 37 at scale 1, KDE about 30,
// openbox 20 device pixels, which are 10 at scale 2) and borders of 8. Too
// much costs a few pixels on a screen that is short anyway; too little puts
// the title bar or the buttons out of reach.
QMargins frameAllowance(const QWidget* owner) {
    if (owner && owner->window()->isVisible()) {
        if (const QWindow* handle = owner->window()->windowHandle()) {
            const QMargins margins = handle->frameMargins();
            if (!margins.isNull()) return margins;
        }
    }
    return {8, 40, 8, 8};
}

QSize roomForWindow(const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    return screen->availableGeometry().size().shrunkBy(frameAllowance(owner));
}

}  // namespace nimbrel
