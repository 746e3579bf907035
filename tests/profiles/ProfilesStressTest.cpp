// Two running copies of the program on one profiles file, each doing random
// operations as a user in its windows would: nothing either copy stored is
// lost or doubled, each profile keeps the last values its copy saved, and
// nothing deleted comes back.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <map>
#include <set>

#include "StoreFixture.h"
#include "profiles/ProfilesIniStore.h"

namespace nimbrel::test {
namespace {

constexpr int Operations = 250;

struct Expected {
    std::map<QString, int> ports;  // stored and not deleted: its last port
    std::set<QString> deleted;
};

// Reads one copy's journal into `expected`; false on a line it cannot read.
bool readJournal(const QString& path, Expected& expected) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().trimmed().split(' ');
        const QString name = QString::fromUtf8(words.value(1));
        if (words.size() == 3 && (words[0] == "add" || words[0] == "set")) {
            if (!expected.deleted.count(name)) expected.ports[name] = words[2].toInt();
        } else if (words.size() == 2 && words[0] == "del") {
            expected.deleted.insert(name);
            expected.ports.erase(name);
        } else {
            return false;
        }
    }
    return true;
}

class ProfilesStressTest : public StoreTest {};

TEST_F(ProfilesStressTest, TwoCopiesAtRandomLoseDoubleAndReviveNothing) {
    std::vector<tConnectionProfile> first;
    for (const char* name : {"first-0", "first-1", "first-2"}) {
        tConnectionProfile p = NewConnectionProfile();
        p.Name = QString::fromLatin1(name);
        first.push_back(p);
    }
    // Foreign bytes around the profiles stay as they are.
    writeFile(iniPath(), "; kept by hand\n[Other]\nKeep=me\n");
    ProfilesIniStore(iniPath()).overwrite(first);

    const QString dir = env.programDir();
    const char* names[] = {"A", "B"};
    QProcess copies[2];
    for (int i = 0; i < 2; ++i) {
        copies[i].setProcessChannelMode(QProcess::ForwardedChannels);
        copies[i].start(QStringLiteral(NIMBREL_PROFILES_COPY),
                        {QStringLiteral("stress"), dir, QString::fromLatin1(names[i]),
                         QString::number(1000 + i), QString::number(Operations)});
    }
    for (QProcess& copy : copies) {
        ASSERT_TRUE(copy.waitForFinished(60000));
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0);
    }

    // A profile deleted by one copy may have been edited by the other before:
    // the journals are read in turn, deletions winning over everything.
    Expected expected;
    for (const auto& p : first) expected.ports[p.Name] = p.ToppyPort;
    for (const char* name : names) {
        ASSERT_TRUE(
            readJournal(QStringLiteral("%1/%2.journal").arg(dir, QLatin1String(name)), expected));
    }
    for (const QString& gone : expected.deleted) expected.ports.erase(gone);

    const std::vector<tConnectionProfile> stored =
        ProfilesIniStore(iniPath()).peekList(MaxProfiles);
    std::map<QString, int> times;
    for (const tConnectionProfile& p : stored) {
        SCOPED_TRACE(p.Name.toStdString());
        EXPECT_EQ(++times[p.Name], 1) << "doubled";
        EXPECT_FALSE(expected.deleted.count(p.Name)) << "deleted, but back";
        const auto want = expected.ports.find(p.Name);
        if (want == expected.ports.end()) {
            ADD_FAILURE() << "never stored";
            continue;
        }
        EXPECT_EQ(p.ToppyPort, want->second) << "not its last values";
    }
    for (const auto& [name, port] : expected.ports)
        EXPECT_TRUE(times.count(name)) << "lost: " << name.toStdString();
    EXPECT_GT(expected.deleted.size(), 10u) << "the copies hardly deleted anything";
    EXPECT_TRUE(
        readFile(iniPath()).startsWith(QStringLiteral("; kept by hand\n[Other]\nKeep=me\n")));
}

}  // namespace
}  // namespace nimbrel::test
