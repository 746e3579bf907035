/*
 * These tests check the Corvix frame helpers against exact byte strings and tables. They cover
 * status requests, key commands with their mode bytes, address and MAC text conversion, and how a
 * received reply is classified. Most tests run a table of cases through one helper and report the
 * failing input with each expectation.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "autoconnect/CorvixProtocol.h"
#include "platform/Errors.h"

namespace nimbrel {
namespace {

// Turns hex text such as "0A80" into raw bytes, so that each expected frame can be written as one
// readable string.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// The sequence number 5 and the bytes that addressToBytes and macToBytes return must appear in the
// frame in that order, with nothing between them.
TEST(CorvixProtocol, StatusRequestIsLaidOutByteByByte) {
    const QByteArray request =
        buildStatusRequest(5, addressToBytes("192.168.0.10"), macToBytes("00:11:22:aa:bb:cc"));
    EXPECT_EQ(request, hex("02052AC0A8000A001122AABBCC03"));
}

// Mode 0 falls back to the remote mode 5, whose mode bytes are 0A 80. Mode 4 keeps its own bytes,
// 04 FB. Each frame differs from the other in those two bytes only.
TEST(CorvixProtocol, PowerOnKeyCommandUsesTheChosenModeBytes) {
    // Power-on mode 0 means "same as the remote mode".
    EXPECT_EQ(buildKeyCommand(7, selectPowerOnMode(5, 0), corvix::kPowerOnKey),
              hex("020715000A8050AF03"));
    EXPECT_EQ(buildKeyCommand(7, selectPowerOnMode(5, 4), corvix::kPowerOnKey),
              hex("0207150004FB50AF03"));
}

// Bytes 4 and 5 of every key command are the mode's pair, and modeBytes returns the same pair for
// modes 1 to 5.
TEST(CorvixProtocol, EveryModeHasItsTwoBytes) {
    const std::array<ModeBytes, 5> expected{
        {{0x40, 0x2C}, {0x92, 0x00}, {0x92, 0x99}, {0x04, 0xFB}, {0x0A, 0x80}}};
    for (quint8 mode = 1; mode <= 5; ++mode) {
        const QByteArray command = buildKeyCommand(1, mode, 0x1234);
        ASSERT_EQ(command.size(), corvix::kKeyCommandSize);
        const ModeBytes sent{static_cast<quint8>(command[4]), static_cast<quint8>(command[5])};
        EXPECT_EQ(sent, expected[mode - 1]) << "mode " << int(mode);
        EXPECT_EQ(modeBytes(mode), expected[mode - 1]);
    }
}

// Modes 0, 6 and 255 have no table entry. Each one builds the same frame as mode 5 and writes
// exactly one log line that names the rejected mode.
TEST(CorvixProtocol, ModeOutsideTheTableSendsModeFiveAndLogsIt) {
    for (const quint8 mode : {quint8{0}, quint8{6}, quint8{255}}) {
        test::LogCapture log;
        EXPECT_FALSE(modeBytes(mode).has_value());
        EXPECT_EQ(buildKeyCommand(1, mode, corvix::kPowerOnKey), hex("020115000A8050AF03"));
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().front().contains(QString::number(mode)))
            << log.lines().front().toStdString();
    }
}

// Address parts fill the four bytes from the right, so "10.1" sets only the last two. A part that
// is not a 32-bit number gives 0. Only the low 8 bits of a part are kept: 300 becomes 0x2C (300 -
// 256 = 44), and -1 becomes 0xFF.
TEST(CorvixProtocol, AddressTextToBytes) {
    struct Case {
        const char* text;
        IpBytes bytes;
    };
    const Case cases[] = {
        {"192.168.0.10", {0xC0, 0xA8, 0x00, 0x0A}},
        {"10.1", {0x00, 0x00, 0x0A, 0x01}},  // missing leading bytes are 0
        {"7", {0x00, 0x00, 0x00, 0x07}},
        {"", {0x00, 0x00, 0x00, 0x00}},
        {"1.2.3.4.5", {0x01, 0x02, 0x03, 0x00}},     // remainder "4.5" is no number
        {"300.256.-1.2", {0x2C, 0x00, 0xFF, 0x02}},  // lowest 8 bits only
        {"a.b.c.d", {0x00, 0x00, 0x00, 0x00}},
        {"1..3", {0x00, 0x01, 0x00, 0x03}},
        {"99999999999.1.1.1", {0x00, 0x01, 0x01, 0x01}},  // not a 32-bit number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(addressToBytes(QString::fromLatin1(c.text)), c.bytes) << c.text;
    }
}

// Each byte is read from two characters at a fixed place with one separator between pairs. The
// last byte may be a single digit, and text after the sixth byte is ignored.
TEST(CorvixProtocol, MacTextToBytes) {
    struct Case {
        const char* text;
        MacBytes bytes;
    };
    const Case cases[] = {
        {"00:11:22:aa:bb:cc", {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}},
        {"00-11-22-AA-BB-CC", {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}},    // any separator
        {"00:11:22:AA:BB:C", {0x00, 0x11, 0x22, 0xAA, 0xBB, 0x0C}},     // single last digit
        {"00:11:22:AA:BB:CCDD", {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}},  // rest not read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(macToBytes(QString::fromLatin1(c.text)), c.bytes) << c.text;
    }
}

// A pair that is missing, short or not hex throws ConversionError. Its text quotes the offending
// characters after a "$".
TEST(CorvixProtocol, MacTextThatIsNotHexIsAConversionError) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"00:11:22:AA:BB:GG", "\"$GG\" is an invalid integer"},
        {"00:11:22", "\"$\" is an invalid integer"},  // fourth pair missing
        {"", "\"$\" is an invalid integer"},
        {"0:1:2:3:4:5", "\"$0:\" is an invalid integer"},
        {"00:1 :22:AA:BB:CC", "\"$1 \" is an invalid integer"},
    };
    for (const Case& c : cases) {
        try {
            macToBytes(QString::fromLatin1(c.text));
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.message)) << c.text;
        }
    }
}

// A reply matches only if byte 0 is STX (0x02) and byte 1 equals the expected sequence. Bit 0 of
// byte 4 then chooses On or Off. A matching reply shorter than five bytes is TooShort. Fewer than
// two bytes gives NoMatch, and so does an expected value of -1.
TEST(CorvixProtocol, ReplyMatching) {
    struct Case {
        const char* reply;
        qint32 expected;
        ReplyMatch match;
    };
    const Case cases[] = {
        {"0205000001", 5, ReplyMatch::On},
        {"02050000FE", 5, ReplyMatch::Off},  // only bit 0 counts
        {"02050000FF00112233", 5, ReplyMatch::On},
        {"0204000001", 5, ReplyMatch::NoMatch},   // earlier request
        {"0305000001", 5, ReplyMatch::NoMatch},   // not STX
        {"02FF000001", -1, ReplyMatch::NoMatch},  // nothing expected
        {"02000000", 0, ReplyMatch::TooShort},
        {"0200", 0, ReplyMatch::TooShort},
        {"02", 0, ReplyMatch::NoMatch},
        {"", 0, ReplyMatch::NoMatch},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchStatusReply(hex(c.reply), c.expected), c.match) << c.reply;
    }
}

}  // namespace
}  // namespace nimbrel
