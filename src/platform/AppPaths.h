#pragma once

#include <QString>

namespace nimbrel {

// The one place that knows where the program's files live: the directory of
// the executable (key map, profiles INI file, log file) and the per-user
// settings store. Tests point both at a temporary directory.
class AppPaths {
public:
    // Directory of the running executable, with a trailing '/'.
    static QString programDir();
    static void setProgramDir(const QString& dir);

    // A file beside the executable.
    static QString programFile(const QString& name);

    // Redirect the per-user settings store (QSettings, native format, user
    // scope) into `dir`. Used by tests and by the demo.
    static void setSettingsDir(const QString& dir);
};

}  // namespace nimbrel
