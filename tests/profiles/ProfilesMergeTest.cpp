// Two running copies of the program, and people editing the profiles file by
// hand, share one file: a save must not undo what happened elsewhere.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <functional>

#include "StoreFixture.h"
#include "platform/Errors.h"
#include "profiles/ProfileStore.h"
#include "profiles/ProfilesIniStore.h"

namespace nimbrel::test {
namespace {

using List = std::vector<tConnectionProfile>;

class ProfilesMergeTest : public StoreTest {
public:
    static tConnectionProfile named(const char* name) {
        tConnectionProfile p = NewConnectionProfile();
        p.Name = QString::fromUtf8(name);
        return p;
    }

    static QStringList names(const List& list) {
        QStringList names;
        for (const tConnectionProfile& p : list) names.push_back(p.Name);
        return names;
    }

    void replaceInFile(const QByteArray& from, const QByteArray& to) {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(text.contains(from));
        writeFile(iniPath(), text.replace(from, to));
    }

    List inFile() const { return ProfilesIniStore(iniPath()).peekList(MaxProfiles); }

    // Two copies of the program that both read a fresh file of [a, b, c].
    struct TwoCopies {
        explicit TwoCopies(const ProfilesMergeTest& test)
            : elsewhere(fresh(test.iniPath())), here(test.iniPath()) {
            theirs = elsewhere.loadList(MaxProfiles);
            mine = here.loadList(MaxProfiles);
        }
        static QString fresh(const QString& path) {
            QFile::remove(path);
            ProfilesIniStore(path).overwrite({named("a"), named("b"), named("c")});
            return path;
        }
        ProfilesIniStore elsewhere;
        ProfilesIniStore here;
        List theirs;
        List mine;
    };
};

// Copy "elsewhere" and copy "here" both read [a, b, c]; elsewhere changes the
// file (through its own store or by hand), then here saves its list.
TEST_F(ProfilesMergeTest, ASaveKeepsWhatChangedElsewhere) {
    struct Case {
        const char* what;
        std::function<void(ProfilesMergeTest&, ProfilesIniStore&, List&)> elsewhere;
        std::function<void(List&)> here;
        QStringList expected;
        const char* said;  // a log line holds this
        std::function<void(const List&)> check = [](const List&) {};
    };
    const Case cases[] = {
        {"both copies add a profile",
         [](ProfilesMergeTest&, ProfilesIniStore& store, List& list) {
             list.push_back(named("fromA"));
             store.saveList(list, 3);
         },
         [](List& list) { list.push_back(named("fromB")); },
         {"a", "b", "c", "fromA", "fromB"},
         "now holds \"fromA\""},
        {"a hand edit of a profile not changed here",
         [](ProfilesMergeTest& t, ProfilesIniStore&, List&) {
             t.replaceInFile("Name=b\nToppyIP=0.0.0.0", "Name=b\nToppyIP=10.9.9.9");
         },
         [](List&) {},
         {"a", "b", "c"},
         "[ConnectionProfile_02] was changed",
         [](const List& list) { EXPECT_EQ(list[1].ToppyIP, QStringLiteral("10.9.9.9")); }},
        {"different profiles changed on each side",
         [](ProfilesMergeTest&, ProfilesIniStore& store, List& list) {
             list[2].ToppyPort = 1111;
             store.saveList(list, 0);
         },
         [](List& list) { list[0].ToppyPort = 2222; },
         {"a", "b", "c"},
         "that change is kept",
         [](const List& list) {
             EXPECT_EQ(list[0].ToppyPort, 2222);
             EXPECT_EQ(list[2].ToppyPort, 1111);
         }},
        {"the same profile changed on both sides: the change here wins",
         [](ProfilesMergeTest&, ProfilesIniStore& store, List& list) {
             list[1].ToppyPort = 1111;
             store.saveList(list, 0);
         },
         [](List& list) { list[1].ToppyIP = QStringLiteral("10.1.1.1"); },
         {"a", "b", "c"},
         "the changes made here replace it",
         [](const List& list) {
             EXPECT_EQ(list[1].ToppyPort, 1413);
             EXPECT_EQ(list[1].ToppyIP, QStringLiteral("10.1.1.1"));
         }},
        {"a profile deleted elsewhere as the profiles window deletes",
         [](ProfilesMergeTest&, ProfilesIniStore& store, List& list) {
             store.saveOne(1, list[2]);
             store.remove(2);
         },
         [](List&) {},
         {"a", "c"},
         "[ConnectionProfile_02] was removed"},
        {"a profile deleted elsewhere while it was edited here",
         [](ProfilesMergeTest&, ProfilesIniStore& store, List& list) {
             store.saveOne(1, list[2]);
             store.remove(2);
         },
         [](List& list) { list[1].Name = QStringLiteral("b2"); },
         {"a", "c", "b2"},
         "\"b2\", changed here, is saved as [ConnectionProfile_03]"},
        {"a section added by hand",
         [](ProfilesMergeTest& t, ProfilesIniStore&, List&) {
             t.replaceInFile("[ConnectionProfile_01]",
                             "[ConnectionProfile_04]\nName=by hand\n[ConnectionProfile_01]");
         },
         [](List&) {},
         {"a", "b", "c", "by hand"},
         "[ConnectionProfile_04] was added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoCopies copies(*this);
        ProfilesIniStore& here = copies.here;
        List mine = copies.mine;
        c.elsewhere(*this, copies.elsewhere, copies.theirs);
        c.here(mine);
        LogCapture log;
        const ProfilesIniStore::Saved saved = here.saveList(mine, 0);
        EXPECT_EQ(names(inFile()), c.expected);
        EXPECT_EQ(names(saved.list), c.expected);
        EXPECT_EQ(saved.merged, saved.list != mine);
        c.check(saved.list);
        const QString all = log.lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QLatin1String(c.said))) << all.toStdString();

        // The copy's next save, with the list it now holds, merges nothing:
        // what it took from the file is no change of its own.
        log.clear();
        EXPECT_FALSE(here.saveList(saved.list, 0).merged);
        EXPECT_EQ(inFile(), saved.list);
        EXPECT_EQ(log.lines(), QStringList());
    }
}

// "Save changes" in the profiles window writes the profile this copy knows at
// that number where the file holds it now; a profile that another copy put at
// the number is never written over, and one another copy deleted is not
// brought back.
TEST_F(ProfilesMergeTest, SaveChangesFindsTheProfileWhereTheFileHoldsItNow) {
    struct Case {
        const char* what;
        std::function<void(ProfilesIniStore&, List&)> elsewhere;
        int index;
        std::function<tConnectionProfile(const List&)> here;
        QStringList expected;
        int place;  // where the saved profile is; Gone when not saved
        const char* said;
    };
    const auto edited = [](int i, const char* name) {
        return [i, name](const List& list) {
            tConnectionProfile p = list[static_cast<size_t>(i)];
            p.Name = QString::fromUtf8(name);
            return p;
        };
    };
    const Case cases[] = {
        {"both copies add a profile",
         [](ProfilesIniStore& store, List&) { store.saveOne(3, named("fromA")); },
         3,
         [](const List&) { return named("fromB"); },
         {"a", "b", "c", "fromA", "fromB"},
         4,
         "[ConnectionProfile_04] now holds \"fromA\" from another program, which is kept; "
         "\"fromB\" is saved as [ConnectionProfile_05]"},
        {"the profile was deleted elsewhere and edited here",
         [](ProfilesIniStore& store, List&) { store.removeProfile(1); },
         1,
         edited(1, "b2"),
         {"a", "c"},
         ProfilesIniStore::Gone,
         "\"b\" was removed by another program; the changes made here are not saved"},
        {"an edit of a profile that another copy moved down",
         [](ProfilesIniStore& store, List&) { store.removeProfile(0); },
         2,
         edited(2, "c2"),
         {"b", "c2"},
         1,
         ""},
        {"the same profile changed on both sides",
         [](ProfilesIniStore& store, List& list) {
             tConnectionProfile p = list[1];
             p.ToppyPort = 1111;
             store.saveOne(1, p);
         },
         1,
         [](const List& list) {
             tConnectionProfile p = list[1];
             p.ToppyIP = QStringLiteral("10.1.1.1");
             return p;
         },
         {"a", "b", "c"},
         1,
         "the changes made here replace it"},
        {"an edit from a stale list of a profile edited and moved elsewhere",
         [](ProfilesIniStore& store, List& list) {
             tConnectionProfile p = list[2];
             p.ToppyPort = 1111;
             store.saveOne(2, p);
             store.removeProfile(0);
         },
         2,
         [](const List& list) {
             tConnectionProfile p = list[2];
             p.ToppyIP = QStringLiteral("10.1.1.1");
             return p;
         },
         {"b", "c"},
         1,
         "[ConnectionProfile_02] was also changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoCopies copies(*this);
        c.elsewhere(copies.elsewhere, copies.theirs);
        const tConnectionProfile saved = c.here(copies.mine);
        LogCapture log;
        EXPECT_EQ(copies.here.saveOne(c.index, saved), c.place);
        const List stored = inFile();
        EXPECT_EQ(names(stored), c.expected);
        if (c.place != ProfilesIniStore::Gone) {
            ASSERT_GT(stored.size(), static_cast<size_t>(c.place));
            EXPECT_EQ(stored[static_cast<size_t>(c.place)], saved);
        }
        EXPECT_EQ(copies.here.lastList(), stored);
        const QString all = log.lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QLatin1String(c.said))) << all.toStdString();
    }
}

// Delete in the profiles window removes the profile this copy knows at that
// number wherever it is now, and the ones after it move down: never another
// profile, never a gap.
TEST_F(ProfilesMergeTest, DeleteRemovesTheProfileMeantWhereverItIs) {
    struct Case {
        const char* what;
        std::function<void(ProfilesIniStore&, List&)> elsewhere;
        int index;
        QStringList expected;
        int place;
    };
    const Case cases[] = {
        {"nothing changed elsewhere", [](ProfilesIniStore&, List&) {}, 1, {"a", "c"}, 1},
        {"the first profile, deleted here after another copy added one",
         [](ProfilesIniStore& store, List&) { store.saveOne(3, named("d")); },
         0,
         {"b", "c", "d"},
         0},
        {"a stale list: another copy deleted the one before it",
         [](ProfilesIniStore& store, List&) { store.removeProfile(0); },
         2,
         {"b"},
         1},
        {"another copy deleted it already",
         [](ProfilesIniStore& store, List&) { store.removeProfile(1); },
         1,
         {"a", "c"},
         ProfilesIniStore::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoCopies copies(*this);
        c.elsewhere(copies.elsewhere, copies.theirs);
        EXPECT_EQ(copies.here.removeProfile(c.index), c.place);
        EXPECT_EQ(names(inFile()), c.expected);
    }
}

// With all 100 numbers taken there is nowhere to keep a profile that lost
// its number: the save is refused with a message and the file stays as it
// was, rather than the profile going where no list shows it.
TEST_F(ProfilesMergeTest, AFullFileRefusesASaveThatWouldPutAProfileBeyondTheList) {
    struct Case {
        const char* what;
        std::function<void(ProfilesIniStore&, List)> save;
    };
    const Case cases[] = {
        {"Save changes of a new profile",
         [](ProfilesIniStore& store, List) { store.saveOne(-1, named("mine")); }},
        {"the whole list",
         [](ProfilesIniStore& store, List list) {
             list[50] = named("mine");
             store.saveList(list, 50);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(iniPath());
        List full;
        for (int i = 0; i < MaxProfiles; ++i)
            full.push_back(named(QByteArray::number(i).constData()));
        ProfilesIniStore(iniPath()).overwrite(full);
        ProfilesIniStore elsewhere(iniPath());
        ProfilesIniStore here(iniPath());
        elsewhere.loadList(MaxProfiles);
        const List mine = here.loadList(MaxProfiles);
        elsewhere.saveOne(50, named("other"));
        const List before = inFile();

        try {
            c.save(here, mine);
            ADD_FAILURE() << "the save went through";
        } catch (const FileError& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String("holds 100 profiles already")))
                << e.text().toStdString();
        }
        EXPECT_EQ(inFile(), before);
        EXPECT_EQ(inFile()[50].Name, QStringLiteral("other"));
    }
}

// A copy whose current profile moved to another number elsewhere keeps it
// current after its next save takes the file's list.
TEST_F(ProfilesMergeTest, TheCurrentProfileIsFoundWhereItMoved) {
    ProfilesIniStore(iniPath()).overwrite({named("a"), named("b")});
    ProfilesIniStore copyA(iniPath());
    ProfilesIniStore copyB(iniPath());
    const List listA = copyA.loadList(MaxProfiles);
    copyB.loadList(MaxProfiles);
    copyB.removeProfile(0);  // moves "b" to number 1

    const ProfilesIniStore::Saved saved = copyA.saveList(listA, 1);
    EXPECT_EQ(names(saved.list), QStringList({"b"}));
    EXPECT_EQ(saved.current, 0);
}

// The table follows the file after a merge, and the current profile stays
// the one the user picked although it moved to another number.
TEST_F(ProfilesMergeTest, TheTableAndTheCurrentProfileFollowAMerge) {
    writeFile(iniPath(), "");
    ProfileCount = 1;
    ConnectionProfiles[0] = named("a");
    ExportProfilesToIni();
    LoadConnectionProfiles();

    ProfilesIniStore elsewhere(iniPath());
    List theirs = elsewhere.loadList(MaxProfiles);
    theirs.push_back(named("fromA"));
    elsewhere.saveList(theirs, 1);

    ConnectionProfiles[1] = named("fromB");
    ProfileCount = 2;
    CurrentProfile = 1;
    SaveConnectionProfiles();
    ASSERT_EQ(ProfileCount, 3);
    EXPECT_EQ(ConnectionProfiles[1].Name, QStringLiteral("fromA"));
    EXPECT_EQ(ConnectionProfiles[2].Name, QStringLiteral("fromB"));
    EXPECT_EQ(CurrentProfile, 2);
}

// A copy that crashed while saving left its lock behind; the next save takes
// it over instead of failing.
TEST_F(ProfilesMergeTest, ALockLeftByACopyThatDiedIsTakenOver) {
    writeFile(iniPath(), "");
    QProcess holder;
    holder.start(QStringLiteral(NIMBREL_PROFILES_COPY), {QStringLiteral("hold"), iniPath()});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());
    ASSERT_TRUE(QFile::exists(iniPath() + QStringLiteral(".lock")));

    ProfilesIniStore store(iniPath());
    EXPECT_NO_THROW(store.overwrite({named("a")}));
    EXPECT_EQ(names(inFile()), QStringList({"a"}));
    EXPECT_FALSE(QFile::exists(iniPath() + QStringLiteral(".lock")));
}

// Two processes add profiles and save at the same time, as two copies of the
// program would at every Connect: they take turns, and no profile is lost.
TEST_F(ProfilesMergeTest, TwoProcessesSavingAtOnceLoseNothing) {
    ProfilesIniStore(iniPath()).overwrite({named("first")});
    constexpr int PerCopy = 15;
    QProcess copies[2];
    const char* copyNames[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        copies[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copies[i].start(QStringLiteral(NIMBREL_PROFILES_COPY),
                        {QStringLiteral("add"), iniPath(), QString::fromUtf8(copyNames[i]),
                         QString::number(PerCopy)});
    }
    for (QProcess& copy : copies) {
        ASSERT_TRUE(copy.waitForFinished(60000));
        EXPECT_EQ(copy.exitCode(), 0);
    }
    const QStringList stored = names(inFile());
    EXPECT_EQ(stored.size(), 1 + 2 * PerCopy) << stored.join(QLatin1Char('|')).toStdString();
    for (const char* copy : copyNames) {
        for (int k = 0; k < PerCopy; ++k) {
            EXPECT_TRUE(stored.contains(QStringLiteral("%1 %2").arg(QLatin1String(copy)).arg(k)))
                << copy << " " << k;
        }
    }
}

}  // namespace
}  // namespace nimbrel::test
