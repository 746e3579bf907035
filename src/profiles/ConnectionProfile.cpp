#include "profiles/ConnectionProfile.h"

namespace nimbrel {

std::array<tConnectionProfile, MaxProfiles> ConnectionProfiles;
qint32 ProfileCount = 0;
qint32 CurrentProfile = 0;

tConnectionProfile& currentConnectionProfile() {
    // The main window keeps CurrentProfile inside the list; the clamp only
    // guards the table itself.
    const qint32 index = (CurrentProfile >= 0 && CurrentProfile < MaxProfiles) ? CurrentProfile : 0;
    return ConnectionProfiles[static_cast<size_t>(index)];
}

}  // namespace nimbrel
