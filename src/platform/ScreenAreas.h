#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

class QWidget;

namespace nimbrel {

// The available area (without panels) of every screen, the primary one
// first, as placeFrame() takes them; the screen of `window` when the
// application knows of none.
QList<QRect> availableAreas(const QWidget& window);

// What the window manager's frame may take around a new window of `owner`
// (which may be null) before the window is mapped and its frame is known.
QMargins frameAllowance(const QWidget* owner);

// The available area of the screen a new window of `owner` appears on (the
// primary screen without an owner), less frameAllowance(owner); an empty
// size when no screen is known.
QSize roomForWindow(const QWidget* owner);

}  // namespace nimbrel
