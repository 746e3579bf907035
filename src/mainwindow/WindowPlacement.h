#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

#include "canvas/ScreenCanvas.h"
#include "platform/WindowFit.h"

namespace nimbrel {

// Which zoom steps the main window's frame can take, as plain arithmetic
// over sizes. Where a frame goes (placeFrame) is shared with the other
// windows: "platform/WindowFit.h".

// The zoom steps whose frame fits `area`, in ascending order. `chrome` is the
// frame's size less the picture's: what stays the same at every zoom. The
// smallest step is always offered, fitting or not: it is the designed window.
std::vector<int> zoomStepsThatFit(const QSize& chrome, Aspect aspect, const QSize& area);

}  // namespace nimbrel
