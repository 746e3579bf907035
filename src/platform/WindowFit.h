#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace nimbrel {

// Where a window's frame goes and how large a window that scrolls its content
// may be, as plain arithmetic over rectangles: no widget, no screen, so every
// case of screens and work areas is a table in a test.

// The top-left corner for `frame` (the whole frame, title bar included, where
// the window would like to be). `areas` are the screens' available areas
// (without panels), the primary one first. A frame that lies whole on one
// area stays where it is. Otherwise it moves onto the area it overlaps most
// (the primary one when it overlaps none: a monitor that is gone) by the
// shortest way; a frame larger than the area keeps the area's top-left
// corner, so the title bar and the menus stay reachable.
QPoint placeFrame(const QRect& frame, const QList<QRect>& areas);

// The scrolling area of a window that shows `content` in at most `room`,
// with scroll bars `bar` pixels thick.
struct ScrolledFit {
    QSize size;               // the scrolling area's size
    bool vertical = false;    // with a vertical scroll bar
    bool horizontal = false;  // with a horizontal one
};
// The content's own size when it fits. Otherwise a bar along each direction
// that does not fit, and beside it room for the bar, so that the other
// direction is not cut by the bar: a window too short for its content is
// that much wider, and scrolls sideways only when the screen is too narrow
// for the content itself. Never larger than `room`.
ScrolledFit fitScrolled(const QSize& content, const QSize& room, int bar);

}  // namespace nimbrel
