#pragma once

#include <QString>
#include <memory>

namespace nimbrel {

class SettingsFile;

// The program's key in the per-user settings store, which holds the main
// window's values and the profiles. It is QSettings in its native form for
// "Kestrow"/"Nimbrel" (on Linux ~/.config/Kestrow/Nimbrel.conf). A value name
// is used unchanged as a top-level key, so ConnectionProfile_01_Name is the key
// of that name in the file's [General] section; names never contain '/' or
// '\', which QSettings would take for groups.
//
// Opened for one load or save and closed again. Writes are held until Close(),
// which replaces the file as a whole, owner-only (see SettingsFile); keys open
// at the same time keep each other's values. Integers are 32-bit signed.
class SettingsKey {
public:
    // Opens the key; it comes into being with the first write. Throws StoreError
    // when the settings file exists but cannot be read, so that a later write
    // never replaces values that were never seen.
    SettingsKey();
    // Writes what Close() has not written; a failure here is only logged.
    ~SettingsKey();
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;

    bool ValueExists(const QString& name) const;
    // Missing or empty: empty text. A value that is not a string (a list, a
    // typed variant) throws StoreError "Invalid registry data type: \"name\"".
    QString ReadString(const QString& name) const;
    // Missing, or not a signed 32-bit decimal integer: throws StoreError
    // "Invalid registry data type: \"name\"".
    qint32 ReadInteger(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, qint32 value);
    // Deletes the value when it exists; gives whether it existed.
    bool DeleteValue(const QString& name);

    // Writes the pending changes to the file (mode 0600, replaced as a whole)
    // and closes the key. Throws StoreError when the file cannot be written;
    // the file then holds what it held before.
    void Close();

    // Where the store lives (for messages and tests).
    static QString FileName();

private:
    std::unique_ptr<SettingsFile> file_;
    bool closed_ = false;
};

// "Invalid registry data type: \"name\"".
QString InvalidDataTypeText(const QString& name);

}  // namespace nimbrel
