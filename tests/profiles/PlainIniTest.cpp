/*
 * Tests an INI reader and writer that keeps a file's bytes, and the profile store that loads and
 * saves connection profiles in such a file. The first group feeds raw bytes to PlainIni::fromBytes
 * and checks lookups, sections and odd lines. It also checks that toBytes gives back the input
 * unchanged until setValue or removeSection alters one place. The second group runs on the
 * StoreTest fixture: it writes a file with writeFile, then goes through LoadConnectionProfiles,
 * SaveConnectionProfiles and DeleteConnectionProfile, which share the globals ProfileCount and
 * ConnectionProfiles. Store cases reset ProfileCount or rewrite the file first, so the list from
 * one case does not carry into the next.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "StoreFixture.h"
#include "platform/Errors.h"
#include "profiles/PlainIni.h"
#include "profiles/ProfileStore.h"

namespace nimbrel::test {
namespace {

// Takes an explicit length so embedded NUL bytes stay in; a QByteArray built from a bare const
// char* would stop at the first NUL.
QByteArray bytes(const char* text, size_t size) {
    return QByteArray(text, static_cast<qsizetype>(size));
}

// The size comes from the array type, and N - 1 drops only the literal's closing NUL:
// bytes("a\0b") gives three bytes, a, NUL and b.
template <size_t N>
QByteArray bytes(const char (&text)[N]) {
    return bytes(text, N - 1);
}

// One expected lookup; a nullopt value means the name must not be found in that section at all,
// which is not the same as an empty value.
struct Lookup {
    const char* section;
    const char* name;
    std::optional<QString> value;
};

// Section and name go in as UTF-8, and each row is traced, so a failure names the section/name
// pair that went wrong.
void expectLookups(const PlainIni& ini, std::initializer_list<Lookup> lookups) {
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(std::string(l.section) + "/" + l.name);
        EXPECT_EQ(ini.value(QString::fromUtf8(l.section), QString::fromUtf8(l.name)), l.value);
    }
}

TEST(PlainIniTest, ReadingAndWritingBackChangesNoByte) {
    // Each file holds something a rewrite could easily alter: no final line end, CRLF, NUL, a lone
    // CR, entries before any section, broken headers, bytes that are not UTF-8, blanks, comments
    // and byte-order marks.
    const QByteArray files[] = {
        {},
        bytes("[A]\nk=v"),                         // no ending on the last line
        bytes("[A]\r\nk=v\r\n\r\n"),               // CRLF
        bytes("[A]\nk=a\0b\n=\n=x\nno equals\n"),  // NUL, empty names, no '='
        bytes("k=before any section\n[A\n[]\n]\n"),
        bytes("[A]\nk=\xff\xfe not UTF-8\nlone\rCR=1\n\n\n"),
        bytes("[A]\nk=v\r"),
        bytes("\r\r\n\r"),
        bytes("  [ Key Map ]  \n  My Key = 1 \n;c=1\n#d=2\n"),
        bytes("\xEF\xBB\xBF[A]\r\nk=v\r\n"),                  // byte-order mark
        bytes("\xEF\xBB\xBF"),                                // nothing but one
        bytes("\xEF\xBB\xBF\xEF\xBB\xBF[A]\n"),               // a second one is text
        bytes("[A] ; c\n[B]\t# c\n[C] x\n[D\nk=Ger\xE4t\n"),  // headers, Latin-1
    };
    // The parse must lose nothing: toBytes on the untouched result equals the input byte for byte,
    // the empty file included.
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
    // Sections and names match without regard to case. The value is everything after the first
    // '=', its blanks and quotes kept, while blanks around a name are dropped. Of two names that
    // differ only in case, the first wins. A section given twice is searched as one. Comment
    // lines, lines without '=' and entries before any header are not found.
    expectLookups(ini,
                  {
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
                  });
    // hasSection matches the name without regard to case, like value.
    EXPECT_TRUE(ini.hasSection(QStringLiteral("PROFILE")));
    // Each name is listed once, in file order and spelt as first written: neither 'TWICE' nor the
    // second section's 'Name' adds an entry, and 'bare' is left out.
    EXPECT_EQ(ini.names(QStringLiteral("Profile")),
              QStringList({"Name", "Path", "List", "Quoted", "Eq", "Spaced Name", "Twice", "Empty",
                           "Later"}));
    // With the second argument true, lines without '=', such as 'bare', are listed as names too.
    EXPECT_TRUE(ini.names(QStringLiteral("Profile"), true).contains(QStringLiteral("bare")));
    // The file holds lines that are neither header, entry nor comment, such as 'bare', so
    // hasOddLines is expected to be true.
    EXPECT_TRUE(ini.hasOddLines());
}

TEST(PlainIniTest, WritingKeepsSpellingEndingsAndOrder) {
    // The file uses CRLF and its last line has no line end, so everything written below must
    // follow both.
    PlainIni ini =
        PlainIni::fromBytes(bytes("; head\r\n[Sec]\r\nNAME=old\r\n; tail\r\n[Z]\r\nz=1"));
    // 'sec' and 'Name' find the line spelt '[Sec]' and 'NAME', and the line keeps that spelling;
    // blanks, ';' and '\' in the value are written as they stand, with no quoting.
    ini.setValue(QStringLiteral("sec"), QStringLiteral("Name"), QStringLiteral(" new; \\ "));
    ini.setValue(QStringLiteral("Sec"), QStringLiteral("Added"), QString());
    ini.setValue(QStringLiteral("New Section"), QStringLiteral("k"), QStringLiteral("v"));
    // The added name goes right after the section's last entry, before the '; tail' comment; the
    // new section goes at the end, and the unterminated 'z=1' gains CRLF so the next line starts
    // on its own.
    EXPECT_EQ(ini.toBytes(), bytes("; head\r\n[Sec]\r\nNAME= new; \\ \r\nAdded=\r\n; tail\r\n"
                                   "[Z]\r\nz=1\r\n[New Section]\r\nk=v\r\n"));
    // Removing takes the header and every line down to the next header, the '; tail' comment
    // included, whatever case the name is given in.
    ini.removeSection(QStringLiteral("SEC"));
    EXPECT_EQ(ini.toBytes(), bytes("; head\r\n[Z]\r\nz=1\r\n[New Section]\r\nk=v\r\n"));

    // A last line without LF: its CR is no part of the value, and a line
    // added after it starts a line of its own.
    PlainIni last = PlainIni::fromBytes(bytes("[A]\r\nk=v\r"));
    // The lone final CR counts as a line end, not as part of 'v'.
    EXPECT_EQ(last.value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(last.toBytes(), bytes("[A]\r\nk=v\r"));
    last.setValue(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("1"));
    // Appending after the lone CR adds LF to close that line as CRLF, then writes n=1 with the
    // file's CRLF.
    EXPECT_EQ(last.toBytes(), bytes("[A]\r\nk=v\r\nn=1\r\n"));

    // CR or LF anywhere in a value would split its line, so canHold refuses both; NUL and tab can
    // be held.
    EXPECT_FALSE(PlainIni::canHold(QStringLiteral("a\nb")));
    EXPECT_FALSE(PlainIni::canHold(QStringLiteral("a\r")));
    EXPECT_TRUE(PlainIni::canHold(QString(QChar(0)) + QStringLiteral("\t")));
    // A value canHold refuses makes setValue throw rather than write a file that reads back
    // differently.
    EXPECT_THROW(ini.setValue(QStringLiteral("Z"), QStringLiteral("z"), QStringLiteral("a\nb")),
                 std::invalid_argument);
}

// A header may carry blanks and a comment after its ']'; a line that starts
// with '[' and is no header ends the section above it, so that the lines
// after it are never read as that section's; other odd lines leave the
// section open.
TEST(PlainIniTest, HeadersWithCommentsAndLinesThatAreNoHeader) {
    const PlainIni ini =
        PlainIni::fromBytes(bytes("[One]\n"
                                  "Name=one\n"
                                  "[Two]  ; bedroom box\n"
                                  "Name=two\n"
                                  "[Three]\t# upstairs\n"
                                  "Name=three\n"
                                  "[Four] not a comment\n"
                                  "Name=lost\n"
                                  "Port=1\n"
                                  "[Five\n"
                                  "Port=2\n"
                                  "[Six];tight\n"
                                  "odd line\n"
                                  "After=odd\n"));
    // '[Four] not a comment' and '[Five' both end section Three, so 'Name=lost' and both ports
    // fall into no section; '[Six];tight' is a header, and its odd line does not close it.
    expectLookups(
        ini, {
                 {"One", "Name", QStringLiteral("one")},
                 {"One", "Port", std::nullopt},  // not from the lines after "[Four] ..." or "[Five"
                 {"Two", "Name", QStringLiteral("two")},
                 {"Three", "Name", QStringLiteral("three")},
                 {"Three", "Port", std::nullopt},
                 {"Four", "Name", std::nullopt},
                 {"Five", "Port", std::nullopt},
                 {"Six", "After", QStringLiteral("odd")},
             });
    // Only headers that can be read name sections; the broken ones are not listed.
    EXPECT_EQ(ini.sections(), QStringList({"One", "Two", "Three", "Six"}));
    EXPECT_TRUE(ini.hasOddLines());
}

// Removing a section ends at the next line that starts with '[', header or
// not: what follows belongs to someone else.
TEST(PlainIniTest, RemovingASectionEndsAtTheNextBracketLine) {
    struct Case {
        const char* what;
        QByteArray file;
        const char* section;
        QByteArray left;
    };
    // In the third case section A appears twice, as '[A]' and '[a] ;again', and both runs go, each
    // up to its next bracket line; in the last, the byte-order mark stays in front of what is
    // left.
    const Case cases[] = {
        {"a line that is no header",
         bytes("[A]\nk=1\nodd\n[Notes about the bedroom box\nkeep=me\n[B]\nb=2\n"), "A",
         bytes("[Notes about the bedroom box\nkeep=me\n[B]\nb=2\n")},
        {"a header with a comment", bytes("[A]\nk=1\n[B] ; mine\nb=2\n[C]\n"), "B",
         bytes("[A]\nk=1\n[C]\n")},
        {"the section given twice", bytes("[A]\n1\n[B]\n[a] ;again\n2\n[ C\n"), "A",
         bytes("[B]\n[ C\n")},
        {"after a byte-order mark", bytes("\xEF\xBB\xBF[A]\nk=1\n[B]\n"), "A",
         bytes("\xEF\xBB\xBF[B]\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlainIni ini = PlainIni::fromBytes(c.file);
        ini.removeSection(QString::fromUtf8(c.section));
        EXPECT_EQ(ini.toBytes(), c.left);
        // Still a working file afterwards.
        ini.setValue(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v"));
        // After the removal the file still takes a new section and finds it by names in another
        // case.
        EXPECT_EQ(ini.value(QStringLiteral("new"), QStringLiteral("K")), QStringLiteral("v"));
    }
}

// A file saved by a Windows editor starts with a byte-order mark; it hides
// nothing and stays at the start of the file.
TEST(PlainIniTest, ByteOrderMarkIsSkippedAndKept) {
    PlainIni ini = PlainIni::fromBytes(bytes("\xEF\xBB\xBF[A]\r\nk=v\r\n"));
    EXPECT_TRUE(ini.hasSection(QStringLiteral("A")));
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("v"));
    // The mark hides no line and counts as no odd line.
    EXPECT_FALSE(ini.hasOddLines());
    ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("w"));
    ini.setValue(QStringLiteral("B"), QStringLiteral("n"), QStringLiteral("1"));
    // The mark stays first, and the new section follows the file's CRLF endings.
    EXPECT_EQ(ini.toBytes(), bytes("\xEF\xBB\xBF[A]\r\nk=w\r\n[B]\r\nn=1\r\n"));
}

// Older editors wrote Latin-1: such a value reads as Latin-1, is written back
// byte for byte while it is not changed, and as UTF-8 once it is.
TEST(PlainIniTest, Latin1ValuesReadAsLatin1AndKeepTheirBytes) {
    PlainIni ini =
        PlainIni::fromBytes(bytes("[A]\nName=Ger\xE4t\nUtf8=Ger\xC3\xA4t\nCut=\xC3\n[B]\nx=1\n"));
    const QString geraet = QStringLiteral("Ger\u00e4t");
    // A value that is not valid UTF-8 is read as Latin-1, so the Latin-1 and UTF-8 spellings give
    // the same text.
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("Name")), geraet);
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("Utf8")), geraet);
    // 'Cut' holds one byte that starts a UTF-8 sequence but does not finish it, so it is read as
    // Latin-1, one character.
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("Cut")), QStringLiteral("\u00c3"));
    // Setting each value to what was read counts as no change.
    for (const char* name : {"Name", "Utf8", "Cut"}) {
        const QString n = QString::fromUtf8(name);
        ini.setValue(QStringLiteral("A"), n, *ini.value(QStringLiteral("A"), n));
    }
    // So every original byte is kept, Latin-1 and UTF-8 alike.
    EXPECT_EQ(ini.toBytes(), bytes("[A]\nName=Ger\xE4t\nUtf8=Ger\xC3\xA4t\nCut=\xC3\n[B]\nx=1\n"));
    // A real change writes the whole value as UTF-8, two bytes for the a-umlaut, and leaves the
    // other lines alone.
    ini.setValue(QStringLiteral("A"), QStringLiteral("Name"), geraet + QLatin1Char('2'));
    EXPECT_EQ(ini.toBytes(),
              bytes("[A]\nName=Ger\xC3\xA4t2\nUtf8=Ger\xC3\xA4t\nCut=\xC3\n[B]\nx=1\n"));
}

using PlainIniStoreTest = StoreTest;

// Values are kept as typed: the whole list is saved at every Connect, so a
// value changed on its way through the file would replace the user's for good.
TEST_F(PlainIniStoreTest, ProfileTextsComeBackAsTheyWereWritten) {
    // Separators, backslashes, quotes, outer blanks, '=', '#', non-ASCII text, text shaped like a
    // header and the empty value must each survive a save and a load.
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
    // The file starts empty, so after each save profile 0 is the only one in it.
    writeFile(iniPath(), "");
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        tConnectionProfile p = sample(1);
        p.Name = value;
        // The same text goes into CorvixPingMAC as well, so a second field of the profile must
        // also come back as written.
        p.CorvixPingMAC = value;
        SaveConnectionProfile(0, p);
        // The raw line must be 'Name=' followed by the exact text and LF, so no quoting or
        // escaping was added.
        EXPECT_TRUE(
            readFile(iniPath()).contains(QStringLiteral("\nName=") + value + QLatin1Char('\n')));
        tConnectionProfile read;
        ASSERT_TRUE(LoadConnectionProfile(0, read));
        // Comparing whole profiles catches a change to any field, not only the two set above.
        EXPECT_EQ(read, p);
        tConnectionProfile second;
        // Only one profile was saved, so index 1 must not load.
        EXPECT_FALSE(LoadConnectionProfile(1, second));
    }
    // A line break cannot be held: refused, and the file stays as it was.
    const QString before = readFile(iniPath());
    tConnectionProfile broken = sample(1);
    broken.Name = QStringLiteral("two\nlines");
    // At the store level the refusal shows as FileError.
    EXPECT_THROW(SaveConnectionProfile(0, broken), FileError);
    // The refusal comes before anything is written: the file is unchanged.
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
    // Odd lines inside the profile's own section: a comment, a line without '=', a lone '=', and a
    // value with a NUL.
    const QByteArray oddLines = bytes("# kept\nnot an entry\n=\nOdd=a\0b\n");
    const QByteArray tail = bytes("[Other Program]\r\nx = y \r\n");
    // The tail uses CRLF and blanks around '=', and must come back exactly as it is.
    writeFile(iniPath(), head + "[ConnectionProfile_01]\nName=old\n" + oddLines + tail);
    LogCapture log;
    for (int round = 1; round <= 2; ++round) {
        // Two rounds with different samples, so the second save writes over values the first one
        // wrote.
        ProfileCount = 1;
        ConnectionProfiles[0] = sample(round);
        // The odd lines in the profile's section must not make the save throw.
        ASSERT_NO_THROW(SaveConnectionProfiles());
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // Everything before the profile stays as it was, and the new Name takes the old one's
        // line.
        EXPECT_TRUE(written.startsWith(
            head + "[ConnectionProfile_01]\nName=" + sample(round).Name.toUtf8() + "\n"))
            << written.toStdString();
        // Keys the save adds come after the odd lines, so those lines stay in place right after
        // Name.
        EXPECT_TRUE(written.contains("\n" + oddLines + "ToppyIP=")) << written.toStdString();
        EXPECT_TRUE(written.endsWith(tail)) << written.toStdString();
        // Loading back gives one profile equal to the one saved, the foreign content
        // notwithstanding.
        LoadConnectionProfiles();
        ASSERT_EQ(ProfileCount, 1);
        EXPECT_EQ(ConnectionProfiles[0], sample(round));
    }
}

// Whatever value a load read, the save at the next Connect can write back:
// one the writer refuses would block every later save. The files below were
// found by fuzzing the profile store (load, save, load).
TEST_F(PlainIniStoreTest, EveryValueReadCanBeSavedBack) {
    struct Case {
        const char* what;
        QByteArray file;
        QString name;
    };
    // A lone final CR is a line end, so Name is empty; a CR inside a value is kept in what is
    // read; of two CRs before LF, neither stays in the value.
    const Case cases[] = {
        {"CR as the file's last byte", bytes("[ConnectionProfile_01]\nName=\r"), QString()},
        {"CR inside a value", bytes("[ConnectionProfile_01]\nName=a\rb\n"), QStringLiteral("a\rb")},
        {"two CRs before the LF", bytes("[ConnectionProfile_01]\r\nName=a\r\r\n"),
         QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(iniPath(), c.file);
        // The count is reset so a load that finds nothing cannot pass on what the previous case
        // left.
        ProfileCount = 0;
        LoadConnectionProfiles();
        ASSERT_EQ(ProfileCount, 1);
        EXPECT_EQ(ConnectionProfiles[0].Name, c.name);
        const tConnectionProfile read = ConnectionProfiles[0];
        // What was read must be accepted by the save; a refusal here would block every later save.
        ASSERT_NO_THROW(SaveConnectionProfiles());
        ProfileCount = 0;
        LoadConnectionProfiles();
        ASSERT_EQ(ProfileCount, 1);
        // A second load gives the same profile, so the value came through the save unchanged.
        EXPECT_EQ(ConnectionProfiles[0], read);
    }
}

// Profiles files as people and other programs write them, read through the
// store: which profiles the list holds and which receiver each one reaches.
TEST_F(PlainIniStoreTest, ProfileFilesAsPeopleWriteThem) {
    struct Profile {
        QString name;
        const char* ip;
        quint16 port;
    };
    struct Case {
        const char* what;
        QByteArray file;
        std::vector<Profile> profiles;
    };
    const QString geraet = QStringLiteral("Ger\u00e4t");
    const Case cases[] = {
        {"a header with blanks and a comment",
         bytes("[ConnectionProfile_01]\nName=living room\n"
               "[ConnectionProfile_02]  ; bedroom box\nName=bedroom\nToppyIP=10.0.0.2\n"
               "ToppyPort=2222\n"),
         {{QStringLiteral("living room"), "127.0.0.1", 1413},
          {QStringLiteral("bedroom"), "10.0.0.2", 2222}}},
        {"a '#' comment after a tab",
         bytes("[ConnectionProfile_01]\t# mine\r\nName=a\r\nToppyIP=10.0.0.1\r\n"),
         {{QStringLiteral("a"), "10.0.0.1", 1413}}},
        {"a header that cannot be read gives its keys to nobody",
         bytes("[ConnectionProfile_01]\nName=a\n[ConnectionProfile_02 ; no bracket\n"
               "Name=b\nToppyIP=10.0.0.2\nToppyPort=2222\n"),
         {{QStringLiteral("a"), "127.0.0.1", 1413}}},
        {"text after a header that is no comment",
         bytes("[ConnectionProfile_01]\nName=a\n[ConnectionProfile_02] bedroom\n"
               "ToppyIP=10.0.0.2\n"),
         {{QStringLiteral("a"), "127.0.0.1", 1413}}},
        {"an odd line inside a section",
         bytes("[ConnectionProfile_01]\nName=a\nthis line is odd\nToppyIP=10.0.0.1\n"),
         {{QStringLiteral("a"), "10.0.0.1", 1413}}},
        {"a byte-order mark",
         bytes("\xEF\xBB\xBF[ConnectionProfile_01]\r\nName=a\r\n"),
         {{QStringLiteral("a"), "127.0.0.1", 1413}}},
        {"a byte-order mark and a Latin-1 name",
         bytes("\xEF\xBB\xBF[ConnectionProfile_01]\nName=Ger\xE4t\n"),
         {{geraet, "127.0.0.1", 1413}}},
        {"a Latin-1 name",
         bytes("[ConnectionProfile_01]\nName=Ger\xE4t\n"),
         {{geraet, "127.0.0.1", 1413}}},
        {"a UTF-8 name",
         bytes("[ConnectionProfile_01]\nName=Ger\xC3\xA4t\n"),
         {{geraet, "127.0.0.1", 1413}}},
        {"names in another case and blanks inside the brackets",
         bytes("[ connectionprofile_01 ]\nNAME=a\ntoppyip=10.0.0.1\n"),
         {{QStringLiteral("a"), "10.0.0.1", 1413}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(iniPath(), c.file);
        ProfileCount = 0;
        LoadConnectionProfiles();
        // The count must match exactly, so a broken header that made a profile of its own would
        // fail here.
        ASSERT_EQ(ProfileCount, static_cast<qint32>(c.profiles.size()));
        for (size_t i = 0; i < c.profiles.size(); ++i) {
            const tConnectionProfile& p = ConnectionProfiles[i];
            EXPECT_EQ(p.Name, c.profiles[i].name);
            // The address is compared as Latin-1 text, the form the table gives it in.
            EXPECT_EQ(p.ToppyIP, QLatin1String(c.profiles[i].ip));
            EXPECT_EQ(p.ToppyPort, c.profiles[i].port);
        }
    }
}

// Every Connect saves the whole list: bytes of values nobody changed, and the
// byte-order mark, must survive it; a value the user edits is written as
// UTF-8.
TEST_F(PlainIniStoreTest, SavesKeepTheBytesOfValuesNobodyChanged) {
    for (const bool bom : {false, true}) {
        SCOPED_TRACE(bom ? "with a byte-order mark" : "without");
        // The file is removed and then written empty, so each pass starts from nothing.
        QFile::remove(iniPath());
        writeFile(iniPath(), "");
        ProfileCount = 1;
        ConnectionProfiles[0] = sample(1);
        SaveConnectionProfiles();
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray before = file.readAll();
        file.close();
        // The saved name is swapped for Latin-1 bytes of the same text, as an older editor would
        // write it.
        before.replace(sample(1).Name.toUtf8(), bytes("Ger\xE4t"));
        // The second pass also puts a byte-order mark in front.
        if (bom) before.prepend(bytes("\xEF\xBB\xBF"));
        writeFile(iniPath(), before);

        LoadConnectionProfiles();
        ASSERT_EQ(ProfileCount, 1);
        EXPECT_EQ(ConnectionProfiles[0].Name, QStringLiteral("Ger\u00e4t"));
        SaveConnectionProfiles();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Saving with nothing changed must give back exactly these bytes: the Latin-1 name and the
        // mark both kept.
        EXPECT_EQ(file.readAll(), before);
        file.close();

        ConnectionProfiles[0].ToppyPort = 2222;
        SaveConnectionProfiles();
        QByteArray expected = before;
        // Only the port line may differ; the name, still untouched, keeps its Latin-1 bytes.
        expected.replace("ToppyPort=65535", "ToppyPort=2222");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), expected);
        file.close();

        ConnectionProfiles[0].Name = QStringLiteral("Ger\u00e4t 2");
        SaveConnectionProfiles();
        // Editing the name writes it as UTF-8 in place of the Latin-1 bytes, and everything else
        // stays.
        expected.replace(bytes("Ger\xE4t"), bytes("Ger\xC3\xA4t 2"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), expected);
        file.close();
        LoadConnectionProfiles();
        ASSERT_EQ(ProfileCount, 1);
        // The edited name reads back as written.
        EXPECT_EQ(ConnectionProfiles[0].Name, QStringLiteral("Ger\u00e4t 2"));
    }
}

// Deleting a profile removes its section and nothing of what follows it,
// however odd.
TEST_F(PlainIniStoreTest, DeletingAProfileStopsAtTheNextBracketLine) {
    // What follows the deleted section is a header missing its ']' and a foreign section with a
    // comment, and none of it may go.
    const QByteArray after = bytes(
        "[ConnectionProfile_03 ; a header someone broke\n"
        "Name=kept\n"
        "[Notes] ; the box upstairs\n"
        "line=kept too\n");
    // Profile 02's header carries a comment and its body an odd line, and both go with it.
    writeFile(iniPath(), bytes("[ConnectionProfile_01]\nName=a\n[ConnectionProfile_02]  ; bedroom\n"
                               "Name=b\nodd line\n") +
                             after);
    // Index 1 is the second profile, [ConnectionProfile_02].
    DeleteConnectionProfile(1);
    // Deletion stops at the '[ConnectionProfile_03' line even though it is no header, so only
    // profile 02's lines go.
    EXPECT_EQ(readFile(iniPath()).toUtf8(), bytes("[ConnectionProfile_01]\nName=a\n") + after);
}

}  // namespace
}  // namespace nimbrel::test
