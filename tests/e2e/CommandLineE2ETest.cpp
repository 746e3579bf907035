// The program's command line end to end: the real executable, copied into a
// temporary program folder with the default key map, run headless with its
// settings in a temporary folder, against the simulator on loopback.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "LoopbackSimulator.h"
#include "TestSupport.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/ProfileStore.h"
#include "sim/Simulator.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace nimbrel::test {
namespace {

struct Outcome {
    int exitCode = -1;  // -1: ended by a signal
    QString out;
    QString err;
};

// How the program is started besides its arguments.
struct Start {
    bool merged = false;     // standard error into standard output, as into one file
    bool noDisplay = false;  // DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset
    int closedFd = -1;       // this stream is a pipe whose reader has gone
};

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        const QString program = env_.path(QStringLiteral("nimbrel"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NIMBREL_PROGRAM), program));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NIMBREL_DEFAULT_KEYMAP),
                                env_.path(QStringLiteral("Nimbrel.ini"))));
        startSimulator(QString());
    }

    void startSimulator(const QString& password) {
        sim::SimConfig config = loopbackSimConfig();
        config.password = password;
        startSimulator(config);
    }
    // Its log is kept for the keys that reached it.
    void startSimulator(sim::SimConfig config) {
        simulator_.reset();
        config.quiet = false;
        simLog_.clear();
        simulator_ = std::make_unique<sim::Simulator>(
            config, [this](const QString& line) { simLog_ << line; });
        QString error;
        ASSERT_TRUE(simulator_->start(&error)) << error.toStdString();
    }

    // Profiles in this order; a port of 0 stands for the simulator's.
    void storeProfiles(const std::vector<std::pair<QString, quint16>>& profiles) {
        int index = 0;
        for (const auto& [name, port] : profiles) {
            tConnectionProfile profile = NewConnectionProfile();
            profile.Name = name;
            profile.ToppyIP = QStringLiteral("127.0.0.1");
            profile.ToppyPort = port == 0 ? simulator_->receiver().servicePort() : port;
            profile.NimbrelTimeout = 2;
            SaveConnectionProfile(index++, profile);
        }
        ProfileCount = 0;
    }

    // Runs the program to its end (bounded: a hung run fails the test) while
    // this process's event loop serves the simulator.
    // With `merged`, standard error goes into `out` as into one file.
    Outcome run(const QStringList& arguments, bool merged = false) {
        return run(arguments, Start{merged});
    }
    Outcome run(const QStringList& arguments, const Start& start) {
        QProcess process;
        if (start.merged) process.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), env_.settingsDir());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), env_.path(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (start.noDisplay) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                environment.remove(QString::fromLatin1(name));
        }
        process.setProcessEnvironment(environment);
        int pipeFds[2] = {-1, -1};
        if (start.closedFd >= 0) {
            EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
            ::close(pipeFds[0]);
            // After QProcess has set up its channels: dup2 alone, which is
            // safe between fork and exec.
            const int writer = pipeFds[1];
            const int target = start.closedFd;
            process.setChildProcessModifier([writer, target] { ::dup2(writer, target); });
        }
        process.start(env_.path(QStringLiteral("nimbrel")), arguments);
        if (pipeFds[1] >= 0) ::close(pipeFds[1]);
        Outcome result;
        if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "nimbrel " << arguments.join(u' ').toStdString() << " did not end";
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // Pixels of a saved picture that are not what the simulator last sent
    // (its colour 0 lets the black background show).
    int differencesFromReceiver(const QString& file) {
        const QImage saved = QImage(file).convertToFormat(QImage::Format_RGB32);
        const QImage wire = simulator_->receiver().currentWireOsd();
        if (saved.size() != wire.size()) return -1;
        int count = 0;
        for (int y = 0; y < wire.height(); ++y) {
            const auto* s = reinterpret_cast<const QRgb*>(saved.constScanLine(y));
            const auto* w = reinterpret_cast<const QRgb*>(wire.constScanLine(y));
            for (int x = 0; x < wire.width(); ++x)
                count += (s[x] & 0xFFFFFFu) != (w[x] & 0xFFFFFFu) ? 1 : 0;
        }
        return count;
    }

    sim::ReceiverModel::Screen screen() { return simulator_->receiver().model().screen(); }

    // The keys pressed at the receiver, in order, as its log names them
    // ("digit 1", "menu", "power").
    QStringList keysReceived() const {
        static const QRegularExpression press(
            QStringLiteral("0x[0-9A-F]{8} ([a-z0-9 ]+)(, shift)?: "));
        QStringList keys;
        for (const QString& line : simLog_) {
            const QRegularExpressionMatch match = press.match(line);
            if (match.hasMatch()) keys << match.captured(1);
        }
        return keys;
    }

    TempEnvironment env_;
    QStringList simLog_;
    std::unique_ptr<sim::Simulator> simulator_;
};

// A slow link on loopback: what the client sends reaches the receiver at
// once, what the receiver sends reaches the client `delayMs` later, in order;
// an end travels the same way.
class DelayingProxy : public QObject {
public:
    DelayingProxy(quint16 receiverPort, int delayMs)
        : receiverPort_(receiverPort), delayMs_(delayMs) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection()) link(client);
        });
    }
    quint16 port() const { return server_.serverPort(); }

private:
    void link(QTcpSocket* client) {
        // Both die with the client's side.
        auto* receiver = new QTcpSocket(client);
        connect(client, &QTcpSocket::readyRead, receiver,
                [client, receiver] { receiver->write(client->readAll()); });
        connect(receiver, &QTcpSocket::readyRead, client, [this, client, receiver] {
            const QByteArray bytes = receiver->readAll();
            QTimer::singleShot(delayMs_, client, [client, bytes] { client->write(bytes); });
        });
        connect(receiver, &QTcpSocket::disconnected, client, [this, client] {
            QTimer::singleShot(delayMs_, client, [client] { client->disconnectFromHost(); });
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        receiver->connectToHost(QHostAddress::LocalHost, receiverPort_);
    }

    QTcpServer server_;
    const quint16 receiverPort_;
    const int delayMs_;
};

// A port nothing listens on: one the simulator had and gave back.
quint16 closedPort() {
    sim::SimConfig config = loopbackSimConfig();
    sim::Simulator gone(config);
    QString error;
    return gone.start(&error) ? gone.receiver().servicePort() : 1;
}

TEST_F(CommandLine, AnswersWithoutConnectingAndRefusesWhatItCannotDo) {
    storeProfiles({{QStringLiteral("Simulator"), 0}, {QStringLiteral("Living Room"), 0}});
    struct Case {
        QStringList arguments;
        int exitCode;
        QString out;  // the whole of standard output, or a part of it after '*'
        QString err;  // a part of standard error
    };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, QStringLiteral("Nimbrel " NIMBREL_VERSION "\n"), {}},
        {{QStringLiteral("--help")}, 0, QStringLiteral("*--list-profiles"), {}},
        {{QStringLiteral("--list-profiles")}, 0, QStringLiteral("Simulator\nLiving Room\n"), {}},
        // Qt's own options still reach Qt, in either form.
        {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--reverse"),
          QStringLiteral("--platform"), QStringLiteral("offscreen"),
          QStringLiteral("-style=fusion"), QStringLiteral("--list-profiles")},
         0,
         QStringLiteral("Simulator\nLiving Room\n"),
         {}},
        {{QStringLiteral("--frobnicate")}, 2, {}, QStringLiteral("Unknown option 'frobnicate'")},
        {{QStringLiteral("--profile")}, 2, {}, QStringLiteral("Missing value after '--profile'")},
        {{QStringLiteral("stray")}, 2, {}, QStringLiteral("Unexpected argument: stray")},
        {{QStringLiteral("--wait"), QStringLiteral("100")}, 2, {}, QStringLiteral("--wait needs")},
        {{QStringLiteral("--screenshot"), QStringLiteral("a.png"), QStringLiteral("--wait"),
          QStringLiteral("soon")},
         2,
         {},
         QStringLiteral("--wait: not a number")},
        {{QStringLiteral("--screenshot"), QStringLiteral("a.gif")}, 2, {}, QStringLiteral("a.gif")},
        // What an unset shell variable gives: never taken for the option's
        // absence.
        {{QStringLiteral("--screenshot"), QString()},
         2,
         {},
         QStringLiteral("--screenshot: the file name is empty")},
        {{QStringLiteral("--key"), QStringLiteral("ok"), QStringLiteral("--profile"), QString()},
         2,
         {},
         QStringLiteral("--profile: the name is empty")},
        {{QStringLiteral("--grab"), QString()},
         2,
         {},
         QStringLiteral("--grab: the file name is empty")},
        {{QStringLiteral("--key"), QStringLiteral("menu"), QStringLiteral("Teleport")},
         2,
         {},
         QStringLiteral("no handset button is called 'Teleport'")},
        {{QStringLiteral("--profile"), QStringLiteral("Kitchen"), QStringLiteral("--screenshot"),
          QStringLiteral("a.png")},
         2,
         {},
         QStringLiteral("no connection profile is called 'Kitchen'; the profiles are:\n  "
                        "Simulator\n  Living Room\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        if (c.out.startsWith(u'*')) {
            EXPECT_TRUE(result.out.contains(c.out.mid(1))) << result.out.toStdString();
        } else if (!c.out.isEmpty()) {
            EXPECT_EQ(result.out, c.out);
        }
        EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
        // A bad option comes with the usage; an unknown profile with the list.
        if (c.exitCode == 2 && !c.arguments.contains(QStringLiteral("Kitchen"))) {
            EXPECT_TRUE(result.err.contains(QStringLiteral("Usage:")));
        }
    }
    EXPECT_EQ(simulator_->receiver().loggedInCount(), 0) << "none of them connected";
}

// Script runs as scripts use them: a reader that goes away, no display, keys
// written every way, a key that switches the receiver off.
TEST_F(CommandLine, ScriptRunsEndAsAskedWhateverTheirStreams) {
    storeProfiles({{QStringLiteral("Simulator"), 0}, {QStringLiteral("Nowhere"), closedPort()}});
    const QString shot = env_.path(QStringLiteral("shot.png"));
    const QString usage = QStringLiteral("Usage:");
    struct Case {
        QStringList arguments;
        Start start;
        int exitCode;
        QStringList keys;  // as the receiver got them
        QString out;       // a part of standard output; "-": nothing at all
        QString err;       // a part of standard error; "-": nothing of ours
    };
    const Case cases[] = {
        // The log is dropped; the picture is still saved.
        {{QStringLiteral("--screenshot"), shot},
         {.closedFd = STDOUT_FILENO},
         0,
         {},
         QStringLiteral("-"),
         QStringLiteral("-")},
        {{QStringLiteral("--key"), QStringLiteral("menu")},
         {.closedFd = STDERR_FILENO},
         0,
         {QStringLiteral("menu")},
         QStringLiteral("Script: released menu\n"),
         QStringLiteral("-")},
        {{QStringLiteral("--profile"), QStringLiteral("Nowhere"), QStringLiteral("--key"),
          QStringLiteral("ok")},
         {.closedFd = STDERR_FILENO},
         3,
         {},
         QStringLiteral("WSocket_NimbrelSessionClosed\n"),
         QStringLiteral("-")},
        {{QStringLiteral("--profile"), QStringLiteral("Nowhere"), QStringLiteral("--key"),
          QStringLiteral("ok")},
         {.closedFd = STDOUT_FILENO},
         3,
         {},
         QStringLiteral("-"),
         QStringLiteral("nimbrel: connection to 'Nowhere'")},
        // Mistakes are told the same way with or without a display.
        {{QStringLiteral("--bogus")},
         {.noDisplay = true},
         2,
         {},
         QStringLiteral("-"),
         QStringLiteral("Unknown option 'bogus'")},
        {{QStringLiteral("--wait"), QStringLiteral("5")},
         {.noDisplay = true},
         2,
         {},
         QStringLiteral("-"),
         QStringLiteral("--wait needs --screenshot")},
        {{QStringLiteral("--profile"), QString()},
         {.noDisplay = true},
         2,
         {},
         QStringLiteral("-"),
         QStringLiteral("--profile: the name is empty")},
        {{QStringLiteral("-x")},
         {.noDisplay = true},
         2,
         {},
         QStringLiteral("-"),
         QStringLiteral("Unknown option 'x'")},
        {{QStringLiteral("foo")},
         {.noDisplay = true},
         2,
         {},
         QStringLiteral("-"),
         QStringLiteral("Unexpected argument: foo")},
        {{QStringLiteral("--timeout"), QStringLiteral("100")},
         {.noDisplay = true},
         2,
         {},
         QStringLiteral("-"),
         QStringLiteral("--timeout needs --screenshot or --key")},
        {{QStringLiteral("--key"), QStringLiteral("ok"), QStringLiteral("--log"),
          QStringLiteral("loud")},
         {.noDisplay = true},
         2,
         {},
         QStringLiteral("-"),
         QStringLiteral("--log: 'loud' is not full, summary or off")},
        {{QStringLiteral("--help")},
         {.noDisplay = true},
         0,
         {},
         QStringLiteral("--timeout <ms>"),
         QStringLiteral("-")},
        {{QStringLiteral("--version")},
         {.noDisplay = true},
         0,
         {},
         QStringLiteral("Nimbrel "),
         QStringLiteral("-")},
        // The keys in the order given, however they are written.
        {{QStringLiteral("--key"), QStringLiteral("1"), QStringLiteral("2"),
          QStringLiteral("--key"), QStringLiteral("3")},
         {},
         0,
         {QStringLiteral("digit 1"), QStringLiteral("digit 2"), QStringLiteral("digit 3")},
         {},
         QStringLiteral("-")},
        {{QStringLiteral("--key=4"), QStringLiteral("--profile"), QStringLiteral("simulator"),
          QStringLiteral("5"), QStringLiteral("--key"), QStringLiteral("6"), QStringLiteral("7")},
         {},
         0,
         {QStringLiteral("digit 4"), QStringLiteral("digit 5"), QStringLiteral("digit 6"),
          QStringLiteral("digit 7")},
         {},
         QStringLiteral("-")},
        // Switched off as asked: done, not a lost connection.
        {{QStringLiteral("--key"), QStringLiteral("menu"), QStringLiteral("POWER")},
         {},
         0,
         {QStringLiteral("menu"), QStringLiteral("power")},
         QStringLiteral("Script: the receiver switched off\n"),
         QStringLiteral("-")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QFile::remove(shot);
        if (!simulator_->receiver().isOn()) {
            startSimulator(QString());
            storeProfiles(
                {{QStringLiteral("Simulator"), 0}, {QStringLiteral("Nowhere"), closedPort()}});
        }
        simLog_.clear();
        const Outcome result = run(c.arguments, c.start);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        // The receiver's own log comes from this process's event loop.
        EXPECT_TRUE(waitUntil([&] { return simulator_->receiver().clientCount() == 0; }));
        EXPECT_EQ(keysReceived(), c.keys);
        if (c.out == QLatin1String("-")) {
            EXPECT_EQ(result.out, QString());
        } else {
            EXPECT_TRUE(result.out.contains(c.out)) << result.out.toStdString();
        }
        if (c.err == QLatin1String("-")) {
            EXPECT_FALSE(result.err.contains(QStringLiteral("nimbrel:")))
                << result.err.toStdString();
        } else {
            EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
        }
        if (c.exitCode == 2) {
            EXPECT_TRUE(result.err.contains(usage));
        }
        if (c.arguments.contains(shot)) {
            EXPECT_EQ(differencesFromReceiver(shot), 0);
        }
    }
}

// --timeout bounds the whole run, the wait for a receiver that boots
// included; --wait, from the connection, never comes into play.
TEST_F(CommandLine, TimeoutBoundsTheWholeRunAgainstAReceiverThatIsOff) {
    sim::SimConfig config = loopbackSimConfig();
    config.startOff = true;
    config.bootMs = 600000;
    startSimulator(config);
    tConnectionProfile profile = NewConnectionProfile();
    profile.Name = QStringLiteral("Off");
    profile.ToppyIP = QStringLiteral("127.0.0.1");
    profile.ToppyPort = simulator_->receiver().servicePort();
    profile.CorvixInUse = true;
    profile.CorvixIP = QStringLiteral("127.0.0.1");
    profile.CorvixPort = simulator_->transmitter().port();
    profile.CorvixPingIP = QStringLiteral("127.0.0.1");
    profile.CorvixPingMAC = QStringLiteral("00:11:22:33:44:55");
    profile.BootTimeout = 120;
    SaveConnectionProfile(0, profile);
    ProfileCount = 0;
    const QString shot = env_.path(QStringLiteral("never.png"));
    const QStringList runs[] = {
        {QStringLiteral("--screenshot"), shot, QStringLiteral("--wait"), QStringLiteral("100000"),
         QStringLiteral("--timeout"), QStringLiteral("1500")},
        {QStringLiteral("--key"), QStringLiteral("menu"), QStringLiteral("--timeout=1500")},
    };
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Outcome result = run(arguments);
        EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(
            QStringLiteral("nimbrel: gave up after --timeout 1500 ms, still connecting to 'Off'")))
            << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(shot));
        EXPECT_EQ(keysReceived(), QStringList());
    }
}

// The options the desktop menu starts the program with.
QStringList desktopEntryOptions() {
    QFile entry(QStringLiteral(NIMBREL_DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly)) return {QStringLiteral("<no desktop entry>")};
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5).split(u' ', Qt::SkipEmptyParts).mid(1);
    }
    return {QStringLiteral("<no Exec line>")};
}

// The same run at every log level: full is every line, summary counts the
// picture's blocks into a line a second and keeps every other line, off
// writes nothing. The menu's entry asks for the summary.
TEST_F(CommandLine, TheLogLevelDecidesWhatReachesStandardOutput) {
    storeProfiles({{QStringLiteral("Simulator"), 0}});
    EXPECT_EQ(desktopEntryOptions(),
              QStringList({QStringLiteral("--log"), QStringLiteral("summary")}));
    const QStringList keys = {QStringLiteral("--key"), QStringLiteral("menu")};
    const auto lines = [](const QString& out, const QString& start) {
        QStringList found;
        for (const QString& line : out.split(u'\n')) {
            if (line.startsWith(start)) found << line;
        }
        return found;
    };
    const Outcome full = run(keys + QStringList{QStringLiteral("--log"), QStringLiteral("full")});
    const Outcome plain = run(keys);
    const Outcome summary = run(keys + desktopEntryOptions());
    const Outcome off = run(keys + QStringList{QStringLiteral("--log=off")});
    for (const Outcome* result : {&full, &plain, &summary, &off})
        EXPECT_EQ(result->exitCode, 0) << result->err.toStdString();

    const QString block = QStringLiteral("ProcessOSDMacroblock ");
    const qsizetype blocks = lines(full.out, block).size();
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(lines(plain.out, block).size(), blocks) << "full is the default";
    EXPECT_TRUE(lines(full.out, QStringLiteral("Summary:")).isEmpty());

    EXPECT_TRUE(lines(summary.out, block).isEmpty());
    qsizetype counted = 0;
    static const QRegularExpression summaryLine(
        QStringLiteral("^Summary: (\\d+) OSD blocks?, \\d+ keep-alives?$"));
    for (const QString& line : lines(summary.out, QStringLiteral("Summary:"))) {
        const QRegularExpressionMatch match = summaryLine.match(line);
        EXPECT_TRUE(match.hasMatch()) << line.toStdString();
        counted += match.captured(1).toInt();
    }
    EXPECT_EQ(counted, blocks) << summary.out.toStdString();
    // Every other line as the full log has it.
    for (const QString& start : {QStringLiteral("Script: "), QStringLiteral("WSocket_Nimbrel"),
                                 QStringLiteral("connect tcp1 ")})
        EXPECT_EQ(lines(summary.out, start), lines(full.out, start)) << start.toStdString();

    EXPECT_EQ(off.out, QString());
}

// The saved picture is the receiver's, never the program's own status text:
// the quiet period starts at the first block, and a receiver that sends none
// within --wait ends the run with 3 and no file.
TEST_F(CommandLine, AScreenshotWaitsForTheReceiversFirstBlock) {
    const DelayingProxy slow(simulator_->receiver().servicePort(), 800);
    // Accepts and holds its connections, and says nothing.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    storeProfiles(
        {{QStringLiteral("Slow"), slow.port()}, {QStringLiteral("Silent"), silent.serverPort()}});
    struct Case {
        QStringList arguments;
        int exitCode;
        QString err;  // a part of standard error
    };
    const Case cases[] = {
        {{QStringLiteral("--profile"), QStringLiteral("Slow")}, 0, {}},
        {{QStringLiteral("--profile"), QStringLiteral("Slow"), QStringLiteral("--wait"),
          QStringLiteral("300")},
         3,
         QStringLiteral("nimbrel: no picture from the receiver within 300 ms\n")},
        {{QStringLiteral("--profile"), QStringLiteral("Silent"), QStringLiteral("--wait"),
          QStringLiteral("1500")},
         3,
         QStringLiteral("nimbrel: no picture from the receiver within 1500 ms\n")},
        // The keys go out without a picture; the picture after them still
        // has to come from the receiver.
        {{QStringLiteral("--profile"), QStringLiteral("Silent"), QStringLiteral("--key"),
          QStringLiteral("menu"), QStringLiteral("--wait"), QStringLiteral("500")},
         3,
         QStringLiteral("nimbrel: no picture from the receiver within 500 ms\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const QString file = env_.path(QStringLiteral("osd.png"));
        QFile::remove(file);
        const Outcome result = run(c.arguments + QStringList{QStringLiteral("--screenshot"), file});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
        if (c.exitCode == 0)
            EXPECT_EQ(differencesFromReceiver(file), 0);
        else
            EXPECT_FALSE(QFile::exists(file));
    }
}

// The runs whose standard output is data keep it to the data; the log,
// here with what the profiles file has to say, goes to standard error.
TEST_F(CommandLine, DataRunsKeepTheLogOffStandardOutput) {
    QFile ini(env_.path(QStringLiteral("NimbrelProfiles.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[ConnectionProfile_01]\nName=Simulator\nToppyIP=127.0.0.1\nToppyPort=soon\n"
        "[ConnectionProfile_02]\nName=Kitchen\nToppyIP=127.0.0.1\nToppyPort=2000\n");
    ini.close();
    const Outcome list = run({QStringLiteral("--list-profiles")});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, QStringLiteral("Simulator\nKitchen\n"));
    EXPECT_TRUE(list.err.contains(QStringLiteral("ToppyPort=\"soon\" is not a number")))
        << list.err.toStdString();
    EXPECT_TRUE(list.err.contains(QStringLiteral("Program files beside the executable")));
    for (const char* option : {"--version", "--help"}) {
        SCOPED_TRACE(option);
        const Outcome result = run({QString::fromLatin1(option)});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, QString());
        EXPECT_FALSE(result.out.contains(QStringLiteral("Program files")));
    }
}

// In one file for both streams, the reason of a failure stands after the log
// lines written before it.
TEST_F(CommandLine, AnErrorStandsAfterTheLogWrittenBeforeIt) {
    storeProfiles({{QStringLiteral("Nowhere"), closedPort()}});
    const Outcome result = run({QStringLiteral("--key"), QStringLiteral("ok")}, true);
    EXPECT_EQ(result.exitCode, 3);
    // The session's end is logged just before the failure is told.
    const qsizetype ended =
        result.out.lastIndexOf(QStringLiteral("WSocket_NimbrelSessionClosed\n"));
    const qsizetype error = result.out.indexOf(QStringLiteral("nimbrel: connection to 'Nowhere'"));
    ASSERT_GE(ended, 0) << result.out.toStdString();
    ASSERT_GE(error, 0) << result.out.toStdString();
    EXPECT_LT(ended, error) << result.out.toStdString();
}

// A session ended by a termination signal ends as a closed window does: the
// receiver sees the connection end, the log has every line up to the last,
// and the status is the one shells expect.
TEST_F(CommandLine, ATerminationSignalClosesTheSessionAndKeepsTheLog) {
    storeProfiles({{QStringLiteral("Simulator"), 0}});
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), env_.settingsDir());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), env_.path(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(env_.path(QStringLiteral("nimbrel")), {QStringLiteral("--connect")});
        ASSERT_TRUE(waitUntil([&] { return simulator_->receiver().loggedInCount() == 1; }, 30000));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("WSocket_NimbrelSessionConnected\n")));
        // The window's close, as from the menu, after the last picture's lines.
        const qsizetype ending = out.indexOf(QStringLiteral("Ending on signal %1\n").arg(signal));
        ASSERT_GE(ending, 0) << out.right(1500).toStdString();
        EXPECT_GE(out.indexOf(QStringLiteral("close tcp1 127.0.0.1:%1\n")
                                  .arg(simulator_->receiver().servicePort()),
                              ending),
                  0)
            << out.mid(ending).toStdString();
        EXPECT_TRUE(waitUntil([&] { return simulator_->receiver().clientCount() == 0; }));
    }
}

TEST_F(CommandLine, WithoutAnyProfileAScriptEndsWithOne) {
    const Outcome result =
        run({QStringLiteral("--screenshot"), env_.path(QStringLiteral("a.png"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("no connection profile")));
    EXPECT_EQ(run({QStringLiteral("--list-profiles")}).out, QString());
}

TEST_F(CommandLine, ScreenshotOfTheProfileNamedInAnyCase) {
    storeProfiles({{QStringLiteral("Nowhere"), closedPort()}, {QStringLiteral("Simulator"), 0}});
    const QString file = env_.path(QStringLiteral("osd.png"));
    const Outcome result = run({QStringLiteral("--profile"), QStringLiteral("SIMULATOR"),
                                QStringLiteral("--screenshot"), file});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(differencesFromReceiver(file), 0);
    EXPECT_TRUE(result.out.contains(
        QStringLiteral("Program files beside the executable: %1").arg(env_.programDir())));
}

TEST_F(CommandLine, KeysArePressedAndReleasedThenTheScreenshotShowsTheirEffect) {
    storeProfiles({{QStringLiteral("Simulator"), 0}});
    const QString file = env_.path(QStringLiteral("menu.jpg"));
    const Outcome result = run({QStringLiteral("--key"), QStringLiteral("MENU"),
                                QStringLiteral("down"), QStringLiteral("--screenshot"), file});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(screen(), sim::ReceiverModel::Screen::Menu);
    EXPECT_EQ(QImage(file).size(), QSize(720, 576));
    for (const char* line : {"Script: pressed MENU", "Script: released MENU",
                             "Script: pressed down", "Script: released down"})
        EXPECT_TRUE(result.out.contains(QString::fromLatin1(line))) << line;
}

TEST_F(CommandLine, KeysAloneEndTheSessionOnceSent) {
    storeProfiles({{QStringLiteral("Simulator"), 0}});
    const Outcome result = run({QStringLiteral("--key"), QStringLiteral("Menu")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(screen(), sim::ReceiverModel::Screen::Menu);
    EXPECT_TRUE(waitUntil([&] { return simulator_->receiver().clientCount() == 0; }));
}

TEST_F(CommandLine, AFailedConnectionEndsWithThreeAndSaysWhy) {
    storeProfiles({{QStringLiteral("Nowhere"), closedPort()}});
    const QString file = env_.path(QStringLiteral("never.png"));
    Outcome result = run({QStringLiteral("--screenshot"), file});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.err.contains(QStringLiteral("connection to 'Nowhere' (127.0.0.1:")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Toppy is not reachable")));
    EXPECT_FALSE(QFile::exists(file));

    startSimulator(QStringLiteral("secret"));
    storeProfiles({{QStringLiteral("Simulator"), 0}});
    result = run(
        {QStringLiteral("--key"), QStringLiteral("menu"), QStringLiteral("--screenshot"), file});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.err.contains(QStringLiteral("failed: Authentication failed")))
        << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(CommandLine, APictureThatCannotBeWrittenEndsWithFour) {
    storeProfiles({{QStringLiteral("Simulator"), 0}});
    const Outcome result =
        run({QStringLiteral("--screenshot"), env_.path(QStringLiteral("no/such/folder/osd.png"))});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_FALSE(result.err.isEmpty());
}

}  // namespace
}  // namespace nimbrel::test
