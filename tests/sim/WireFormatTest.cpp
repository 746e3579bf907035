/*
 * Checks the simulator's wire-level pieces against fixed bytes: the CommandReader that turns a
 * client's byte stream into commands, the service password hash, parsing and building Corvix
 * datagrams, and command-line option parsing. CommandReader is given bytes with feed() and drained
 * with next() until that returns an empty optional. The tests show it resynchronises by stepping
 * over bytes that start no known command and reports each skipped run as one Skipped item. The
 * other functions take values and return values, and are checked case by case.
 */
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "sim/CommandReader.h"
#include "sim/CorvixDatagram.h"
#include "sim/PasswordHash.h"
#include "sim/SimConfig.h"

namespace nimbrel::sim {
namespace {

using Kind = ClientItem::Kind;

// Takes every item the reader can build from what it holds now; a partial command stays buffered
// and ends the loop.
std::vector<ClientItem> readAll(CommandReader& reader) {
    std::vector<ClientItem> items;
    while (auto item = reader.next()) items.push_back(*item);
    return items;
}

// The same 36-byte stream is fed in chunks of 1, 3, 4 and 5 bytes, which split words and commands
// at every kind of place, and in one chunk of 100, which holds it whole. Every chunking must yield
// the same six commands and leave nothing buffered.
TEST(CommandReader, EveryCommandWhateverTheChunking) {
    const QByteArray stream = test::command(1, 0x12345678) + test::command(4, 1) +
                              test::command(0) + test::command(3, 0x02010005) + test::command(5) +
                              test::command(6);
    for (int chunk : {1, 3, 4, 5, 100}) {
        CommandReader reader;
        std::vector<ClientItem> items;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            reader.feed(stream.mid(at, chunk));
            for (const ClientItem& item : readAll(reader)) items.push_back(item);
        }
        ASSERT_EQ(items.size(), 6u) << "chunk " << chunk;
        EXPECT_EQ(items[0].code, CommandCode::Login);
        EXPECT_EQ(items[0].argument, 0x12345678u);
        EXPECT_EQ(items[1].code, CommandCode::HideOsd);
        EXPECT_EQ(items[1].argument, 1u);
        // KeepAlive, Reboot and CaptureFrame were built without an argument word, so only the
        // other commands' arguments are checked.
        EXPECT_EQ(items[2].code, CommandCode::KeepAlive);
        EXPECT_EQ(items[3].code, CommandCode::Key);
        EXPECT_EQ(items[3].argument, 0x02010005u);
        EXPECT_EQ(items[4].code, CommandCode::Reboot);
        EXPECT_EQ(items[5].code, CommandCode::CaptureFrame);
        EXPECT_EQ(reader.buffered(), 0);
    }
}

TEST(CommandReader, GarbageIsSkippedAndReportedOnce) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<int> skipped;  // sizes of the Skipped items, in order
        int commands;
    };
    // Traced for the zeros case: at offset 0 the code is 7, which is unknown, so one byte is
    // skipped; at offset 1 four zero bytes form a KeepAlive, and the three zeros left wait for a
    // fourth. Likewise the last three of the 64 garbage bytes stay buffered, so 61 are reported,
    // as a single run.
    const std::vector<Case> cases = {
        {"unknown code word", QByteArray::fromHex("07070707") + test::command(0), {4}, 1},
        // Stepping by bytes can find a command inside the garbage: zeros read as KeepAlive.
        {"zeros after garbage", QByteArray::fromHex("0700000000000000"), {1}, 1},
        {"code 2 is never a command", test::command(2) + test::command(5), {4}, 1},
        {"stray byte before a command", QByteArray::fromHex("ff") + test::command(6), {1}, 1},
        {"negative code", QByteArray::fromHex("ffffffff") + test::command(3, 0x10001), {4}, 1},
        {"all garbage", QByteArray(64, '\x55'), {61}, 0},
    };
    for (const Case& c : cases) {
        CommandReader reader;
        reader.feed(c.bytes);
        std::vector<int> skipped;
        int commands = 0;
        for (const ClientItem& item : readAll(reader)) {
            if (item.kind == Kind::Skipped)
                skipped.push_back(item.skipped);
            else
                ++commands;
        }
        EXPECT_EQ(skipped, c.skipped) << c.name;
        EXPECT_EQ(commands, c.commands) << c.name;
    }
}

TEST(CommandReader, HalfACommandWaits) {
    CommandReader reader;
    // Seven of the eight bytes of a Key command yield no item; the eighth completes the argument
    // word.
    reader.feed(QByteArray::fromHex("03000000050001"));
    EXPECT_FALSE(reader.next().has_value());
    reader.feed(QByteArray::fromHex("00"));
    const auto item = reader.next();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->argument, 0x00010005u);
}

// The test expects the empty password to hash to 0 and the usual check input "123456789" to give
// 0x0376E6E7.
TEST(PasswordHash, Crc32Mpeg2) {
    EXPECT_EQ(servicePasswordHash(QString()), 0u);
    EXPECT_EQ(servicePasswordHash(QStringLiteral("123456789")), 0x0376E6E7u);
    // UTF-8 bytes, not UTF-16 code units.
    EXPECT_NE(servicePasswordHash(QStringLiteral("\u00e4")),
              servicePasswordHash(QStringLiteral("a")));
}

// The decoded fields are those the expectations name: the status request carries sequence 5 and an
// IP and MAC to ping, and the key request carries an IR code and a pair of mode bytes.
TEST(CorvixDatagram, StatusRequestAndKeyCommand) {
    const CorvixRequest status =
        parseCorvixDatagram(QByteArray::fromHex("02052AC0A8000A001122AABBCC03"));
    ASSERT_EQ(status.kind, CorvixRequest::Kind::Status);
    EXPECT_EQ(status.sequence, 5);
    EXPECT_EQ(status.pingIp, (std::array<quint8, 4>{192, 168, 0, 10}));
    EXPECT_EQ(status.pingMac, (std::array<quint8, 6>{0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}));

    const CorvixRequest key = parseCorvixDatagram(QByteArray::fromHex("020115000A8050AF03"));
    ASSERT_EQ(key.kind, CorvixRequest::Kind::Key);
    EXPECT_EQ(key.irCode, 0x50AF);
    EXPECT_EQ(corvixModeOf(key.modeByte1, key.modeByte2), 5);
    // A mode paired with its bitwise complement, such as 0x04 with 0xFB, yields that mode; a pair
    // of zeros yields 0.
    EXPECT_EQ(corvixModeOf(0x04, 0xFB), 4);
    EXPECT_EQ(corvixModeOf(0x00, 0x00), 0);

    // The two expected replies differ only in the second byte, which carries the sequence, and the
    // fifth, which carries the flag.
    EXPECT_EQ(corvixStatusReply(5, true), QByteArray::fromHex("02052A000103"));
    EXPECT_EQ(corvixStatusReply(0, false), QByteArray::fromHex("02002A000003"));
}

TEST(CorvixDatagram, BadDatagramsAreInvalid) {
    const QByteArray bad[] = {
        QByteArray(),
        QByteArray::fromHex("02"),
        QByteArray::fromHex("03052AC0A8000A001122AABBCC03"),    // wrong start
        QByteArray::fromHex("02052AC0A8000A001122AABBCC"),      // short status
        QByteArray::fromHex("02052AC0A8000A001122AABBCC0303"),  // long status
        QByteArray::fromHex("02052AC0A8000A001122AABBCC04"),    // wrong end
        QByteArray::fromHex("020115000A8050AF"),                // short key
        QByteArray::fromHex("020115000A8050AF00"),              // key without end byte
        QByteArray::fromHex("02017700"),                        // unknown request
    };
    // Each malformed datagram, from empty input to a wrong framing byte or an unknown request,
    // must come back Invalid with a non-empty problem text.
    for (const QByteArray& datagram : bad) {
        const CorvixRequest r = parseCorvixDatagram(datagram);
        EXPECT_EQ(r.kind, CorvixRequest::Kind::Invalid) << datagram.toHex().constData();
        EXPECT_FALSE(r.problem.isEmpty());
    }
    // hexBytes shows at most the given number of bytes, here 2 of 40, and marks the rest with an
    // ellipsis.
    EXPECT_EQ(hexBytes(QByteArray(40, '\x01'), 2), QStringLiteral("01 01 ..."));
}

TEST(SimOptions, DefaultsAndEveryOption) {
    // The program name alone must give the defaults and no error.
    const SimArguments defaults = parseSimArguments({QStringLiteral("nimbrel-sim")});
    ASSERT_TRUE(defaults.error.isEmpty());
    EXPECT_EQ(defaults.config.servicePort, 1413);
    EXPECT_EQ(defaults.config.transmitterPort, 1414);
    EXPECT_EQ(defaults.config.serviceAddress, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(defaults.config.bootMs, 3000);
    EXPECT_FALSE(defaults.config.startOff);
    EXPECT_EQ(defaults.config.modes, std::vector<int>{5});

    // Options come both as --name=value and as --name followed by a separate value, as
    // --transmitter-address shows, and --modes allows a space after the comma.
    const SimArguments all = parseSimArguments(
        {QStringLiteral("nimbrel-sim"), QStringLiteral("--service-address=127.0.0.2"),
         QStringLiteral("--service-port=0"), QStringLiteral("--transmitter-address"),
         QStringLiteral("::1"), QStringLiteral("--transmitter-port=5000"),
         QStringLiteral("--password=geheim"), QStringLiteral("--recording"),
         QStringLiteral("--off"), QStringLiteral("--boot-seconds=0.25"),
         QStringLiteral("--receiver-ip=192.168.0.10"),
         QStringLiteral("--receiver-mac=00-11-22-aa-bb-cc"), QStringLiteral("--modes=1, 4"),
         QStringLiteral("--quiet")});
    ASSERT_TRUE(all.error.isEmpty()) << all.error.toStdString();
    const SimConfig& c = all.config;
    EXPECT_EQ(c.serviceAddress, QHostAddress(QStringLiteral("127.0.0.2")));
    // A service port of 0 is accepted.
    EXPECT_EQ(c.servicePort, 0);
    EXPECT_EQ(c.transmitterAddress, QHostAddress(QHostAddress::LocalHostIPv6));
    EXPECT_EQ(c.transmitterPort, 5000);
    EXPECT_EQ(c.password, QStringLiteral("geheim"));
    EXPECT_TRUE(c.recording && c.startOff && c.quiet);
    // Boot time is given in seconds and stored in milliseconds, so 0.25 becomes 250.
    EXPECT_EQ(c.bootMs, 250);
    EXPECT_EQ(ipText(c.receiverIp), QStringLiteral("192.168.0.10"));
    // The MAC is given with dashes in lower case and printed with colons in upper case.
    EXPECT_EQ(macText(c.receiverMac), QStringLiteral("00:11:22:AA:BB:CC"));
    EXPECT_EQ(c.modes, (std::vector<int>{1, 4}));
}

TEST(SimOptions, BadValuesNameTheOption) {
    // Each bad argument must give an error that names its option: a port above 65535 or not
    // numeric, a host name as the address, a negative boot time, a short or out-of-range IP, a
    // short or non-hex MAC, mode 6, or an empty mode list. An unknown option is named without its
    // dashes, and a bare word is named as given.
    const char* bad[][2] = {
        {"--service-port=65536", "--service-port"},
        {"--transmitter-port=x", "--transmitter-port"},
        {"--service-address=host", "--service-address"},
        {"--boot-seconds=-1", "--boot-seconds"},
        {"--receiver-ip=10.1", "--receiver-ip"},
        {"--receiver-ip=1.2.3.256", "--receiver-ip"},
        {"--receiver-mac=00:11:22", "--receiver-mac"},
        {"--receiver-mac=GG1122334455", "--receiver-mac"},
        {"--modes=6", "--modes"},
        {"--modes=", "--modes"},
        {"--no-such-option", "no-such-option"},
        {"stray", "stray"},
    };
    for (const auto& [argument, named] : bad) {
        const SimArguments args =
            parseSimArguments({QStringLiteral("nimbrel-sim"), QString::fromLatin1(argument)});
        EXPECT_TRUE(args.error.contains(QLatin1String(named)))
            << argument << ": " << args.error.toStdString();
    }
}

// Every option the parser accepts, --help included, must appear in the help text.
TEST(SimOptions, HelpDocumentsEveryOption) {
    const SimArguments args =
        parseSimArguments({QStringLiteral("nimbrel-sim"), QStringLiteral("--help")});
    EXPECT_TRUE(args.showHelp);
    for (const char* option :
         {"--service-address", "--service-port", "--transmitter-address", "--transmitter-port",
          "--password", "--recording", "--off", "--boot-seconds", "--receiver-ip", "--receiver-mac",
          "--modes", "--quiet", "--help"}) {
        EXPECT_TRUE(args.helpText.contains(QLatin1String(option))) << option;
    }
}

}  // namespace
}  // namespace nimbrel::sim
