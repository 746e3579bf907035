/*
 * Works out and remembers the folder that holds the program's files, and points the per-user
 * settings store at a directory. programDir() gives the folder chosen by setProgramDir() or
 * settleProgramDir(), else the executable's directory. settleProgramDir() picks the folder beside
 * the executable when it holds the key map, and otherwise picks the user's data folder, creating
 * it and copying in the installed default key map. It returns log lines describing each step. All
 * of these share the one override kept in this file.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace nimbrel {

namespace {
// Empty means no folder was chosen, so programDir() falls back to the executable's directory.
QString overrideDir;

// programFile() appends the name directly, so the folder must end in '/': "/opt/x" becomes
// "/opt/x/".
QString withSlash(QString dir) {
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}
}  // namespace

QString AppPaths::programDir() {
    if (!overrideDir.isEmpty()) return overrideDir;
    return withSlash(QCoreApplication::applicationDirPath());
}

void AppPaths::setProgramDir(const QString& dir) {
    // An empty dir clears the override.
    overrideDir = dir.isEmpty() ? QString() : withSlash(dir);
}

QString AppPaths::programFile(const QString& name) {
    return programDir() + name;
}

QStringList AppPaths::settleProgramDir(const QString& executableDir, const QString& dataDir,
                                       const QString& defaultKeymap) {
    const QString keymap = QStringLiteral("Nimbrel.ini");
    const QString beside = withSlash(executableDir);
    if (QFile::exists(beside + keymap)) {
        overrideDir = beside;
        return {QStringLiteral("Program files beside the executable: %1 (it holds %2)")
                    .arg(beside, keymap)};
    }
    const QString data = withSlash(dataDir);
    QStringList lines{
        QStringLiteral("Program files in the user's data folder: %1 (no %2 beside the executable)")
            .arg(data, keymap)};
    // Set before mkpath, so programDir() names the data folder even when it cannot be created.
    overrideDir = data;
    if (!QDir().mkpath(data)) {
        lines << QStringLiteral("Cannot create %1").arg(data);
        return lines;
    }
    // A key map the user already has is kept, never overwritten by the default.
    if (QFile::exists(data + keymap)) return lines;
    if (!QFile::exists(defaultKeymap)) {
        lines << QStringLiteral("No default key map at %1").arg(defaultKeymap);
    } else if (QFile::copy(defaultKeymap, data + keymap)) {
        // The installed default is read-only; the user's copy is theirs to edit.
        QFile::setPermissions(data + keymap,
                              QFile::permissions(data + keymap) | QFileDevice::WriteOwner);
        lines << QStringLiteral("Copied the default key map %1 to %2").arg(defaultKeymap, data);
    } else {
        lines
            << QStringLiteral("Cannot copy the default key map %1 to %2").arg(defaultKeymap, data);
    }
    return lines;
}

QStringList AppPaths::settleProgramDir() {
    const QString executableDir = QCoreApplication::applicationDirPath();
    // For "/usr/bin", cleanPath gives "/usr/share/nimbrel/Nimbrel.ini".
    return settleProgramDir(
        executableDir, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QDir::cleanPath(executableDir + QStringLiteral("/../share/nimbrel/Nimbrel.ini")));
}

void AppPaths::setSettingsDir(const QString& dir) {
    // Both formats are redirected, so QSettings in either one reads and writes under dir.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

}  // namespace nimbrel
