/*
 * Tests the connection profile store, which keeps the shared ConnectionProfiles table and
 * ProfileCount either in the settings store or in the NimbrelProfiles.ini file. The tests pick the
 * INI back end by creating that file, even empty, and return to the settings store by deleting it.
 * Each test sets up values through the StoreTest helpers or the helpers below, calls the save,
 * load, delete, export or import functions, and then checks the table and the raw file text. Other
 * tests cover malformed input, default values, the legacy MAC keys, wrong types, full disks, file
 * modes and filesystems that refuse chmod.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>

#include "StoreFixture.h"
#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "profiles/ProfileStore.h"
#include "profiles/SettingsStore.h"
#include "profiles/WholeFile.h"

namespace nimbrel::test {
namespace {

class ProfileStoreTest : public StoreTest {
protected:
    // An empty file at iniPath() is enough to send later saves and loads to the INI back end, and
    // it stays in place for the rest of the test.
    void useIni() { writeFile(iniPath(), ""); }

    // Only ProfileCount marks where the list ends, so entries past the new count keep their old
    // contents.
    void setList(std::initializer_list<tConnectionProfile> profiles) {
        ProfileCount = 0;
        for (const tConnectionProfile& p : profiles)
            ConnectionProfiles[static_cast<size_t>(ProfileCount++)] = p;
    }

    // The settings-store values of one profile as an older program left them.
    static void storeValues(int number,
                            std::initializer_list<std::pair<const char*, QVariant>> values) {
        // Every value goes through one key, and Close is called only after all of them are
        // written.
        SettingsKey key;
        // The number is zero-padded to at least two digits and never cut short: 3 gives
        // "ConnectionProfile_03_" and 100 gives "ConnectionProfile_100_".
        const QString prefix =
            QStringLiteral("ConnectionProfile_%1_").arg(number, 2, 10, QLatin1Char('0'));
        for (const auto& [name, value] : values) {
            // An Int variant is stored as an integer and anything else as a string. Passing text
            // for an integer value therefore stores a wrong-typed value, which
            // WrongTypedIntegerFailsAndChangesNothingLoaded relies on.
            if (value.typeId() == QMetaType::Int) {
                key.WriteInteger(prefix + QLatin1String(name), value.toInt());
            } else {
                key.WriteString(prefix + QLatin1String(name), value.toString());
            }
        }
        key.Close();
    }

    // Every value the settings store needs for a complete profile.
    static void storeComplete(int number, const QString& name) {
        // These are the integer values a settings-store profile cannot do without. The IPs,
        // ToppyVFDPort, CorvixPowerOnMode, PwdHash and CorvixPingMAC have defaults there and are
        // left out.
        storeValues(number, {{"Name", name},
                             {"ToppyPort", 1413},
                             {"CorvixInUse", 0},
                             {"CorvixPort", 1414},
                             {"CorvixTimeout", 1},
                             {"CorvixRetries", 3},
                             {"CorvixRemoteMode", 5},
                             {"BootTimeout", 25},
                             {"BootRetires", 3},
                             {"NimbrelTimeout", 120}});
    }

    // Saves the list in the back ends, one profile again alone, and reads them back.
    static void saveAndReadBack(const QString& iniFile, std::initializer_list<bool> backEnds) {
        // The settings store must come first, because once the INI file has been created it
        // redirects every later pass. An ASSERT failure here returns only from this helper, so the
        // caller's later steps still run.
        for (const bool ini : backEnds) {
            SCOPED_TRACE(ini ? "INI file" : "settings store");
            if (ini) {
                QFile create(iniFile);
                ASSERT_TRUE(create.open(QIODevice::WriteOnly));
            }
            ProfileCount = 2;
            ConnectionProfiles[0] = sample(1);
            ConnectionProfiles[1] = sample(2);
            ASSERT_NO_THROW(SaveConnectionProfiles());
            // Saving index 1 alone must replace only the second entry, so the read-back expects
            // sample(1) followed by sample(3).
            ASSERT_NO_THROW(SaveConnectionProfile(1, sample(3)));
            // The count is zeroed so that only the load can bring it back to 2.
            ProfileCount = 0;
            LoadConnectionProfiles();
            ASSERT_EQ(ProfileCount, 2);
            EXPECT_EQ(ConnectionProfiles[0], sample(1));
            EXPECT_EQ(ConnectionProfiles[1], sample(3));
        }
    }
};

TEST_F(ProfileStoreTest, RoundTripInBothBackEnds) {
    // The settings store runs first, since useIni leaves its file behind and would otherwise
    // redirect the settings-store pass.
    for (const bool ini : {false, true}) {
        SCOPED_TRACE(ini ? "INI file" : "settings store");
        if (ini) useIni();
        setList({sample(1), sample(2), sample(3)});
        SaveConnectionProfiles();
        // The table is reset to defaults so that every compared field must come from the load
        // itself.
        ConnectionProfiles.fill(tConnectionProfile{});
        ProfileCount = 0;
        LoadConnectionProfiles();
        ASSERT_EQ(ProfileCount, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ConnectionProfiles[static_cast<size_t>(i)], sample(i + 1));

        tConnectionProfile one = sample(9);
        // Index 1 is the second profile, stored under number 02, and it is read back on its own.
        SaveConnectionProfile(1, one);
        tConnectionProfile read;
        ASSERT_TRUE(LoadConnectionProfile(1, read));
        EXPECT_EQ(read, one);
    }
    // Each back end holds its own copy under the keys the layout names.
    const QString conf = readFile(SettingsKey::FileName());
    EXPECT_TRUE(conf.contains(QStringLiteral("ConnectionProfile_03_BootRetires=")));
    EXPECT_TRUE(conf.contains(QStringLiteral("ConnectionProfile_01_CorvixInUse=1")));
    const QString file = readFile(iniPath());
    EXPECT_TRUE(file.contains(QStringLiteral("[ConnectionProfile_02]")));
    // Each key is matched with its leading newline so that the match hits a whole key at the start
    // of a line, not another key ending in the same text.
    EXPECT_TRUE(file.contains(QStringLiteral("\nBootRetires=5")));
    EXPECT_TRUE(file.contains(QStringLiteral("\nToppyPort=65535")));
    EXPECT_TRUE(file.contains(QStringLiteral("\nPwdHash=-123456790")));
}

TEST_F(ProfileStoreTest, ReadingStopsAtTheFirstMissingNumber) {
    storeComplete(1, QStringLiteral("one"));
    storeComplete(2, QStringLiteral("two"));
    storeComplete(4, QStringLiteral("four"));
    // Values without "Name" are no profile.
    storeValues(3, {{"ToppyIP", QStringLiteral("1.2.3.4")}, {"ToppyPort", 1}});
    // Reading stops at number 3 because it lacks Name, so the count is 2 and number 4 is never
    // reached even though it stays stored.
    LoadConnectionProfiles();
    EXPECT_EQ(ProfileCount, 2);
    EXPECT_EQ(ConnectionProfiles[1].Name, QStringLiteral("two"));
    tConnectionProfile untouched = sample(7);
    // Index 2 is number 3. A failed single load returns false and leaves the record exactly as it
    // was passed in.
    EXPECT_FALSE(LoadConnectionProfile(2, untouched));
    EXPECT_EQ(untouched, sample(7));
    SettingsKey key;
    EXPECT_TRUE(key.ValueExists(QStringLiteral("ConnectionProfile_04_Name")));
}

TEST_F(ProfileStoreTest, MissingValuesOfTheSettingsStore) {
    storeComplete(1, QStringLiteral("old"));
    tConnectionProfile p;
    // In the settings store, missing optional values take defaults that differ from the INI ones:
    // the IPs come back empty instead of 127.0.0.1.
    ASSERT_TRUE(LoadConnectionProfile(0, p));
    EXPECT_EQ(p.ToppyIP, QString());
    EXPECT_EQ(p.CorvixIP, QString());
    EXPECT_EQ(p.ToppyVFDPort, 1415);
    EXPECT_EQ(p.CorvixPowerOnMode, 0);
    EXPECT_EQ(p.PwdHash, 0);
    EXPECT_EQ(p.CorvixPingMAC, QStringLiteral("00:00:00:00:00:00"));
}

TEST_F(ProfileStoreTest, IniSectionWithOnlyANameTakesTheFileDefaults) {
    // A section holding only Name is a full profile. Every other field takes the INI default
    // checked below.
    writeFile(iniPath(), "[ConnectionProfile_01]\nName=Only a name\n");
    LoadConnectionProfiles();
    ASSERT_EQ(ProfileCount, 1);
    const tConnectionProfile& p = ConnectionProfiles[0];
    EXPECT_EQ(p.Name, QStringLiteral("Only a name"));
    EXPECT_EQ(p.ToppyIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(p.CorvixIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(p.CorvixPingIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(p.CorvixPingMAC, QStringLiteral("00:00:00:00:00:00"));
    EXPECT_EQ(p.ToppyPort, 1413);
    EXPECT_EQ(p.ToppyVFDPort, 1415);
    EXPECT_FALSE(p.CorvixInUse);
    EXPECT_EQ(p.CorvixPort, 1414);
    EXPECT_EQ(p.CorvixTimeout, 1);
    EXPECT_EQ(p.CorvixRetries, 3);
    EXPECT_EQ(p.CorvixRemoteMode, 5);
    EXPECT_EQ(p.CorvixPowerOnMode, 0);
    EXPECT_EQ(p.BootTimeout, 25);
    EXPECT_EQ(p.BootRetries, 3);
    EXPECT_EQ(p.NimbrelTimeout, 120);
    EXPECT_EQ(p.PwdHash, 0);
}

TEST_F(ProfileStoreTest, MalformedIniReadsWithDefaultsAndSaysSo) {
    LogCapture log;
    // The garbage before the first section and the unclosed header at the end must not stop
    // parsing. Values that fail to parse fall back to the same defaults as missing ones.
    writeFile(iniPath(),
              "\x01\x02 not ini at all [[\n[ConnectionProfile_01]\nName=Box\nToppyPort=abc\n"
              "CorvixInUse=yes\nBootTimeout=\nCorvixPowerOnMode=1x\n[ConnectionProfile_02\n");
    LoadConnectionProfiles();
    // Only the first profile is checked, because the unclosed last header leaves it open whether a
    // second one is counted.
    ASSERT_GE(ProfileCount, 1);
    const tConnectionProfile& p = ConnectionProfiles[0];
    EXPECT_EQ(p.Name, QStringLiteral("Box"));
    EXPECT_EQ(p.ToppyPort, 1413);
    EXPECT_FALSE(p.CorvixInUse);  // true only when the text begins with "1"
    EXPECT_EQ(p.BootTimeout, 25);
    EXPECT_EQ(p.CorvixPowerOnMode, 0);
    bool named = false;
    for (const QString& line : log.lines())
        named = named || line.contains(QStringLiteral("ToppyPort=\"abc\""));
    EXPECT_TRUE(named) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// PwdHash is all a peer needs to log in: a hand-written one that is not a
// number is named in the log, never shown.
TEST_F(ProfileStoreTest, APasswordHashThatIsNoNumberNeverReachesTheLog) {
    LogCapture log;
    writeFile(iniPath(),
              "[ConnectionProfile_01]\nName=Box\nPwdHash=4294967295\n"
              "[ConnectionProfile_02]\nName=Box\nPwdHash=0xDEADBEEF\nToppyPort=12ab\n");
    LoadConnectionProfiles();
    ASSERT_EQ(ProfileCount, 2);
    EXPECT_EQ(ConnectionProfiles[0].PwdHash, 0);
    const QString all = log.lines().join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QStringLiteral("4294967295"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("DEADBEEF"))) << all.toStdString();
    EXPECT_TRUE(
        all.contains(QStringLiteral("[ConnectionProfile_02] PwdHash is not a number, 0 is used")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("ToppyPort=\"12ab\""))) << all.toStdString();
}

TEST_F(ProfileStoreTest, IniBooleanIsTrueWhenItsTextBeginsWithOne) {
    // Only the first character decides the value: "1" and "10" are true, "true" and "0" are false.
    writeFile(iniPath(),
              "[ConnectionProfile_01]\nName=a\nCorvixInUse=1\n"
              "[ConnectionProfile_02]\nName=b\nCorvixInUse=10\n"
              "[ConnectionProfile_03]\nName=c\nCorvixInUse=true\n"
              "[ConnectionProfile_04]\nName=d\nCorvixInUse=0\n");
    LoadConnectionProfiles();
    ASSERT_EQ(ProfileCount, 4);
    EXPECT_TRUE(ConnectionProfiles[0].CorvixInUse);
    EXPECT_TRUE(ConnectionProfiles[1].CorvixInUse);
    EXPECT_FALSE(ConnectionProfiles[2].CorvixInUse);
    EXPECT_FALSE(ConnectionProfiles[3].CorvixInUse);
}

TEST_F(ProfileStoreTest, LegacyMacRuleInBothBackEnds) {
    // The four bools say which optional keys a case writes, and storeMac and iniMac are the
    // expected CorvixPingMAC from each back end. For example, "legacy pair" writes UseToppyMAC and
    // ToppyMAC without any ping keys, so both back ends return the ToppyMAC. "legacy flag only"
    // drops ToppyMAC, so the settings store returns an empty MAC while the INI file returns the
    // all-zero default.
    struct Case {
        const char* what;
        bool pingIp, pingMac, useToppyMac, toppyMac;
        const char* storeMac;
        const char* iniMac;
    };
    const Case cases[] = {
        {"ping keys", true, true, false, true, "11:22:33:44:55:66", "11:22:33:44:55:66"},
        {"ping IP without MAC", true, false, true, true, "", ""},
        {"legacy pair", false, false, true, true, "AA:AA:AA:AA:AA:AA", "AA:AA:AA:AA:AA:AA"},
        {"ping MAC without IP", false, true, true, true, "AA:AA:AA:AA:AA:AA", "AA:AA:AA:AA:AA:AA"},
        {"legacy flag only", false, false, true, false, "", "00:00:00:00:00:00"},
        {"no flag", false, true, false, true, "00:00:00:00:00:00", "00:00:00:00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray ini = "[ConnectionProfile_01]\nName=x\nToppyIP=192.168.0.9\n";
        {
            // storeValues only adds values, so the optional keys from the previous case are
            // deleted first to keep them out of this one.
            SettingsKey key;
            for (const char* name : {"CorvixPingIP", "CorvixPingMAC", "UseToppyMAC", "ToppyMAC"}) {
                key.DeleteValue(QStringLiteral("ConnectionProfile_01_") + QLatin1String(name));
            }
            key.Close();
        }
        storeComplete(1, QStringLiteral("x"));
        storeValues(1, {{"ToppyIP", QStringLiteral("192.168.0.9")}});
        if (c.pingIp) {
            storeValues(1, {{"CorvixPingIP", QStringLiteral("192.168.0.8")}});
            ini += "CorvixPingIP=192.168.0.8\n";
        }
        if (c.pingMac) {
            storeValues(1, {{"CorvixPingMAC", QStringLiteral("11:22:33:44:55:66")}});
            ini += "CorvixPingMAC=11:22:33:44:55:66\n";
        }
        if (c.useToppyMac) {
            storeValues(1, {{"UseToppyMAC", 0}});
            ini += "UseToppyMAC=0\n";
        }
        if (c.toppyMac) {
            storeValues(1, {{"ToppyMAC", QStringLiteral("AA:AA:AA:AA:AA:AA")}});
            ini += "ToppyMAC=AA:AA:AA:AA:AA:AA\n";
        }
        // Without CorvixPingIP, the ping IP is expected to be the ToppyIP from the same profile.
        const QString pingIp = QLatin1String(c.pingIp ? "192.168.0.8" : "192.168.0.9");

        tConnectionProfile p;
        ASSERT_TRUE(LoadConnectionProfile(0, p));
        EXPECT_EQ(p.CorvixPingMAC, QLatin1String(c.storeMac));
        EXPECT_EQ(p.CorvixPingIP, pingIp);

        // The file is written only after the settings-store load, because its existence switches
        // the next load to the INI back end. Removing it afterwards makes the next case start from
        // the settings store again.
        writeFile(iniPath(), ini);
        ASSERT_TRUE(LoadConnectionProfile(0, p));
        EXPECT_EQ(p.CorvixPingMAC, QLatin1String(c.iniMac));
        EXPECT_EQ(p.CorvixPingIP, pingIp);
        QFile::remove(iniPath());
    }
}

TEST_F(ProfileStoreTest, WrongTypedIntegerFailsAndChangesNothingLoaded) {
    storeComplete(1, QStringLiteral("one"));
    storeComplete(2, QStringLiteral("two"));
    LoadConnectionProfiles();
    ASSERT_EQ(ProfileCount, 2);

    storeComplete(3, QStringLiteral("three"));
    // Number 2 is renamed before the bad number 3. The name that is checked afterwards is still
    // "two", so a load that throws has committed nothing to the table or the count.
    storeValues(2, {{"Name", QStringLiteral("two, renamed")}});
    storeValues(3, {{"CorvixRetries", QStringLiteral("three")}});
    try {
        LoadConnectionProfiles();
        ADD_FAILURE() << "the wrong-typed value was read";
    } catch (const StoreError& e) {
        EXPECT_EQ(
            e.text(),
            QStringLiteral("Invalid registry data type: \"ConnectionProfile_03_CorvixRetries\""));
    }
    EXPECT_EQ(ProfileCount, 2);
    EXPECT_EQ(ConnectionProfiles[1].Name, QStringLiteral("two"));

    tConnectionProfile record = sample(5);
    // The single load throws as well and leaves the caller's record unchanged.
    EXPECT_THROW(LoadConnectionProfile(2, record), StoreError);
    EXPECT_EQ(record, sample(5));

    // A missing integer fails as well; one with a default does not.
    SettingsKey key;
    // BootRetires has no settings-store default, so once it is removed the profile cannot be
    // loaded and the load throws.
    key.DeleteValue(QStringLiteral("ConnectionProfile_01_BootRetires"));
    key.Close();
    tConnectionProfile p;
    EXPECT_THROW(LoadConnectionProfile(0, p), StoreError);
}

TEST_F(ProfileStoreTest, ProfileOneHundredIsNumberedInFull) {
    // The test fills the whole table: index i becomes number i + 1, so the last entry is P100
    // under number 100.
    for (int i = 0; i < MaxProfiles; ++i) {
        tConnectionProfile p;
        p.Name = QStringLiteral("P%1").arg(i + 1);
        ConnectionProfiles[static_cast<size_t>(i)] = p;
    }
    ProfileCount = MaxProfiles;
    SaveConnectionProfiles();
    // After the export the INI file exists, so the later save and load in this test use it.
    ExportProfilesToIni();
    EXPECT_TRUE(readFile(SettingsKey::FileName())
                    .contains(QStringLiteral("\nConnectionProfile_100_Name=P100")));
    EXPECT_TRUE(readFile(SettingsKey::FileName())
                    .contains(QStringLiteral("\nConnectionProfile_09_Name=P9")));
    EXPECT_TRUE(readFile(iniPath()).contains(QStringLiteral("[ConnectionProfile_100]\n")));

    // A 101st stored profile is never read: the table is full.
    SaveConnectionProfile(100, sample(1));
    ProfileCount = 0;
    LoadConnectionProfiles();
    EXPECT_EQ(ProfileCount, MaxProfiles);
    EXPECT_EQ(ConnectionProfiles[99].Name, QStringLiteral("P100"));
}

TEST_F(ProfileStoreTest, ExportKeepsWhatTheFileHeldBeyondTheList) {
    writeFile(iniPath(),
              "[Other]\nKeep=me\n[ConnectionProfile_01]\nName=old1\nExtra=stays\n"
              "[ConnectionProfile_02]\nName=old2\n[ConnectionProfile_03]\nName=old3\n");
    setList({sample(1), sample(2)});
    // The export rewrites only the sections for the two listed profiles. The other section, the
    // extra key inside section 01, and section 03 beyond the list all stay, and the file is left
    // with mode 0600.
    ExportProfilesToIni();
    const QString file = readFile(iniPath());
    EXPECT_TRUE(file.contains(QStringLiteral("Keep=me")));
    EXPECT_TRUE(file.contains(QStringLiteral("Extra=stays")));
    EXPECT_TRUE(file.contains(QStringLiteral("Name=old3")));
    EXPECT_FALSE(file.contains(QStringLiteral("Name=old1")));
    EXPECT_EQ(modeOf(iniPath()), 0600);

    LoadConnectionProfiles();
    // Section 03 survives the export, so the load finds three profiles.
    ASSERT_EQ(ProfileCount, 3);
    EXPECT_EQ(ConnectionProfiles[1], sample(2));
    EXPECT_EQ(ConnectionProfiles[2].Name, QStringLiteral("old3"));
}

TEST_F(ProfileStoreTest, ImportWritesTheListIntoTheSettingsStoreOnly) {
    writeFile(iniPath(), "[ConnectionProfile_01]\nName=in file\n");
    setList({sample(1)});
    // The import puts the current list into the settings store and neither reads nor changes the
    // INI file.
    ImportProfilesFromIni();
    EXPECT_TRUE(
        readFile(iniPath()).contains(QStringLiteral("Name=in file")));  // not read, not written
    // Deleting the file switches back to the settings store, where the imported list is found.
    DeleteProfilesIni();
    EXPECT_FALSE(ProfilesIniExists());
    setList({});
    LoadConnectionProfiles();
    ASSERT_EQ(ProfileCount, 1);
    EXPECT_EQ(ConnectionProfiles[0], sample(1));
}

TEST_F(ProfileStoreTest, DeleteIniSwitchesBackWithTheListUnchanged) {
    setList({sample(1), sample(2)});
    ExportProfilesToIni();
    EXPECT_TRUE(ProfilesIniExists());
    DeleteProfilesIni();
    EXPECT_FALSE(ProfilesIniExists());
    EXPECT_NO_THROW(DeleteProfilesIni());  // nothing to delete is no error
    EXPECT_EQ(ProfileCount, 2);
    EXPECT_EQ(ConnectionProfiles[1], sample(2));
    // With the file gone, this save goes to the settings store and the load reads the list back
    // from there.
    SaveConnectionProfiles();
    setList({});
    LoadConnectionProfiles();
    EXPECT_EQ(ProfileCount, 2);
    EXPECT_EQ(ConnectionProfiles[0], sample(1));
}

TEST_F(ProfileStoreTest, DeleteRemovesTheNumberWithItsLegacyValues) {
    storeComplete(1, QStringLiteral("one"));
    storeValues(1, {{"UseToppyMAC", 1}, {"ToppyMAC", QStringLiteral("AA:AA:AA:AA:AA:AA")}});
    storeComplete(2, QStringLiteral("two"));
    // Deleting index 0 removes every value with the 01 prefix, including UseToppyMAC and ToppyMAC,
    // and does not renumber number 02.
    DeleteConnectionProfile(0);
    DeleteConnectionProfile(5);  // absent: nothing happens
    const QString conf = readFile(SettingsKey::FileName());
    EXPECT_FALSE(conf.contains(QStringLiteral("ConnectionProfile_01_")));
    EXPECT_TRUE(conf.contains(QStringLiteral("ConnectionProfile_02_Name=two")));

    writeFile(iniPath(), "[ConnectionProfile_01]\nName=a\n[ConnectionProfile_02]\nName=b\n");
    // In the INI back end, only the whole [ConnectionProfile_01] section is removed.
    DeleteConnectionProfile(0);
    const QString file = readFile(iniPath());
    EXPECT_FALSE(file.contains(QStringLiteral("[ConnectionProfile_01]")));
    EXPECT_TRUE(file.contains(QStringLiteral("Name=b")));
}

TEST_F(ProfileStoreTest, UnwritableDirectoryOnExportLeavesEverythingAsItWas) {
    setList({sample(1), sample(2)});
    // A regular file named blocker makes the directory blocker/bin impossible to create, so the
    // export cannot write its file.
    writeFile(env.programDir() + QStringLiteral("blocker"), "x");
    AppPaths::setProgramDir(env.programDir() + QStringLiteral("blocker/bin"));
    try {
        ExportProfilesToIni();
        ADD_FAILURE() << "the export was reported as done";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NimbrelProfiles.ini")))
            << e.text().toStdString();
    }
    // After the failure there is no INI file and the list in memory is unchanged.
    EXPECT_FALSE(ProfilesIniExists());
    EXPECT_EQ(ProfileCount, 2);
    EXPECT_EQ(ConnectionProfiles[1], sample(2));
    // The program directory is restored so that later tests write to the usual place.
    AppPaths::setProgramDir(env.programDir());
}

TEST_F(ProfileStoreTest, FullDiskNeverLosesTheStoredProfiles) {
    for (const bool ini : {false, true}) {
        SCOPED_TRACE(ini ? "INI file" : "settings store");
        if (ini) useIni();
        setList({sample(1), sample(2)});
        SaveConnectionProfiles();
        const QString file = ini ? iniPath() : SettingsKey::FileName();
        const QString before = readFile(file);
        ASSERT_FALSE(before.isEmpty());

        setList({sample(3), sample(4), sample(5), sample(6)});
        {
            // The size limit equals the current content size, so saving four profiles cannot fit.
            // The scope lifts the limit again before the file is read for the comparison.
            FileSizeLimit full(static_cast<rlim_t>(before.toUtf8().size()));
            if (ini) {
                // The same failure surfaces as FileError from the INI back end and as StoreError
                // from the settings store.
                EXPECT_THROW(SaveConnectionProfiles(), FileError);
            } else {
                EXPECT_THROW(SaveConnectionProfiles(), StoreError);
            }
        }
        // The stored file must hold exactly the two earlier profiles after the failed save.
        EXPECT_EQ(readFile(file), before);
    }
}

TEST_F(ProfileStoreTest, FilesAreOwnerOnlyAlsoWhenTheyWereWider) {
    writeFile(iniPath(), "[ConnectionProfile_01]\nName=a\n", 0644);
    // Saving tightens an existing 0644 INI file to 0600.
    SaveConnectionProfile(0, sample(1));
    EXPECT_EQ(modeOf(iniPath()), 0600);
    DeleteProfilesIni();

    SaveConnectionProfile(0, sample(1));
    EXPECT_EQ(modeOf(SettingsKey::FileName()), 0600);
    ::chmod(QFile::encodeName(SettingsKey::FileName()).constData(), 0664);
    SaveConnectionProfile(1, sample(2));
    EXPECT_EQ(modeOf(SettingsKey::FileName()), 0600);
    LoadConnectionProfiles();
    // Indices 0 and 1 were saved separately and both are read back.
    EXPECT_EQ(ProfileCount, 2);
}

// Stands in for chmod through setChmodCallForTest. It always fails with ENOSYS, as a filesystem
// without file modes would.
int refuseModes(const char*, mode_t) {
    errno = ENOSYS;
    return -1;
}

// FAT and exFAT sticks, many SMB and FUSE mounts keep no modes and refuse
// chmod; the files are still saved, and the log says so once.
TEST_F(ProfileStoreTest, SavesWhereTheFilesystemKeepsNoModes) {
    LogCapture log;
    setChmodCallForTest(refuseModes);
    saveAndReadBack(iniPath(), {false, true});
    // The normal chmod call is put back before the log is checked, so later tests use the real
    // call.
    setChmodCallForTest(nullptr);
    int said = 0;
    for (const QString& line : log.lines())
        said += line.contains(QStringLiteral("keeps no file modes")) ? 1 : 0;
    // Both back ends save several times, yet the message appears once for each folder: the
    // settings-store folder and the program folder.
    EXPECT_EQ(said, 2) << log.lines().join(QLatin1Char('\n')).toStdString();  // one per folder
}

// The same on a real FAT filesystem, mounted through FUSE where the machine
// offers it (scripts/deps.sh installs the tools).
TEST_F(ProfileStoreTest, SavesOnARealFatFilesystem) {
    const QString mkfs = QStandardPaths::findExecutable(
        QStringLiteral("mkfs.vfat"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
    const QString fusermount = QStandardPaths::findExecutable(QStringLiteral("fusermount"));
    // The test is skipped instead of failed when the FAT tools or a writable /dev/fuse are absent.
    if (mkfs.isEmpty() || fusefat.isEmpty() || fusermount.isEmpty() ||
        !QFileInfo(QStringLiteral("/dev/fuse")).isWritable()) {
        GTEST_SKIP() << "no FUSE FAT tools on this machine";
    }
    const QString image = env.path(QStringLiteral("stick.img"));
    const QString mount = env.path(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(mount));
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A 4 MiB image gives mkfs.vfat room for a small FAT filesystem.
        ASSERT_TRUE(file.resize(4 * 1024 * 1024));
    }
    ASSERT_EQ(QProcess::execute(mkfs, {image}), 0);
    // A failed mount usually means FUSE is not allowed in this environment, so the test is skipped
    // instead of failed.
    if (QProcess::execute(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image, mount}) !=
        0) {
        GTEST_SKIP() << "FUSE mounts are not allowed here";
    }
    // The destructor unmounts the stick on every exit from the test, including a failed ASSERT or
    // a skip that comes after this point.
    struct Unmount {
        QString tool, dir;
        ~Unmount() { QProcess::execute(tool, {QStringLiteral("-u"), dir}); }
    } unmount{fusermount, mount};
    // The program directory on the stick, as when the program runs from one.
    AppPaths::setProgramDir(mount);
    // Only the INI back end is run, because the program directory, and so the INI file, is the
    // only thing placed on the stick.
    saveAndReadBack(mount + QStringLiteral("/NimbrelProfiles.ini"), {true});
    AppPaths::setProgramDir(env.programDir());
}

}  // namespace
}  // namespace nimbrel::test
