#pragma once

#include <QtGlobal>
#include <array>
#include <functional>

class QWidget;

namespace nimbrel {

class OsdDecoder;

// The colour dialog's 20 custom colours, 0x00BBGGRR, in the dialog's order.
inline constexpr std::array<quint32, 20> kCustomColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
    0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
    0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

// "Background color...": the colour dialog, preset with BGColor. On confirm
// BGColor takes the choice and `saveSettings` runs; then, unless a captured
// frame is shown, the background is cleared to the new colour and all OSD
// blocks are painted again so it shows through at once. An error raised on
// the way (a settings store that cannot be written) is reported and ends it.
void Menu_File_BackgroundcolorClick(QWidget* parent, OsdDecoder& decoder,
                                    const std::function<void()>& saveSettings);

}  // namespace nimbrel
