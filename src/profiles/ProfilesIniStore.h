#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "profiles/ConnectionProfile.h"

namespace nimbrel {

class PlainIni;

// The profiles INI file as one running copy of the program sees it.
//
// Another copy of the program, or a person with a text editor, may change the
// file while this copy runs, and this copy saves the whole list at every
// Connect. So every save takes its turn under a lock file beside the profiles
// file (QLockFile; a lock older than StaleLockMs, or left by a process that
// is gone, is taken over), reads the file as it is now and merges by section
// with what this copy last read (its base):
// - a profile this copy did not change since it read it is left as the file
//   holds it now: a change made elsewhere, its removal included, is kept and
//   the log says so;
// - a profile this copy changed replaces its own section, unless that number
//   now holds a different profile (one added, or moved down by a deletion,
//   elsewhere): then the file's profile stays and this copy's is added after
//   the last one, so neither is lost;
// - sections this copy never read are kept.
// A copy that has not read the file yet has no base and writes its list over
// numbers 1 to n, as an export does.
//
// Every operation reads the file once and, when it changes it, writes it once
// as a whole (see WholeFile). Errors are FileError; after one the file and
// what this object remembers are as they were.
class ProfilesIniStore {
public:
    static constexpr int StaleLockMs = 5000;
    // Longer than StaleLockMs, so that a lock left by a hung copy is taken
    // over rather than failing the save.
    static constexpr int LockWaitMs = 6000;

    explicit ProfilesIniStore(QString path);
    const QString& path() const { return path_; }

    // Profiles 1, 2, ... up to the first missing number, at most `limit`;
    // what the file holds becomes this copy's base.
    std::vector<tConnectionProfile> loadList(int limit);
    // Reads the profiles without taking them as the base (a look at what is
    // stored, as the profiles window's Delete takes).
    std::vector<tConnectionProfile> peekList(int limit) const;
    bool loadOne(int index, tConnectionProfile& profile);

    struct Saved {
        std::vector<tConnectionProfile> list;  // the list as the file holds it now
        int current = 0;      // where the profile `current` went (found by value when it moved)
        bool merged = false;  // `list` differs from the one saved
    };
    // Saves the list merged as described above. `current` is an index into
    // `list`. When the file's list no longer reads as `list`, the result
    // holds what it reads as; a file whose list would read as empty leaves
    // the result as `list`, so a running program always keeps a profile.
    Saved saveList(const std::vector<tConnectionProfile>& list, int current);
    // The user changed this one profile: it replaces its section. The
    // profiles window goes on showing it at `index`, so a different profile
    // that another copy put at that number meanwhile is moved after the last
    // one rather than overwritten.
    void saveOne(int index, const tConnectionProfile& profile);
    void remove(int index);
    // Numbers 1 to n get the list whatever the file holds (export).
    void overwrite(const std::vector<tConnectionProfile>& list);
    // The file was deleted: nothing read from it is known any more.
    void forget() { base_.reset(); }

private:
    void writeWhole(PlainIni& ini, const std::vector<tConnectionProfile>& list);

    QString path_;
    // Profile index -> the profile as this copy last read or wrote it. Unset
    // until this copy has read the file.
    std::optional<std::map<int, tConnectionProfile>> base_;
};

}  // namespace nimbrel
