#include "platform/WriteLog.h"

#include <QFile>
#include <cstdio>

#include "platform/AppPaths.h"

namespace nimbrel {

namespace {
std::function<void(const QString&)> observer;

#ifdef NIMBREL_LOG_TO_FILE
constexpr bool kLogToFile = true;
#else
constexpr bool kLogToFile = false;
#endif

QString logFilePath() {
    return AppPaths::programFile(QStringLiteral("nimbrel.log"));
}
}  // namespace

void WriteLog(const QString& text) {
    const QByteArray line = text.toLocal8Bit() + '\n';
    // A failing standard output (closed pipe, full disk) must not take the
    // program down: the log is diagnostic, so its write errors are dropped.
    // No flush per line: a full screen of blocks logs thousands of lines, and
    // a write call for each one halves the picture rate. On a terminal stdio
    // is line-buffered anyway; into a pipe or file the lines follow in blocks.
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    if constexpr (kLogToFile) {
        // Opened and closed for every line, so each line is on disk when
        // WriteLog returns and no handle is held between lines.
        QFile file(logFilePath());
        if (file.open(QIODevice::Append | QIODevice::WriteOnly)) file.write(line);
    }
    if (observer) observer(text);
}

void InitLog() {
    if constexpr (kLogToFile) {
        QFile file(logFilePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.close();
    }
}

void setLogObserver(std::function<void(const QString&)> newObserver) {
    observer = std::move(newObserver);
}

}  // namespace nimbrel
