#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

#include "FuzzInput.h"
#include "platform/AppPaths.h"

namespace nimbrel::fuzz {

// A fresh, empty directory for each input, used as the program's directory
// and the settings store's location, inside one temporary directory that
// lives for the run. A new directory each time, not the same one emptied:
// QSettings caches a file's contents and rereads them only when its time
// stamp or size changed, which two inputs written within a millisecond may
// not show.
inline QString freshFilesDir() {
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/nimbrel-fuzz-XXXXXX"));
    static quint64 count = 0;
    check(root.isValid(), "a temporary directory");
    QDir(root.filePath(QString::number(count))).removeRecursively();
    const QString dir = root.filePath(QString::number(++count)) + QLatin1Char('/');
    check(QDir().mkpath(dir), "a fresh directory");
    AppPaths::setProgramDir(dir);
    AppPaths::setSettingsDir(dir);
    return dir;
}

// Writes the input as the file at `path`, creating its directory.
inline void writeFile(const QString& path, const uint8_t* data, size_t size) {
    check(QDir().mkpath(QFileInfo(path).path()), "the file's directory");
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file opens");
    const auto length = static_cast<qint64>(size);
    check(file.write(reinterpret_cast<const char*>(data), length) == length,
          "the input is written");
}

}  // namespace nimbrel::fuzz
