#include "mainwindow/WindowPlacement.h"

#include <algorithm>

#include "mainwindow/ViewSettings.h"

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

std::vector<int> zoomStepsThatFit(const QSize& chrome, Aspect aspect, const QSize& area) {
    std::vector<int> steps;
    for (const int percent : kZoomSteps) {
        PictureScale scale;
        scale.aspect = aspect;
        scale.zoomPercent = percent;
        const QSize frame = chrome + scaledPictureSize(scale);
        if (steps.empty() || (frame.width() <= area.width() && frame.height() <= area.height()))
            steps.push_back(percent);
    }
    return steps;
}

}  // namespace nimbrel
