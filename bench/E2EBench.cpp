// nimbrel-e2e-bench: the simulator (on its own thread) and a client session
// with the OSD decoder (on the main thread) in one process on loopback.
// Prints one JSON object:
//   key_to_paint_ms_p50/p99   from SendKey to the end of the receive pass
//                             that painted the key's whole change
//   full_screen_updates_per_s the simulator sends full-screen changes as fast
//                             as the client takes them (one ahead), for the
//                             run time (default 5 s)
//   client_cpu_ms_per_full_screen  CPU time of the client's thread per update
//   decoder_ms_per_full_screen     CPU time of the same records through the
//                             decoder alone (store and paint), the floor
//                             that the client's figure is measured against
// The client's log lines (one per OSD block, as the program writes them) go
// to a file, as for a user who keeps the log (--log FILE; by default a
// temporary file, removed at the end), so their cost is part of the figures.
// With --zoom PERCENT (50 to 400) the decoder's picture is shown on a real
// canvas widget (offscreen) at that zoom, and every pass paints what it
// changed before it counts as done; without it, no widget paints. --smooth 0
// draws factors that are not whole numbers without smoothing (default 1).
// With --zooms P,Q,... the full-screen run takes its slices at each zoom in
// turn (the keys run at the first), so the figures of all come from the same
// minutes of the same machine:
//   client_cpu_ms_per_full_screen_zoomP for each, and its ratio to the first
//   zoom_to_first_cpu_ratio_zoomP (the goal at 200 and 137 against 100: 1.3).
// With --scale S (2 or 3) the offscreen platform gets two screens, one of
// device pixel ratio 1 and one of S, and the full-screen run alternates the
// canvas between them in quarters, so both figures come from the same minutes
// of the same machine:
//   client_cpu_ms_per_full_screen_scale1 / _scaleS and their ratio
//   scale_to_scale1_cpu_ratio (the goal for S = 2: at most 1.3).
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "WireRecords.h"
#include "canvas/ScreenCanvas.h"
#include "osd/OsdDecoder.h"
#include "platform/WriteLog.h"
#include "profiles/ConnectionProfile.h"
#include "session/Session.h"
#include "sim/OsdRenderer.h"
#include "sim/ReceiverModel.h"
#include "sim/ServiceRecords.h"
#include "sim/Simulator.h"

namespace {

using namespace nimbrel;

constexpr quint32 kDown = 0x0001001D;
constexpr quint32 kUp = 0x00010012;
constexpr int kWarmUpKeys = 20;
constexpr int kInFlight = 2;  // the simulator keeps one update ahead of the client
constexpr int kWaitMs = 10000;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Hands everything on to the decoder and counts the OSD blocks, so the bench
// knows in which pass a change was complete.
class CountingSink : public BlockSink {
public:
    explicit CountingSink(OsdDecoder& decoder) : decoder_(decoder) {}
    void beginPass() override { decoder_.beginPass(); }
    void storeOsdBlock(const BlockRecord& record) override {
        ++osdBlocks;
        decoder_.storeOsdBlock(record);
    }
    void storeFrameBlock(const BlockRecord& record) override { decoder_.storeFrameBlock(record); }
    void endPass() override {
        decoder_.endPass();
        // The canvas's repaint of the changed rectangle, now rather than at
        // the next turn of the event loop, so the pass's figure holds it.
        if (painting) QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        if (onPassEnd) onPassEnd();
    }
    bool painting = false;
    qint64 osdBlocks = 0;
    std::function<void()> onPassEnd;

private:
    OsdDecoder& decoder_;
};

// The simulator on a thread of its own, as a separate receiver would be.
class SimThread {
public:
    bool start(const sim::SimConfig& config) {
        thread_.start();
        anchor_.moveToThread(&thread_);
        bool ok = false;
        QMetaObject::invokeMethod(
            &anchor_,
            [&] {
                simulator_ = new sim::Simulator(config);
                QString error;
                ok = simulator_->start(&error);
                if (!ok) std::fprintf(stderr, "nimbrel-e2e-bench: %s\n", qPrintable(error));
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }
    void stop() {
        QMetaObject::invokeMethod(
            &anchor_, [this] { delete simulator_; }, Qt::BlockingQueuedConnection);
        // Back to this thread, so it is destroyed where it now lives.
        QMetaObject::invokeMethod(
            &anchor_, [this] { anchor_.moveToThread(QCoreApplication::instance()->thread()); },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    template <class F>
    void post(F&& f) {
        QMetaObject::invokeMethod(&anchor_, std::forward<F>(f), Qt::QueuedConnection);
    }
    quint16 port() const { return simulator_->receiver().servicePort(); }
    sim::SimReceiver& receiver() { return simulator_->receiver(); }

private:
    QThread thread_;
    QObject anchor_;
    sim::Simulator* simulator_ = nullptr;  // lives and dies on thread_
};

// A full-screen OSD page, an electronic programme guide; `variant` changes
// the background of every block, so two variants differ everywhere.
QImage guidePage(int variant) {
    QImage image(720, 576, QImage::Format_ARGB32);
    image.fill(variant == 0 ? QColor(0x10, 0x20, 0x4A) : QColor(0x30, 0x10, 0x40));
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    for (int row = 0; row < 18; ++row) {
        const int y = 20 + row * 30;
        p.fillRect(20, y, 680, 26,
                   (row + variant) % 2 ? QColor(0x20, 0x40, 0x80) : QColor(0x18, 0x30, 0x60));
        p.setPen(Qt::white);
        p.drawText(30, y + 19,
                   QStringLiteral("%1  %2").arg(row + 1).arg(QLatin1String(
                       sim::kChannelNames[static_cast<size_t>(row % sim::kChannelCount)])));
        p.setPen(QColor(0xF0, 0xC0, 0x00));
        p.drawText(260, y + 19,
                   QStringLiteral("20:%1 %2")
                       .arg(row * 3 % 60, 2, 10, QLatin1Char('0'))
                       .arg(QLatin1String(sim::kProgrammeTitles[static_cast<size_t>(
                           (row + variant) % sim::kChannelCount)])));
    }
    return image;
}

// Waits on the event loop until `done` is called or `waitMs` run out; the
// pass hook that `arm` installs is removed again, as it refers to this frame.
bool runUntil(CountingSink& sink, const std::function<void(const std::function<void()>&)>& arm,
              int waitMs = kWaitMs) {
    QEventLoop loop;
    bool finished = false;
    arm([&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    if (!finished) loop.exec();
    sink.onPassEnd = nullptr;
    return finished;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// CPU milliseconds per update for the decoder alone, alternating the two
// updates for about `seconds`.
double decoderMsPerUpdate(const std::array<QByteArray, 2>& updates, double seconds) {
    // Without the socket, the reader's checks or its log lines.
    const std::array<std::vector<BlockRecord>, 2> records{test::blockRecords(updates[0]),
                                                          test::blockRecords(updates[1])};
    OsdDecoder decoder;
    const auto pass = [&](const std::vector<BlockRecord>& update) {
        decoder.beginPass();
        for (const BlockRecord& record : update) decoder.storeOsdBlock(record);
        decoder.endPass();
    };
    for (int i = 0; i < 20; ++i) pass(records[static_cast<size_t>(i % 2)]);  // warm up
    const double start = threadCpuMs();
    qint64 passes = 0;
    while (threadCpuMs() - start < seconds * 1e3) {
        pass(records[static_cast<size_t>(passes % 2)]);
        ++passes;
    }
    return (threadCpuMs() - start) / static_cast<double>(passes);
}

int fail(const char* what) {
    std::fprintf(stderr, "nimbrel-e2e-bench: %s\n", what);
    return 1;
}

// The offscreen platform's configuration with two screens side by side, the
// second of device pixel ratio `scale`.
bool writeTwoScreens(QTemporaryFile& file, int scale) {
    if (!file.open()) return false;
    file.write(
        QStringLiteral("{\"screens\": ["
                       "{\"name\": \"one\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": "
                       "1080, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1},"
                       "{\"name\": \"scaled\", \"x\": 1920, \"y\": 0, \"width\": %1, "
                       "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": %3}]}")
            .arg(1920 * scale)
            .arg(1080 * scale)
            .arg(scale)
            .toUtf8());
    file.flush();
    return true;
}

int scaleArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--scale") == 0) return QByteArray(argv[i + 1]).toInt();
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the application: the platform reads its screens once.
    const int scale = scaleArgument(argc, argv);
    QTemporaryFile screens(QDir::temp().filePath(QStringLiteral("nimbrel-e2e-XXXXXX.json")));
    if (scale != 1) {
        if (scale != 2 && scale != 3) return fail("--scale takes 2 or 3");
        if (!writeTwoScreens(screens, scale)) return fail("cannot write the screens' file");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    double seconds = 5;
    int keys = 500;
    int zoom = 0;  // no canvas
    std::vector<int> zooms;
    bool smooth = true;
    QString logPath;
    double decoderSeconds = 2;  // 0: not measured, for profiling the client alone
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seconds")) seconds = args[i + 1].toDouble();
        if (args[i] == QLatin1String("--keys")) keys = args[i + 1].toInt();
        if (args[i] == QLatin1String("--zoom")) zoom = args[i + 1].toInt();
        if (args[i] == QLatin1String("--smooth")) smooth = args[i + 1].toInt() != 0;
        if (args[i] == QLatin1String("--zooms")) {
            for (const QString& step : args[i + 1].split(QLatin1Char(',')))
                zooms.push_back(step.toInt());
        }
        if (args[i] == QLatin1String("--log")) logPath = args[i + 1];
        if (args[i] == QLatin1String("--decoder-seconds")) decoderSeconds = args[i + 1].toDouble();
    }
    if (!zooms.empty()) zoom = zooms.front();
    if (scale != 1 && zoom == 0) zoom = 100;  // the scale is the canvas's
    const auto offered = [](int percent) { return percent >= 50 && percent <= 400; };
    if (seconds <= 0 || keys <= 0 || (zoom != 0 && !offered(zoom)) ||
        !std::all_of(zooms.begin(), zooms.end(), offered) || (scale != 1 && zooms.size() > 1))
        return fail(
            "usage: nimbrel-e2e-bench [--seconds S] [--keys N] [--zoom PERCENT | --zooms P,Q,...] "
            "[--smooth 0|1] [--scale 2|3] [--log FILE] [--decoder-seconds S]");

    // The figures go to the real standard output; the program's log lines to
    // the log file.
    QTemporaryFile temporaryLog(QDir::temp().filePath(QStringLiteral("nimbrel-e2e-XXXXXX.log")));
    if (logPath.isEmpty()) {
        if (!temporaryLog.open()) return fail("cannot make a temporary log file");
        logPath = temporaryLog.fileName();
    }
    const int out = dup(STDOUT_FILENO);
    const int log =
        open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || log < 0 || dup2(log, STDOUT_FILENO) < 0) return fail("cannot redirect the log");
    close(log);

    sim::SimConfig config;
    config.servicePort = 0;
    config.transmitterPort = 0;
    config.quiet = true;
    SimThread simulator;
    if (!simulator.start(config)) return 1;

    ConnectionProfiles[0] = NewConnectionProfile();
    ConnectionProfiles[0].ToppyIP = QStringLiteral("127.0.0.1");
    ConnectionProfiles[0].ToppyPort = simulator.port();
    ProfileCount = 1;
    CurrentProfile = 0;

    OsdDecoder decoder;
    CountingSink sink(decoder);
    Session session;
    session.setBlockSink(&sink);
    std::unique_ptr<ScreenCanvas> canvas;
    if (zoom != 0) {
        canvas = std::make_unique<ScreenCanvas>(decoder);
        canvas->setScale({zoom, Aspect::Pixels, false, smooth});
        canvas->show();
        QCoreApplication::processEvents();
        sink.painting = true;
    }

    // Log in and take the whole first picture.
    session.CommOpen(ConnectionProfiles[0]);
    if (!runUntil(sink, [&](const std::function<void()>& done) {
            sink.onPassEnd = [&, done] {
                if (sink.osdBlocks >= 1620) done();
            };
        })) {
        return fail("no picture after login");
    }

    // Zapping between channels 1 and 2 changes the same blocks both ways.
    sim::OsdStream probe;
    sim::ReceiverModel model;
    probe.changedRecords(sim::toWireImage(sim::renderOsd(model)));
    model.pressKey(kDown);
    probe.changedRecords(sim::toWireImage(sim::renderOsd(model)));
    const int keyBlocks = probe.lastBlockCount();

    QElapsedTimer clock;
    clock.start();
    std::vector<double> latencies;
    for (int i = 0; i < kWarmUpKeys + keys; ++i) {
        const qint64 target = sink.osdBlocks + keyBlocks;
        qint64 end = 0;
        const qint64 start = clock.nsecsElapsed();
        session.SendKey(i % 2 == 0 ? kDown : kUp);
        if (!runUntil(sink, [&](const std::function<void()>& done) {
                sink.onPassEnd = [&, done] {
                    if (sink.osdBlocks < target) return;
                    end = clock.nsecsElapsed();
                    done();
                };
            })) {
            return fail("a key's change did not arrive");
        }
        if (i >= kWarmUpKeys) latencies.push_back(static_cast<double>(end - start) / 1e6);
    }

    // Full-screen changes, alternating two guide pages that differ in every block.
    const std::array<QImage, 2> pages{guidePage(0), guidePage(1)};
    sim::OsdStream sizer;
    sizer.changedRecords(sim::toWireImage(pages[1]));
    std::array<QByteArray, 2> pageUpdates;
    pageUpdates[0] = sizer.changedRecords(sim::toWireImage(pages[0]));
    pageUpdates[1] = sizer.changedRecords(sim::toWireImage(pages[1]));
    const qsizetype pageBytes = pageUpdates[0].size();
    if (sizer.lastBlockCount() != 1620) return fail("the guide pages do not differ in every block");

    qint64 requested = 0;
    const qint64 baseBlocks = sink.osdBlocks;
    const auto completed = [&] { return (sink.osdBlocks - baseBlocks) / 1620; };
    const auto request = [&] {
        const QImage page = pages[static_cast<size_t>(requested % 2)];
        ++requested;
        simulator.post([&simulator, page] { simulator.receiver().setOsdOverride(page); });
    };
    // The first page replaces the live picture; it is not counted.
    request();
    if (!runUntil(sink, [&](const std::function<void()>& done) {
            sink.onPassEnd = [&, done] {
                if (completed() >= 1) done();
            };
        })) {
        return fail("no full-screen page arrived");
    }
    // One stretch of full-screen updates for `runSeconds`, and then as long
    // again as any other wait for the last updates in flight: a run cut
    // short would charge the half-received ones to the counted updates.
    struct Stretch {
        double cpuMs = 0;
        qint64 updates = 0;
        double seconds = 0;
    };
    const auto fullScreens = [&](double runSeconds, Stretch& total) {
        const qint64 counted0 = completed();
        const double cpu0 = threadCpuMs();
        const qint64 t0 = clock.nsecsElapsed();
        qint64 tLast = t0;
        const qint64 runNs = static_cast<qint64>(runSeconds * 1e9);
        bool stopping = false;
        const bool ran = runUntil(
            sink,
            [&](const std::function<void()>& done) {
                sink.onPassEnd = [&, done] {
                    const qint64 now = clock.nsecsElapsed();
                    if (completed() > counted0) tLast = now;
                    if (now - t0 >= runNs) stopping = true;
                    while (!stopping && requested - completed() < kInFlight) request();
                    if (stopping && completed() >= requested) done();
                };
                for (int i = 0; i < kInFlight; ++i) request();
            },
            static_cast<int>(runSeconds * 1000) + kWaitMs);
        // The last lines of the run are written inside it, as the program's
        // second-by-second flush would.
        FlushLog();
        total.cpuMs += threadCpuMs() - cpu0;
        total.updates += completed() - counted0;
        total.seconds += static_cast<double>(tLast - t0) / 1e9;
        return ran;
    };
    // The canvas onto a screen; true when it shows at that screen's ratio.
    const auto moveCanvasTo = [&](QScreen* screen) {
        canvas->windowHandle()->setScreen(screen);
        canvas->move(screen->geometry().topLeft());
        canvas->update();
        QCoreApplication::processEvents();
        return qFuzzyCompare(canvas->devicePixelRatioF(), screen->devicePixelRatio());
    };

    Stretch run;
    Stretch scaled;
    std::vector<Stretch> atZoom(zooms.size());
    if (zooms.size() > 1) {
        // Two slices a zoom, taken in turn, so a change of the machine's
        // load falls on every figure alike.
        const size_t slices = 2 * zooms.size();
        for (size_t slice = 0; slice < slices; ++slice) {
            const size_t which = slice % zooms.size();
            canvas->setScale({zooms[which], Aspect::Pixels, false, smooth});
            canvas->repaint();
            if (!fullScreens(seconds / static_cast<double>(slices), atZoom[which]))
                return fail("the full-screen updates stopped arriving");
        }
        run = atZoom.front();
    } else if (scale == 1) {
        if (!fullScreens(seconds, run)) return fail("the full-screen updates stopped arriving");
    } else {
        const QList<QScreen*> all = QGuiApplication::screens();
        if (all.size() != 2 || !qFuzzyCompare(all[1]->devicePixelRatio(), qreal(scale)))
            return fail("the offscreen platform did not make the scaled screen");
        // Quarters alternating between the screens, so a change of the
        // machine's load falls on both figures alike.
        for (int quarter = 0; quarter < 4; ++quarter) {
            Stretch& into = quarter % 2 == 0 ? run : scaled;
            if (!moveCanvasTo(all[quarter % 2])) return fail("the canvas did not change screens");
            if (!fullScreens(seconds / 4, into))
                return fail("the full-screen updates stopped arriving");
        }
    }
    const double cpu = run.cpuMs;
    const qint64 updates = run.updates;
    const double elapsedS = run.seconds;

    session.CommClose();
    simulator.stop();
    canvas.reset();
    const double decoderMs =
        decoderSeconds > 0 ? decoderMsPerUpdate(pageUpdates, decoderSeconds) : std::nan("");
    FlushLog();
    const qint64 logBytes = QFileInfo(logPath).size();

    if (updates <= 0 || elapsedS <= 0) return fail("no full-screen update was counted");
    FILE* json = fdopen(out, "w");
    std::fprintf(json,
                 "{\"key_to_paint_ms_p50\": %.3f, \"key_to_paint_ms_p99\": %.3f, "
                 "\"full_screen_updates_per_s\": %.1f, \"client_cpu_ms_per_full_screen\": %.3f, "
                 "\"decoder_ms_per_full_screen\": %.3f, \"client_to_decoder_ratio\": %.2f, "
                 "\"key_samples\": %d, \"key_change_blocks\": %d, \"full_screen_bytes\": %lld, "
                 "\"full_screen_updates\": %lld, \"run_s\": %.2f, \"zoom_percent\": %d, "
                 "\"log_file_bytes\": %lld",
                 percentile(latencies, 0.50), percentile(latencies, 0.99),
                 static_cast<double>(updates) / elapsedS, cpu / static_cast<double>(updates),
                 decoderMs, cpu / static_cast<double>(updates) / decoderMs, keys, keyBlocks,
                 static_cast<long long>(pageBytes), static_cast<long long>(updates), elapsedS, zoom,
                 static_cast<long long>(logBytes));
    if (scale != 1) {
        if (scaled.updates <= 0) return fail("no full-screen update was counted at the scale");
        const double perUpdate = cpu / static_cast<double>(updates);
        const double scaledPerUpdate = scaled.cpuMs / static_cast<double>(scaled.updates);
        std::fprintf(json,
                     ", \"scale\": %d, \"client_cpu_ms_per_full_screen_scale1\": %.3f, "
                     "\"client_cpu_ms_per_full_screen_scale%d\": %.3f, "
                     "\"scale_to_scale1_cpu_ratio\": %.2f, \"full_screen_updates_scale1\": %lld, "
                     "\"full_screen_updates_scale%d\": %lld",
                     scale, perUpdate, scale, scaledPerUpdate, scaledPerUpdate / perUpdate,
                     static_cast<long long>(updates), scale,
                     static_cast<long long>(scaled.updates));
    }
    for (size_t i = 1; i < zooms.size(); ++i) {
        if (atZoom[i].updates <= 0) return fail("no full-screen update was counted at a zoom");
        const double perUpdate = atZoom[i].cpuMs / static_cast<double>(atZoom[i].updates);
        std::fprintf(json,
                     ", \"client_cpu_ms_per_full_screen_zoom%d\": %.3f, "
                     "\"zoom_to_first_cpu_ratio_zoom%d\": %.2f, \"full_screen_updates_zoom%d\": "
                     "%lld",
                     zooms[i], perUpdate, zooms[i],
                     perUpdate / (cpu / static_cast<double>(updates)), zooms[i],
                     static_cast<long long>(atZoom[i].updates));
    }
    if (zoom != 0) std::fprintf(json, ", \"smooth\": %d", smooth ? 1 : 0);
    std::fprintf(json, "}\n");
    std::fclose(json);
    return 0;
}
