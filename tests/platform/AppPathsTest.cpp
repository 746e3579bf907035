// Where the program's files live: beside the executable when it holds the key
// map, in the user's data folder otherwise, with the default key map copied
// there once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestSupport.h"
#include "platform/AppPaths.h"

namespace nimbrel::test {
namespace {

// Parent folders are created first; a failed open ends this helper early through ASSERT_TRUE and
// fails the test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An empty array stands for a file that cannot be read, so a missing copy and an empty one
    // look alike.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProgramDirRule : public ::testing::Test {
protected:
    QString root() const { return env_.programDir(); }
    // root() is joined without a separator, so programDir ends with one; the data folder lies
    // under a fake home.
    QString exeDir() const { return root() + QStringLiteral("prefix/bin"); }
    QString dataDir() const { return root() + QStringLiteral("home/data/Kestrow/Nimbrel"); }
    QString defaultKeymap() const {
        return root() + QStringLiteral("prefix/share/nimbrel/Nimbrel.ini");
    }
    QStringList settle() {
        // Returns the lines settleProgramDir logs, one per decision it makes.
        return AppPaths::settleProgramDir(exeDir(), dataDir(), defaultKeymap());
    }

    TempEnvironment env_;
};

TEST_F(ProgramDirRule, AKeyMapBesideTheExecutableKeepsEverythingThere) {
    // Only the presence of the key map beside the executable matters; its content differs from the
    // default.
    writeFile(exeDir() + QStringLiteral("/Nimbrel.ini"), "[Keymap]\n");
    writeFile(defaultKeymap(), "[Keymap]\n4D=0001001C\n");

    const QStringList log = settle();

    EXPECT_EQ(AppPaths::programFile(QStringLiteral("NimbrelProfiles.ini")),
              exeDir() + QStringLiteral("/NimbrelProfiles.ini"));
    EXPECT_EQ(log,
              QStringList{
                  QStringLiteral("Program files beside the executable: %1/ (it holds Nimbrel.ini)")
                      .arg(exeDir())});
    EXPECT_FALSE(QDir(dataDir()).exists()) << "the data folder is not touched";
}

TEST_F(ProgramDirRule, WithoutOneTheDataFolderGetsACopyOfTheDefaultOnce) {
    writeFile(defaultKeymap(), "[Keymap]\n4D=0001001C\n");
    // The default is made read-only to show that the copy made from it can still be written by the
    // user.
    QFile::setPermissions(defaultKeymap(), QFileDevice::ReadOwner | QFileDevice::ReadOther);

    const QStringList first = settle();
    const QString copy = dataDir() + QStringLiteral("/Nimbrel.ini");
    EXPECT_EQ(AppPaths::programFile(QStringLiteral("Nimbrel.ini")), copy);
    EXPECT_EQ(readFile(copy), "[Keymap]\n4D=0001001C\n");
    EXPECT_TRUE(QFile::permissions(copy) & QFileDevice::WriteOwner) << "the copy is the user's";
    EXPECT_EQ(first, (QStringList{QStringLiteral("Program files in the user's data folder: %1/ (no "
                                                 "Nimbrel.ini beside the executable)")
                                      .arg(dataDir()),
                                  QStringLiteral("Copied the default key map %1 to %2/")
                                      .arg(defaultKeymap(), dataDir())}));

    // The user's own edits survive the next start.
    writeFile(copy, "[Keymap]\n20=0001003C\n");
    // The second run logs only where program files are, since the copy already exists and is not
    // overwritten.
    const QStringList second = settle();
    EXPECT_EQ(second.size(), 1);
    EXPECT_EQ(readFile(copy), "[Keymap]\n20=0001003C\n");
    // Program files in the data folder never put a key map beside the executable.
    EXPECT_FALSE(QFile::exists(exeDir() + QStringLiteral("/Nimbrel.ini")));
}

TEST_F(ProgramDirRule, AMissingDefaultOrAnUnusableDataFolderIsLoggedNotFatal) {
    // A missing default is the second log line; the data folder is still chosen as program dir.
    EXPECT_EQ(settle().value(1), QStringLiteral("No default key map at %1").arg(defaultKeymap()));
    EXPECT_EQ(AppPaths::programDir(), dataDir() + QStringLiteral("/"));

    // A file where the data folder should be.
    writeFile(root() + QStringLiteral("blocked"), "x");
    const QStringList log = AppPaths::settleProgramDir(
        exeDir(), root() + QStringLiteral("blocked/Nimbrel"), defaultKeymap());
    // The failure is logged as a line, and settleProgramDir returns rather than stopping the
    // program.
    EXPECT_EQ(log.value(1), QStringLiteral("Cannot create %1blocked/Nimbrel/").arg(root()));
}

}  // namespace
}  // namespace nimbrel::test
