#pragma once

#include <QImage>

#include "sim/ReceiverModel.h"

namespace nimbrel::sim {

// The receiver's on-screen display for the model's state: 720 x 576 ARGB32,
// transparent wherever the TV picture shows. Text is drawn without
// antialiasing, as a receiver's OSD plane does, so the picture has few
// colours and long runs.
QImage renderOsd(const ReceiverModel& model);

// The frame that CaptureFrame sends: a colourful test picture (colour bars,
// grey and hue ramps, a black bar) that names the current channel.
QImage renderTestPicture(const ReceiverModel& model);

}  // namespace nimbrel::sim
