#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace nimbrel {

// The available area (without panels) of every screen, the primary one
// first, as placeFrame() takes them; the screen of `window` when the
// application knows of none.
QList<QRect> availableAreas(const QWidget& window);

}  // namespace nimbrel
