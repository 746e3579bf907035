#include "platform/ScreenAreas.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

}  // namespace nimbrel
