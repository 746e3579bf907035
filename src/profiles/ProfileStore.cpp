#include "profiles/ProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "profiles/MacAddress.h"
#include "profiles/PlainIni.h"
#include "profiles/ProfileFields.h"
#include "profiles/ProfilesIniStore.h"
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

// Profile keys in a section "ConnectionProfile_NN" of the INI file. Never
// fails on what it reads: a missing or malformed value takes its default,
// with a log line unless the read is `quiet` (the comparisons of a merge).
class IniProfile {
public:
    IniProfile(const QString& path, const PlainIni& ini, int index, bool quiet = false)
        : path_(path), ini_(ini), section_(ProfileSectionName(index)), quiet_(quiet) {}

    static WhenMissing rule(const FieldKey& f) { return f.ini; }
    bool has(const QString& k) const { return ini_.value(section_, k).has_value(); }
    QString text(const QString& k) const { return ini_.value(section_, k).value_or(QString()); }
    qint32 number(const QString& k, const FieldKey& f) const {
        const QString value = text(k);
        bool ok = false;
        const qint32 n = value.toInt(&ok, 10);
        if (ok) return n;
        if (quiet_) return f.number;
        // PwdHash is all a peer needs to log in: named, never shown.
        const QString what =
            k == QLatin1String(PwdHashKey) ? k : QStringLiteral("%1=\"%2\"").arg(k, value);
        WriteLog(QStringLiteral("%1: [%2] %3 is not a number, %4 is used")
                     .arg(path_, section_, what)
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

private:
    const QString& path_;
    const PlainIni& ini_;
    QString section_;
    bool quiet_;
};

// Writes one profile's keys into the file's text in memory.
class IniSink {
public:
    IniSink(const QString& path, PlainIni& ini, int index)
        : path_(path), ini_(ini), section_(ProfileSectionName(index)) {}

    // A line break would end the value early and turn its rest into a line of
    // its own; refused before anything is written.
    void writeText(const QString& k, const QString& value) {
        if (!PlainIni::canHold(value)) {
            throw FileError(
                QCoreApplication::translate(
                    "Errors", "%1: [%2] %3 holds a line break, which the file cannot hold")
                    .arg(path_, section_, k));
        }
        ini_.setValue(section_, k, value);
    }
    void writeNumber(const QString& k, qint32 value) { writeText(k, QString::number(value)); }

private:
    const QString& path_;
    PlainIni& ini_;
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

// ---- The INI file ----------------------------------------------------------

// The file's text; an empty text when there is no file.
PlainIni readIni(const QString& path) {
    QFile file(path);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(
            QCoreApplication::translate("Errors", "Cannot read the file \"%1\"").arg(path));
    }
    return PlainIni::fromBytes(file.readAll());
}

FileError cannotWrite(const QString& path) {
    return FileError(
        QCoreApplication::translate("Errors", "Cannot write the file \"%1\"").arg(path));
}

void writeIni(const QString& path, const PlainIni& ini) {
    if (!replaceFileVerified(path, ini.toBytes())) throw cannotWrite(path);
}

void sayIfMalformed(const QString& path, const PlainIni& ini) {
    if (ini.hasOddLines()) {
        WriteLog(QStringLiteral("%1 is malformed; unreadable lines are ignored").arg(path));
    }
}

bool readFromIni(const QString& path, const PlainIni& ini, int index, P& profile,
                 bool quiet = false) {
    if (!ini.hasSection(ProfileSectionName(index))) return false;
    readFields(IniProfile(path, ini, index, quiet), profile);
    return true;
}

std::vector<P> readIniList(const QString& path, const PlainIni& ini, int limit,
                           bool quiet = false) {
    std::vector<P> profiles;
    for (int i = 0; i < limit; ++i) {
        P profile;
        if (!readFromIni(path, ini, i, profile, quiet)) break;
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

// Every profile section of the file by index, gaps and numbers beyond the
// list included ("ConnectionProfile_07" is index 6; "ConnectionProfile_7"
// is no profile's name and is left out).
std::map<int, P> readIniSections(const QString& path, const PlainIni& ini) {
    static const QString prefix = QStringLiteral("connectionprofile_");
    std::map<int, P> sections;
    for (const QString& name : ini.sections()) {
        const QString folded = name.trimmed().toCaseFolded();
        if (!folded.startsWith(prefix)) continue;
        bool ok = false;
        const int number = folded.mid(prefix.size()).toInt(&ok, 10);
        if (!ok || number < 1 || number > 99999) continue;
        if (ProfileSectionName(number - 1).toCaseFolded() != folded) continue;
        P profile;
        readFromIni(path, ini, number - 1, profile, true);
        sections.emplace(number - 1, std::move(profile));
    }
    return sections;
}

void writeToIni(const QString& path, PlainIni& ini, int index, const P& profile) {
    IniSink sink(path, ini, index);
    writeFields(sink, profile);
}

// The saves of two running copies of the program take turns: each holds the
// lock from its fresh read of the file to the rename of the new one.
class FileTurn {
public:
    explicit FileTurn(const QString& path) : lock_(writeTarget(path) + QStringLiteral(".lock")) {
        QDir().mkpath(QFileInfo(writeTarget(path)).absolutePath());
        lock_.setStaleLockTime(ProfilesIniStore::StaleLockMs);
        if (lock_.tryLock(ProfilesIniStore::LockWaitMs)) return;
        if (lock_.error() == QLockFile::LockFailedError) {
            throw FileError(
                QCoreApplication::translate("Errors",
                                            "Cannot write the file \"%1\": another copy of "
                                            "the program is saving it")
                    .arg(path));
        }
        throw cannotWrite(path);
    }

private:
    QLockFile lock_;
};

// ---- The settings store ----------------------------------------------------

bool readFromStore(SettingsKey& settings, int index, P& profile) {
    const StoreProfile source(settings, index);
    if (!source.has(key(FieldKeys[0].key))) return false;
    readFields(source, profile);
    return true;
}

// Number index+1 with the legacy values; false when it is not stored.
bool removeFromStore(SettingsKey& settings, int index) {
    StoreProfile profile(settings, index);
    if (!profile.has(key(FieldKeys[0].key))) return false;
    for (const FieldKey& f : FieldKeys) profile.remove(key(f.key));
    profile.remove(key(UseToppyMacKey));
    profile.remove(key(ToppyMacKey));
    return true;
}

void writeListToStore() {
    SettingsKey settings;
    for (int i = 0; i < ProfileCount; ++i) {
        StoreProfile sink(settings, i);
        writeFields(sink, ConnectionProfiles[static_cast<size_t>(i)]);
    }
    settings.Close();
}

// The program's one view of the INI file at its current path.
ProfilesIniStore& iniStore() {
    static std::unique_ptr<ProfilesIniStore> store;
    const QString path = ProfilesIniPath();
    if (!store || store->path() != path) store = std::make_unique<ProfilesIniStore>(path);
    return *store;
}

std::vector<P> tableList() {
    const auto count = static_cast<size_t>(std::clamp(ProfileCount, 0, MaxProfiles));
    return {ConnectionProfiles.begin(), ConnectionProfiles.begin() + count};
}

void setTable(const std::vector<P>& list) {
    std::copy(list.begin(), list.end(), ConnectionProfiles.begin());
    ProfileCount = static_cast<qint32>(list.size());
}

}  // namespace

// ---- ProfilesIniStore --------------------------------------------------------

ProfilesIniStore::ProfilesIniStore(QString path) : path_(std::move(path)) {}

std::vector<P> ProfilesIniStore::loadList(int limit) {
    const PlainIni ini = readIni(path_);
    sayIfMalformed(path_, ini);
    std::vector<P> list = readIniList(path_, ini, limit);
    takeBase(ini);
    return list;
}

std::vector<P> ProfilesIniStore::peekList(int limit) const {
    const PlainIni ini = readIni(path_);
    sayIfMalformed(path_, ini);
    return readIniList(path_, ini, limit);
}

bool ProfilesIniStore::loadOne(int index, P& profile) {
    const PlainIni ini = readIni(path_);
    sayIfMalformed(path_, ini);
    if (!readFromIni(path_, ini, index, profile)) return false;
    // One profile read is no base for the others: a copy with no base yet
    // gets one from its first whole read.
    if (base_) (*base_)[index] = profile;
    return true;
}

void ProfilesIniStore::takeBase(const PlainIni& ini) {
    base_ = readIniSections(path_, ini);
    list_ = readIniList(path_, ini, MaxProfiles, true);
}

int findProfile(const std::vector<P>& list, int index, const P& known,
                const std::vector<bool>* taken) {
    const int count = static_cast<int>(list.size());
    const auto free = [&](int i) { return !taken || !(*taken)[static_cast<size_t>(i)]; };
    const auto at = [&](int i) -> const P& { return list[static_cast<size_t>(i)]; };
    if (index >= 0 && index < count && free(index) && at(index) == known) return index;
    // Deletions elsewhere move a profile down: the nearest, lower first.
    for (int d = 1; d < count + std::abs(index) + 1; ++d) {
        for (const int i : {index - d, index + d}) {
            if (i >= 0 && i < count && free(i) && at(i) == known) return i;
        }
    }
    if (index >= 0 && index < count && free(index) && at(index).Name == known.Name) return index;
    int named = -1;
    for (int i = 0; i < count; ++i) {
        if (!free(i) || at(i).Name != known.Name) continue;
        if (named >= 0) return -1;  // which one was meant is not known
        named = i;
    }
    return named;
}

namespace {

void logBothChanged(const QString& path, const QString& section) {
    WriteLog(QStringLiteral("%1: [%2] was also changed by another program; the changes made here "
                            "replace it")
                 .arg(path, section));
}

// The first number no section holds, where a profile this copy adds goes:
// right after the file's list. With every number taken the save is refused
// (nothing is written) rather than the profile put where no list shows it.
int freeNumber(const QString& path, const PlainIni& ini, const QString& name) {
    int free = 0;
    while (ini.hasSection(ProfileSectionName(free))) ++free;
    if (free >= MaxProfiles) {
        throw FileError(
            QCoreApplication::translate(
                "Errors", "Cannot keep \"%1\": the file \"%2\" holds %3 profiles already")
                .arg(name, path)
                .arg(MaxProfiles));
    }
    return free;
}

}  // namespace

ProfilesIniStore::Saved ProfilesIniStore::saveList(const std::vector<P>& list, int current) {
    const FileTurn turn(path_);
    PlainIni ini = readIni(path_);
    if (!base_) {
        writeWhole(ini, list);
        std::vector<int> placeOf(list.size());
        for (size_t n = 0; n < list.size(); ++n) placeOf[n] = static_cast<int>(n);
        return {list, current, false, placeOf};
    }

    const std::map<int, P> theirs = readIniSections(path_, ini);
    const std::vector<P> fileList = readIniList(path_, ini, MaxProfiles, true);
    std::vector<bool> taken(fileList.size(), false);
    std::vector<int> placeOf(list.size(), Gone);
    std::vector<size_t> added;  // entries of `list` that go after the file's last profile
    for (size_t n = 0; n < list.size(); ++n) {
        const int i = static_cast<int>(n);
        const P& mine = list[n];
        const auto base = base_->find(i);
        if (base == base_->end()) {
            added.push_back(n);
            continue;
        }
        const P& known = base->second;
        const bool changedHere = !(known == mine);
        const int at = findProfile(fileList, i, known, &taken);
        if (at == Gone) {
            if (changedHere) {
                added.push_back(n);
            } else {
                WriteLog(QStringLiteral("%1: [%2] was removed by another program since it was "
                                        "read; it stays removed")
                             .arg(path_, ProfileSectionName(i)));
            }
            continue;
        }
        taken[static_cast<size_t>(at)] = true;
        placeOf[n] = at;
        const P& disk = fileList[static_cast<size_t>(at)];
        if (!changedHere) {
            if (!(disk == known)) {
                WriteLog(QStringLiteral("%1: [%2] was changed by another program since it was "
                                        "read; that change is kept")
                             .arg(path_, ProfileSectionName(at)));
            } else if (at == i) {
                writeToIni(path_, ini, at, mine);
            }
            continue;
        }
        if (!(disk == known)) logBothChanged(path_, ProfileSectionName(at));
        writeToIni(path_, ini, at, mine);
    }
    for (const auto& [index, profile] : theirs) {
        if (index >= static_cast<int>(list.size()) && !base_->count(index)) {
            WriteLog(QStringLiteral("%1: [%2] was added by another program; it is kept")
                         .arg(path_, ProfileSectionName(index)));
        }
    }
    for (const size_t n : added) {
        const P& mine = list[n];
        const int free = freeNumber(path_, ini, mine.Name);
        const QString section = ProfileSectionName(static_cast<int>(n));
        if (base_->count(static_cast<int>(n))) {
            WriteLog(QStringLiteral("%1: [%2] was removed by another program; \"%3\", changed "
                                    "here, is saved as [%4]")
                         .arg(path_, section, mine.Name, ProfileSectionName(free)));
        } else if (const auto there = theirs.find(static_cast<int>(n)); there != theirs.end()) {
            WriteLog(
                QStringLiteral("%1: [%2] now holds \"%3\" from another program, which is "
                               "kept; \"%4\" is saved as [%5]")
                    .arg(path_, section, there->second.Name, mine.Name, ProfileSectionName(free)));
        }
        writeToIni(path_, ini, free, mine);
        placeOf[n] = free;
    }
    writeIni(path_, ini);
    takeBase(ini);

    Saved saved{list_, current, false, placeOf};
    if (saved.list.empty()) saved.list = list;
    saved.merged = saved.list != list;
    // The current profile stays the one the user picked where the file still
    // holds it, wherever it went.
    const int count = static_cast<int>(saved.list.size());
    if (current >= 0 && current < static_cast<int>(list.size()) &&
        placeOf[static_cast<size_t>(current)] != Gone) {
        saved.current = placeOf[static_cast<size_t>(current)];
    }
    saved.current = std::clamp(saved.current, 0, std::max(0, count - 1));
    return saved;
}

int ProfilesIniStore::saveOne(int index, const P& profile) {
    const FileTurn turn(path_);
    PlainIni ini = readIni(path_);
    int at = index < 0 ? freeNumber(path_, ini, profile.Name) : index;
    if (base_ && index >= 0) {
        const std::vector<P> fileList = readIniList(path_, ini, MaxProfiles, true);
        const auto base = base_->find(index);
        if (base == base_->end()) {
            // A number this copy never had a profile at: one that another
            // copy put there is never written over.
            const QString section = ProfileSectionName(index);
            if (ini.hasSection(section) || index > static_cast<int>(fileList.size())) {
                at = freeNumber(path_, ini, profile.Name);
            }
            if (ini.hasSection(section)) {
                P theirs;
                readFromIni(path_, ini, index, theirs, true);
                WriteLog(
                    QStringLiteral("%1: [%2] now holds \"%3\" from another program, which "
                                   "is kept; \"%4\" is saved as [%5]")
                        .arg(path_, section, theirs.Name, profile.Name, ProfileSectionName(at)));
            }
        } else {
            at = findProfile(fileList, index, base->second);
            if (at == Gone) {
                WriteLog(QStringLiteral("%1: \"%2\" was removed by another program; the changes "
                                        "made here are not saved")
                             .arg(path_, base->second.Name));
                takeBase(ini);
                return Gone;
            }
            const P& disk = fileList[static_cast<size_t>(at)];
            if (!(disk == base->second) && !(disk == profile)) {
                logBothChanged(path_, ProfileSectionName(at));
            }
        }
    }
    writeToIni(path_, ini, at, profile);
    writeIni(path_, ini);
    if (base_) takeBase(ini);
    return at;
}

int ProfilesIniStore::removeProfile(int index) {
    const FileTurn turn(path_);
    PlainIni ini = readIni(path_);
    const std::vector<P> fileList = readIniList(path_, ini, MaxProfiles, true);
    int at = index;
    if (base_) {
        const auto base = base_->find(index);
        at = base == base_->end() ? Gone : findProfile(fileList, index, base->second);
    }
    if (at < 0 || at >= static_cast<int>(fileList.size())) {
        WriteLog(QStringLiteral("%1: [%2] was removed by another program already")
                     .arg(path_, ProfileSectionName(index)));
        if (base_) takeBase(ini);
        return Gone;
    }
    const int last = static_cast<int>(fileList.size()) - 1;
    for (int i = at; i < last; ++i) writeToIni(path_, ini, i, fileList[static_cast<size_t>(i + 1)]);
    ini.removeSection(ProfileSectionName(last));
    writeIni(path_, ini);
    takeBase(ini);
    return at;
}

void ProfilesIniStore::remove(int index) {
    const FileTurn turn(path_);
    PlainIni ini = readIni(path_);
    const QString section = ProfileSectionName(index);
    if (!ini.hasSection(section)) return;
    ini.removeSection(section);
    writeIni(path_, ini);
    if (base_) takeBase(ini);
}

void ProfilesIniStore::overwrite(const std::vector<P>& list) {
    const FileTurn turn(path_);
    PlainIni ini = readIni(path_);
    writeWhole(ini, list);
}

// `list` at numbers 1, 2, ... over what `ini` holds there, written; what
// this copy knows of the file is then the file.
void ProfilesIniStore::writeWhole(PlainIni& ini, const std::vector<P>& list) {
    for (size_t i = 0; i < list.size(); ++i) writeToIni(path_, ini, static_cast<int>(i), list[i]);
    writeIni(path_, ini);
    takeBase(ini);
}

// ---- The store's interface -----------------------------------------------------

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
        if (!iniStore().loadOne(index, read)) return false;
    } else {
        SettingsKey settings;
        if (!readFromStore(settings, index, read)) return false;
    }
    profile = read;
    return true;
}

std::vector<tConnectionProfile> ReadStoredProfiles(int limit) {
    if (ProfilesIniExists()) return iniStore().peekList(limit);
    std::vector<P> profiles;
    SettingsKey settings;
    for (int i = 0; i < limit; ++i) {
        P profile;
        if (!readFromStore(settings, i, profile)) break;
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

void SaveConnectionProfile(int index, const tConnectionProfile& profile) {
    if (ProfilesIniExists()) {
        iniStore().saveOne(index, profile);
    } else {
        SettingsKey settings;
        StoreProfile sink(settings, index);
        writeFields(sink, profile);
        settings.Close();
    }
}

void DeleteConnectionProfile(int index) {
    if (ProfilesIniExists()) {
        iniStore().remove(index);
    } else {
        SettingsKey settings;
        if (!removeFromStore(settings, index)) return;
        settings.Close();
    }
}

void LoadConnectionProfiles() {
    // The table changes only when the whole list was read: a wrong-typed value
    // shows its error and leaves what was loaded before.
    if (ProfilesIniExists()) {
        setTable(iniStore().loadList(MaxProfiles));
    } else {
        setTable(ReadStoredProfiles(MaxProfiles));
    }
}

void SaveConnectionProfiles() {
    SaveProfileTable();
}

TableChange SaveProfileTable() {
    TableChange change;
    const int count = std::clamp(ProfileCount, 0, MaxProfiles);
    if (!ProfilesIniExists()) {
        writeListToStore();
        for (int i = 0; i < count; ++i) change.placeOf.push_back(i);
        return change;
    }
    // The file may now hold profiles that another copy or a person added or
    // changed: the table follows it, so that this copy shows them and its
    // next save does not take them for its own changes.
    ProfilesIniStore::Saved saved = iniStore().saveList(tableList(), CurrentProfile);
    change.placeOf = std::move(saved.placeOf);
    if (!saved.merged) return change;
    setTable(saved.list);
    CurrentProfile = saved.current;
    return change;
}

int StoredProfileCount() {
    const int count = std::clamp(ProfileCount, 0, MaxProfiles);
    if (!ProfilesIniExists()) {
        return std::min(count, static_cast<int>(ReadStoredProfiles(count).size()));
    }
    const ProfilesIniStore& store = iniStore();
    // A copy that has not read the file writes its list over it, all of it.
    if (!store.hasBase()) return count;
    int stored = 0;
    while (stored < count && store.knows(stored)) ++stored;
    return stored;
}

namespace {

// The table becomes `stored` (the store's list now) with the entries that
// were not stored before after it, apart from `acted` when it was stored
// (at `place`) or deleted (`place` -1).
TableChange followStore(const std::vector<P>& stored, int storedBefore, int acted, int place) {
    const std::vector<P> before = tableList();
    TableChange change{std::vector<int>(before.size(), -1), place};
    std::vector<P> after = stored;
    std::vector<bool> taken(stored.size(), false);
    if (place >= 0 && place < static_cast<int>(stored.size())) {
        taken[static_cast<size_t>(place)] = true;
        change.placeOf[static_cast<size_t>(acted)] = place;
    }
    for (int i = 0; i < std::min(storedBefore, static_cast<int>(before.size())); ++i) {
        if (i == acted) continue;
        const int at = findProfile(stored, i, before[static_cast<size_t>(i)], &taken);
        change.placeOf[static_cast<size_t>(i)] = at;
        if (at >= 0) taken[static_cast<size_t>(at)] = true;
    }
    for (int i = storedBefore; i < static_cast<int>(before.size()); ++i) {
        if (i == acted || static_cast<int>(after.size()) >= MaxProfiles) continue;
        after.push_back(before[static_cast<size_t>(i)]);
        change.placeOf[static_cast<size_t>(i)] = static_cast<int>(after.size()) - 1;
    }
    setTable(after);
    return change;
}

}  // namespace

TableChange SaveListedProfile(int index, const tConnectionProfile& profile) {
    const int storedBefore = StoredProfileCount();
    if (ProfilesIniExists()) {
        ProfilesIniStore& store = iniStore();
        const int place = store.saveOne(index < storedBefore ? index : -1, profile);
        return followStore(store.lastList(), storedBefore, index, place);
    }
    // The settings store is this copy's alone: a profile not stored yet goes
    // right after the stored ones, so no number is left missing.
    const int place = std::min(index, storedBefore);
    SaveConnectionProfile(place, profile);
    return followStore(ReadStoredProfiles(MaxProfiles), storedBefore, index, place);
}

TableChange DeleteListedProfile(int index) {
    const int storedBefore = StoredProfileCount();
    if (index >= storedBefore)
        return followStore(ReadStoredProfiles(MaxProfiles), storedBefore, index, -1);
    if (ProfilesIniExists()) {
        ProfilesIniStore& store = iniStore();
        const int place = store.removeProfile(index);
        TableChange change = followStore(store.lastList(), storedBefore, index, -1);
        change.place = place;
        return change;
    }
    // Every stored profile is read before anything is written, so a
    // wrong-typed value stops the deletion before it has changed the store.
    const std::vector<P> stored = ReadStoredProfiles(MaxProfiles);
    {
        SettingsKey settings;
        for (size_t i = static_cast<size_t>(index); i + 1 < stored.size(); ++i) {
            StoreProfile sink(settings, static_cast<int>(i));
            writeFields(sink, stored[i + 1]);
        }
        removeFromStore(settings, static_cast<int>(stored.size()) - 1);
        settings.Close();
    }
    TableChange change = followStore(ReadStoredProfiles(MaxProfiles), storedBefore, index, -1);
    change.place = index;
    return change;
}

void ExportProfilesToIni() {
    iniStore().overwrite(tableList());
}

void ImportProfilesFromIni() {
    writeListToStore();
}

void DeleteProfilesIni() {
    const QString path = ProfilesIniPath();
    if (!QFileInfo::exists(path)) return;
    if (!QFile::remove(path)) {
        throw FileError(
            QCoreApplication::translate("Errors", "Cannot delete the file \"%1\"").arg(path));
    }
    iniStore().forget();
}

}  // namespace nimbrel
