#include "profiles/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>

#include "platform/WriteLog.h"
#include "profiles/WholeFile.h"

namespace nimbrel {

namespace {

QByteArray nativeName(const QString& path) {
    return QFile::encodeName(path);
}

// Values compared as the file holds them: the staging copy read back gives
// texts where this process still holds numbers.
QString comparable(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QChar(0x1F)) + QStringLiteral("\x1F[list]");
    }
    return value.toString();
}

struct Stamp {
    bool exists = false;
    timespec modified{};
};

Stamp stampOf(const QString& path) {
    struct stat st {};
    if (::stat(nativeName(path).constData(), &st) != 0) return {};
    return {true, st.st_mtim};
}

qint64 milliseconds(const timespec& t) {
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// QSettings keeps parsed files in a process-wide cache that it takes as
// current while size and modification time (to the millisecond) are the same.
// A file replaced from outside QSettings must therefore never keep the old
// time, or a read right after a same-size write would see the old values.
void advanceModifiedTime(const QString& path, const Stamp& before) {
    if (!before.exists) return;
    const Stamp after = stampOf(path);
    if (!after.exists || milliseconds(after.modified) > milliseconds(before.modified)) return;
    const qint64 ms = milliseconds(before.modified) + 1;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(ms / 1000);
    times[1].tv_nsec = static_cast<long>((ms % 1000) * 1'000'000);
    ::utimensat(AT_FDCWD, nativeName(path).constData(), times, 0);
}

// Removes the staging files whatever happens.
struct StagingFiles {
    QString written;
    QString check;
    ~StagingFiles() {
        if (!written.isEmpty()) QFile::remove(written);
        if (!check.isEmpty()) QFile::remove(check);
    }
};

}  // namespace

SettingsFile::SettingsFile(Opener open) : open_(std::move(open)) {
    const std::unique_ptr<QSettings> reader = open_();
    path_ = reader->fileName();
    format_ = reader->format();
    malformed_ = reader->status() == QSettings::FormatError;
    values_ = readAll(*reader);
}

SettingsFile::Values SettingsFile::readAll(QSettings& settings) {
    Values values;
    for (const QString& key : settings.allKeys()) values[key] = settings.value(key);
    return values;
}

void SettingsFile::apply(Values& values, const Change& change) {
    if (change.value) {
        values[change.key] = *change.value;
        return;
    }
    values.erase(change.key);
    const QString below = change.key + QLatin1Char('/');
    for (auto it = values.lower_bound(below); it != values.end() && it->first.startsWith(below);) {
        it = values.erase(it);
    }
}

QVariant SettingsFile::value(const QString& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? QVariant() : it->second;
}

void SettingsFile::setValue(const QString& key, const QVariant& value) {
    changes_.push_back({key, value});
    apply(values_, changes_.back());
}

void SettingsFile::remove(const QString& key) {
    changes_.push_back({key, std::nullopt});
    apply(values_, changes_.back());
}

bool SettingsFile::commit() {
    if (changes_.empty()) return true;

    // The file as it is now, with this object's changes on top.
    Values merged;
    {
        const std::unique_ptr<QSettings> current = open_();
        merged = readAll(*current);
    }
    for (const Change& change : changes_) apply(merged, change);

    const QFileInfo target(writeTarget(path_));
    if (!QDir().mkpath(target.absolutePath())) return false;

    // A second round only when entries this object never touched did not come
    // back as they were (a hand-edited or fuzzed line QSettings cannot write
    // again): they are dropped with a log line, so that one odd line never
    // stops the save of the values the program owns.
    for (int round = 0; round < 2; ++round) {
        StagingFiles staging;
        staging.written = createStagingFile(target);
        if (staging.written.isEmpty()) return false;
        {
            QSettings writer(staging.written, format_);
            for (const auto& [key, value] : merged) writer.setValue(key, value);
            writer.sync();
            if (writer.status() != QSettings::NoError) return false;
        }
        // Read back under a name no QSettings has seen, so that the bytes on
        // disk are parsed, not the cache of what was meant to be written.
        staging.check = staging.written + QStringLiteral(".check");
        if (std::rename(nativeName(staging.written).constData(),
                        nativeName(staging.check).constData()) != 0) {
            return false;
        }
        staging.written.clear();
        QStringList lost;
        {
            QSettings check(staging.check, format_);
            const Values written = readAll(check);
            if (check.status() != QSettings::NoError) return false;
            for (const auto& [key, value] : merged) {
                const auto it = written.find(key);
                if (it == written.end() || comparable(it->second) != comparable(value)) {
                    lost.push_back(key);
                }
            }
            bool extra = false;
            for (const auto& entry : written) extra = extra || merged.count(entry.first) == 0;
            if (lost.isEmpty() && !extra) {
                makeOwnerOnly(staging.check);
                const Stamp before = stampOf(path_);
                if (std::rename(nativeName(staging.check).constData(),
                                nativeName(target.filePath()).constData()) != 0) {
                    return false;
                }
                staging.check.clear();
                advanceModifiedTime(path_, before);
                values_ = std::move(merged);
                changes_.clear();
                return true;
            }
        }
        if (round > 0) return false;
        for (const QString& key : lost) {
            if (owns(key)) return false;
            WriteLog(QStringLiteral("%1: the entry \"%2\" cannot be written back as it stands "
                                    "and is dropped")
                         .arg(path_, key));
            merged.erase(key);
        }
    }
    return false;
}

bool SettingsFile::owns(const QString& key) const {
    for (const Change& change : changes_) {
        if (key == change.key || key.startsWith(change.key + QLatin1Char('/'))) return true;
    }
    return false;
}

}  // namespace nimbrel
