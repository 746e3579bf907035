/*
 * Wraps the program-wide profile table with clamped accessors and sends each change through the
 * store functions. Each of those returns a TableChange that maps old indices to new ones. follow()
 * then moves CurrentProfile along that map, falls back to entry 0 when the current profile
 * vanished, and emits changed(). After deleteIni, the next remove first writes the whole list to
 * the settings store.
 */
#include "profiles/ProfileList.h"

#include <algorithm>

#include "platform/Errors.h"

namespace nimbrel {

ProfileList::ProfileList(QObject* parent) : QObject(parent) {}

int ProfileList::count() const {
    return std::clamp(ProfileCount, 0, MaxProfiles);
}

const tConnectionProfile& ProfileList::at(int index) const {
    // Out-of-range indices clamp: -3 reads slot 0, and MaxProfiles+5 reads the last slot.
    return ConnectionProfiles[static_cast<size_t>(std::clamp(index, 0, MaxProfiles - 1))];
}

QStringList ProfileList::names() const {
    QStringList names;
    for (int i = 0; i < count(); ++i) names << at(i).Name;
    return names;
}

int ProfileList::current() const {
    if (count() == 0) return -1;
    return std::clamp(CurrentProfile, 0, count() - 1);
}

const tConnectionProfile& ProfileList::currentProfile() const {
    // On an empty list current() is -1, which max turns into slot 0 of the array.
    return at(std::max(0, current()));
}

void ProfileList::setCurrent(int index) {
    // Picking the entry that is already current emits nothing.
    if (index < 0 || index >= count() || index == CurrentProfile) return;
    CurrentProfile = index;
    emit changed();
}

bool ProfileList::anyStored() {
    tConnectionProfile first;
    // Only whether index 0 can be read matters; the record is thrown away.
    return LoadConnectionProfile(0, first);
}

void ProfileList::load() {
    LoadConnectionProfiles();
    // The loaded list may be shorter than the old current index.
    if (CurrentProfile < 0 || CurrentProfile >= count()) CurrentProfile = 0;
    emit changed();
}

void ProfileList::settleShown(int index) {
    if (index < 0 || index >= count()) return;
    quint8& mode = ConnectionProfiles[static_cast<size_t>(index)].CorvixRemoteMode;
    // 5 matches the default that FieldKeys gives CorvixRemoteMode when the key is missing.
    if (mode == 0) mode = 5;
}

int ProfileList::addNew() {
    if (count() >= MaxProfiles) return -1;
    ConnectionProfiles[static_cast<size_t>(count())] = NewConnectionProfile();
    ProfileCount = count() + 1;
    emit changed();
    return count() - 1;
}

int ProfileList::saveOne(int index, const tConnectionProfile& profile) {
    if (index < 0 || index >= count()) return -1;
    // Taken before the store call, because SaveListedProfile rewrites the table that current()
    // reads.
    const int currentBefore = current();
    // Copied first, since the entry may leave the list during the save.
    const QString name = at(index).Name;
    TableChange change;
    try {
        change = SaveListedProfile(index, profile);
    } catch (const Error&) {
        // In the list whatever the store did: the whole list's next save
        // (every Connect) writes it.
        ConnectionProfiles[static_cast<size_t>(index)] = profile;
        emit changed();
        throw;
    }
    follow(change, currentBefore, index, false);
    if (change.place < 0) {
        emit notice(tr("\"%1\" was deleted by another copy of Nimbrel; the changes were not saved")
                        .arg(name));
    }
    return change.place;
}

bool ProfileList::remove(int index) {
    if (index < 0 || index >= count()) return false;
    // After "Delete INI" the list came from the file, while the settings store
    // may hold other, older profiles under the same numbers; deleting there
    // would remove one the user never saw. So the store gets the list first.
    if (fromDeletedIni_) {
        SaveConnectionProfiles();
        fromDeletedIni_ = false;
    }
    const int currentBefore = current();
    // Read before deleting: an entry past the stored ones was never written, so finding it missing
    // in the store is no other copy's doing.
    const bool stored = index < StoredProfileCount();
    const QString name = at(index).Name;
    const TableChange change = DeleteListedProfile(index);
    follow(change, currentBefore, index, true);
    if (stored && change.place < 0) {
        emit notice(tr("\"%1\" was deleted by another copy of Nimbrel already").arg(name));
        return false;
    }
    return true;
}

bool ProfileList::saveAll() {
    const int currentBefore = current();
    const tConnectionProfile seen = currentProfile();
    const TableChange change = SaveProfileTable();
    follow(change, currentBefore, -1, false);
    // Compares the whole record, so both an edit by another copy and a different pick count as a
    // change.
    return currentBefore < 0 || (current() >= 0 && currentProfile() == seen);
}

void ProfileList::follow(const TableChange& change, int currentBefore, int acted,
                         bool deletedHere) {
    // The bounds check guards placeOf, which covers only the entries the table held before the
    // change.
    if (currentBefore >= 0 && currentBefore < static_cast<int>(change.placeOf.size())) {
        const int now = change.placeOf[static_cast<size_t>(currentBefore)];
        if (now >= 0) {
            CurrentProfile = now;
        } else {
            // A valid profile is current while there are any: the first.
            CurrentProfile = 0;
            // No notice when the user deleted the current profile here.
            if (!(deletedHere && acted == currentBefore) && count() > 0) {
                emit notice(tr("The selected profile was deleted by another copy of Nimbrel; "
                               "\"%1\" is selected now")
                                .arg(at(0).Name));
            }
        }
    }
    if (CurrentProfile < 0 || CurrentProfile >= count()) CurrentProfile = 0;
    emit changed();
}

void ProfileList::exportToIni() {
    ExportProfilesToIni();
}

void ProfileList::importFromIni() {
    ImportProfilesFromIni();
}

void ProfileList::deleteIni() {
    const bool existed = ProfilesIniExists();
    DeleteProfilesIni();
    // Stays set across further deletions until remove clears it; deleting when no file exists does
    // not set it.
    fromDeletedIni_ = fromDeletedIni_ || existed;
}

}  // namespace nimbrel
