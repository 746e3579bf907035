#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace nimbrel {

namespace {
QString overrideDir;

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
    overrideDir = dir.isEmpty() ? QString() : withSlash(dir);
}

QString AppPaths::programFile(const QString& name) { return programDir() + name; }

void AppPaths::setSettingsDir(const QString& dir) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

}  // namespace nimbrel
