#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace nimbrel {

// A file in the plain INI layout, as the profiles file and the key map file
// are written by people and by older programs: "[section]" lines open a
// section, "name=value" lines are its entries.
//
// Reading never fails and takes every byte as it is:
// - A header is "[name]", then optional blanks and an optional ';' or '#'
//   comment ("[ConnectionProfile_02]  ; bedroom box"). Any other line that
//   starts with '[' is a header that cannot be read: it ends the section
//   before it, and the entries after it belong to no section until the next
//   header, so that they are never taken for the section above.
// - A value is the text after the first '=' up to the end of the line, with
//   only trailing CRs dropped (before the LF or at the end of the file): no
//   quotes, escapes, lists or comments inside it, no blanks trimmed, so
//   "TV; bedroom", "Box\Upstairs" and " a,b " are read as written.
// - Text is UTF-8; a value (or name) that is not valid UTF-8 is read as
//   Latin-1, the likely encoding of an older editor. A UTF-8 byte-order mark
//   at the start of the file is skipped.
// - Names of sections and entries are compared without regard to case and to
//   the blanks around them. A name given twice in a section (or a section
//   given twice) gives the value of its first entry, for every lookup.
// - Blank lines, comments (';' or '#' first), lines without '=', lines with
//   an empty name and lines outside a section are kept where they are but
//   give no entry.
//
// Writing changes only the lines it must: toBytes() gives every other line
// back byte for byte (foreign sections, comments, odd lines, the spelling of
// names, CRLF endings, the byte-order mark), so fromBytes(b).toBytes() == b
// for any bytes b. A value set to the text it already reads as keeps its
// bytes, so a Latin-1 value the program did not change is never rewritten.
//
// Reading and writing are one pass each. The lines of a section are indexed
// at its first lookup; after that, lookups and setValue() in it take constant
// time whatever the size of the file.
class PlainIni {
public:
    static PlainIni fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    bool hasSection(const QString& section) const;
    std::optional<QString> value(const QString& section, const QString& name) const;
    // The entry names of the section in file order, as spelled at their first
    // entry, each once; with `bare`, also the names of lines without '='.
    QStringList names(const QString& section, bool bare = false) const;
    // The section names in file order, as spelled at their first header.
    QStringList sections() const;
    // Lines that are neither blank, comment, section nor entry.
    bool hasOddLines() const { return odd_; }

    // A value with an LF, or ending in CR, cannot be held by the layout; a CR
    // inside a value can.
    static bool canHold(const QString& value);
    // Sets the first entry of the name, keeping its spelling and line ending,
    // or adds an entry after the last entry of the first section of that
    // name (a new section at the end of the file). The value is written as
    // UTF-8 unless it reads as the text it already holds. A value the layout
    // cannot hold throws std::invalid_argument; names are the program's own
    // and never hold '=', ']' or a line break.
    void setValue(const QString& section, const QString& name, const QString& value);
    // Removes every section of the name: its header and the lines after it up
    // to the next line that starts with '['.
    void removeSection(const QString& section);

private:
    enum class Kind : quint8 { Other, Odd, Section, Entry };
    // One line: a range of the bytes read, or text of its own once written.
    struct Line {
        qsizetype start = 0;       // in bytes_
        qsizetype textSize = 0;    // without its ending
        qsizetype endingSize = 0;  // "\n", "\r\n"; at the end of the file also "\r" or none
        qsizetype valueStart = 0;  // entries: after the first '='
        int own = -1;              // index into owned_ once the line was written
        int section = -1;          // index into sections_, -1: outside any section
        int next = -1;             // the line after this one in the file
        Kind kind = Kind::Other;
        bool bracket = false;  // starts with '[' (a header, or one that cannot be read)
    };
    struct OwnedLine {
        QByteArray text;
        QByteArray ending;
    };
    struct Section {
        QString name;              // as spelled at its first header
        std::vector<int> headers;  // every header of the name, in file order
        // Built at the first lookup, so that sections nobody asks for (another
        // program's, however large) cost no more than finding their lines.
        bool indexed = false;
        int anchor = -1;              // last entry of its first occurrence, else its header
        QHash<QString, int> entries;  // folded name -> first entry
    };

    static QString decode(QByteArrayView bytes);
    static QString fold(const QString& name);
    QByteArrayView textOf(const Line& line) const;
    QByteArrayView endingOf(const Line& line) const;
    QString nameOf(const Line& line) const;
    QString valueOf(const Line& line) const;
    OwnedLine& own(Line& line);
    void endLine(int line);
    int sectionId(const QString& section) const;
    Section& indexed(int id) const;
    int append(Line line, int after);
    int appendOwned(QByteArray text, Kind kind, int section, int after);

    QByteArray bytes_;
    std::vector<Line> lines_;  // in the order they were made; `next` gives file order
    std::vector<OwnedLine> owned_;
    int head_ = -1;
    int tail_ = -1;
    bool bom_ = false;
    bool odd_ = false;
    QByteArray newEnding_ = QByteArrayLiteral("\n");
    mutable std::vector<Section> sections_;
    QHash<QString, int> sectionIds_;  // folded name -> index into sections_
};

}  // namespace nimbrel
