// A receiver's service that misbehaves, on loopback, against the real session
// and decoder: no crash, no stall, nothing lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

#include "RobustSupport.h"
#include "TestSupport.h"
#include "WireRecords.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "platform/WriteLog.h"
#include "profiles/ConnectionProfile.h"
#include "session/Session.h"

using namespace nimbrel;
using namespace nimbrel::test;
using nimbrel::test::wireRecord;

namespace {

class HostilePeer : public ::testing::Test {
protected:
    void SetUp() override {
        // Real time: the cases measure how long the event loop waits, and
        // the receive pass's time budget must run as it does in the program.
        Clock::useRealTime();
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        profile.Name = QStringLiteral("Hostile");
        profile.ToppyIP = QStringLiteral("127.0.0.1");
        profile.ToppyPort = server.serverPort();
        session.setBlockSink(&decoder);
        QObject::connect(&session, &Session::sessionClosed, [this] { ++closedReports; });
        // The window's 100 ms timer.
        ticker.setInterval(100);
        QObject::connect(&ticker, &QTimer::timeout, [this] { session.tick(); });
    }
    void TearDown() override {
        peer.reset();
        Clock::useRealTime();
    }

    // Opens the session; the peer's script runs on its own thread.
    void openWith(ThreadPeer::Script script) {
        session.CommOpen(profile);
        ASSERT_TRUE(waitUntil([&] { return !server.accepted.empty() && session.Connected(); }));
        peer = std::make_unique<ThreadPeer>(server.accepted.back(), std::move(script));
        peer->start();
        ticker.start();
    }

    DescriptorServer server;
    TempEnvironment env;
    tConnectionProfile profile;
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
        self.stayConnected(
            socket, [&] { peakGrowth = std::max<qint64>(peakGrowth, residentBytes() - baseline); });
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
    if (kMemoryMeasured) {
        EXPECT_LT(peakGrowth.load(), 30'000'000);
    }
    EXPECT_LT(lastUpdateMs, 500 * kSlowdown);
    EXPECT_GE(keepAlives, floodMs / 1000 - 1);
}

namespace {

// Writes `bytes` and closes at once; the client must still get all of them.
ThreadPeer::Script sendThenClose(QByteArray bytes) {
    return [bytes](QTcpSocket& socket, ThreadPeer& self) {
        writeAll(socket, bytes, self);
        // Only the sending half: closing the whole socket while the client's
        // keep-alives lie unread there would reset the connection, and a
        // reset drops what the client has not read yet.
        ::shutdown(static_cast<int>(socket.socketDescriptor()), SHUT_WR);
        self.stayConnected(socket);
    };
}

// Writes `bytes` and then stays connected until the test ends.
ThreadPeer::Script sendThenWait(QByteArray bytes) {
    return [bytes](QTcpSocket& socket, ThreadPeer& self) {
        writeAll(socket, bytes, self);
        self.stayConnected(socket);
    };
}

// A record whose code no kind has, 1032 bytes, whole for the socket. Every
// offset inside it is no code or too many words, so the one-byte steps never
// land on a header.
QByteArray unknownRecord() {
    return wireRecord(5000, std::vector<quint32>(256, 0x80808080));
}

}  // namespace

// 10 MiB of records that the socket hands out whole but that carry unknown
// codes: the window keeps its turns, the log stays small, and the valid
// records behind them are painted.
TEST_F(HostilePeer, UnknownRecordsKeepTheWindowTurningAndTheLogSmall) {
    const QByteArray junk = unknownRecord().repeated(10 * 1024 * 1024 / 1032);
    LogVolume volume;
    TurnWatch turns;
    {
        const QuietStdout quiet;
        openWith(sendThenWait(junk + fullScreen(0x123456)));
        EXPECT_TRUE(waitUntil([&] { return lastBlockColour(decoder) == 0x123456; }, 60000));
    }
    std::fprintf(stderr,
                 "10 MiB of unknown records: %lld log lines, %lld bytes, longest turn %lld ms\n",
                 static_cast<long long>(volume.lines), static_cast<long long>(volume.bytes),
                 static_cast<long long>(turns.longestMs));
    // Generous: about 100 ms is the aim, a shared or sanitized machine is
    // slower; a pass over all of it at once took seconds.
    EXPECT_LT(turns.longestMs, 400 * kSlowdown);
    // Per pass a "received" and a "receive" line and a run's two or three;
    // a line per rejected byte was 10 million.
    EXPECT_LT(volume.lines, 20000 + 1620 + 100);
    EXPECT_TRUE(session.Connected());
}

// Streams whose framing cannot be recovered: whatever the framing rule gives
// (the valid records after them painted, or the session closed), it ends
// cleanly and a new connection then works.
TEST_F(HostilePeer, BrokenFramingEndsCleanlyAndANewConnectionWorks) {
    struct Case {
        const char* name;
        QByteArray stream;
    };
    QByteArray garbage(300 * 1000, '\0');
    quint32 seed = 12345;
    for (char& c : garbage) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    const std::vector<Case> cases = {
        {"300 KB of random bytes", garbage},
        {"a header that can never fit", test::wireHeader(7, 65535) + QByteArray(100, '\x01')},
        {"a header whose length wraps 32 bits",
         test::wireHeader(7, 0x3FFFFFFE) + QByteArray(100, '\x01')},
    };
    quint32 colour = 0x100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuietStdout quiet;
        ++colour;
        const int closedBefore = closedReports;
        openWith(sendThenWait(c.stream + fullScreen(colour)));
        ASSERT_TRUE(waitUntil(
            [&] { return closedReports > closedBefore || lastBlockColour(decoder) == colour; },
            30000));
        session.CommClose();
        ASSERT_TRUE(waitUntil([&] { return closedReports > closedBefore; }));
        peer.reset();

        ++colour;
        openWith(sendThenWait(fullScreen(colour)));
        EXPECT_TRUE(waitUntil([&] { return lastBlockColour(decoder) == colour; }));
        session.CommClose();
        ASSERT_TRUE(waitUntil([&] { return closedReports > closedBefore + 1; }));
        peer.reset();
    }
}

// The peer closes right behind its last byte: everything it sent is on
// screen when the end is reported, a record cut by the close is not.
TEST_F(HostilePeer, CloseRightAfterABurstHandsOutEveryRecord) {
    struct Case {
        const char* name;
        int screens;
        QByteArray tail;
    };
    const std::vector<Case> cases = {
        {"3 MB burst", 160, {}},
        {"a record cut mid-way", 2, test::osdRecord(1619, {test::wholeBlock(0xABCDEF)}).left(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray burst;
        for (int i = 1; i <= c.screens; ++i)
            burst += fullScreen(0x010000u * static_cast<quint32>(i) + 7u);
        const quint32 last = 0x010000u * static_cast<quint32>(c.screens) + 7u;
        quint32 shownAtClose = 0;
        const int closedBefore = closedReports;
        const QMetaObject::Connection watch = QObject::connect(
            &session, &Session::sessionClosed, [&] { shownAtClose = lastBlockColour(decoder); });
        {
            const QuietStdout quiet;
            openWith(sendThenClose(burst + c.tail));
            ASSERT_TRUE(waitUntil([&] { return closedReports > closedBefore; }, 30000));
        }
        QObject::disconnect(watch);
        EXPECT_EQ(shownAtClose, last);
        peer.reset();
    }
}

// One byte every few milliseconds for a whole record, then a full screen
// whose records are each cut at a different offset: all of it is painted.
TEST_F(HostilePeer, SlowAndSplitRecordsArriveWhole) {
    const QByteArray slow = test::osdRecord(0, {test::wholeBlock(0x445566)});
    QByteArray screen;
    std::vector<int> cuts;
    for (qint32 block = 0; block < 1620; ++block) {
        const QByteArray r = test::osdRecord(block, {0x03112233, test::wholeBlock(0x778899)});
        cuts.push_back(static_cast<int>(screen.size()) + 1 +
                       block % (static_cast<int>(r.size()) - 1));
        screen += r;
    }
    // The screen below paints block 0 over, so the slow record is seen first.
    std::atomic<bool> slowSeen{false};
    openWith([&](QTcpSocket& socket, ThreadPeer& self) {
        for (const char byte : slow) {
            if (!writeAll(socket, QByteArray(1, byte), self)) return;
            QThread::msleep(3);  // the peer's own slowness, not a wait for the client
        }
        QElapsedTimer waited;
        waited.start();
        while (!slowSeen && waited.elapsed() < 20000) QThread::msleep(1);
        int from = 0;
        for (size_t i = 0; i < cuts.size(); i += 8) {  // every 8th cut: 200 pauses
            if (!writeAll(socket, screen.mid(from, cuts[i] - from), self)) return;
            from = cuts[i];
            QThread::msleep(1);
        }
        writeAll(socket, screen.mid(from), self);
        self.stayConnected(socket);
    });
    const bool slowPainted =
        waitUntil([&] { return (decoder.Image1().pixel(8, 8) & 0xFFFFFF) == 0x445566; }, 20000);
    slowSeen = true;
    ASSERT_TRUE(slowPainted) << "the record sent a byte at a time";
    ASSERT_TRUE(
        waitUntil([&] { return (decoder.Image1().pixel(8, 8) & 0xFFFFFF) == 0x778899; }, 20000));
    EXPECT_TRUE(waitUntil([&] { return lastBlockColour(decoder) == 0x778899; }, 20000));
    // The run of four pixels painted before the whole block of each record.
    EXPECT_EQ(decoder.OsdBlocks()[1619].count, 2u);
}

// Connecting and disconnecting a hundred times leaves no socket or file
// descriptor behind.
TEST_F(HostilePeer, HundredConnectsLeaveNoDescriptorBehind) {
    const auto cycle = [&] {
        const int closedBefore = closedReports;
        session.CommOpen(profile);
        if (!waitUntil([&] { return session.Connected() && !server.accepted.empty(); }))
            return false;
        for (const qintptr fd : server.accepted) ::close(static_cast<int>(fd));
        server.accepted.clear();
        session.CommClose();
        return waitUntil([&] { return closedReports > closedBefore; });
    };
    ASSERT_TRUE(cycle());  // the first one allocates what stays for good
    const int before = openDescriptors();
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(cycle()) << "cycle " << i;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(openDescriptors(), before);
}
