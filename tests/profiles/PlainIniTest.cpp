#include <gtest/gtest.h>

#include <QFile>

#include "StoreFixture.h"
#include "platform/Errors.h"
#include "profiles/PlainIni.h"
#include "profiles/ProfileStore.h"

namespace nimbrel::test {
namespace {

QByteArray bytes(const char* text, size_t size) {
    return QByteArray(text, static_cast<qsizetype>(size));
}

template <size_t N>
QByteArray bytes(const char (&text)[N]) {
    return bytes(text, N - 1);
}

TEST(PlainIniTest, ReadingAndWritingBackChangesNoByte) {
    const QByteArray files[] = {
        {},
        bytes("[A]\nk=v"),                         // no ending on the last line
        bytes("[A]\r\nk=v\r\n\r\n"),               // CRLF
        bytes("[A]\nk=a\0b\n=\n=x\nno equals\n"),  // NUL, empty names, no '='
        bytes("k=before any section\n[A\n[]\n]\n"),
        bytes("[A]\nk=\xff\xfe not UTF-8\nlone\rCR=1\n\n\n"),
        bytes("  [ Key Map ]  \n  My Key = 1 \n;c=1\n#d=2\n"),
    };
    for (const QByteArray& file : files) {
        EXPECT_EQ(PlainIni::fromBytes(file).toBytes(), file) << file.toStdString();
    }
}

TEST(PlainIniTest, LookupRules) {
    const PlainIni ini =
        PlainIni::fromBytes(bytes("top=no section\n"
                                  "[Profile]\n"
                                  "Name=TV; bedroom\r\n"
                                  "Path=Box\\Upstairs\n"
                                  "List= a,b \n"
                                  "Quoted=\"x\"\n"
                                  "Eq=a=b\n"
                                  "  Spaced Name  =v\n"
                                  "Twice=first\n"
                                  "TWICE=second\n"
                                  "Empty=\n"
                                  "; Comment=no\n"
                                  "bare\n"
                                  "[profile]\n"
                                  "Later=from the second section\n"
                                  "Name=not the first\n"));
    struct Case {
        const char* section;
        const char* name;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"Profile", "Name", QStringLiteral("TV; bedroom")},  // trailing CR dropped
        {"PROFILE", "name", QStringLiteral("TV; bedroom")},
        {"Profile", "Path", QStringLiteral("Box\\Upstairs")},
        {"Profile", "List", QStringLiteral(" a,b ")},
        {"Profile", "Quoted", QStringLiteral("\"x\"")},
        {"Profile", "Eq", QStringLiteral("a=b")},
        {"Profile", "Spaced Name", QStringLiteral("v")},
        {"Profile", "twice", QStringLiteral("first")},
        {"Profile", "Empty", QString()},
        {"Profile", "Later", QStringLiteral("from the second section")},
        {"Profile", "; Comment", std::nullopt},
        {"Profile", "bare", std::nullopt},
        {"", "top", std::nullopt},
        {"Other", "Name", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.name);
        EXPECT_EQ(ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.name)), c.value);
    }
    EXPECT_TRUE(ini.hasSection(QStringLiteral("PROFILE")));
    EXPECT_EQ(ini.names(QStringLiteral("Profile")),
              QStringList({"Name", "Path", "List", "Quoted", "Eq", "Spaced Name", "Twice",
                           "Empty", "Later"}));
    EXPECT_TRUE(ini.names(QStringLiteral("Profile"), true).contains(QStringLiteral("bare")));
    EXPECT_TRUE(ini.hasOddLines());
}

TEST(PlainIniTest, WritingKeepsSpellingEndingsAndOrder) {
    PlainIni ini =
        PlainIni::fromBytes(bytes("; head\r\n[Sec]\r\nNAME=old\r\n; tail\r\n[Z]\r\nz=1"));
    ini.setValue(QStringLiteral("sec"), QStringLiteral("Name"), QStringLiteral(" new; \\ "));
    ini.setValue(QStringLiteral("Sec"), QStringLiteral("Added"), QString());
    ini.setValue(QStringLiteral("New Section"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(ini.toBytes(), bytes("; head\r\n[Sec]\r\nNAME= new; \\ \r\nAdded=\r\n; tail\r\n"
                                   "[Z]\r\nz=1\r\n[New Section]\r\nk=v\r\n"));
    ini.removeSection(QStringLiteral("SEC"));
    EXPECT_EQ(ini.toBytes(), bytes("; head\r\n[Z]\r\nz=1\r\n[New Section]\r\nk=v\r\n"));

    EXPECT_FALSE(PlainIni::canHold(QStringLiteral("a\nb")));
    EXPECT_FALSE(PlainIni::canHold(QStringLiteral("a\r")));
    EXPECT_TRUE(PlainIni::canHold(QString(QChar(0)) + QStringLiteral("\t")));
    EXPECT_THROW(ini.setValue(QStringLiteral("Z"), QStringLiteral("z"), QStringLiteral("a\nb")),
                 std::invalid_argument);
}

using PlainIniStoreTest = StoreTest;

// Values are kept as typed: the whole list is saved at every Connect, so a
// value changed on its way through the file would replace the user's for good.
TEST_F(PlainIniStoreTest, ProfileTextsComeBackAsTheyWereWritten) {
    const QString values[] = {
        QStringLiteral("TV; bedroom"),
        QStringLiteral("Box\\Upstairs"),
        QStringLiteral("a,b"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("  spaces around  "),
        QStringLiteral("a=b=c"),
        QStringLiteral("#not a comment"),
        QStringLiteral("Wohnzimmer \u00e4\u00f6 \u65e5\u672c"),
        QStringLiteral("[ConnectionProfile_02]"),
        QString(),
    };
    writeFile(iniPath(), "");
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        tConnectionProfile p = sample(1);
        p.Name = value;
        p.CorvixPingMAC = value;
        SaveConnectionProfile(0, p);
        EXPECT_TRUE(
            readFile(iniPath()).contains(QStringLiteral("\nName=") + value + QLatin1Char('\n')));
        tConnectionProfile read;
        ASSERT_TRUE(LoadConnectionProfile(0, read));
        EXPECT_EQ(read, p);
        tConnectionProfile second;
        EXPECT_FALSE(LoadConnectionProfile(1, second));
    }
    // A line break cannot be held: refused, and the file stays as it was.
    const QString before = readFile(iniPath());
    tConnectionProfile broken = sample(1);
    broken.Name = QStringLiteral("two\nlines");
    EXPECT_THROW(SaveConnectionProfile(0, broken), FileError);
    EXPECT_EQ(readFile(iniPath()), before);
}

// What the file holds beside the profiles comes back unchanged after saves,
// and odd lines inside a profile section never stop a save.
TEST_F(PlainIniStoreTest, ForeignContentSurvivesEverySave) {
    const QByteArray head = bytes(
        "; my receivers\n"
        "[Key Map]\n"
        "My Key=1\n"
        "Quoted=\"a, b\"\n");
    const QByteArray oddLines = bytes("# kept\nnot an entry\n=\nOdd=a\0b\n");
    const QByteArray tail = bytes("[Other Program]\r\nx = y \r\n");
    writeFile(iniPath(), head + "[ConnectionProfile_01]\nName=old\n" + oddLines + tail);
    LogCapture log;
    for (int round = 1; round <= 2; ++round) {
        ProfileCount = 1;
        ConnectionProfiles[0] = sample(round);
        ASSERT_NO_THROW(SaveConnectionProfiles());
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        EXPECT_TRUE(written.startsWith(
            head + "[ConnectionProfile_01]\nName=" + sample(round).Name.toUtf8() + "\n"))
            << written.toStdString();
        EXPECT_TRUE(written.contains("\n" + oddLines + "ToppyIP=")) << written.toStdString();
        EXPECT_TRUE(written.endsWith(tail)) << written.toStdString();
        LoadConnectionProfiles();
        ASSERT_EQ(ProfileCount, 1);
        EXPECT_EQ(ConnectionProfiles[0], sample(round));
    }
}

}  // namespace
}  // namespace nimbrel::test
