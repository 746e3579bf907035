#pragma once

#include <QString>
#include <vector>

#include "profiles/ConnectionProfile.h"

namespace nimbrel {

// The profile store. Two back ends with one layout: the settings store
// (SettingsKey, values "ConnectionProfile_NN_<key>") and the exchange file
// "NimbrelProfiles.ini" beside the executable (sections "ConnectionProfile_NN").
// While the INI file exists it is the active back end; the choice is made
// afresh at every operation. Profile index i is stored as number i+1, written
// with at least two digits ("01", "12", "100").
//
// Errors: StoreError from the settings store (a wrong-typed value, a file that
// cannot be read or written), FileError from the INI file. A failed operation
// changes nothing in memory and leaves the file it was writing as it was.

QString ProfilesIniPath();
bool ProfilesIniExists();

// True and `profile` filled when number index+1 exists in the active back end;
// false and `profile` untouched when it does not. A read that fails throws and
// leaves `profile` untouched as well.
bool LoadConnectionProfile(int index, tConnectionProfile& profile);

// The profiles stored under the numbers 1, 2, ... up to the first missing
// number, at most `limit` of them, read from one look at the active back end.
// Throws as LoadConnectionProfile does.
std::vector<tConnectionProfile> ReadStoredProfiles(int limit);

// Writes all seventeen field keys as number index+1 into the active back end.
void SaveConnectionProfile(int index, const tConnectionProfile& profile);

// Removes number index+1 from the active back end (in the settings store with
// the legacy values "UseToppyMAC" and "ToppyMAC").
void DeleteConnectionProfile(int index);

// Reads ConnectionProfiles from 0 until a number is missing or the table is
// full, and sets ProfileCount. When a read fails, the table and ProfileCount
// stay as they were.
void LoadConnectionProfiles();

// Writes entries 0 .. ProfileCount-1 into the active back end in one write of
// the file, so that the whole list is replaced at once or not at all. The INI
// file is merged with what other copies of the program and people changed in
// it since it was read (see ProfilesIniStore); when that kept a change, the
// table (ProfileCount, CurrentProfile included) is set to the list the file
// now holds.
void SaveConnectionProfiles();

// What one of the transactions below did to the table: entry i before is
// entry placeOf[i] after, or gone (-1); `place` is where the entry acted on
// went (-1: removed by another copy of the program, nothing written).
struct TableChange {
    std::vector<int> placeOf;
    int place = -1;
};

// The leading entries of the table that have a number in the store; the
// ones after them were added with New and not saved yet.
int StoredProfileCount();

// "Save changes" of entry `index` as one transaction against the store as it
// is now: `profile` replaces the profile this copy knows at that number,
// wherever another copy moved it; an entry not saved yet goes after the
// store's last profile. The table then holds the store's list with the
// unsaved entries after it. When another copy removed the profile, nothing
// is written and the entry leaves the table.
TableChange SaveListedProfile(int index, const tConnectionProfile& profile);

// Deletes entry `index` as one transaction: the stored profile this copy
// knows at that number goes wherever it is now, the profiles after it move
// down a number, and the table then holds the store's list with the unsaved
// entries after it. An entry not saved yet only leaves the table.
TableChange DeleteListedProfile(int index);

// SaveConnectionProfiles, telling where each entry went.
TableChange SaveProfileTable();

// Writes the whole list into the INI file (creating it, so it becomes the active
// back end), whichever back end is active. Surplus sections stay.
void ExportProfilesToIni();

// Writes the whole in-memory list into the settings store, whichever back end
// is active; the INI file is not read.
void ImportProfilesFromIni();

// Deletes the INI file when it exists; the settings store is active from then
// on. Throws FileError when the file exists and cannot be deleted.
void DeleteProfilesIni();

// "ConnectionProfile_01" and kin.
QString ProfileSectionName(int index);

}  // namespace nimbrel
