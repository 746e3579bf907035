#include "platform/WindowFit.h"

#include <algorithm>

namespace nimbrel {

namespace {

// The start of `length` on the line [low, low + room) when it must lie inside.
int clampStart(int start, int length, int low, int room) {
    if (length >= room) return low;
    return std::clamp(start, low, low + room - length);
}

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64{common.width()} * common.height();
}

}  // namespace

QPoint placeFrame(const QRect& frame, const QList<QRect>& areas) {
    if (areas.isEmpty()) return frame.topLeft();
    for (const QRect& area : areas) {
        if (area.contains(frame)) return frame.topLeft();
    }
    const QRect* best = &areas.first();
    qint64 bestOverlap = 0;
    for (const QRect& area : areas) {
        const qint64 common = overlap(frame, area);
        if (common > bestOverlap) {
            bestOverlap = common;
            best = &area;
        }
    }
    return {clampStart(frame.x(), frame.width(), best->x(), best->width()),
            clampStart(frame.y(), frame.height(), best->y(), best->height())};
}

ScrolledFit fitScrolled(const QSize& content, const QSize& room, int bar) {
    ScrolledFit fit;
    // A bar takes room across the other direction, which may then no longer
    // fit; each bar can only come, so the second round settles it.
    for (int round = 0; round < 2; ++round) {
        const int width = content.width() + (fit.vertical ? bar : 0);
        const int height = content.height() + (fit.horizontal ? bar : 0);
        fit.vertical = fit.vertical || height > room.height();
        fit.horizontal = fit.horizontal || width > room.width();
    }
    const QSize wanted(content.width() + (fit.vertical ? bar : 0),
                       content.height() + (fit.horizontal ? bar : 0));
    fit.size = wanted.boundedTo(room.expandedTo(QSize(0, 0)));
    return fit;
}

}  // namespace nimbrel
