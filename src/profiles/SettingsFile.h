#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nimbrel {

// The settings store's file, read through QSettings, whose changes are kept
// aside and written by replacing the file as a whole. (The profiles INI file
// is read and written in the plain layout instead, see PlainIni.)
//
// The file written is readable by its owner only (see makeOwnerOnly), whatever
// its mode was before. QSettings alone cannot be trusted with the write: on a full disk its
// QSaveFile (Qt 6.4) ignores the error of the last flush and renames a cut-off
// file over the good one. So QSettings writes a staging copy beside the file,
// the copy is read back under another name and compared value by value, and
// only a complete copy is renamed over the file. A crash or a full disk leaves
// the old file as it was. An entry this object never touched that does not
// come back as it was is dropped with a log line instead of failing the save.
class SettingsFile {
public:
    using Opener = std::function<std::unique_ptr<QSettings>()>;

    // `open` gives a QSettings reading the file (it is never written through).
    explicit SettingsFile(Opener open);

    QString fileName() const { return path_; }
    // The file existed and did not parse as a whole (lines were skipped).
    bool malformed() const { return malformed_; }

    bool contains(const QString& key) const { return values_.count(key) != 0; }
    QVariant value(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    // Removes the key and every key below it ("Section" removes the section).
    void remove(const QString& key);
    bool hasChanges() const { return !changes_.empty(); }

    // Applies the changes to the file as it is now (so that changes made
    // meanwhile through another SettingsFile stay) and replaces it. Returns
    // false when it could not be written; the file is then untouched.
    bool commit();

private:
    using Values = std::map<QString, QVariant>;
    struct Change {
        QString key;
        std::optional<QVariant> value;  // nullopt: remove
    };

    static Values readAll(QSettings& settings);
    // The key was set or removed through this object.
    bool owns(const QString& key) const;
    static void apply(Values& values, const Change& change);

    Opener open_;
    QString path_;
    QSettings::Format format_;
    bool malformed_ = false;
    Values values_;
    std::vector<Change> changes_;
};

}  // namespace nimbrel
