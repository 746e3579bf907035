/*
 * Sizes the main window with plain arithmetic on QSize values and no widgets: which zoom steps'
 * frames fit an area, and how the client area and the picture's frame share room.
 */
#include "mainwindow/WindowPlacement.h"

#include <algorithm>

#include "mainwindow/ViewSettings.h"
#include "osd/OsdBlock.h"

namespace nimbrel {

std::vector<int> zoomStepsThatFit(const QSize& chrome, Aspect aspect, const QSize& area) {
    std::vector<int> steps;
    for (const int percent : kZoomSteps) {
        PictureScale scale;
        scale.aspect = aspect;
        scale.zoomPercent = percent;
        // The frame at this zoom is the fixed chrome plus the scaled picture. The steps are tried
        // in kZoomSteps order, so the result keeps that order.
        const QSize frame = chrome + scaledPictureSize(scale);
        if (frame.width() <= area.width() && frame.height() <= area.height())
            steps.push_back(percent);
    }
    return steps;
}

QSize panelForClient(const PictureRoom& room, const QSize& client) {
    const QSize design = room.designPanel.size();
    const int width = design.width() + client.width() - room.designClient.width();
    const int grown = design.height() + client.height() - room.designClient.height();
    const int roomAbove = room.designPanel.top() + room.neededBelow;
    // Below the designed height, the frame keeps its size while the client still leaves
    // neededBelow under it. With a top of 20, a frame 400 tall, neededBelow 100, a designed client
    // 600 tall and a client 480 tall, grown is 330 and room is 360, giving 360.
    const int height = std::max(grown, std::min(design.height(), client.height() - roomAbove));
    return QSize(width, height).expandedTo(room.smallestPanel);
}

QSize smallestClient(const PictureRoom& room) {
    const QSize design = room.designPanel.size();
    return {room.designClient.width() - design.width() + room.smallestPanel.width(),
            room.designPanel.top() + room.smallestPanel.height() + room.neededBelow};
}

QSize snugClient(const PictureRoom& room, const QSize& client, Aspect aspect) {
    const QSize panel = panelForClient(room, client);
    const QSize inside = panel - QSize(2, 2);
    const QSize shown = QSize(aspectWidth(aspect), kOsdHeight).scaled(inside, Qt::KeepAspectRatio);
    // The narrowing is capped so the frame never gets narrower than smallestPanel.
    const int spare =
        std::min(inside.width() - shown.width(), panel.width() - room.smallestPanel.width());
    return spare > 0 ? QSize(client.width() - spare, client.height()) : client;
}

}  // namespace nimbrel
