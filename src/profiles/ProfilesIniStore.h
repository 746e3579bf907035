#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "profiles/ConnectionProfile.h"

namespace nimbrel {

class PlainIni;

// Where `known`, the profile this copy last read or wrote at `index`, is in
// `list` now: at its index when it is still there as it was, else where it
// moved (a deletion elsewhere moves profiles down), else the one of its name
// at its index (edited elsewhere), else the only one of its name. -1 when it
// is gone. Entries marked in `taken` are another row's and never found.
int findProfile(const std::vector<tConnectionProfile>& list, int index,
                const tConnectionProfile& known, const std::vector<bool>* taken = nullptr);

// The profiles INI file as one running copy of the program sees it.
//
// Another copy of the program, or a person with a text editor, may change the
// file while this copy runs, and this copy saves the whole list at every
// Connect. So every operation that writes takes its turn under a lock file
// beside the profiles file (QLockFile; a lock older than StaleLockMs, or left
// by a process that is gone, is taken over), reads the file as it is now and
// works on that, as one transaction. A profile is known by what this copy
// last read or wrote at its number (its base), never by a place in a list
// that may be stale: findProfile() finds it where it is now.
// - a profile this copy did not change since it read it is left as the file
//   holds it now: a change made elsewhere, its removal included, is kept and
//   the log says so;
// - a profile this copy changed replaces the one it was in the file, wherever
//   that is now; when another copy removed it, the changed profile is added
//   after the last one, so the user's changes are not lost;
// - a profile this copy added goes after the file's last profile, so the
//   list keeps no gap and no other profile is written over;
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

    static constexpr int Gone = -1;

    struct Saved {
        std::vector<tConnectionProfile> list;  // the list as the file holds it now
        int current = 0;      // where the profile `current` went (found by value when it moved)
        bool merged = false;  // `list` differs from the one saved
        std::vector<int> placeOf;  // each saved entry's index in `list`; Gone when not kept
    };
    // Saves the list merged as described above. `current` is an index into
    // `list`. When the file's list no longer reads as `list`, the result
    // holds what it reads as; a file whose list would read as empty leaves
    // the result as `list`, so a running program always keeps a profile.
    Saved saveList(const std::vector<tConnectionProfile>& list, int current);
    // The user changed this one profile, which this copy knows at `index`:
    // it replaces the profile where the file holds it now. One this copy has
    // no base for at `index` is a new one and goes after the file's last
    // profile, as does one at `index` -1 (not stored yet). Returns its index
    // in the file; Gone, with nothing written, when another copy removed it.
    int saveOne(int index, const tConnectionProfile& profile);
    // Removes the profile this copy knows at `index`, wherever it is now; the
    // profiles after it move down a number, so the list keeps no gap. Returns
    // the index it had; Gone, with nothing written, when it was removed
    // elsewhere already.
    int removeProfile(int index);
    // Number index+1 goes, whatever it holds; nothing moves.
    void remove(int index);
    // Numbers 1 to n get the list whatever the file holds (export).
    void overwrite(const std::vector<tConnectionProfile>& list);
    // The file was deleted: nothing read from it is known any more.
    void forget() {
        base_.reset();
        list_.clear();
    }
    // The list as this copy last read or wrote the file.
    const std::vector<tConnectionProfile>& lastList() const { return list_; }
    // Whether this copy knows the profile at `index` from the file.
    bool knows(int index) const { return base_ && base_->count(index) != 0; }
    bool hasBase() const { return base_.has_value(); }

private:
    void writeWhole(PlainIni& ini, const std::vector<tConnectionProfile>& list);
    // `ini` is what the file holds now: this copy's base and list follow it.
    void takeBase(const PlainIni& ini);

    QString path_;
    // Profile index -> the profile as this copy last read or wrote it. Unset
    // until this copy has read the file.
    std::optional<std::map<int, tConnectionProfile>> base_;
    std::vector<tConnectionProfile> list_;
};

}  // namespace nimbrel
