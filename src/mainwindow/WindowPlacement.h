#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

#include "canvas/ScreenCanvas.h"

namespace nimbrel {

// Where a window's frame goes, and which zoom steps its frame can take, as
// plain arithmetic over rectangles: no widget, no screen, so every case of
// screens and work areas is a table in a test.

// The top-left corner for `frame` (the whole frame, title bar included, where
// the window would like to be). `areas` are the screens' available areas
// (without panels), the primary one first. A frame that lies whole on one
// area stays where it is. Otherwise it moves onto the area it overlaps most
// (the primary one when it overlaps none: a monitor that is gone) by the
// shortest way; a frame larger than the area keeps the area's top-left
// corner, so the title bar and the menus stay reachable.
QPoint placeFrame(const QRect& frame, const QList<QRect>& areas);

// The zoom steps whose frame fits `area`, in ascending order. `chrome` is the
// frame's size less the picture's: what stays the same at every zoom. The
// smallest step is always offered, fitting or not: it is the designed window.
std::vector<int> zoomStepsThatFit(const QSize& chrome, Aspect aspect, const QSize& area);

}  // namespace nimbrel
