// A receiver's service that misbehaves, on loopback, against the real session
// and decoder: no crash, no stall, nothing lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

#include "TestSupport.h"
#include "ThreadPeer.h"
#include "WireRecords.h"
#include "platform/Clock.h"
#include "profiles/ConnectionProfile.h"
#include "osd/OsdDecoder.h"
#include "session/Session.h"
#include "platform/WriteLog.h"

using namespace nimbrel;
using namespace nimbrel::test;

namespace {

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Points standard output at /dev/null while it lives: a flood logs millions
// of lines that would otherwise fill the test's captured output.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

// Counts log lines and bytes without keeping them.
class LogVolume {
public:
    LogVolume() {
        setLogObserver([this](const QString& line) {
            ++lines;
            bytes += line.size() + 1;
        });
    }
    ~LogVolume() { setLogObserver(nullptr); }
    LogVolume(const LogVolume&) = delete;
    LogVolume& operator=(const LogVolume&) = delete;
    qint64 lines = 0;
    qint64 bytes = 0;
};

// The longest time the event loop went without running a 5 ms timer.
class TurnWatch {
public:
    TurnWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longestMs = std::max(longestMs, clock_.restart()); });
        clock_.start();
        timer_.start();
    }
    qint64 longestMs = 0;

private:
    QTimer timer_;
    QElapsedTimer clock_;
};

// The colour of block 1619's middle pixel on the visible image.
quint32 lastBlockColour(const OsdDecoder& decoder) {
    return decoder.Image1().pixel(704 + 8, 560 + 8) & 0x00FFFFFFu;
}

class HostilePeer : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setDriven(1'000'000);
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        tConnectionProfile p;
        p.Name = QStringLiteral("Hostile");
        p.ToppyIP = QStringLiteral("127.0.0.1");
        p.ToppyPort = server.serverPort();
        ConnectionProfiles[0] = p;
        ProfileCount = 1;
        CurrentProfile = 0;
        session.setBlockSink(&decoder);
        QObject::connect(&session, &Session::sessionClosed, [this] { ++closedReports; });
        // The window's 100 ms timer, on the driven clock.
        ticker.setInterval(100);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            Clock::advance(100);
            session.Timer1Timer();
        });
    }
    void TearDown() override {
        peer.reset();
        Clock::useRealTime();
    }

    // Opens the session; the peer's script runs on its own thread.
    void openWith(ThreadPeer::Script script) {
        session.CommOpen();
        ASSERT_TRUE(waitUntil([&] { return !server.accepted.empty() && session.Connected(); }));
        peer = std::make_unique<ThreadPeer>(server.accepted.back(), std::move(script));
        peer->start();
        ticker.start();
    }

    DescriptorServer server;
    TempEnvironment env;
    OsdDecoder decoder;
    Session session;
    QTimer ticker;
    std::unique_ptr<ThreadPeer> peer;
    int closedReports = 0;
};

int envMs(const char* name, int fallback) {
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

}  // namespace

// Valid full screens as fast as the client lets the peer send them. TCP must
// slow the peer instead of the client's memory absorbing the flood, and what
// was sent last must be on screen soon after the flood ends. The figures are
// printed for the record; the bounds are generous on purpose (a shared,
// possibly sanitized machine), a broken flow control misses them by far.
TEST_F(HostilePeer, FloodOfFullScreensStaysBoundedAndCurrent) {
    const int floodMs = envMs("NIMBREL_FLOOD_MS", 3000);
    std::atomic<bool> floodDone{false};
    std::atomic<qint64> floodEndNs{0};
    std::atomic<qint64> peakGrowth{0};
    std::atomic<int> frames{0};
    std::atomic<quint32> lastColour{0};

    const QuietStdout quiet;
    TurnWatch turns;
    openWith([&](QTcpSocket& socket, ThreadPeer& self) {
        while (socket.bytesAvailable() < 16 && !self.stopRequested) socket.waitForReadyRead(20);
        self.drainIncoming(socket);
        const qint64 baseline = residentBytes();
        QElapsedTimer elapsed;
        elapsed.start();
        quint32 colour = 0;
        while (elapsed.elapsed() < floodMs) {
            colour = colour % 0xFFFFFE + 1;
            if (!writeAll(socket, fullScreen(colour), self)) break;
            ++frames;
            peakGrowth = std::max<qint64>(peakGrowth, residentBytes() - baseline);
        }
        lastColour = colour;
        floodEndNs = nowNs();
        floodDone = true;
        while (!self.stopRequested && socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForReadyRead(20);
            self.drainIncoming(socket);
            peakGrowth = std::max<qint64>(peakGrowth, residentBytes() - baseline);
        }
    });
    const int keepAlivesBefore = peer->keepAlives();
    const bool current = waitUntil(
        [&] { return floodDone && lastBlockColour(decoder) == lastColour; }, floodMs + 60000);
    const qint64 lastUpdateMs = (nowNs() - floodEndNs) / 1000000;
    const int keepAlives = peer->keepAlives() - keepAlivesBefore;
    peer.reset();

    std::fprintf(stderr,
                 "flood %d ms: %d full screens (%.0f per second), peak memory growth %.1f MB, "
                 "last update on screen %lld ms after the flood's end, longest turn %lld ms, "
                 "%d keep-alives\n",
                 floodMs, frames.load(), frames.load() * 1000.0 / floodMs,
                 static_cast<double>(peakGrowth.load()) / 1e6, static_cast<long long>(lastUpdateMs),
                 static_cast<long long>(turns.longestMs), keepAlives);
    ASSERT_TRUE(current) << "the last full screen never reached the picture";
    EXPECT_LT(peakGrowth.load(), 30'000'000);
    EXPECT_LT(lastUpdateMs, 500);
    EXPECT_GE(keepAlives, floodMs / 1000 - 1);
}
