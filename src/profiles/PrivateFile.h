#pragma once

#include <QString>

class QSettings;

namespace nimbrel {

// Writes of the settings file and of the profiles INI file. Both hold PwdHash,
// which is all a peer needs to log in, so both are kept readable by their owner
// only (0600), also when they existed before with wider rights. QSettings
// replaces the file as a whole (temporary file, then rename), so a crash or a
// full disk leaves the old file as it was.
class PrivateFileWrite {
public:
    // Before the write: the file exists with mode 0600, so that the temporary
    // file QSettings writes inherits that mode and no moment exists in which
    // the data is readable by others. Returns false when the file cannot be
    // created or its mode cannot be set.
    static bool prepare(const QString& path, bool* created);

    // Writes the pending changes of `settings` and checks that the file was
    // really replaced. QSettings keeps the first status it meets, so after a
    // read-time format error it would not report a failed write; the file's
    // identity before and after tells. Returns false when the write failed.
    static bool commit(QSettings& settings);
};

}  // namespace nimbrel
