#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <sys/types.h>

namespace nimbrel {

// Whole-file replacement that works on every filesystem the program may live
// on: a staging file beside the target is written, flushed, read back and
// compared, and only then renamed over the target. Only open, write, read and
// rename are needed, which FAT and exFAT sticks, SMB and FUSE mounts all
// offer; hard links are never needed, and a filesystem that keeps no modes is
// no error.

// The chmod call; tests put one in that fails as such filesystems do.
using ChmodCall = int (*)(const char* path, mode_t mode);
// nullptr puts ::chmod back.
void setChmodCallForTest(ChmodCall call);

// The file a write replaces. A file kept as a symbolic link (as dotfile
// managers keep them) is written where the link points; renaming over the
// link would cut it off and leave the linked file with the old values.
QString writeTarget(const QString& path);

// A new empty file beside `target` (hidden, random suffix), created
// owner-only where the filesystem keeps modes. Empty text when it cannot be
// created.
QString createStagingFile(const QFileInfo& target);

// Makes the file readable and writable by its owner only: the files hold
// PwdHash, which is all a peer needs to log in. A filesystem that refuses
// modes is logged once per directory and is no error: the file is still
// written.
void makeOwnerOnly(const QString& path);

// Replaces the file at `path` (through a link, see writeTarget) with
// `content`, creating its directory when needed. False when it could not be
// written; the file is then as it was and no staging file stays behind.
bool replaceFileVerified(const QString& path, const QByteArray& content);

}  // namespace nimbrel
