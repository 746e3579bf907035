/*
 * Keeps a file that holds secrets at mode 0600 around a QSettings write. prepare creates a missing
 * file, along with its folder, with owner-only rights, or tightens an existing one. commit syncs
 * the settings, then compares the file's device and inode before and after to tell whether the
 * file was replaced, and then applies 0600 again.
 */
#include "profiles/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace nimbrel {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino};
}

bool makeOwnerOnly(const QString& path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0) return false;
    // The mask 07777 includes the setuid, setgid and sticky bits, so the mode has to be exactly
    // 0600 for chmod to be skipped.
    if ((st.st_mode & 07777) == 0600) return true;
    return ::chmod(name.constData(), 0600) == 0;
}

}  // namespace

bool PrivateFileWrite::prepare(const QString& path, bool* created) {
    *created = false;
    if (QFileInfo::exists(path)) return makeOwnerOnly(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly)) return false;
    file.close();
    *created = true;
    return makeOwnerOnly(path);
}

bool PrivateFileWrite::commit(QSettings& settings) {
    const QString path = settings.fileName();
    const Identity before = identityOf(path);
    settings.sync();
    const Identity after = identityOf(path);
    // A replaced file gets a new inode. The same identity means nothing was written, and no file
    // afterwards means the write left none.
    if (settings.status() == QSettings::AccessError || !after.exists || after == before) {
        return false;
    }
    return makeOwnerOnly(path);
}

}  // namespace nimbrel
