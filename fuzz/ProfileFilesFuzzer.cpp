// Any text as the profiles exchange file (NimbrelProfiles.ini) or as the
// settings store's file, through the profile store: load, save, load again.
// A load may fail only with the store's own errors and then leaves the table
// as it was; what a load read is saved (no odd line may block a save) and
// comes back the same, also after another running copy that read the file
// saved the same list. The plain INI reader and writer under the profiles
// file give any bytes back as they were.
//
// Input: byte 0 picks the file (even: the profiles INI file, odd: the
// settings store's file); the rest is its text.
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "platform/Errors.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/PlainIni.h"
#include "profiles/ProfileStore.h"
#include "profiles/ProfilesIniStore.h"
#include "profiles/SettingsStore.h"

using namespace nimbrel;
using fuzz::check;

namespace {

// The profiles in use, 0 .. ProfileCount-1; the entries after them are not
// part of what was read.
struct Table {
    std::vector<tConnectionProfile> profiles;
    qint32 count;
    bool operator==(const Table&) const = default;
};

Table current() {
    const auto used = static_cast<size_t>(std::clamp(ProfileCount, 0, MaxProfiles));
    return {{ConnectionProfiles.begin(), ConnectionProfiles.begin() + used}, ProfileCount};
}

// Only the store's errors may end a load or save; anything else escapes and
// ends the run as a fault.
template <class F>
bool succeeds(F&& step) {
    try {
        step();
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QString dir = fuzz::freshFilesDir();
    const QString path = data[0] % 2 == 0 ? ProfilesIniPath() : SettingsKey::FileName();
    check(path.startsWith(dir), "the file lies in the fresh directory");
    const QByteArray text(reinterpret_cast<const char*>(data + 1),
                          static_cast<qsizetype>(size - 1));
    check(PlainIni::fromBytes(text).toBytes() == text, "the plain layout keeps every byte");
    fuzz::writeFile(path, data + 1, size - 1);

    // A table that no file holds, so a failed load shows if it touched it.
    ConnectionProfiles.fill(NewConnectionProfile());
    ConnectionProfiles[0].Name = QStringLiteral("held before the load");
    ProfileCount = 1;
    const Table before = current();
    if (!succeeds(LoadConnectionProfiles)) {
        check(current() == before, "a failed load leaves the table as it was");
        return 0;
    }
    const Table read = current();
    check(read.count >= 0 && read.count <= MaxProfiles, "ProfileCount within the table");

    // Another running copy that read the same file: its save of the list it
    // read, after this copy's save, takes nothing from the file as a change
    // made elsewhere and changes no profile.
    std::optional<ProfilesIniStore> copy;
    std::vector<tConnectionProfile> copyList;
    if (path == ProfilesIniPath()) {
        copy.emplace(path);
        check(succeeds([&] { copyList = copy->loadList(MaxProfiles); }),
              "a second copy reads the file");
    }

    check(succeeds(SaveConnectionProfiles), "what was loaded can be saved");
    check(current() == read, "a save leaves the table as it is");
    if (copy) {
        ProfilesIniStore::Saved saved;
        check(succeeds([&] { saved = copy->saveList(copyList, 0); }),
              "the second copy saves its list");
        check(!saved.merged && saved.list == copyList,
              "a save of the same profiles by another copy merges nothing");
    }
    ConnectionProfiles.fill(NewConnectionProfile());
    ProfileCount = 0;
    check(succeeds(LoadConnectionProfiles), "what was saved loads again");
    check(current() == read, "the profiles read come back the same after a save");
    return 0;
}
