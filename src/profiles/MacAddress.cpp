/*
 * Turns a typed MAC into six upper-case hex pairs joined by colons, giving the zero address for
 * empty text and throwing for a wrong length or a non-hex pair.
 */
#include "profiles/MacAddress.h"

#include <QCoreApplication>

#include "platform/HexText.h"

namespace nimbrel {

QString NormalizeMac(const QString& text) {
    if (text.isEmpty()) return QString::fromLatin1(ZeroMac);

    QString mac = text;
    if (mac.size() == 12) {
        // Inserted from the back so earlier positions do not shift: "001122aabbcc" becomes
        // "00:11:22:aa:bb:cc".
        for (int pos = 10; pos > 0; pos -= 2) mac.insert(pos, QLatin1Char(':'));
    } else if (mac.size() != 17) {
        throw MacFormatError(QCoreApplication::translate("MacAddress", "Incorrect MAC format"));
    }

    QString result;
    result.reserve(17);
    for (int i = 0; i < 6; ++i) {
        // Pairs start at 0, 3, …, 15, so the separator characters between them are never read.
        const QString pair = mac.mid(i * 3, 2);
        const int high = hexDigit(pair[0]);
        const int low = hexDigit(pair[1]);
        if (high < 0 || low < 0) {
            throw invalidHexInteger(pair);
        }
        if (i > 0) result += QLatin1Char(':');
        // For example, "a0" gives 160, printed as "a0", then "A0".
        result += QStringLiteral("%1").arg(high * 16 + low, 2, 16, QLatin1Char('0')).toUpper();
    }
    return result;
}

}  // namespace nimbrel
