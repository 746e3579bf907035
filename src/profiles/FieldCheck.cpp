/*
 * Checks the text of one profile form field against its kind and returns a translated message that
 * starts with the field's label, or an empty string when the text is accepted. Each kind has its
 * own local test: digit-only numbers within a range for ports and counts, a dotted quad or a host
 * name for addresses, and whether NormalizeMac throws for MAC addresses.
 */
#include "profiles/FieldCheck.h"

#include <QCoreApplication>
#include <QStringList>

#include "profiles/MacAddress.h"

namespace nimbrel {

namespace {

// An empty text is not all digits, so an empty port or number field fails here rather than reading
// as zero.
bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A whole number in [low, high]; digits only, so "+5", " 5" and "5x" fail.
bool wholeNumberIn(const QString& text, qint64 low, qint64 high) {
    // The ten-character cap keeps toLongLong well inside qint64: ten digits give at most
    // 9999999999, so a value like "4294967296" is turned away by the range test, not by overflow.
    if (!allDigits(text) || text.size() > 10) return false;
    const qint64 value = text.toLongLong();
    return value >= low && value <= high;
}

// NormalizeMac's result is discarded; only whether it throws Error decides.
bool isMac(const QString& text) {
    try {
        NormalizeMac(text);
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool isIpv4Address(const QString& text) {
    // split keeps empty parts, so "1..2.3" or "1.2.3." yields an empty part that allDigits
    // rejects.
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) return false;
    for (const QString& part : parts) {
        // The three-character cap rejects "0255" although its value is in range; "007" still
        // passes.
        if (part.size() > 3 || !wholeNumberIn(part, 0, 255)) return false;
    }
    return true;
}

// Letters, digits and hyphens in labels of 1 to 63 characters, no hyphen at
// either end of a label, at most 253 characters, one final dot allowed. A
// name of digits and dots alone is an address that went wrong (999.1.2.3),
// not a host name.
bool isHostName(const QString& text) {
    QString name = text;
    if (name.endsWith(u'.')) name.chop(1);
    // The final dot is chopped first, so a 253-character name plus its dot still passes.
    if (name.isEmpty() || name.size() > 253) return false;
    bool anyLetter = false;
    for (const QString& label : name.split(u'.')) {
        if (label.isEmpty() || label.size() > 63) return false;
        if (label.startsWith(u'-') || label.endsWith(u'-')) return false;
        for (const QChar c : label) {
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            if (!letter && !(c >= u'0' && c <= u'9') && c != u'-') return false;
            anyLetter = anyLetter || letter || c == u'-';
        }
    }
    return anyLetter;
}

}  // namespace

QString fieldProblem(FieldKind kind, const QString& label, const QString& text) {
    switch (kind) {
        case FieldKind::Name:
            if (text.trimmed().isEmpty())
                return QCoreApplication::translate("FieldCheck", "%1: give the profile a name.")
                    .arg(label);
            return {};
        case FieldKind::Address:
            if (text.isEmpty())
                return QCoreApplication::translate("FieldCheck",
                                                   "%1: type an IPv4 address or a host name.")
                    .arg(label);
            if (isIpv4Address(text) || isHostName(text)) return {};
            return QCoreApplication::translate(
                       "FieldCheck",
                       "%1: \"%2\" is not an IPv4 address (like 192.168.1.20) or a host name.")
                .arg(label, text);
        case FieldKind::Port:
            if (wholeNumberIn(text, 1, 65535)) return {};
            return QCoreApplication::translate("FieldCheck",
                                               "%1: a port is a number from 1 to 65535.")
                .arg(label);
        case FieldKind::Number:
            // The upper bound is the largest qint32.
            if (wholeNumberIn(text, 0, 2147483647)) return {};
            return QCoreApplication::translate("FieldCheck", "%1: type a whole number (0 or more).")
                .arg(label);
        case FieldKind::Mac:
            if (isMac(text)) return {};
            return QCoreApplication::translate(
                       "FieldCheck", "%1: incorrect MAC format; use the form 00:11:22:AA:BB:CC.")
                .arg(label);
    }
    // Reached only for a value outside the enum's listed cases, which then counts as having no
    // problem.
    return {};
}

}  // namespace nimbrel
