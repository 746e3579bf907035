#include "platform/WriteLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "platform/AppPaths.h"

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

// Set before main, so before anything is written to standard output: stdio
// then gathers the lines, and whatever else the program writes there keeps
// its place among them.
[[maybe_unused]] const int stdoutBuffered = std::setvbuf(stdout, nullptr, _IOFBF, kChunkBytes);

// Referenced only when the build keeps the log file.
[[maybe_unused]] QString logFilePath() {
    return AppPaths::programFile(QStringLiteral("nimbrel.log"));
}

// Single-threaded like every caller of WriteLog: the program logs from the
// GUI thread only. Never destroyed, so a destructor that runs at exit may
// still log; the C library flushes the stream after them.
struct LogState {
    FILE* stream = stdout;
    bool waiting = false;  // lines written since the last flush
    QPointer<QTimer> timer;
    std::function<void(const QString&)> observer;
};

LogState& state() {
    static LogState& log = *new LogState;
    return log;
}

void flush(LogState& log) {
    if (log.timer) log.timer->stop();
    log.waiting = false;
    // A failing standard output (closed pipe, full disk) must not take the
    // program down: the log is diagnostic, so its write errors are dropped.
    std::fflush(log.stream);
}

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
    log.timer->start();
}

void writeLine(std::string_view line) {
    LogState& log = state();
    // The unlocked forms: nothing else writes to the stream concurrently.
    fwrite_unlocked(line.data(), 1, line.size(), log.stream);
    fputc_unlocked('\n', log.stream);
    if (!log.waiting) {
        log.waiting = true;
        armTimer(log);
    }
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

}  // namespace

void LogLine::appendToHeap(const char* bytes, size_t n) {
    if (heap_.empty()) heap_.assign(inline_.data(), size_);
    heap_.append(bytes, n);
}

void WriteLog(const QString& text) {
    const QByteArray line = text.toLocal8Bit();
    writeLine(std::string_view(line.constData(), static_cast<size_t>(line.size())));
}

void WriteLog(const LogLine& line) {
    writeLine(line.text());
}

void FlushLog() {
    flush(state());
}

QString logFileInUse() {
#ifdef NIMBREL_LOG_TO_FILE
    return logFilePath();
#else
    return {};
#endif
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
    LogState& log = state();
    flush(log);
    log.stream = stream ? stream : stdout;
    if (stream) std::setvbuf(stream, nullptr, _IOFBF, kChunkBytes);
}

}  // namespace nimbrel
