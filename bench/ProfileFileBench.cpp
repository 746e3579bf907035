// Speed of the profiles file: a file of 100 full profiles plus foreign
// content (another program's section and keys inside the profile sections),
// 1 MB or 10 MB of it (the argument). Every save is a real one: the lock file,
// a fresh read of the file, the merge with what was read, one write read back
// and renamed. Each benchmark reports `x_plain_write`, its time per iteration
// over the time of writing the same bytes to a file and renaming it, measured
// right after it in the same run.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

#include "profiles/ConnectionProfile.h"
#include "profiles/ProfileStore.h"
#include "profiles/ProfilesIniStore.h"

namespace nimbrel {
namespace {

using Clock = std::chrono::steady_clock;

tConnectionProfile profile(int n) {
    tConnectionProfile p = NewConnectionProfile();
    p.Name = QStringLiteral("Receiver %1 in the living room").arg(n);
    p.CorvixInUse = true;
    p.CorvixIP = QStringLiteral("192.168.1.%1").arg(n);
    p.CorvixPingIP = QStringLiteral("192.168.2.%1").arg(n);
    p.CorvixPingMAC = QStringLiteral("00:11:22:33:44:%1").arg(n % 100, 2, 10, QLatin1Char('0'));
    p.ToppyIP = QStringLiteral("192.168.3.%1").arg(n);
    p.PwdHash = -123456789 + n;
    return p;
}

// 100 profiles written by the store itself, then foreign content up to
// `foreignBytes`: a third in keys of another program inside the profile
// sections, the rest in a section of its own at the end.
QByteArray makeFile(const QString& path, qsizetype foreignBytes) {
    std::vector<tConnectionProfile> list;
    for (int n = 0; n < MaxProfiles; ++n) list.push_back(profile(n));
    QFile::remove(path);
    ProfilesIniStore(path).overwrite(list);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray text = file.readAll();
    file.close();

    QByteArray withForeign;
    const qsizetype perSection = foreignBytes / 3 / MaxProfiles;
    qsizetype added = 0;
    int line = 0;
    for (const QByteArray& part : text.split('[')) {
        if (part.isEmpty()) continue;
        withForeign += '[' + part;
        for (qsizetype n = 0; n < perSection; ++line) {
            const QByteArray entry =
                "OtherTool" + QByteArray::number(line) + "=a value another program keeps here\n";
            withForeign += entry;
            n += entry.size();
            added += entry.size();
        }
    }
    withForeign += "[Other Program]\n";
    while (added < foreignBytes) {
        const QByteArray entry =
            "Key" + QByteArray::number(line++) + "=some text of another program, kept as it is\n";
        withForeign += entry;
        added += entry.size();
    }
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(withForeign);
    return withForeign;
}

// What a plain replacement of the file with the same bytes takes.
double plainWriteSeconds(const QString& path, const QByteArray& bytes, int64_t iterations) {
    const auto start = Clock::now();
    for (int64_t i = 0; i < iterations; ++i) {
        QSaveFile file(path + QStringLiteral(".plain"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Setup {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("NimbrelProfiles.ini"));
    QByteArray bytes;
    explicit Setup(benchmark::State& state)
        : bytes(makeFile(path, static_cast<qsizetype>(state.range(0)) * 1024 * 1024)) {}
};

template <class Step>
void timed(benchmark::State& state, const Setup& setup, Step&& step) {
    const auto start = Clock::now();
    for (auto _ : state) step();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["x_plain_write"] =
        seconds / plainWriteSeconds(setup.path, setup.bytes, state.iterations());
    state.SetBytesProcessed(state.iterations() * setup.bytes.size());
}

// The whole-list save of every Connect, one profile changed each time.
void BM_SaveList(benchmark::State& state) {
    const Setup setup(state);
    ProfilesIniStore store(setup.path);
    std::vector<tConnectionProfile> list = store.loadList(MaxProfiles);
    int round = 0;
    timed(state, setup, [&] {
        list[static_cast<size_t>(round % MaxProfiles)].ToppyPort =
            static_cast<quint16>(2000 + round);
        ++round;
        benchmark::DoNotOptimize(store.saveList(list, 0));
    });
}

// "Save changes" in the profiles window.
void BM_SaveOne(benchmark::State& state) {
    const Setup setup(state);
    ProfilesIniStore store(setup.path);
    tConnectionProfile p = store.loadList(MaxProfiles).at(50);
    int round = 0;
    timed(state, setup, [&] {
        p.ToppyPort = static_cast<quint16>(2000 + ++round);
        store.saveOne(50, p);
    });
}

void BM_LoadList(benchmark::State& state) {
    const Setup setup(state);
    ProfilesIniStore store(setup.path);
    timed(state, setup, [&] { benchmark::DoNotOptimize(store.loadList(MaxProfiles)); });
}

BENCHMARK(BM_SaveList)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOne)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadList)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nimbrel

BENCHMARK_MAIN();
