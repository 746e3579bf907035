/*
 * Checks the profile record helpers against tables of inputs and expected outputs. It covers the
 * password hash (CRC-32/MPEG-2 over UTF-8 bytes, returned signed) and MAC normalisation with its
 * two kinds of failure. It also covers reading number fields from text, with a per-field fallback
 * and truncation to the field's width, and the defaults of a new profile. Each loop streams the
 * failing input into the message, so a failure names its case.
 */
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/MacAddress.h"
#include "profiles/ModeLabels.h"
#include "profiles/NumberText.h"
#include "profiles/PasswordHash.h"

namespace nimbrel {
namespace {

TEST(PasswordHash, IsCrc32Mpeg2OfTheUtf8Bytes) {
    struct Case {
        const char* utf8;
        quint32 crc;
    };
    const Case cases[] = {
        {"123456789", 0x0376E6E7u},  // the algorithm's published check value
        {"a", 0xE66C6494u},
        // Non-ASCII letters hash their multi-byte sequences: "äö" is C3 A4 C3 B6.
        {"\xC3\xA4\xC3\xB6", 0x163E88EAu},
    };
    for (const Case& c : cases) {
        // PasswordHash returns a signed value, so it is cast to quint32 to compare bit patterns
        // with the unsigned CRC constants.
        EXPECT_EQ(static_cast<quint32>(PasswordHash(QString::fromUtf8(c.utf8))), c.crc) << c.utf8;
    }
}

TEST(PasswordHash, EmptyTextIsNoPasswordAndResultIsSigned) {
    // A null and an empty string both hash to 0, so 0 stands for "no password".
    EXPECT_EQ(PasswordHash(QString()), 0);
    EXPECT_EQ(PasswordHash(QStringLiteral("")), 0);
    // The top bit set gives a negative hash, exactly as the receiver compares it.
    EXPECT_EQ(PasswordHash(QStringLiteral("a")), static_cast<qint32>(0xE66C6494u));
    EXPECT_LT(PasswordHash(QStringLiteral("a")), 0);
    // This hash has its top bit clear, so it stays positive.
    EXPECT_EQ(PasswordHash(QStringLiteral("secret")), 0x783288E9);
}

TEST(NormalizeMac, GivesTheCanonicalForm) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", "00:00:00:00:00:00"},
        {"001122aabbcc", "00:11:22:AA:BB:CC"},
        {"00-11-22-aa-bb-cc", "00:11:22:AA:BB:CC"},
        {"00:11:22:AA:BB:CC", "00:11:22:AA:BB:CC"},
        // Separators are not looked at.
        {"0a 1b.2c/3d_4e+5f", "0A:1B:2C:3D:4E:5F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeMac(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(NormalizeMac, RejectsWrongLengthAndNonHexPairs) {
    // Each of these is rejected by length alone, since none has the 12 characters of the bare form
    // or the 17 of the separated form.
    for (const char* text : {"0:1:2:3:4:5", "001122aabbc", "00:11:22:aa:bb:cc:", "x"}) {
        EXPECT_THROW(NormalizeMac(QString::fromLatin1(text)), MacFormatError) << text;
    }
    struct Case {
        const char* in;
        const char* message;
    };
    // These have a valid length but a pair that is not hex. They raise ConversionError, not
    // MacFormatError, and the message quotes the pair behind a "$". Pairs are cut at fixed
    // offsets, so "0011 2aabbcc" yields the pair " 2". A leading sign is refused even though it
    // could parse as an integer.
    const Case cases[] = {
        {"00:11:22:aa:bb:GG", "\"$GG\" is an invalid integer"},
        {"0011 2aabbcc", "\"$ 2\" is an invalid integer"},
        {"+1:11:22:aa:bb:cc", "\"$+1\" is an invalid integer"},
    };
    for (const Case& c : cases) {
        // The two catch clauses tell the error kinds apart: only ConversionError with the right
        // text passes.
        try {
            NormalizeMac(QString::fromLatin1(c.in));
            ADD_FAILURE() << c.in << " was accepted";
        } catch (const MacFormatError&) {
            ADD_FAILURE() << c.in << " gave a format error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.message));
        }
    }
}

TEST(NumberText, ReadsSignedDecimalWithFallbackAndLowBits) {
    struct Case {
        FieldRef field;
        const char* text;
        qint32 expected;
    };
    // Text is parsed as a signed 32-bit decimal, and the field keeps only its low bits. For
    // example, 70000 = 0x11170 keeps 0x1170 = 4464 in the 16-bit port, and -1 becomes 65535.
    // Non-numbers, hex, fractions and values past qint32 (2147483648) fall back to a fixed
    // per-field value. BootTimeout's fallback of 20 differs from the 25 a new profile starts with.
    const Case cases[] = {
        {&tConnectionProfile::ToppyPort, "70000", 4464},
        {&tConnectionProfile::ToppyPort, "-1", 65535},
        {&tConnectionProfile::ToppyPort, "65536", 0},
        {&tConnectionProfile::ToppyPort, "port", 1413},
        {&tConnectionProfile::CorvixPort, "", 1414},
        {&tConnectionProfile::ToppyVFDPort, "0x10", 1415},
        {&tConnectionProfile::BootTimeout, "soon", 20},
        {&tConnectionProfile::NimbrelTimeout, "2.5", 20},
        {&tConnectionProfile::CorvixTimeout, "x", 1},
        {&tConnectionProfile::CorvixRetries, "x", 3},
        {&tConnectionProfile::BootRetries, "-7", -7},
        {&tConnectionProfile::BootTimeout, "2147483647", 2147483647},
        {&tConnectionProfile::BootTimeout, "2147483648", 20},
    };
    for (const Case& c : cases) {
        // A fresh record per case, so no case sees a value left by the one before.
        tConnectionProfile profile;
        SetNumberFieldFromText(profile, c.field, QString::fromLatin1(c.text));
        EXPECT_EQ(fieldNumber(profile, c.field), c.expected) << c.text;
    }
    // NumberText writes negatives with a leading minus sign.
    EXPECT_EQ(NumberText(-42), QStringLiteral("-42"));
}

TEST(ConnectionProfile, NewProfileDefaultsAndCopies) {
    tConnectionProfile a = NewConnectionProfile();
    EXPECT_EQ(a.Name, QStringLiteral("new profile"));
    EXPECT_EQ(a.CorvixPort, 1414);
    EXPECT_EQ(a.ToppyPort, 1413);
    EXPECT_EQ(a.CorvixPingMAC, QStringLiteral("00:00:00:00:00:00"));
    EXPECT_EQ(a.BootTimeout, 25);
    EXPECT_EQ(a.NimbrelTimeout, 120);
    // A copy is independent: changing b's name must leave a's untouched.
    tConnectionProfile b = a;
    b.Name += QStringLiteral(" copy");
    EXPECT_EQ(a.Name, QStringLiteral("new profile"));
    // Index 0 is the "same as normal" choice; the labels are indexed by mode number.
    EXPECT_STREQ(ModeLabels[5], "Mode 5 (TMS)");
    EXPECT_STREQ(ModeLabels[0], "Same as normal mode");
}

}  // namespace
}  // namespace nimbrel
