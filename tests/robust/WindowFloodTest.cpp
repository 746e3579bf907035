// The whole program window against a peer that floods it with full screens.
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <atomic>
#include <memory>

#include "RobustSupport.h"
#include "TestSupport.h"
#include "WireRecords.h"
#include "autoconnect/NimbrelUnit2.h"
#include "canvas/ScreenCanvas.h"
#include "connection/ConnectionController.h"
#include "core/Core.h"
#include "mainwindow/NimbrelUnit1.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/NimbrelUnit3.h"
#include "profiles/ProfileStore.h"
#include "session/Session.h"

using namespace nimbrel;
using namespace nimbrel::test;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

// Two seconds of full screens as fast as the window lets the peer send them:
// the window keeps turning (bounds generous for a shared, sanitized machine),
// repaints at most once per pass that changed the picture, and shows the
// last screen on its canvas soon after the flood ends.
TEST(WindowUnderFlood, KeepsTurningAndShowsTheLastScreen) {
    TempEnvironment env;
    FakeDialogs dialogs;
    Clock::useRealTime();  // as in the hostile-peer cases
    DescriptorServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    ConnectionProfiles.fill(NewConnectionProfile());
    tConnectionProfile p = NewConnectionProfile();
    p.Name = QStringLiteral("Flood");
    p.ToppyIP = QStringLiteral("127.0.0.1");
    p.ToppyPort = server.serverPort();
    SaveConnectionProfile(0, p);
    ProfileCount = 0;
    CurrentProfile = 0;

    Core core;
    auto form1 = std::make_unique<TForm1>(core);
    auto* form2 = new TForm2(form1.get());
    auto* form3 = new TForm3(form1.get());
    form1->setForms(form2, form3);
    dialogs.onExecModal = [form2](QDialog& dialog) { return &dialog == form2 ? mrOK : mrCancel; };
    form1->show();
    ASSERT_EQ(form1->exitRequest(), std::nullopt);

    int passesThatPainted = 0;
    QObject::connect(&form1->decoder(), &OsdDecoder::painted, [&] { ++passesThatPainted; });
    PaintCounter counter;
    form1->Image1->installEventFilter(&counter);

    const QuietStdout quiet;
    form1->Button_ConnectClick();
    ASSERT_TRUE(waitUntil(
        [&] { return form1->connection().session()->Connected() && !server.accepted.empty(); }));
    std::atomic<bool> floodDone{false};
    std::atomic<quint32> lastColour{0};
    std::atomic<qint64> floodEndNs{0};
    TurnWatch turns;
    ThreadPeer peer(server.accepted.back(), [&](QTcpSocket& socket, ThreadPeer& self) {
        QElapsedTimer elapsed;
        elapsed.start();
        quint32 colour = 0x200000;
        while (elapsed.elapsed() < 2000 && writeAll(socket, fullScreen(++colour), self)) {
        }
        lastColour = colour;
        floodEndNs = nowNs();
        floodDone = true;
        self.stayConnected(socket);
    });
    peer.start();
    const auto canvasShowsLast = [&] {
        const QImage shown = form1->Image1->grab().toImage();
        return (shown.pixel(704 + 8, 560 + 8) & 0xFFFFFF) == lastColour;
    };
    ASSERT_TRUE(waitUntil([&] { return floodDone.load(); }, 20000));
    const int paintsInFlood = counter.paints;
    const int passesInFlood = passesThatPainted;
    const bool shown = waitUntil(canvasShowsLast, 20000);
    const qint64 lastMs = (nowNs() - floodEndNs) / 1000000;
    std::fprintf(stderr,
                 "window flood: last screen on the canvas %lld ms after the flood's end, "
                 "%d paints for %d passes that painted, longest turn %lld ms, %d keep-alives\n",
                 static_cast<long long>(lastMs), paintsInFlood, passesInFlood,
                 static_cast<long long>(turns.longestMs), peer.keepAlives());
    EXPECT_TRUE(shown);
    EXPECT_LT(turns.longestMs, 400 * kSlowdown);
    // Repaints are coalesced: never more than one per pass that changed the
    // picture (the first showing and the status text add a few).
    EXPECT_GT(paintsInFlood, 0);
    EXPECT_LE(paintsInFlood, passesInFlood + 3);
    EXPECT_GE(peer.keepAlives(), 1);
    form1.reset();
}
