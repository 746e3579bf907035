#include "profiles/MacAddress.h"

namespace nimbrel {

namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

}  // namespace

QString NormalizeMac(const QString& text) {
    if (text.isEmpty()) return QString::fromLatin1(ZeroMac);

    QString mac = text;
    if (mac.size() == 12) {
        for (int pos = 10; pos > 0; pos -= 2) mac.insert(pos, QLatin1Char(':'));
    } else if (mac.size() != 17) {
        throw MacFormatError(QStringLiteral("Incorrect MAC format"));
    }

    QString result;
    result.reserve(17);
    for (int i = 0; i < 6; ++i) {
        const QString pair = mac.mid(i * 3, 2);
        const int high = hexDigit(pair[0]);
        const int low = hexDigit(pair[1]);
        if (high < 0 || low < 0) {
            throw ConversionError(QStringLiteral("\"$%1\" is an invalid integer").arg(pair));
        }
        if (i > 0) result += QLatin1Char(':');
        result += QStringLiteral("%1").arg(high * 16 + low, 2, 16, QLatin1Char('0')).toUpper();
    }
    return result;
}

}  // namespace nimbrel
