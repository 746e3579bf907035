#pragma once

#include <QColor>
#include <QRgb>
#include <QtGlobal>

namespace nimbrel {

// Colours are kept and stored in settings as 0x00BBGGRR (red in the low
// byte); the images are RGB32 (0xFFRRGGBB). These two convert at the edge.
inline constexpr QRgb colorRefToRgb(quint32 colorRef) {
    return 0xFF000000u | ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) |
           ((colorRef >> 16) & 0xFFu);
}

inline quint32 colorToColorRef(const QColor& colour) {
    return static_cast<quint32>(colour.red()) | (static_cast<quint32>(colour.green()) << 8) |
           (static_cast<quint32>(colour.blue()) << 16);
}

inline QColor colorRefToColor(quint32 colorRef) {
    return QColor(colorRefToRgb(colorRef));
}

}  // namespace nimbrel
