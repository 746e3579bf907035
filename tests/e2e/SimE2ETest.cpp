// The client's session, decoder and auto-connector against the simulated
// receiver and transmitter on loopback: what the user sees is what the
// receiver drew, keys change it, and the receiver's ways of ending or refusing
// a session reach the client as they should.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

#include "TestSupport.h"
#include "autoconnect/AutoConnector.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/PasswordHash.h"
#include "session/Session.h"
#include "sim/OsdRenderer.h"
#include "sim/RunLengthEncoder.h"
#include "sim/Simulator.h"

namespace nimbrel::test {
namespace {

// Runs the client's Session, OsdDecoder and AutoConnector against the simulated receiver and
// transmitter on loopback, plus one run against the simulator program started as a child process.
// The SimE2E fixture feeds the session's blocks into the decoder, ticks the session from a 100 ms
// timer, and collects status texts and simulator log lines. startSimulator must come before logIn,
// because it writes the only connection profile the session opens. Picture checks compare the
// decoder's visible image pixel by pixel with the receiver's current wire OSD laid over the
// decoder's background. AutoConnectE2E adds the connector, stepped on its own timer, and points
// the profile's transmitter fields at the simulator.
constexpr int kSlowMs = 20000;  // generous: the sanitizer build is slow

// Pixels of the decoder's visible image that are not what the receiver drew
// over the decoder's background (the wire's colour 0 shows the background).
int mismatches(const QImage& visible, const QImage& wireOsd, const QImage& background) {
    // Walks every row and column of visible, so wireOsd and background must be at least as large
    // and hold 32-bit pixels. A wire pixel 0xAB000000 masks to 0 and expects the background pixel.
    // A wire pixel 0x00123456 expects opaque 0xFF123456.
    int count = 0;
    for (int y = 0; y < visible.height(); ++y) {
        const auto* v = reinterpret_cast<const quint32*>(visible.constScanLine(y));
        const auto* w = reinterpret_cast<const quint32*>(wireOsd.constScanLine(y));
        const auto* b = reinterpret_cast<const quint32*>(background.constScanLine(y));
        for (int x = 0; x < visible.width(); ++x) {
            // The wire pixel's top byte is dropped, so only its colour decides between background
            // and drawn pixel.
            const quint32 wire = w[x] & 0xFFFFFFu;
            const quint32 want = wire == 0 ? b[x] : 0xFF000000u | wire;
            count += v[x] != want ? 1 : 0;
        }
    }
    return count;
}

// The single profile every test opens, aimed at loopback and at whatever service port the
// simulator actually got.
tConnectionProfile simulatorProfile(quint16 servicePort) {
    tConnectionProfile p = NewConnectionProfile();
    p.Name = QStringLiteral("Simulator");
    p.ToppyIP = QStringLiteral("127.0.0.1");
    p.ToppyPort = servicePort;
    p.NimbrelTimeout = 10;
    return p;
}

class SimE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The colour is set before ClearBackground so Image2 starts as that plain colour, which
        // mismatches then expects wherever the wire shows colour 0.
        decoder.BGColor = 0x00402010;
        decoder.ClearBackground();
        // The sink must be set before any CommOpen, or received picture blocks have nowhere to go.
        session.setBlockSink(&decoder);
        QObject::connect(&session, &Session::statusText,
                         [this](const QString& text, quint32) { statuses << text; });
        // The session advances only when tick runs, so it makes progress only while the event loop
        // runs, as it does during the waits.
        QObject::connect(&timer, &QTimer::timeout, [this] { session.tick(); });
        timer.start(100);
    }
    void TearDown() override {
        // ProfileCount is shared program state, so it is reset for the next test, and the real
        // clock is restored for any test that drove it.
        session.CommClose();
        ProfileCount = 0;
        Clock::useRealTime();
    }

    void startSimulator(sim::SimConfig config = {}) {
        // Port 0 lets the system pick free ports; the real service port is read back below.
        config.servicePort = 0;
        config.transmitterPort = 0;
        simulator = std::make_unique<sim::Simulator>(
            config, [this](const QString& line) { simLog << line; });
        QString error;
        ASSERT_TRUE(simulator->start(&error)) << error.toStdString();
        // Profile slot 0 becomes the current and only profile, as logIn and the auto-connector
        // read it from there.
        ConnectionProfiles[0] = simulatorProfile(simulator->receiver().servicePort());
        ProfileCount = 1;
        CurrentProfile = 0;
    }
    sim::SimReceiver& receiver() { return simulator->receiver(); }

    void logIn() {
        session.CommOpen(ConnectionProfiles[0]);
        // Connected comes before the receiver counts the login, so both are awaited before a test
        // sends keys.
        ASSERT_TRUE(waitUntil([&] { return session.Connected(); }, kSlowMs));
        ASSERT_TRUE(waitUntil([&] { return receiver().loggedInCount() == 1; }, kSlowMs));
    }
    // Waits until the visible image is exactly the receiver's current OSD.
    bool showsReceiverOsd() {
        return waitUntil(
            [&] {
                // The receiver's OSD is fetched again on every poll, so the wait follows pictures
                // that are still changing.
                return mismatches(decoder.Image1(), receiver().currentWireOsd(),
                                  decoder.Image2()) == 0;
            },
            kSlowMs);
    }
    bool simLogged(const QString& part) {
        return waitUntil([&] { return !simLog.filter(part).isEmpty(); }, kSlowMs);
    }

    TempEnvironment env;
    LogCapture clientLog;
    QStringList simLog;
    QStringList statuses;
    std::unique_ptr<sim::Simulator> simulator;
    OsdDecoder decoder;
    Session session;  // after the decoder: it holds the decoder as its sink
    QTimer timer;
};

TEST_F(SimE2E, LoginShowsTheReceiverOsdPixelForPixel) {
    startSimulator();
    logIn();
    EXPECT_TRUE(showsReceiverOsd());
    EXPECT_TRUE(simLogged(QStringLiteral("HideOsd 0")));
    // The info bar really is there, and its black digit arrived as near-black.
    EXPECT_NE(decoder.Image1().pixel(100, 480) & 0xFFFFFF,
              decoder.Image2().pixel(100, 480) & 0xFFFFFF);
    // No client log line may contain "rejected" after a normal login.
    EXPECT_TRUE(clientLog.lines().filter(QStringLiteral("rejected")).isEmpty());
}

TEST_F(SimE2E, KeysChangeThePictureAndReleasesDoNot) {
    startSimulator();
    logIn();
    ASSERT_TRUE(showsReceiverOsd());
    const QImage live = decoder.Image1().copy();

    for (quint32 key : {0x0001001Eu /* OK: menu */, 0x0001001Du /* down */, 0x0001001Eu /* open */,
                        0x00010017u /* exit */, 0x00010007u /* channel 7 */}) {
        // Each key is sent as a press and then as the same code with 0x02000000 set, the release
        // the simulator logs.
        session.SendKey(key);
        session.SendKey(key | 0x02000000u);
        ASSERT_TRUE(waitUntil(
            [&] { return simLog.filter(QStringLiteral(", release: release")).size() > 0; }));
        ASSERT_TRUE(showsReceiverOsd()) << std::hex << key;
        simLog.clear();
    }
    // The last key in the list leaves the model on channel 7.
    EXPECT_EQ(receiver().model().channel(), 7);
    EXPECT_NE(decoder.Image1(), live);
}

TEST_F(SimE2E, CaptureFrameFillsTheBackground) {
    startSimulator();
    logIn();
    ASSERT_TRUE(showsReceiverOsd());
    session.SendKey(0x00010003);
    session.SendCaptureFrame();
    ASSERT_TRUE(simLogged(QStringLiteral("CaptureFrame")));
    // The receiver's frame is converted to RGB32 so it can be compared directly with the decoder's
    // background.
    const QImage frame =
        sim::toWireImage(receiver().currentFrame()).convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(
        waitUntil([&] { return decoder.FrameCaptured && decoder.Image2() == frame; }, kSlowMs));
    // The OSD lies over the captured frame, not over the plain colour.
    EXPECT_TRUE(showsReceiverOsd());
    // At (10, 10) the OSD lets the background through, so the visible pixel is the captured
    // frame's.
    EXPECT_EQ(decoder.Image1().pixel(10, 10), frame.pixel(10, 10));
}

TEST_F(SimE2E, PasswordsAreCheckedByTheirHash) {
    sim::SimConfig config;
    config.password = QStringLiteral("Kühlschrank");
    startSimulator(config);

    // The hash of the lower-case spelling differs from the configured password's, so the receiver
    // refuses this login.
    ConnectionProfiles[0].PwdHash = PasswordHash(QStringLiteral("kühlschrank"));
    const QImage before = decoder.Image1().copy();
    session.CommOpen(ConnectionProfiles[0]);
    ASSERT_TRUE(waitUntil([&] { return session.AuthFailed(); }, kSlowMs));
    EXPECT_TRUE(simLogged(QStringLiteral("refused (event 1)")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Authentication failed")));
    EXPECT_TRUE(session.Connected()) << "the client does not close on event 1";
    EXPECT_EQ(decoder.Image1(), before) << "a refused client is sent no picture";

    // The refused session is closed and reopened with the hash of the exact spelling, which is
    // accepted.
    session.CommClose();
    ASSERT_TRUE(waitUntil([&] { return !session.Connected(); }, kSlowMs));
    ConnectionProfiles[0].PwdHash = PasswordHash(QStringLiteral("Kühlschrank"));
    session.CommOpen(ConnectionProfiles[0]);
    ASSERT_TRUE(waitUntil([&] { return receiver().loggedInCount() == 1; }, kSlowMs));
    EXPECT_TRUE(showsReceiverOsd());
}

TEST_F(SimE2E, ReceiverEndingTheConnectionEndsTheSession) {
    struct Case {
        const char* name;
        std::function<void()> end;
        sim::SimReceiver::Power after;
    };
    // Each case starts its own simulator; assigning a new one to the unique_ptr destroys the
    // previous.
    const Case cases[] = {
        {"dropped", [this] { receiver().dropClients(); }, sim::SimReceiver::Power::On},
        {"power key", [this] { session.SendKey(0x0001000A); }, sim::SimReceiver::Power::Off},
        {"reboot", [this] { session.SendReboot(); }, sim::SimReceiver::Power::Booting},
    };
    for (const Case& c : cases) {
        startSimulator();
        logIn();
        // Cleared so the Disconnected status must come from this case's ending.
        statuses.clear();
        c.end();
        EXPECT_TRUE(waitUntil([&] { return !session.Connected(); }, kSlowMs)) << c.name;
        EXPECT_TRUE(statuses.contains(QStringLiteral("Disconnected"))) << c.name;
        EXPECT_EQ(receiver().power(), c.after) << c.name;
        EXPECT_TRUE(clientLog.contains(QStringLiteral("WSocket_NimbrelSessionClosed"))) << c.name;
    }
}

TEST_F(SimE2E, PowerOffDuringARecordingIsConfirmedFirst) {
    sim::SimConfig config;
    config.recording = true;
    startSimulator(config);
    int asked = 0;
    // Answering true agrees to switching off; the counter checks the session asks exactly once.
    session.askPowerOff = [&] {
        ++asked;
        return true;
    };
    logIn();
    session.SendKey(0x0001000A);
    EXPECT_TRUE(waitUntil([&] { return !session.Connected(); }, kSlowMs));
    EXPECT_EQ(asked, 1);
    // The simulator's own log shows the power key arrived and switched it off.
    EXPECT_TRUE(simLogged(QStringLiteral("Key 0x1001000A power, shift: switching off")));
    EXPECT_EQ(receiver().power(), sim::SimReceiver::Power::Off);
}

TEST_F(SimE2E, DirectModeFollowsTheReceiver) {
    startSimulator();
    logIn();
    // The same key sent twice turns direct mode on and then off again.
    session.SendKey(0x00010010);
    EXPECT_TRUE(waitUntil([&] { return session.DirectMode(); }, kSlowMs));
    session.SendKey(0x00010010);
    EXPECT_TRUE(waitUntil([&] { return !session.DirectMode(); }, kSlowMs));
}

// The auto-connector finds the receiver off, switches it on through the
// transmitter, waits for the boot and the service, and the session connects.
class AutoConnectE2E : public SimE2E {
protected:
    // The mac argument becomes the ping MAC, and whether the connector finds the receiver depends
    // on it. The timeouts and retries are kept short.
    void configureTransmitter(const QString& mac) {
        tConnectionProfile& p = ConnectionProfiles[0];
        p.CorvixInUse = true;
        p.CorvixIP = QStringLiteral("127.0.0.1");
        p.CorvixPort = simulator->transmitter().port();
        p.CorvixPingIP = QStringLiteral("127.0.0.1");
        p.CorvixPingMAC = mac;
        p.CorvixRemoteMode = 5;
        p.CorvixTimeout = 1;
        p.CorvixRetries = 3;
        p.BootTimeout = 1;
        p.BootRetries = 2;
    }
    // Runs the connector on its 200 ms timer; gives whether it succeeded.
    std::optional<bool> run() {
        // result stays empty if the connector has not finished within 30 s, and then the
        // comparison with optional(true) or optional(false) fails.
        std::optional<bool> result;
        QObject::connect(&connector, &AutoConnector::finished, [&](bool ok) { result = ok; });
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] { connector.step(); });
        // FormShow hands the connector its profile. After that, each 200 ms tick calls step until
        // finished fires.
        connector.FormShow(ConnectionProfiles[0]);
        ticks.start(200);
        waitUntil([&] { return result.has_value(); }, 30000);
        return result;
    }
    AutoConnector connector;
};

TEST_F(AutoConnectE2E, SwitchesAnOffReceiverOnAndConnects) {
    sim::SimConfig config;
    config.startOff = true;
    // With a 600 ms boot, the connector has to wait through at least one boot check after
    // switching the receiver on.
    config.bootMs = 600;
    startSimulator(config);
    configureTransmitter(QStringLiteral("00:11:22:33:44:55"));

    EXPECT_EQ(run(), std::optional<bool>(true));
    EXPECT_TRUE(clientLog.contains(QStringLiteral("Toppy is OFF")));
    EXPECT_TRUE(clientLog.contains(QStringLiteral("Sending power on command")));
    EXPECT_TRUE(clientLog.contains(QStringLiteral("Toppy is ON")));
    EXPECT_TRUE(simLogged(QStringLiteral("switched on by infrared")));
    EXPECT_TRUE(receiver().isOn());

    logIn();
    EXPECT_TRUE(showsReceiverOsd());
}

TEST_F(AutoConnectE2E, AWrongMacNeverFindsTheReceiver) {
    sim::SimConfig config;
    config.startOff = true;
    config.bootMs = 0;
    startSimulator(config);
    configureTransmitter(QStringLiteral("00:11:22:33:44:66"));
    // One boot retry keeps this failing run short.
    ConnectionProfiles[0].BootRetries = 1;

    EXPECT_EQ(run(), std::optional<bool>(false));
    EXPECT_TRUE(clientLog.contains(QStringLiteral("Failed to start Toppy")));
    EXPECT_TRUE(simLogged(QStringLiteral("(not the simulated receiver)")));
    // The power-on key itself still reached the receiver: it is on, just not
    // where the connector looked for it.
    EXPECT_TRUE(waitUntil([&] { return receiver().isOn(); }));
}

// The program itself, as the demo runs it: a child process on free ports,
// its log on standard output.
TEST_F(SimE2E, TheProgramServesAndLogsEveryCommand) {
    QProcess program;
    // Separate channels keep standard error out of the standard output that saw reads.
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(NIMBREL_SIM_PROGRAM),
                  {QStringLiteral("--service-port=0"), QStringLiteral("--transmitter-port=0"),
                   QStringLiteral("--boot-seconds=0.1")});
    ASSERT_TRUE(program.waitForStarted(kSlowMs));
    QString output;
    // saw appends all new output to one string and matches it from the start, so a line printed
    // earlier can still be found later. On timeout it returns a match that has no match.
    const auto saw = [&](const QString& pattern) {
        const QRegularExpression re(pattern);
        QRegularExpressionMatch match;
        waitUntil(
            [&] {
                output += QString::fromUtf8(program.readAllStandardOutput());
                match = re.match(output);
                return match.hasMatch();
            },
            kSlowMs);
        return match;
    };
    const QRegularExpressionMatch listening =
        saw(QStringLiteral("service listening on 127\\.0\\.0\\.1:(\\d+)"));
    ASSERT_TRUE(listening.hasMatch()) << output.toStdString();
    // The port comes from the program's listening line, since it was started with port 0.
    ConnectionProfiles[0] = simulatorProfile(static_cast<quint16>(listening.captured(1).toUInt()));
    ProfileCount = 1;
    CurrentProfile = 0;

    session.CommOpen(ConnectionProfiles[0]);
    ASSERT_TRUE(waitUntil([&] { return session.Connected(); }, kSlowMs));
    // A fresh model rendered locally predicts the program's first picture. Pressing the same key
    // on it predicts the picture that follows.
    sim::ReceiverModel model;
    const QImage expected = sim::toWireImage(sim::renderOsd(model));
    EXPECT_TRUE(waitUntil(
        [&] { return mismatches(decoder.Image1(), expected, decoder.Image2()) == 0; }, kSlowMs));

    session.SendKey(0x00010005);
    // The login line was printed before the key was sent; it is found because output keeps
    // everything read so far.
    EXPECT_TRUE(saw(QStringLiteral("Login with hash 0x00000000 accepted")).hasMatch());
    EXPECT_TRUE(saw(QStringLiteral("Key 0x00010005 digit 5: channel 5 Cinema Nord")).hasMatch());
    model.pressKey(0x00010005);
    const QImage five = sim::toWireImage(sim::renderOsd(model));
    EXPECT_TRUE(waitUntil([&] { return mismatches(decoder.Image1(), five, decoder.Image2()) == 0; },
                          kSlowMs));

    session.SendReboot();
    EXPECT_TRUE(waitUntil([&] { return !session.Connected(); }, kSlowMs));
    EXPECT_TRUE(saw(QStringLiteral("Reboot")).hasMatch());
    // Back on after the boot: the second time the service listens.
    EXPECT_TRUE(waitUntil(
        [&] {
            output += QString::fromUtf8(program.readAllStandardOutput());
            // Two listening lines mean the receiver came on once at start and once more after the
            // reboot.
            return output.count(QStringLiteral("receiver is on; service listening")) == 2;
        },
        kSlowMs))
        << output.toStdString();

    // The child is asked to terminate and then awaited, so it does not outlive the test.
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(kSlowMs));
}

}  // namespace
}  // namespace nimbrel::test
