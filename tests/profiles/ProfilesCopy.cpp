// A running copy of the program as far as the profiles file goes, for the
// tests that run two of them at once.
//
//   profiles_copy add FILE NAME COUNT   loads the list once, then COUNT times
//                                       adds a profile "NAME k" and saves the
//                                       whole list, as every Connect does
//   profiles_copy hold FILE             takes the file's lock, says "locked"
//                                       and waits to be killed
//   profiles_copy stress DIR NAME SEED COUNT
//                                       COUNT random operations through the
//                                       profile list on DIR/NimbrelProfiles.ini,
//                                       as a user in the windows would do them,
//                                       each written to DIR/NAME.journal once
//                                       the store has taken it (see
//                                       ProfilesStressTest.cpp)
#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QString>
#include <cstdio>
#include <random>

#include <unistd.h>

#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileStore.h"
#include "profiles/ProfilesIniStore.h"

using namespace nimbrel;

namespace {

// Journal lines, one per operation the store took:
//   add NAME PORT   the profile NAME was stored with ToppyPort PORT
//   set NAME PORT   this copy's "Save changes" gave it PORT
//   del NAME        this copy deleted it
// Only the copy that added a profile changes it, so its journal alone says
// its last values; either copy deletes any profile, the first and the
// selected one included.
class Stress {
public:
    Stress(const QString& dir, const QString& name, unsigned seed)
        : name_(name),
          journal_(dir + QLatin1Char('/') + name + QStringLiteral(".journal")),
          random_(seed) {
        AppPaths::setProgramDir(dir);
        AppPaths::setSettingsDir(dir + QStringLiteral("/config-") + name);
    }

    int run(int count) {
        if (!journal_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
        profiles_.load();
        for (int k = 0; k < count; ++k) {
            try {
                step(k);
            } catch (const Error& e) {
                // Refused as a whole (the other copy held the lock past the
                // wait, as it may under a sanitizer): nothing was written, and
                // this user gives the operation up and reads the list again,
                // so that the journal stays what the store took.
                std::fprintf(stderr, "%s: %s\n", qPrintable(name_), qPrintable(e.text()));
                if (++refused_ > count / 4) return 4;
                profiles_.load();
            }
        }
        profiles_.saveAll();
        return 0;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    quint16 port() { return static_cast<quint16>(1000 + pick(60000)); }
    bool mine(int row) const { return profiles_.at(row).Name.startsWith(name_ + QLatin1Char('-')); }

    void write(const char* what, const tConnectionProfile& p, bool withPort = true) {
        QByteArray line = QByteArray(what) + ' ' + p.Name.toUtf8();
        if (withPort) line += ' ' + QByteArray::number(p.ToppyPort);
        journal_.write(line + '\n');
        journal_.flush();
    }

    void step(int k) {
        const int count = profiles_.count();
        switch (pick(8)) {
            case 0:
            case 1: {  // New, named, and "Save changes"
                if (count >= 60) return;
                const int row = profiles_.addNew();
                tConnectionProfile p = profiles_.at(row);
                p.Name = QStringLiteral("%1-%2").arg(name_).arg(k);
                p.ToppyPort = port();
                if (profiles_.saveOne(row, p) >= 0) write("add", p);
                return;
            }
            case 2:
            case 3: {  // "Save changes" of one of this copy's stored profiles
                std::vector<int> rows;
                const int stored = StoredProfileCount();
                for (int i = 0; i < stored; ++i)
                    if (mine(i)) rows.push_back(i);
                if (rows.empty()) return;
                const int row = rows[static_cast<size_t>(pick(static_cast<int>(rows.size())))];
                tConnectionProfile p = profiles_.at(row);
                p.ToppyPort = port();
                if (profiles_.saveOne(row, p) >= 0) write("set", p);
                return;
            }
            case 4: {  // Delete: the first, the selected or any
                if (count < 2) return;
                const int how = pick(3);
                const int row = how == 0 ? 0 : how == 1 ? profiles_.current() : pick(count);
                const tConnectionProfile p = profiles_.at(row);
                const bool stored = row < StoredProfileCount();
                if (profiles_.remove(row) && stored) write("del", p, false);
                return;
            }
            case 5:  // the whole list, as every Connect saves it
                profiles_.saveAll();
                return;
            case 6:
                profiles_.setCurrent(pick(std::max(1, count)));
                return;
            default:
                profiles_.load();
                return;
        }
    }

    QString name_;
    QFile journal_;
    std::mt19937 random_;
    ProfileList profiles_;
    int refused_ = 0;
};

}  // namespace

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
    if (args.size() == 6 && args[1] == QLatin1String("stress")) {
        Stress stress(args[2], args[3], args[4].toUInt());
        return stress.run(args[5].toInt());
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
