#include "mainwindow/WindowPlacement.h"

#include "mainwindow/ViewSettings.h"

namespace nimbrel {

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
