// Arbitrary text through the transmitter's address and MAC conversions and
// NormalizeMac. They may refuse text only with the conversion or MAC format
// errors the handler's edge reports; what they accept must read back the same.
//
// Input: byte 0 picks how the rest becomes text: even = UTF-8 (what a user
// types or a file holds), odd = raw UTF-16 (any QChar, unpaired surrogates
// included).
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

#include "FuzzInput.h"
#include "autoconnect/CorvixProtocol.h"
#include "platform/Errors.h"
#include "profiles/MacAddress.h"

using namespace nimbrel;
using fuzz::check;

namespace {

QString textOf(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    const auto* rest = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    if (data[0] % 2 == 0) return QString::fromUtf8(rest, length);
    QString text(length / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(static_cast<uchar>(rest[2 * i]) |
                                              static_cast<uchar>(rest[2 * i + 1]) << 8));
    return text;
}

QString dotted(const IpBytes& ip) {
    return QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
}

QString colonHex(const MacBytes& mac) {
    QStringList pairs;
    for (const quint8 b : mac) pairs << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return pairs.join(QLatin1Char(':'));
}

// The conversion's result, or nothing when it refused the text with the one
// error it may raise; any other exception escapes and ends the run.
template <class F>
auto refusedAsConversion(F&& convert) -> std::optional<decltype(convert())> {
    try {
        return convert();
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = textOf(data, size);

    // Any text is an address; the bytes it gives, written out, give themselves.
    const IpBytes ip = addressToBytes(text);
    check(addressToBytes(dotted(ip)) == ip, "an address reads back the same");

    const std::optional<MacBytes> mac = refusedAsConversion([&] { return macToBytes(text); });
    if (mac) {
        const std::optional<MacBytes> again =
            refusedAsConversion([&] { return macToBytes(colonHex(*mac)); });
        check(again && *again == *mac, "MAC bytes read back the same");
    }

    std::optional<QString> normal;
    bool wrongLength = false;
    try {
        normal = refusedAsConversion([&] { return NormalizeMac(text); });
    } catch (const MacFormatError&) {
        wrongLength = true;
    }
    check(wrongLength == !(text.isEmpty() || text.size() == 12 || text.size() == 17),
          "only a length other than 0, 12 or 17 is a format error");
    if (normal) {
        check(normal->size() == 17, "a normal MAC has 17 characters");
        check(NormalizeMac(*normal) == *normal, "a normal MAC is its own normal form");
        check(*normal == normal->toUpper(), "a normal MAC is upper case");
        const std::optional<MacBytes> bytes =
            refusedAsConversion([&] { return macToBytes(*normal); });
        check(bytes.has_value(), "the auto-connector reads every normal MAC");
        // In 17 characters both read the same pairs and ignore the separators.
        if (text.size() == 17) check(mac && *mac == *bytes, "both conversions agree");
    } else if (!wrongLength && text.size() == 17) {
        check(!mac, "a 17-character MAC refused by one conversion is refused by both");
    }
    return 0;
}
