#pragma once

#include <QChar>
#include <QCoreApplication>
#include <QString>

#include "platform/Errors.h"

namespace nimbrel {

// The value of one hexadecimal digit (either case), or -1.
inline int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The conversion error for text that should have been a hexadecimal number:
// its text names the offending text with the "$" of a hexadecimal literal, as
// users of the key map and MAC fields have always seen it.
inline ConversionError invalidHexInteger(const QString& text) {
    return ConversionError(
        QCoreApplication::translate("Errors", "\"$%1\" is an invalid integer").arg(text));
}

}  // namespace nimbrel
