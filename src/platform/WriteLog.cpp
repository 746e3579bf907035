#include "platform/WriteLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cstring>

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

// Referenced only when the build keeps the log file.
[[maybe_unused]] QString logFilePath() {
    return AppPaths::programFile(QStringLiteral("nimbrel.log"));
}

// Set once the pending lines are gone at exit: a line logged by a destructor
// that runs later still goes out, straight to standard output.
bool pendingGone = false;

// The lines not yet handed to standard output. Single-threaded like every
// caller of WriteLog: the program logs from the GUI thread only.
class PendingLines {
public:
    PendingLines() { bytes_.reserve(kChunkBytes + 4096); }
    // At exit, after main has returned or exit() was called: what is still
    // waiting goes out before the C library closes standard output.
    ~PendingLines() {
        flush();
        pendingGone = true;
    }
    PendingLines(const PendingLines&) = delete;
    PendingLines& operator=(const PendingLines&) = delete;

    void add(std::string_view line) {
        const bool wasEmpty = bytes_.empty();
        bytes_.append(line);
        bytes_.push_back('\n');
        if (bytes_.size() >= kChunkBytes)
            flush();
        else if (wasEmpty)
            armTimer();
    }

    void flush() {
        if (timer_) timer_->stop();
        if (bytes_.empty()) return;
        FILE* to = stream_ ? stream_ : stdout;
        // A failing standard output (closed pipe, full disk) must not take the
        // program down: the log is diagnostic, so its write errors are dropped.
        std::fwrite(bytes_.data(), 1, bytes_.size(), to);
        std::fflush(to);
        bytes_.clear();
    }

    void setStream(FILE* stream) {
        flush();
        stream_ = stream;
    }

    std::function<void(const QString&)> observer;

private:
    // The timer lives on the GUI thread and dies with the application; before
    // there is one (or after it) lines wait for 64 KiB, FlushLog or the exit.
    void armTimer() {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || app->thread() != QThread::currentThread()) return;
        if (!timer_) {
            timer_ = new QTimer(app);
            timer_->setSingleShot(true);
            timer_->setInterval(kFlushAfterMs);
            QObject::connect(timer_, &QTimer::timeout, [this] { flush(); });
        }
        timer_->start();
    }

    std::string bytes_;
    FILE* stream_ = nullptr;
    QPointer<QTimer> timer_;
};

PendingLines& pending() {
    static PendingLines lines;
    return lines;
}

void writeLine(std::string_view line) {
    if (pendingGone) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        return;
    }
    PendingLines& lines = pending();
    lines.add(line);
    if constexpr (kLogToFile) {
        // Opened and closed for every line, so each line is on disk when
        // WriteLog returns and no handle is held between lines.
        QFile file(logFilePath());
        if (file.open(QIODevice::Append | QIODevice::WriteOnly)) {
            file.write(line.data(), static_cast<qint64>(line.size()));
            file.write("\n", 1);
        }
    }
    if (lines.observer)
        lines.observer(QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace

void LogLine::appendToHeap(const char* bytes, size_t n) {
    if (heap_.empty()) heap_.assign(inline_.data(), size_);
    heap_.append(bytes, n);
}

void LogLine::appendUnsigned(unsigned long long n) {
    char digits[20];
    char* at = digits + sizeof digits;
    do {
        *--at = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    append(at, static_cast<size_t>(digits + sizeof digits - at));
}

void LogLine::appendSigned(long long n) {
    if (n >= 0) return appendUnsigned(static_cast<unsigned long long>(n));
    append("-", 1);
    // Negated as unsigned, so the most negative number has its digits too.
    appendUnsigned(0ULL - static_cast<unsigned long long>(n));
}

void WriteLog(const QString& text) {
    const QByteArray line = text.toLocal8Bit();
    writeLine(std::string_view(line.constData(), static_cast<size_t>(line.size())));
}

void WriteLog(const LogLine& line) {
    writeLine(line.text());
}

void FlushLog() {
    if (!pendingGone) pending().flush();
}

void InitLog() {
    if constexpr (kLogToFile) {
        QFile file(logFilePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.close();
    }
}

void setLogObserver(std::function<void(const QString&)> newObserver) {
    if (pendingGone) return;
    pending().observer = std::move(newObserver);
}

void setLogStream(FILE* stream) {
    if (!pendingGone) pending().setStream(stream);
}

}  // namespace nimbrel
