/*
 * Replaces a file by writing a hidden staging copy beside its link-resolved target. The copy is
 * read back and compared, made owner-only, then renamed over the target. Chmod goes through a
 * replaceable pointer so tests can make it fail.
 */
#include "profiles/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/WriteLog.h"

namespace nimbrel {

namespace {

// nullptr means ::chmod is used.
ChmodCall chmodCall = nullptr;

QByteArray nativeName(const QString& path) {
    return QFile::encodeName(path);
}

}  // namespace

void setChmodCallForTest(ChmodCall call) {
    chmodCall = call;
}

QString writeTarget(const QString& path) {
    QFileInfo info(path);
    // Follows one link per hop, up to 40 hops; a chain that is still a link after that falls back
    // to the given path.
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops) info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

QString createStagingFile(const QFileInfo& target) {
    // XXXXXX becomes random characters, for example .settings.conf.a1B2c3, in the target's own
    // directory.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    // The file is kept after this object goes; replaceFileVerified writes it and removes it on
    // failure.
    file.setAutoRemove(false);
    if (!file.open()) return {};
    return file.fileName();
}

void makeOwnerOnly(const QString& path) {
    const int result = (chmodCall ? chmodCall : ::chmod)(nativeName(path).constData(), 0600);
    if (result == 0) return;
    // errno is saved before the set and log calls can change it.
    const int error = errno;
    // Said once per directory: every save on a FAT stick would repeat it.
    static QSet<QString> reported;
    const QString dir = QFileInfo(path).absolutePath();
    if (reported.contains(dir)) return;
    reported.insert(dir);
    WriteLog(QStringLiteral("%1: the filesystem keeps no file modes (%2); files there are saved "
                            "without owner-only access")
                 .arg(dir, QString::fromLocal8Bit(std::strerror(error))));
}

bool replaceFileVerified(const QString& path, const QByteArray& content) {
    const QFileInfo target(writeTarget(path));
    if (!QDir().mkpath(target.absolutePath())) return false;
    const QString staging = createStagingFile(target);
    if (staging.isEmpty()) return false;
    bool replaced = false;
    {
        QFile out(staging);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            out.write(content) == content.size() && out.flush()) {
            out.close();
            // Read back what the filesystem kept: a full disk may have cut it.
            QFile back(staging);
            // The error is checked after close, so a failure in the final flush also fails the
            // write.
            if (out.error() == QFileDevice::NoError && back.open(QIODevice::ReadOnly) &&
                back.readAll() == content) {
                back.close();
                // The mode is set before the rename, so the target never appears with its old,
                // wider mode.
                makeOwnerOnly(staging);
                replaced = std::rename(nativeName(staging).constData(),
                                       nativeName(target.filePath()).constData()) == 0;
            }
        }
    }
    // Any failure after the staging file was created removes it, and the target keeps its old
    // content.
    if (!replaced) QFile::remove(staging);
    return replaced;
}

}  // namespace nimbrel
