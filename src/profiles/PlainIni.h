#pragma once

#include <QByteArray>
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
// - A value is the text after the first '=' up to the end of the line, with
//   only a trailing CR dropped: no quotes, escapes, lists or comments inside
//   it, no blanks trimmed, so "TV; bedroom", "Box\Upstairs" and " a,b " are
//   read as written.
// - Names of sections and entries are compared without regard to case and to
//   the blanks around them. A name given twice in a section (or a section
//   given twice) gives the value of its first entry, for every lookup.
// - Blank lines, comments (';' or '#' first), lines without '=', lines with
//   an empty name and lines before the first section are kept but give no
//   entry. Text is UTF-8.
//
// Writing changes only the lines it must: toBytes() gives every other line
// back byte for byte (foreign sections, comments, odd lines, the spelling of
// names, CRLF endings), so fromBytes(b).toBytes() == b for any bytes b.
class PlainIni {
public:
    static PlainIni fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    bool hasSection(const QString& section) const;
    std::optional<QString> value(const QString& section, const QString& name) const;
    // The entry names of the section in file order, as spelled at their first
    // entry, each once; with `bare`, also the names of lines without '='.
    QStringList names(const QString& section, bool bare = false) const;
    // Lines that are neither blank, comment, section nor entry.
    bool hasOddLines() const;

    // A value with a line break (CR or LF) cannot be held by the layout.
    static bool canHold(const QString& value);
    // Sets the first entry of the name, keeping its spelling and line ending,
    // or adds an entry at the end of the section's entries (a new section at
    // the end of the file). A value the layout cannot hold throws
    // std::invalid_argument; names are the program's own and never hold
    // '=', ']' or a line break.
    void setValue(const QString& section, const QString& name, const QString& value);
    // Removes every section of the name with all its lines.
    void removeSection(const QString& section);

private:
    enum class Kind : quint8 { Other, Odd, Section, Entry };
    struct Line {
        QByteArray text;    // without its ending
        QByteArray ending;  // "\n", "\r\n" or empty at the end of the file
        Kind kind = Kind::Other;
        QString name;  // section or entry name, trimmed
        QString section;
        qsizetype valueStart = 0;  // entries: after the first '='
    };

    static Line parseLine(QByteArray text, QByteArray ending, const QString& section);
    QByteArray newEnding() const;
    static bool same(const QString& a, const QString& b);
    static QString valueOf(const Line& line);

    std::vector<Line> lines_;
};

}  // namespace nimbrel
