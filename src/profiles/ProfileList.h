#pragma once

#include <QObject>
#include <QStringList>

#include "profiles/ConnectionProfile.h"
#include "profiles/ProfileStore.h"

namespace nimbrel {

// The one owner of the program's profile list: the main window's drop-down
// and the profiles window show it, and every change goes through it. Its
// storage is the program-wide table (ConnectionProfiles, ProfileCount,
// CurrentProfile), which nothing else writes.
//
// Promises:
// - every change that reaches the store is one transaction against the store
//   as it is now (see ProfileStore.h): another running copy of the program
//   may have added, changed, moved or removed profiles, and the list then
//   shows what the store holds, with the profiles added here and not saved
//   yet after it;
// - the current profile is a profile, not a place: it stays current wherever
//   it moved; when another copy removed it, the first profile becomes
//   current and notice() names it;
// - the list never keeps a current index outside it while it holds profiles.
//
// Errors of the store (StoreError, FileError) are thrown to the caller; the
// list is then as it was.
class ProfileList : public QObject {
    Q_OBJECT
public:
    explicit ProfileList(QObject* parent = nullptr);

    int count() const;
    const tConnectionProfile& at(int index) const;
    QStringList names() const;
    // -1 while the list is empty.
    int current() const;
    // Entry current(); only while the list holds a profile.
    const tConnectionProfile& currentProfile() const;
    // The user picked entry `index` (ignored when there is none).
    void setCurrent(int index);

    // The start's first look: whether the store holds a profile at all.
    bool anyStored();
    // Reads the whole list from the store.
    void load();
    // The profiles window shows entry `index`: a remote mode of 0, "not set"
    // in older stores, becomes the handset the window offers first.
    void settleShown(int index);
    // "New": a profile in memory only, at the end; its index, -1 when full.
    int addNew();
    // "Save changes" of entry `index`. Its index afterwards; -1 when another
    // copy removed the profile meanwhile (nothing is written, it leaves the
    // list, and notice() says so).
    int saveOne(int index, const tConnectionProfile& profile);
    // "Delete" of entry `index`; false when another copy had removed it
    // already (notice() says so).
    bool remove(int index);
    // The whole list, as every Connect saves it. False when the save made
    // another profile current or changed the current one (another copy
    // removed or edited it): what the user saw selected is not what is
    // current now.
    bool saveAll();

    void exportToIni();
    void importFromIni();
    void deleteIni();

signals:
    // Entries were added, removed, renamed or moved, or the current one changed.
    void changed();
    // Something the user did not do here: another copy's change.
    void notice(const QString& text);

private:
    // The table changed as `change` says: the current profile follows it.
    void follow(const TableChange& change, int currentBefore, int acted, bool deletedHere);
    // The INI file was deleted while the list came from it; the settings
    // store has not been given that list since.
    bool fromDeletedIni_ = false;
};

}  // namespace nimbrel
