#pragma once

#include <QtGlobal>
#include <array>

namespace nimbrel {

// The Corvix infrared code sets as the profiles window lists them; index = code
// set. Code set 0 exists only for the power-on mode ("same as the remote mode").
// Translated where they are shown.
inline constexpr std::array<const char*, 6> ModeLabels{
    QT_TRANSLATE_NOOP("nimbrel::TForm3", "Same as normal mode"),
    QT_TRANSLATE_NOOP("nimbrel::TForm3", "Mode 1 (TF5000 MP)"),
    QT_TRANSLATE_NOOP("nimbrel::TForm3", "Mode 2"),
    QT_TRANSLATE_NOOP("nimbrel::TForm3", "Mode 3"),
    QT_TRANSLATE_NOOP("nimbrel::TForm3", "Mode 4 (TF5000)"),
    QT_TRANSLATE_NOOP("nimbrel::TForm3", "Mode 5 (TMS)"),
};

}  // namespace nimbrel
