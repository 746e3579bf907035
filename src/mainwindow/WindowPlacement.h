#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

#include "canvas/ScreenCanvas.h"
#include "platform/WindowFit.h"

namespace nimbrel {

// The main window's sizes as plain arithmetic: which zoom steps its frame
// can take, and how the client area and the picture share the room. Where a
// frame goes (placeFrame) is shared with the other windows:
// "platform/WindowFit.h".

// The zoom steps whose frame fits `area`, in ascending order. `chrome` is the
// frame's size less the picture's: what stays the same at every zoom. Empty
// when not even the smallest fits: the window then fits the picture to the
// room the screen has.
std::vector<int> zoomStepsThatFit(const QSize& chrome, Aspect aspect, const QSize& area);

// How the client area and the picture's frame trade room when the picture
// fits the window. Past the designed size the picture takes all the growth.
// Below it the picture keeps its designed size while the empty room under the
// controls below it lasts (the window is as tall as it is for the handset,
// which scrolls), then shrinks, down to the smallest frame the controls
// around it allow.
struct PictureRoom {
    QSize designClient;  // the client area as designed
    QRect designPanel;   // the picture's frame as designed, in the client area
    int neededBelow;     // from the frame's bottom edge to below the lowest control under it
    QSize smallestPanel;
};

// The picture's frame for a client area of `client`.
QSize panelForClient(const PictureRoom& room, const QSize& client);
// The smallest client area whose frame is still `room.smallestPanel`.
QSize smallestClient(const PictureRoom& room);
// `client` made narrower where its height leaves the picture of `aspect`
// bars at its sides, down to the smallest frame: for a window cut to a small
// screen's height.
QSize snugClient(const PictureRoom& room, const QSize& client, Aspect aspect);

}  // namespace nimbrel
