/*
 * Checks the wire protocol's byte-level rules against hand-built bytes: how makeCommand lays out a
 * command's code and optional argument, and how checkRecord judges a record header by its code and
 * word count. Two helpers make the bytes directly: bytesOf views a Command's data, and header
 * writes the 8-byte little-endian code and word count that checkRecord reads first. Each test is a
 * table of cases run in one loop, with the failing case's index or values streamed into the
 * message.
 */
#include "wire/WireProtocol.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>
#include <vector>

using namespace nimbrel;
using namespace nimbrel::wire;

namespace {
// Copies only c.size bytes of the command's data, so a command without an argument compares as 4
// bytes and one with an argument as 8.
QByteArray bytesOf(const Command& c) {
    return QByteArray(reinterpret_cast<const char*>(c.data()), c.size);
}

// A record starts with the signed code and then the word count, both 32-bit little-endian; callers
// append the payload themselves.
QByteArray header(qint32 code, quint32 n) {
    QByteArray out(8, '\0');
    qToLittleEndian<qint32>(code, out.data());
    qToLittleEndian<quint32>(n, out.data() + 4);
    return out;
}
}  // namespace

TEST(WireProtocol, CommandBytes) {
    struct Case {
        Command command;
        QByteArray bytes;
    };
    // Each command is its code as a 32-bit little-endian word, followed, where given, by its
    // argument in the same form: 0xCAFEBABE goes out as BE BA FE CA. Key flags land in the
    // argument's top byte, release as 02 and shift as 10.
    const std::vector<Case> cases = {
        {makeCommand(CommandCode::KeepAlive), QByteArray("\0\0\0\0", 4)},
        {makeCommand(CommandCode::Reboot), QByteArray("\5\0\0\0", 4)},
        {makeCommand(CommandCode::CaptureFrame), QByteArray("\6\0\0\0", 4)},
        {makeCommand(CommandCode::HideOsd, 1), QByteArray("\4\0\0\0\1\0\0\0", 8)},
        {makeCommand(CommandCode::HideOsd, 0), QByteArray("\4\0\0\0\0\0\0\0", 8)},
        {makeCommand(CommandCode::Login, 0xCAFEBABE), QByteArray("\1\0\0\0\xBE\xBA\xFE\xCA", 8)},
        {makeCommand(CommandCode::Key, 0x10005), QByteArray("\3\0\0\0\5\0\1\0", 8)},
        {makeCommand(CommandCode::Key, 0x10005 | kKeyReleaseFlag),
         QByteArray("\3\0\0\0\5\0\1\2", 8)},
        {makeCommand(CommandCode::Key, 0x10005 | kKeyShiftFlag),
         QByteArray("\3\0\0\0\5\0\1\x10", 8)},
        {makeCommand(CommandCode::Key, kPowerOffConfirm), QByteArray("\3\0\0\0\x0A\0\1\x10", 8)},
    };
    // Comparing hex text on both sides makes a failure show the two byte strings side by side.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(bytesOf(cases[i].command).toHex(' '), cases[i].bytes.toHex(' ')) << "case " << i;
}

TEST(WireProtocol, RecordCodesAtTheirBoundaries) {
    using V = RecordVerdict;
    struct Case {
        qint32 code;
        V::Outcome outcome;
        RecordKind kind;
    };
    // Cases sit on each edge of the accepted ranges: 0 to 1619 are OSD blocks, 2000 alone is an
    // event, and 3000 to 4619 are frame blocks; negative codes are rejected.
    const Case cases[] = {
        {0, V::Use, RecordKind::OsdBlock},
        {1619, V::Use, RecordKind::OsdBlock},
        {1620, V::BadCode, {}},
        {1999, V::BadCode, {}},
        {2000, V::Use, RecordKind::Event},
        {2001, V::BadCode, {}},
        {2999, V::BadCode, {}},
        {3000, V::Use, RecordKind::FrameBlock},
        {4619, V::Use, RecordKind::FrameBlock},
        {4620, V::BadCode, {}},
        {-1, V::BadCode, {}},
        {INT32_MIN, V::BadCode, {}},
    };
    for (const Case& c : cases) {
        // Each record carries one word, so a used record's length is 8 header bytes plus 4, which
        // is 12.
        const QByteArray rec = header(c.code, 1) + QByteArray(4, '\x11');
        const RecordVerdict v = checkRecord(reinterpret_cast<const uchar*>(rec.constData()), 12);
        EXPECT_EQ(v.outcome, c.outcome) << c.code;
        if (c.outcome == V::Use) {
            EXPECT_EQ(v.kind, c.kind) << c.code;
            EXPECT_EQ(v.length, 12u);
        }
    }
}

TEST(WireProtocol, PayloadLengthLimitAndCompleteness) {
    using V = RecordVerdict;
    struct Case {
        quint32 words;
        quint32 available;
        V::Outcome outcome;
    };
    // available counts the header bytes too, so 256 words need 8 + 256 * 4 = 1032. A count above
    // 256 is rejected before the bytes are counted, so 0xFFFFFFFF is BadLength with only 9 bytes
    // present.
    const Case cases[] = {
        {256, 1032, V::Use},         // one word per pixel: the largest block
        {256, 1031, V::Incomplete},  // one byte short
        {257, 1036, V::BadLength},   // checked before completeness
        {0xFFFFFFFF, 9, V::BadLength}, {3, 20, V::Use}, {0, 9, V::Use},
    };
    for (const Case& c : cases) {
        // rec holds 8 more bytes than available, but checkRecord is told only available, so the
        // extra bytes are never counted.
        const QByteArray rec = header(7, c.words) + QByteArray(static_cast<int>(c.available), '\0');
        const RecordVerdict v =
            checkRecord(reinterpret_cast<const uchar*>(rec.constData()), c.available);
        EXPECT_EQ(v.outcome, c.outcome) << c.words << " words, " << c.available << " bytes";
        // words comes back as read from the header whatever the outcome, rejected records
        // included.
        EXPECT_EQ(v.words, c.words);
    }
}
