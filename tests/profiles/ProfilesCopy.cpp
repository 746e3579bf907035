// A running copy of the program as far as the profiles file goes, for the
// tests that run two of them at once.
//
//   profiles_copy add FILE NAME COUNT   loads the list once, then COUNT times
//                                       adds a profile "NAME k" and saves the
//                                       whole list, as every Connect does
//   profiles_copy hold FILE             takes the file's lock, says "locked"
//                                       and waits to be killed
#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QString>
#include <cstdio>

#include <unistd.h>

#include "profiles/ConnectionProfile.h"
#include "profiles/ProfilesIniStore.h"

using namespace nimbrel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("hold")) {
        QLockFile lock(args[2] + QStringLiteral(".lock"));
        if (!lock.lock()) return 1;
        std::puts("locked");
        std::fflush(stdout);
        for (;;) ::pause();  // ends by a signal only
    }
    if (args.size() != 5 || args[1] != QLatin1String("add")) return 2;
    ProfilesIniStore store(args[2]);
    std::vector<tConnectionProfile> list = store.loadList(MaxProfiles);
    const int count = args[4].toInt();
    for (int k = 0; k < count; ++k) {
        tConnectionProfile p = NewConnectionProfile();
        p.Name = QStringLiteral("%1 %2").arg(args[3]).arg(k);
        list.push_back(p);
        const ProfilesIniStore::Saved saved =
            store.saveList(list, static_cast<int>(list.size()) - 1);
        if (saved.merged) list = saved.list;
    }
    return 0;
}
