#pragma once

#include <QString>
#include <QStringList>

namespace nimbrel {

// The one place that knows where the program's files live: the program's
// folder (key map, profiles INI file, log file) and the per-user settings
// store. Tests point both at a temporary directory.
class AppPaths {
public:
    // The program's folder, with a trailing '/': the executable's directory
    // until settleProgramDir() or setProgramDir() chose another.
    static QString programDir();
    static void setProgramDir(const QString& dir);

    // A file in the program's folder.
    static QString programFile(const QString& name);

    // The rule for the program's folder, one a user can check by looking:
    // beside the executable when that directory holds "Nimbrel.ini" (a build
    // folder, an unpacked copy); otherwise, as for an installed program whose
    // directory is neither the user's nor writable, the user's data folder
    // `dataDir`. A data folder without "Nimbrel.ini" gets a copy of
    // `defaultKeymap` (the installed default). Sets programDir() and gives
    // the lines that say what was chosen and done, for the log.
    static QStringList settleProgramDir(const QString& executableDir, const QString& dataDir,
                                        const QString& defaultKeymap);
    // The same for the running program: its data folder is
    // QStandardPaths::AppDataLocation and the default key map is
    // ../share/nimbrel/Nimbrel.ini from the executable's directory.
    static QStringList settleProgramDir();

    // Redirect the per-user settings store (QSettings, native format, user
    // scope) into `dir`. Used by tests and by the demo.
    static void setSettingsDir(const QString& dir);
};

}  // namespace nimbrel
