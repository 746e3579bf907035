#include "platform/WriteLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SignalAction.h"

namespace nimbrel {

namespace {

#ifdef NIMBREL_LOG_TO_FILE
constexpr bool kLogToFile = true;
#else
constexpr bool kLogToFile = false;
#endif

// A full picture logs about 40 KB of lines; one write call per 64 KiB keeps
// the log's share of a picture's cost small.
constexpr size_t kChunkBytes = 64 * 1024;
// The longest a line waits before a user following the log can see it.
constexpr int kFlushAfterMs = 1000;

// Referenced only when the build keeps the log file.
[[maybe_unused]] QString logFilePath() {
    return AppPaths::programFile(QStringLiteral("nimbrel.log"));
}

// The waiting lines live in a buffer of the program's own, not in stdio's:
// a crash handler may read it and hand it to write(2), which are the only
// things a signal handler can safely do. `sent` and `fill` are lock-free
// atomics for the same reason; bytes are copied in before `fill` counts
// them, so the handler never writes bytes that are not there yet.
char pending[kChunkBytes];
std::atomic<size_t> fill{0};
std::atomic<size_t> sent{0};  // of the pending bytes, already written
std::atomic<int> logFd{STDOUT_FILENO};
static_assert(std::atomic<size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Writes all of [bytes, bytes + n) to fd, or as much as the fd takes: the
// log is diagnostic, so a failing standard output (a closed pipe, a full
// disk) drops it rather than take the program down. Async-signal-safe.
// `progress`, when given, counts what went out as it goes.
void writeAll(int fd, const char* bytes, size_t n, std::atomic<size_t>* progress = nullptr) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, bytes + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        done += static_cast<size_t>(w);
        if (progress) progress->store(done, std::memory_order_relaxed);
    }
}

// Single-threaded like every caller of WriteLog: the program logs from the
// GUI thread only. Never destroyed, so a destructor that runs at exit may
// still log; the exit handler writes what waits.
struct LogState {
    // Set when the target is a terminal: each line is written as it comes, so
    // a user watching the program sees it live.
    bool lineBuffered = false;
    bool targetChecked = false;
    QPointer<QTimer> timer;
    std::function<void(const QString&)> observer;
    LogLevel level = LogLevel::Full;
    LogKind kind = LogKind::Plain;  // of the lines written now
    // The summary level's counts since its last line, and when they began.
    qint64 osdBlocks = 0;
    qint64 keepAlives = 0;
    quint32 countingSince = 0;
    QPointer<QTimer> summaryTimer;
};

LogState& state() {
    static LogState& log = *new LogState;
    return log;
}

void flush(LogState& log) {
    if (log.timer) log.timer->stop();
    const size_t n = fill.load(std::memory_order_relaxed);
    if (n == 0) return;
    writeAll(logFd.load(std::memory_order_relaxed), pending, n, &sent);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    fill.store(0, std::memory_order_relaxed);
    sent.store(0, std::memory_order_relaxed);
}

void writeSummary(LogState& log);

// Whatever waits when the program ends normally (main returns, exit()).
// Registered before main, so it runs after the destructors of everything
// main made, and lines they log are not lost.
[[maybe_unused]] const int flushAtExit = std::atexit([] {
    writeSummary(state());
    flush(state());
});

// The timer lives on the GUI thread and dies with the application; before
// there is one (or after it) lines wait for a full buffer, FlushLog or the
// exit.
void armTimer(LogState& log) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread()) return;
    if (!log.timer) {
        log.timer = new QTimer(app);
        log.timer->setSingleShot(true);
        log.timer->setInterval(kFlushAfterMs);
        QObject::connect(log.timer, &QTimer::timeout, [&log] { flush(log); });
    }
    if (!log.timer->isActive()) log.timer->start();
}

void append(const char* bytes, size_t n) {
    const size_t at = fill.load(std::memory_order_relaxed);
    std::memcpy(pending + at, bytes, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    fill.store(at + n, std::memory_order_relaxed);
}

void writeLine(std::string_view line, LogKind kind);

// Writes the summary level's line for what was counted, if anything was.
void writeSummary(LogState& log) {
    if (log.summaryTimer) log.summaryTimer->stop();
    if (log.osdBlocks == 0 && log.keepAlives == 0) return;
    const auto plural = [](qint64 n, const char* one, const char* many) {
        return n == 1 ? one : many;
    };
    LogLine summary;
    summary << "Summary: " << log.osdBlocks << plural(log.osdBlocks, " OSD block", " OSD blocks")
            << ", " << log.keepAlives << plural(log.keepAlives, " keep-alive", " keep-alives");
    log.osdBlocks = log.keepAlives = 0;
    writeLine(summary.text(), LogKind::Plain);
}

// Counts a line of the summary's kinds; its line is due a second after the
// first of them, by the clock when lines keep coming and by a timer when
// they stop.
void count(LogState& log, LogKind kind) {
    const quint32 now = Clock::ticks();
    if (log.osdBlocks == 0 && log.keepAlives == 0) {
        log.countingSince = now;
        QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread()) {
            if (!log.summaryTimer) {
                log.summaryTimer = new QTimer(app);
                log.summaryTimer->setSingleShot(true);
                log.summaryTimer->setInterval(kFlushAfterMs);
                QObject::connect(log.summaryTimer, &QTimer::timeout, [&log] { writeSummary(log); });
            }
            log.summaryTimer->start();
        }
    }
    (kind == LogKind::OsdBlock ? log.osdBlocks : log.keepAlives) += 1;
    if (tickReached(now, log.countingSince + kFlushAfterMs)) writeSummary(log);
}

void writeLine(std::string_view line, LogKind kind) {
    LogState& log = state();
    if (log.level == LogLevel::Off) return;
    if (log.level == LogLevel::Summary && kind != LogKind::Plain) {
        count(log, kind);
        return;
    }
    if (!log.targetChecked) {
        log.targetChecked = true;
        log.lineBuffered = ::isatty(logFd.load()) == 1;
    }
    const size_t n = line.size() + 1;
    if (fill.load(std::memory_order_relaxed) + n > kChunkBytes) flush(log);
    if (n > kChunkBytes) {
        // Longer than the buffer: straight through, in its place.
        writeAll(logFd.load(), line.data(), line.size());
        writeAll(logFd.load(), "\n", 1);
    } else {
        append(line.data(), line.size());
        append("\n", 1);
    }
    if (log.lineBuffered)
        flush(log);
    else
        armTimer(log);
    if constexpr (kLogToFile) {
        // Opened and closed for every line, so each line is on disk when
        // WriteLog returns and no handle is held between lines.
        QFile file(logFilePath());
        if (file.open(QIODevice::Append | QIODevice::WriteOnly)) {
            file.write(line.data(), static_cast<qint64>(line.size()));
            file.write("\n", 1);
        }
    }
    if (log.observer)
        log.observer(QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size())));
}

// Points the log at another file descriptor, after what waits for the old.
void retarget(int fd) {
    LogState& log = state();
    flush(log);
    logFd.store(fd);
    log.lineBuffered = ::isatty(fd) == 1;
    log.targetChecked = true;
}

// The crash signals whose default action ends the process abnormally.
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

extern "C" void writeLogAndReraise(int signal) {
    // Only async-signal-safe steps: read the atomics, write(2), sigaction,
    // raise. Bytes already written by an interrupted flush are not repeated.
    const size_t from = sent.load(std::memory_order_relaxed);
    const size_t to = fill.load(std::memory_order_relaxed);
    if (to > from) writeAll(logFd.load(std::memory_order_relaxed), pending + from, to - from);
    // The default action, as if the handler had never been there: the core
    // dump and the exit status stay what they would have been. The signal is
    // blocked while this runs, so it is delivered again as soon as it returns
    // (a fault that is not raised comes back when the instruction runs again).
    setSignalAction(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void LogLine::appendToHeap(const char* bytes, size_t n) {
    if (heap_.empty()) heap_.assign(inline_.data(), size_);
    heap_.append(bytes, n);
}

std::optional<LogLevel> logLevelNamed(const QString& name) {
    constexpr std::pair<const char*, LogLevel> kLevels[] = {
        {"full", LogLevel::Full}, {"summary", LogLevel::Summary}, {"off", LogLevel::Off}};
    for (const auto& [levelName, level] : kLevels) {
        if (name == QLatin1String(levelName)) return level;
    }
    return std::nullopt;
}

void setLogLevel(LogLevel level) {
    LogState& log = state();
    writeSummary(log);
    log.level = level;
}

LogKindScope::LogKindScope(LogKind kind) : previous_(state().kind) {
    state().kind = kind;
}

LogKindScope::~LogKindScope() {
    state().kind = previous_;
}

void WriteLog(const QString& text) {
    const QByteArray line = text.toLocal8Bit();
    writeLine(std::string_view(line.constData(), static_cast<size_t>(line.size())), state().kind);
}

void WriteLog(const LogLine& line) {
    writeLine(line.text(), state().kind);
}

void WriteLog(const LogLine& line, LogKind kind) {
    writeLine(line.text(), kind);
}

void FlushLog() {
    writeSummary(state());
    flush(state());
}

QString logFileInUse() {
    if constexpr (kLogToFile) return logFilePath();
    return {};
}

void WriteLogOnCrash() {
    // Its own stack: a crash from a stack overflow leaves none to run on.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    for (const int signal : kCrashSignals) setSignalAction(signal, writeLogAndReraise, SA_ONSTACK);
}

void PrintError(const QString& text) {
    FlushLog();
    const QByteArray line = QByteArrayLiteral("nimbrel: ") + text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

void LogToStandardError() {
    retarget(STDERR_FILENO);
}

void InitLog() {
    if constexpr (kLogToFile) {
        QFile file(logFilePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.close();
    }
}

void setLogObserver(std::function<void(const QString&)> newObserver) {
    state().observer = std::move(newObserver);
}

void setLogStream(FILE* stream) {
    if (stream) std::fflush(stream);
    retarget(stream ? fileno(stream) : STDOUT_FILENO);
}

}  // namespace nimbrel
