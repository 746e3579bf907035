#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <charconv>
#include <concepts>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrel {

// One log line put together without a QString: text pieces are copied in as
// they are (already in the local encoding, as the log is written), numbers are
// converted without the locale. The bytes stay on the stack unless the line
// outgrows it, so the lines written for every record of a picture cost no
// allocation.
class LogLine {
public:
    // User-provided, so that `LogLine()` does not zero the buffer first.
    LogLine() {}  // NOLINT(modernize-use-equals-default)
    LogLine& operator<<(std::string_view text) {
        append(text.data(), text.size());
        return *this;
    }
    LogLine& operator<<(const char* text) { return *this << std::string_view(text); }
    LogLine& operator<<(const QByteArray& text) {
        append(text.constData(), static_cast<size_t>(text.size()));
        return *this;
    }
    // For the rare piece that only exists as text of the program (an error
    // message, a file name): converted to the local encoding here.
    LogLine& operator<<(const QString& text) { return *this << text.toLocal8Bit(); }
    LogLine& operator<<(char c) {
        append(&c, 1);
        return *this;
    }
    template <std::integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>) LogLine& operator<<(T n) {
        char digits[24];
        const char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        append(digits, static_cast<size_t>(end - digits));
        return *this;
    }

    std::string_view text() const {
        return heap_.empty() ? std::string_view(inline_.data(), size_) : std::string_view(heap_);
    }

private:
    // Inline, unlike a growable array's out-of-line append: this runs for
    // every piece of every line.
    void append(const char* bytes, size_t n) {
        if (heap_.empty() && size_ + n <= inline_.size()) {
            std::memcpy(inline_.data() + size_, bytes, n);
            size_ += n;
        } else {
            appendToHeap(bytes, n);
        }
    }
    void appendToHeap(const char* bytes, size_t n);

    // Left uninitialised: only the first size_ bytes are ever read, and a
    // line is made for every record of a picture.
    std::array<char, 240> inline_;
    size_t size_ = 0;
    std::string heap_;  // the whole line, once it no longer fits inline_
};

// How much of the log is written. Full: every line. Summary: the lines of
// the two kinds that come by the hundred (a picture's blocks, the idle
// connection's keep-alives) are counted instead, and their counts written as
// one line ("Summary: 616 OSD blocks, 1 keep-alive") at most once a second,
// by the one clock; every other line as it is. Off: nothing at all.
enum class LogLevel { Full, Summary, Off };

// The level called `name` ("full", "summary", "off"); nullopt for others.
std::optional<LogLevel> logLevelNamed(const QString& name);
void setLogLevel(LogLevel level);

// What a line tells, for the summary.
enum class LogKind { Plain, OsdBlock, KeepAlive };

// Every line written while it lives is of `kind` (for the lines a send writes
// deep below the one who knows what it sends).
class LogKindScope {
public:
    explicit LogKindScope(LogKind kind);
    ~LogKindScope();
    LogKindScope(const LogKindScope&) = delete;
    LogKindScope& operator=(const LogKindScope&) = delete;

private:
    LogKind previous_;
};

// Writes one diagnostic log line exactly as given: no time stamp, level or tag.
// Goes to standard output, and with the LogToFile build option also appended to
// "nimbrel.log" beside the executable.
//
// Standard output is written in large chunks: lines wait in a 64 KiB buffer
// of the log's own and go out when it is full, when the oldest waiting line
// is a second old (so a user following the log sees it live), at FlushLog,
// at exit and on a crash (WriteLogOnCrash). When standard output is a
// terminal every line goes out as it is written. The copy in "nimbrel.log"
// is still opened, written and closed for every line, so that a line is on
// disk when WriteLog returns.
void WriteLog(const QString& text);
void WriteLog(const LogLine& line);
void WriteLog(const LogLine& line, LogKind kind);

// Hands every waiting line to standard output now, after the summary of
// what was counted so far.
void FlushLog();

// From here on, SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT first write the
// waiting lines (with async-signal-safe calls only), then take their default
// action, so core dumps and exit statuses stay as they were.
void WriteLogOnCrash();

// Writes "nimbrel: " and `text` as one line to standard error, after every
// waiting log line has been handed on: with both streams in one file
// (`nimbrel --key ok > all.txt 2>&1`) the message stands after the lines
// logged before it.
void PrintError(const QString& text);

// For the runs whose standard output is data (--list-profiles): from here on
// the log goes to standard error, and standard output holds the data alone.
void LogToStandardError();

// Once at program start, before the first window: with LogToFile, empties
// "nimbrel.log".
void InitLog();

// The log file the lines are copied into, empty when the build keeps none
// (then they go to standard output alone).
QString logFileInUse();

// Test seam: every line is also handed to the observer (nullptr removes it).
void setLogObserver(std::function<void(const QString&)> observer);

// Test seam: where the lines go instead of standard output (nullptr: back to
// standard output). Waiting lines are handed to the old stream first; a new
// stream must not have been written to yet, as it is given the log's buffer.
void setLogStream(FILE* stream);

}  // namespace nimbrel
