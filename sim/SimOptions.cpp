/*
 * Turns the simulator's command line into a SimConfig, or into a request for help, or into an
 * error that names the first bad option. parseSimArguments registers the options with
 * QCommandLineParser and checks the option set as a whole first. It then validates each value in a
 * fixed order, using the small parsers in the anonymous namespace. Options left unset keep the
 * defaults in SimConfig. ipText and macText format addresses in the same notations that the
 * parsers accept.
 */
#include <QCommandLineParser>
#include <QRegularExpression>

#include "sim/SimConfig.h"

namespace nimbrel::sim {

namespace {

// The help text's description; parseSimArguments copies it into helpText before any parsing, so
// both help and error paths can print it.
const QString kDescription = QStringLiteral(
    "Plays a video recorder's Nimbrel service (TCP) and the Corvix infrared\n"
    "transmitter in front of it (UDP), for the Nimbrel remote control, its demo\n"
    "and its tests. Every command received is logged on standard output.\n"
    "\n"
    "The receiver shows an OSD (info bar; menu, channel list) and sends the\n"
    "blocks that change. Keys: digits 0x10000-0x10009 pick channels 10, 1-9;\n"
    "up 0x10012 / down 0x1001D move the highlight (zap outside the menu);\n"
    "OK 0x1001E opens the menu and its items; menu 0x1001C toggles it;\n"
    "exit 0x10017 closes it; options 0x10010 toggles direct mode (events 2, 3);\n"
    "power 0x1000A switches off (with --recording it sends event 0 and only\n"
    "the shifted power key 0x1001000A switches off). Release codes are\n"
    "accepted. Reboot closes the connection and refuses new ones for the boot\n"
    "time; CaptureFrame sends a test picture as frame blocks.\n"
    "\n"
    "The transmitter answers status requests (on only for the receiver's\n"
    "--receiver-ip and --receiver-mac) and obeys infrared keys in the --modes\n"
    "code sets: 0x50AF switches the receiver on (after --boot-seconds) or\n"
    "acts as its power key; other codes act as the handset key of the same\n"
    "button.");

// Base-10 only; empty or signed text fails toUInt. Zero is accepted and passes through as "a free
// port the system picks".
bool parsePort(const QString& text, quint16& port) {
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || value > 65535) return false;
    port = static_cast<quint16>(value);
    return true;
}

bool parseIpv4(const QString& text, std::array<quint8, 4>& ip) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok, 10);
        if (!ok || value > 255) return false;
        ip[static_cast<size_t>(i)] = static_cast<quint8>(value);
    }
    return true;
}

// Accepts six hex pairs separated by ':' or '-' (the two may be mixed) or twelve bare hex digits,
// such as "001122AABBCC" split into "00", "11" and so on. Any other form fails.
bool parseMac(const QString& text, std::array<quint8, 6>& mac) {
    static const QRegularExpression separated(
        QStringLiteral("^([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]"
                       "([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})$"));
    static const QRegularExpression bare(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    QStringList pairs;
    if (const auto m = separated.match(text); m.hasMatch()) {
        for (int i = 1; i <= 6; ++i) pairs << m.captured(i);
    } else if (bare.match(text).hasMatch()) {
        for (int i = 0; i < 6; ++i) pairs << text.mid(2 * i, 2);
    } else {
        return false;
    }
    // Both patterns admit only hexadecimal digits, so the base-16 conversion needs no ok flag.
    for (int i = 0; i < 6; ++i)
        mac[static_cast<size_t>(i)] = static_cast<quint8>(pairs[i].toUInt(nullptr, 16));
    return true;
}

// Parts are trimmed, so "1, 3" is read as {1, 3}. An empty part such as "1,,3" or an empty string
// fails toInt. Duplicates are kept. The list is built apart and assigned only on success, so a bad
// list leaves the default in place.
bool parseModes(const QString& text, std::vector<int>& modes) {
    std::vector<int> result;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int mode = part.trimmed().toInt(&ok);
        if (!ok || mode < 1 || mode > 5) return false;
        result.push_back(mode);
    }
    modes = result;
    return true;
}

}  // namespace

QString ipText(const std::array<quint8, 4>& ip) {
    return QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
}

// Each byte becomes two zero-padded, upper-case hex digits joined by colons, a form that
// parseMac's separated pattern reads back.
QString macText(const std::array<quint8, 6>& mac) {
    QStringList parts;
    for (quint8 b : mac) parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

// Checks run in a fixed order: parser errors, stray positional arguments, help, then each value.
// Only the first failure is reported. Fields assigned before it stay in config, but the caller is
// expected to go by error.
SimArguments parseSimArguments(const QStringList& arguments) {
    SimArguments result;
    SimConfig& c = result.config;

    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption serviceAddress(
        QStringLiteral("service-address"),
        QStringLiteral("Address the receiver's service listens on (default 127.0.0.1)."),
        QStringLiteral("ip"));
    const QCommandLineOption servicePort(
        QStringLiteral("service-port"),
        QStringLiteral("TCP port of the receiver's service (default 1413; 0 picks a free one)."),
        QStringLiteral("port"));
    const QCommandLineOption transmitterAddress(
        QStringLiteral("transmitter-address"),
        QStringLiteral("Address the transmitter listens on (default 127.0.0.1)."),
        QStringLiteral("ip"));
    const QCommandLineOption transmitterPort(
        QStringLiteral("transmitter-port"),
        QStringLiteral("UDP port of the transmitter (default 1414; 0 picks a free one)."),
        QStringLiteral("port"));
    const QCommandLineOption password(
        QStringLiteral("password"),
        QStringLiteral("Service password; a Login with another hash gets event 1 "
                       "(default empty: every Login is accepted)."),
        QStringLiteral("text"));
    const QCommandLineOption recording(
        QStringLiteral("recording"),
        QStringLiteral("A recording runs: the power key sends event 0, and only the shifted "
                       "power key switches off."));
    const QCommandLineOption off(
        QStringLiteral("off"),
        QStringLiteral("Start switched off (the service refuses connections)."));
    const QCommandLineOption bootSeconds(
        QStringLiteral("boot-seconds"),
        QStringLiteral("Time to boot after power-on or Reboot, in seconds, fractions allowed "
                       "(default 3)."),
        QStringLiteral("seconds"));
    const QCommandLineOption receiverIp(
        QStringLiteral("receiver-ip"),
        QStringLiteral("The receiver's address as the transmitter checks it (default 127.0.0.1)."),
        QStringLiteral("ip"));
    const QCommandLineOption receiverMac(
        QStringLiteral("receiver-mac"),
        QStringLiteral("The receiver's MAC address as the transmitter checks it "
                       "(default 00:11:22:33:44:55)."),
        QStringLiteral("mac"));
    const QCommandLineOption modes(
        QStringLiteral("modes"),
        QStringLiteral("Comma-separated code sets 1-5 whose infrared keys the receiver obeys "
                       "(default 5, TMS)."),
        QStringLiteral("list"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Write no log lines."));
    parser.addOptions({help, serviceAddress, servicePort, transmitterAddress, transmitterPort,
                       password, recording, off, bootSeconds, receiverIp, receiverMac, modes,
                       quiet});
    // Taken before parsing so that both the help request and every failure carry the text.
    result.helpText = parser.helpText();

    // Returns a copy of the result with the error set, so each check can end the function in one
    // statement.
    const auto fail = [&result](const QString& text) {
        result.error = text;
        return result;
    };
    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty()) {
        return fail(
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    }
    // Help is checked before any option value, so "--help --service-port x" still shows help
    // rather than a port error.
    if (parser.isSet(help)) {
        result.showHelp = true;
        return result;
    }

    // Unset options keep their defaults. QHostAddress parses IPv6 text as well as IPv4;
    // unparseable text gives a null address and fails.
    const auto address = [&](const QCommandLineOption& option, QHostAddress& out) {
        if (!parser.isSet(option)) return true;
        const QHostAddress parsedAddress(parser.value(option));
        if (parsedAddress.isNull()) return false;
        out = parsedAddress;
        return true;
    };
    const auto port = [&](const QCommandLineOption& option, quint16& out) {
        return !parser.isSet(option) || parsePort(parser.value(option), out);
    };
    if (!address(serviceAddress, c.serviceAddress))
        return fail(QStringLiteral("--service-address: not an IP address"));
    if (!port(servicePort, c.servicePort))
        return fail(QStringLiteral("--service-port: not a port 0-65535"));
    if (!address(transmitterAddress, c.transmitterAddress)) {
        return fail(QStringLiteral("--transmitter-address: not an IP address"));
    }
    if (!port(transmitterPort, c.transmitterPort)) {
        return fail(QStringLiteral("--transmitter-port: not a port 0-65535"));
    }
    // value() of an unset option is empty, which is the "every Login is accepted" password.
    c.password = parser.value(password);
    c.recording = parser.isSet(recording);
    c.startOff = parser.isSet(off);
    c.quiet = parser.isSet(quiet);
    // Fractions are allowed: 1.5 becomes qRound(1500.0) = 1500 ms, and 0.0004 rounds to 0 ms.
    // Values outside 0-3600 seconds, including negative numbers, are refused.
    if (parser.isSet(bootSeconds)) {
        bool ok = false;
        const double seconds = parser.value(bootSeconds).toDouble(&ok);
        if (!ok || seconds < 0 || seconds > 3600) {
            return fail(QStringLiteral("--boot-seconds: not a number of seconds 0-3600"));
        }
        c.bootMs = qRound(seconds * 1000);
    }
    // Unlike the listen addresses, only dotted IPv4 is accepted here, because the receiver's
    // address is kept as four bytes.
    if (parser.isSet(receiverIp) && !parseIpv4(parser.value(receiverIp), c.receiverIp)) {
        return fail(QStringLiteral("--receiver-ip: not a dotted IPv4 address"));
    }
    if (parser.isSet(receiverMac) && !parseMac(parser.value(receiverMac), c.receiverMac)) {
        return fail(
            QStringLiteral("--receiver-mac: not six hexadecimal pairs such as 00:11:22:AA:BB:CC"));
    }
    if (parser.isSet(modes) && !parseModes(parser.value(modes), c.modes)) {
        return fail(QStringLiteral("--modes: not a comma-separated list of code sets 1-5"));
    }
    return result;
}

}  // namespace nimbrel::sim
