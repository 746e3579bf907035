/*
 * Implements SettingsKey on top of a SettingsFile opened on the per-user native QSettings store.
 * Reads check the type of the held value. Writes and deletes stay pending in the SettingsFile
 * until Close commits them. If Close was not called, the destructor commits what is left and only
 * logs a failure.
 */
#include "profiles/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <limits>

#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "profiles/SettingsFile.h"

namespace nimbrel {

namespace {

// Each call builds a new QSettings, so it serves both as the SettingsFile opener and as the source
// of FileName.
std::unique_ptr<QSettings> openStore() {
    auto settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                    QStringLiteral("Kestrow"), QStringLiteral("Nimbrel"));
    // Only the user's own key counts: no organisation-wide or system-wide file
    // may lend values to it.
    settings->setFallbacksEnabled(false);
    return settings;
}

}  // namespace

QString InvalidDataTypeText(const QString& name) {
    return QCoreApplication::translate("Errors", "Invalid registry data type: \"%1\"").arg(name);
}

SettingsKey::SettingsKey() {
    const QFileInfo file(FileName());
    // A file that exists but is unreadable throws before any SettingsFile is built; a malformed
    // file is only logged and still opened.
    if (file.exists() && !file.isReadable()) {
        throw StoreError(
            QCoreApplication::translate("Errors", "Cannot read the settings file \"%1\"")
                .arg(file.filePath()));
    }
    file_ = std::make_unique<SettingsFile>(openStore);
    if (file_->malformed()) {
        WriteLog(QStringLiteral("Settings file \"%1\" is malformed; unreadable lines are ignored")
                     .arg(file.filePath()));
    }
}

SettingsKey::~SettingsKey() {
    // Close sets closed_ before committing, so a Close that already failed is not retried here.
    if (closed_ || !file_->hasChanges()) return;
    try {
        Close();
    } catch (const Error& e) {
        WriteLog(e.text());
    }
}

QString SettingsKey::FileName() {
    return openStore()->fileName();
}

bool SettingsKey::ValueExists(const QString& name) const {
    return file_->contains(name);
}

QString SettingsKey::ReadString(const QString& name) const {
    const QVariant value = file_->value(name);
    // A missing key gives an invalid variant and so empty text; only a valid variant of another
    // type throws.
    if (!value.isValid()) return {};
    if (value.typeId() != QMetaType::QString) throw StoreError(InvalidDataTypeText(name));
    return value.toString();
}

qint32 SettingsKey::ReadInteger(const QString& name) const {
    const QVariant value = file_->value(name);
    bool ok = false;
    qint64 number = 0;
    // A stored string is parsed in base 10, so "-7" gives -7 while "4.2" fails; a missing key
    // falls to default and throws.
    switch (value.typeId()) {
        case QMetaType::QString:
            number = value.toString().toInt(&ok, 10);
            break;
        // Values written through this key are still held with their own type.
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            number = value.toLongLong(&ok);
            // A typed value written through this key, such as a LongLong of 3000000000, exceeds
            // the qint32 range and throws.
            ok = ok && number >= std::numeric_limits<qint32>::min() &&
                 number <= std::numeric_limits<qint32>::max();
            break;
        default:
            break;
    }
    if (!ok) throw StoreError(InvalidDataTypeText(name));
    return static_cast<qint32>(number);
}

void SettingsKey::WriteString(const QString& name, const QString& value) {
    file_->setValue(name, value);
}

void SettingsKey::WriteInteger(const QString& name, qint32 value) {
    file_->setValue(name, value);
}

bool SettingsKey::DeleteValue(const QString& name) {
    // The check keeps the result truthful: remove would also drop keys below the name, but only an
    // existing name is removed here.
    if (!file_->contains(name)) return false;
    file_->remove(name);
    return true;
}

void SettingsKey::Close() {
    closed_ = true;
    if (!file_->commit()) {
        throw StoreError(
            QCoreApplication::translate("Errors", "Cannot write the settings file \"%1\"")
                .arg(file_->fileName()));
    }
}

}  // namespace nimbrel
