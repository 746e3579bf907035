#include "profiles/ProfileStore.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "profiles/MacAddress.h"
#include "profiles/PlainIni.h"
#include "profiles/ProfileFields.h"
#include "profiles/SettingsStore.h"
#include "profiles/WholeFile.h"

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
constexpr char PwdHashKey[] = "PwdHash";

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

// The profiles INI file in the plain layout (see PlainIni), opened for one
// operation. Changes are kept aside and applied, at commit, to the file as it
// is then, which replaces the file as a whole (see WholeFile).
class IniFile {
public:
    IniFile() : path_(ProfilesIniPath()) {
        QFile file(path_);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) {
                throw FileError(QStringLiteral("Cannot read the file \"%1\"").arg(path_));
            }
            ini_ = PlainIni::fromBytes(file.readAll());
        }
        if (ini_.hasOddLines()) {
            WriteLog(QStringLiteral("%1 is malformed; unreadable lines are ignored").arg(path_));
        }
    }

    // The file as it was read: the changes below only reach the file at
    // commit, and nothing reads back what it has just written.
    const PlainIni& ini() const { return ini_; }
    // A line break would end the value early and turn its rest into a line of
    // its own; refused before anything is written.
    void setValue(const QString& section, const QString& name, const QString& value) {
        if (!PlainIni::canHold(value)) {
            throw FileError(
                QStringLiteral("%1: [%2] %3 holds a line break, which the file cannot hold")
                    .arg(path_, section, name));
        }
        changes_.push_back([=](PlainIni& ini) { ini.setValue(section, name, value); });
    }
    void removeSection(const QString& section) {
        changes_.push_back([=](PlainIni& ini) { ini.removeSection(section); });
    }

    // Throws FileError when the file cannot be written; it is then as it was.
    void commit() {
        if (changes_.empty()) return;
        PlainIni current;
        QFile file(path_);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) throw cannotWrite();
            current = PlainIni::fromBytes(file.readAll());
        }
        for (const auto& change : changes_) change(current);
        if (!replaceFileVerified(path_, current.toBytes())) throw cannotWrite();
        changes_.clear();
    }

private:
    FileError cannotWrite() const {
        return FileError(QStringLiteral("Cannot write the file \"%1\"").arg(path_));
    }

    QString path_;
    PlainIni ini_;
    std::vector<std::function<void(PlainIni&)>> changes_;
};

// Profile keys in the INI file: section "ConnectionProfile_NN". Never fails on
// what it reads: a missing or malformed value takes its default.
class IniProfile {
public:
    IniProfile(IniFile& file, int index) : file_(file), section_(ProfileSectionName(index)) {}

    static WhenMissing rule(const FieldKey& f) { return f.ini; }
    bool has(const QString& k) const { return file_.ini().value(section_, k).has_value(); }
    QString text(const QString& k) const {
        return file_.ini().value(section_, k).value_or(QString());
    }
    qint32 number(const QString& k, const FieldKey& f) const {
        const QString value = text(k);
        bool ok = false;
        const qint32 n = value.toInt(&ok, 10);
        if (ok) return n;
        // PwdHash is all a peer needs to log in: named, never shown.
        const QString what =
            k == QLatin1String(PwdHashKey) ? k : QStringLiteral("%1=\"%2\"").arg(k, value);
        WriteLog(QStringLiteral("%1: [%2] %3 is not a number, %4 is used")
                     .arg(ProfilesIniPath(), section_, what)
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

    void writeText(const QString& k, const QString& value) { file_.setValue(section_, k, value); }
    void writeNumber(const QString& k, qint32 value) {
        file_.setValue(section_, k, QString::number(value));
    }

private:
    IniFile& file_;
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

bool readFromIni(IniFile& ini, int index, P& profile) {
    if (!ini.ini().hasSection(ProfileSectionName(index))) return false;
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
    IniFile ini;
    for (int i = 0; i < ProfileCount; ++i) {
        IniProfile sink(ini, i);
        writeFields(sink, ConnectionProfiles[static_cast<size_t>(i)]);
    }
    ini.commit();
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
        IniFile ini;
        if (!readFromIni(ini, index, read)) return false;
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
        IniFile ini;
        readAll([&ini](int i, P& p) { return readFromIni(ini, i, p); });
    } else {
        SettingsKey settings;
        readAll([&settings](int i, P& p) { return readFromStore(settings, i, p); });
    }
    return profiles;
}

void SaveConnectionProfile(int index, const tConnectionProfile& profile) {
    if (ProfilesIniExists()) {
        IniFile ini;
        IniProfile sink(ini, index);
        writeFields(sink, profile);
        ini.commit();
    } else {
        SettingsKey settings;
        StoreProfile sink(settings, index);
        writeFields(sink, profile);
        settings.Close();
    }
}

void DeleteConnectionProfile(int index) {
    if (ProfilesIniExists()) {
        IniFile ini;
        const QString section = ProfileSectionName(index);
        if (!ini.ini().hasSection(section)) return;
        ini.removeSection(section);
        ini.commit();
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
