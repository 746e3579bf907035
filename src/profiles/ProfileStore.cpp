#include "profiles/ProfileStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "profiles/MacAddress.h"
#include "profiles/ProfileFields.h"
#include "profiles/SettingsFile.h"
#include "profiles/SettingsStore.h"

namespace nimbrel {

namespace {

using P = tConnectionProfile;

// What a read does when a key is missing.
enum class WhenMissing : quint8 {
    Absent,       // the profile does not exist (only "Name" in the settings store)
    Fail,         // the read fails (the settings store's integers)
    Default,      // numbers: `number`; texts: empty in the store, `iniText` in the file
    SameAsToppy,  // the profile's ToppyIP
    PingMacRule,  // the legacy rule, which looks at "CorvixPingIP"
};

struct FieldKey {
    const char* key;
    FieldRef field;
    WhenMissing store;
    WhenMissing ini;
    qint32 number;
    const char* iniText;
};

using enum WhenMissing;

// Every save writes the keys in this order; every read reads them in it, so a
// failing read stops at the same place every time. "BootRetires" is spelled so
// in every store that exists.
constexpr std::array<FieldKey, 17> FieldKeys{{
    {"Name", &P::Name, Absent, Default, 0, ""},
    {"ToppyIP", &P::ToppyIP, Default, Default, 0, "127.0.0.1"},
    {"ToppyPort", &P::ToppyPort, Fail, Default, 1413, ""},
    {"ToppyVFDPort", &P::ToppyVFDPort, Default, Default, 1415, ""},
    {"CorvixInUse", &P::CorvixInUse, Fail, Default, 0, ""},
    {"CorvixIP", &P::CorvixIP, Default, Default, 0, "127.0.0.1"},
    {"CorvixPort", &P::CorvixPort, Fail, Default, 1414, ""},
    {"CorvixTimeout", &P::CorvixTimeout, Fail, Default, 1, ""},
    {"CorvixRetries", &P::CorvixRetries, Fail, Default, 3, ""},
    {"CorvixRemoteMode", &P::CorvixRemoteMode, Fail, Default, 5, ""},
    {"CorvixPowerOnMode", &P::CorvixPowerOnMode, Default, Default, 0, ""},
    {"CorvixPingIP", &P::CorvixPingIP, SameAsToppy, SameAsToppy, 0, ""},
    {"CorvixPingMAC", &P::CorvixPingMAC, PingMacRule, PingMacRule, 0, ""},
    {"BootTimeout", &P::BootTimeout, Fail, Default, 25, ""},
    {"BootRetires", &P::BootRetries, Fail, Default, 3, ""},
    {"NimbrelTimeout", &P::NimbrelTimeout, Fail, Default, 120, ""},
    {"PwdHash", &P::PwdHash, Default, Default, 0, ""},
}};

// Older stores name the receiver's MAC so; saves never write them.
constexpr char UseToppyMacKey[] = "UseToppyMAC";
constexpr char ToppyMacKey[] = "ToppyMAC";
constexpr char PingIpKey[] = "CorvixPingIP";
constexpr char PingMacKey[] = "CorvixPingMAC";

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// ---- The two back ends, as one profile's keys ----------------------------

// Profile values in the settings store: "ConnectionProfile_NN_" + key.
class StoreProfile {
public:
    StoreProfile(SettingsKey& settings, int index)
        : settings_(settings), prefix_(ProfileSectionName(index) + QLatin1Char('_')) {}

    static WhenMissing rule(const FieldKey& f) { return f.store; }
    bool has(const QString& k) const { return settings_.ValueExists(prefix_ + k); }
    QString text(const QString& k) const { return settings_.ReadString(prefix_ + k); }
    qint32 number(const QString& k, const FieldKey&) const {
        return settings_.ReadInteger(prefix_ + k);
    }
    bool flag(const QString& k, const FieldKey& f) const { return number(k, f) != 0; }
    static QString defaultText(const FieldKey&) { return {}; }
    static QString missingLegacyMac() { return {}; }

    void writeText(const QString& k, const QString& value) {
        settings_.WriteString(prefix_ + k, value);
    }
    void writeNumber(const QString& k, qint32 value) { settings_.WriteInteger(prefix_ + k, value); }
    void remove(const QString& k) { settings_.DeleteValue(prefix_ + k); }

private:
    SettingsKey& settings_;
    QString prefix_;
};

// Profile keys in the INI file: section "ConnectionProfile_NN". Never fails on
// what it reads: a missing or malformed value takes its default.
class IniProfile {
public:
    IniProfile(SettingsFile& ini, int index) : ini_(ini), section_(ProfileSectionName(index)) {}

    static WhenMissing rule(const FieldKey& f) { return f.ini; }
    bool has(const QString& k) const { return ini_.contains(path(k)); }
    QString text(const QString& k) const {
        const QVariant value = ini_.value(path(k));
        // An unquoted comma makes QSettings split the text; put it back.
        if (value.typeId() == QMetaType::QStringList) {
            return value.toStringList().join(QStringLiteral(", "));
        }
        return value.toString();
    }
    qint32 number(const QString& k, const FieldKey& f) const {
        const QString value = text(k);
        bool ok = false;
        const qint32 n = value.toInt(&ok, 10);
        if (ok) return n;
        WriteLog(QStringLiteral("%1: [%2] %3=\"%4\" is not a number, %5 is used")
                     .arg(ProfilesIniPath(), section_, k, value)
                     .arg(f.number));
        return f.number;
    }
    bool flag(const QString& k, const FieldKey& f) const {
        const QString value = text(k);
        if (value.isEmpty()) return f.number != 0;
        return value.startsWith(QLatin1Char('1'));
    }
    static QString defaultText(const FieldKey& f) { return QString::fromLatin1(f.iniText); }
    static QString missingLegacyMac() { return QString::fromLatin1(ZeroMac); }

    void writeText(const QString& k, const QString& value) { ini_.setValue(path(k), value); }
    void writeNumber(const QString& k, qint32 value) {
        ini_.setValue(path(k), QString::number(value));
    }

private:
    QString path(const QString& k) const { return section_ + QLatin1Char('/') + k; }

    SettingsFile& ini_;
    QString section_;
};

// ---- One loop over the field keys ----------------------------------------

template <class Source>
QString readPingMac(const Source& source) {
    if (source.has(key(PingIpKey))) return source.text(key(PingMacKey));
    if (source.has(key(UseToppyMacKey))) {
        return source.has(key(ToppyMacKey)) ? source.text(key(ToppyMacKey))
                                            : Source::missingLegacyMac();
    }
    return QString::fromLatin1(ZeroMac);
}

// Reads every field into `profile`; throws (settings store only) at the first
// value of a wrong type.
template <class Source>
void readFields(const Source& source, P& profile) {
    for (const FieldKey& f : FieldKeys) {
        const QString k = key(f.key);
        const WhenMissing rule = Source::rule(f);
        if (rule == PingMacRule) {
            setFieldText(profile, f.field, readPingMac(source));
            continue;
        }
        if (rule != Fail && !source.has(k)) {
            if (rule == SameAsToppy) {
                setFieldText(profile, f.field, profile.ToppyIP);
            } else if (isTextField(f.field)) {
                setFieldText(profile, f.field, Source::defaultText(f));
            } else {
                setFieldNumber(profile, f.field, f.number);
            }
            continue;
        }
        if (isTextField(f.field)) {
            setFieldText(profile, f.field, source.text(k));
        } else if (isFlagField(f.field)) {
            setFieldNumber(profile, f.field, source.flag(k, f) ? 1 : 0);
        } else {
            setFieldNumber(profile, f.field, source.number(k, f));
        }
    }
}

template <class Sink>
void writeFields(Sink& sink, const P& profile) {
    for (const FieldKey& f : FieldKeys) {
        if (isTextField(f.field)) {
            sink.writeText(key(f.key), fieldText(profile, f.field));
        } else {
            // Ports as 0..65535, code sets as 0..255, flags as 1 or 0.
            sink.writeNumber(key(f.key), fieldNumber(profile, f.field));
        }
    }
}

// ---- Opening and writing the INI file ------------------------------------

std::unique_ptr<SettingsFile> openIni() {
    const QString path = ProfilesIniPath();
    const QFileInfo file(path);
    if (file.exists() && !file.isReadable()) {
        throw FileError(QStringLiteral("Cannot read the file \"%1\"").arg(path));
    }
    auto ini = std::make_unique<SettingsFile>(
        [path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); });
    if (ini->malformed()) {
        WriteLog(QStringLiteral("%1 is malformed; unreadable lines are ignored").arg(path));
    }
    return ini;
}

void commitIni(SettingsFile& ini) {
    if (!ini.commit()) {
        throw FileError(QStringLiteral("Cannot write the file \"%1\"").arg(ini.fileName()));
    }
}

bool readFromIni(SettingsFile& ini, int index, P& profile) {
    if (!ini.hasGroup(ProfileSectionName(index))) return false;
    readFields(IniProfile(ini, index), profile);
    return true;
}

bool readFromStore(SettingsKey& settings, int index, P& profile) {
    const StoreProfile source(settings, index);
    if (!source.has(key(FieldKeys[0].key))) return false;
    readFields(source, profile);
    return true;
}

void writeListToIni() {
    auto ini = openIni();
    for (int i = 0; i < ProfileCount; ++i) {
        IniProfile sink(*ini, i);
        writeFields(sink, ConnectionProfiles[static_cast<size_t>(i)]);
    }
    commitIni(*ini);
}

void writeListToStore() {
    SettingsKey settings;
    for (int i = 0; i < ProfileCount; ++i) {
        StoreProfile sink(settings, i);
        writeFields(sink, ConnectionProfiles[static_cast<size_t>(i)]);
    }
    settings.Close();
}

}  // namespace

QString ProfileSectionName(int index) {
    return QStringLiteral("ConnectionProfile_%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

QString ProfilesIniPath() {
    return AppPaths::programFile(QStringLiteral("NimbrelProfiles.ini"));
}

bool ProfilesIniExists() {
    return QFileInfo::exists(ProfilesIniPath());
}

bool LoadConnectionProfile(int index, tConnectionProfile& profile) {
    // Read into a copy: a read that fails part-way leaves the caller's record
    // as it was instead of half old, half new.
    P read = profile;
    if (ProfilesIniExists()) {
        const auto ini = openIni();
        if (!readFromIni(*ini, index, read)) return false;
    } else {
        SettingsKey settings;
        if (!readFromStore(settings, index, read)) return false;
    }
    profile = read;
    return true;
}

std::vector<tConnectionProfile> ReadStoredProfiles(int limit) {
    std::vector<P> profiles;
    const auto readAll = [&profiles, limit](auto&& readOne) {
        for (int i = 0; i < limit; ++i) {
            P profile;
            if (!readOne(i, profile)) break;
            profiles.push_back(std::move(profile));
        }
    };
    // One snapshot of the file for the whole list, read as one profile after
    // the other would read it.
    if (ProfilesIniExists()) {
        const auto ini = openIni();
        readAll([&ini](int i, P& p) { return readFromIni(*ini, i, p); });
    } else {
        SettingsKey settings;
        readAll([&settings](int i, P& p) { return readFromStore(settings, i, p); });
    }
    return profiles;
}

void SaveConnectionProfile(int index, const tConnectionProfile& profile) {
    if (ProfilesIniExists()) {
        auto ini = openIni();
        IniProfile sink(*ini, index);
        writeFields(sink, profile);
        commitIni(*ini);
    } else {
        SettingsKey settings;
        StoreProfile sink(settings, index);
        writeFields(sink, profile);
        settings.Close();
    }
}

void DeleteConnectionProfile(int index) {
    if (ProfilesIniExists()) {
        auto ini = openIni();
        const QString section = ProfileSectionName(index);
        if (!ini->hasGroup(section)) return;
        ini->remove(section);
        commitIni(*ini);
    } else {
        SettingsKey settings;
        StoreProfile profile(settings, index);
        if (!profile.has(key(FieldKeys[0].key))) return;
        for (const FieldKey& f : FieldKeys) profile.remove(key(f.key));
        profile.remove(key(UseToppyMacKey));
        profile.remove(key(ToppyMacKey));
        settings.Close();
    }
}

void LoadConnectionProfiles() {
    // The table changes only when the whole list was read: a wrong-typed value
    // shows its error and leaves what was loaded before.
    std::vector<P> loaded = ReadStoredProfiles(MaxProfiles);
    std::move(loaded.begin(), loaded.end(), ConnectionProfiles.begin());
    ProfileCount = static_cast<qint32>(loaded.size());
}

void SaveConnectionProfiles() {
    if (ProfilesIniExists()) {
        writeListToIni();
    } else {
        writeListToStore();
    }
}

void ExportProfilesToIni() {
    writeListToIni();
}

void ImportProfilesFromIni() {
    writeListToStore();
}

void DeleteProfilesIni() {
    const QString path = ProfilesIniPath();
    if (!QFileInfo::exists(path)) return;
    if (!QFile::remove(path)) {
        throw FileError(QStringLiteral("Cannot delete the file \"%1\"").arg(path));
    }
}

}  // namespace nimbrel
