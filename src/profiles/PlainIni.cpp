/*
 * Keeps the file's bytes and describes each line as a record pointing into them, chained in file
 * order through next, so lines added later can be spliced in anywhere while indices into lines_
 * stay fixed. fromBytes reads every line once and groups headers by folded section name; a
 * section's entries are hashed only at its first lookup, through indexed(). Edits copy a line into
 * owned_ and change the copy, and toBytes walks the chain from head_. removeSection instead writes
 * the kept lines out and reads them afresh.
 */
#include "profiles/PlainIni.h"

#include <stdexcept>

namespace nimbrel {

namespace {

constexpr char Bom[] = "\xEF\xBB\xBF";

}  // namespace

QString PlainIni::decode(QByteArrayView bytes) {
    // Older editors wrote the names of German and French receivers in
    // Latin-1; those bytes are never valid UTF-8, so the two cannot be
    // confused.
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QString PlainIni::fold(const QString& name) {
    // Nearly every name is ASCII; the full Unicode folding costs several times
    // more and would be most of the time taken to read a large file.
    QString folded = name;
    QChar* out = nullptr;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Any character at or above 0x80 hands the whole name to full folding, so a name is never
        // folded half one way and half the other.
        if (c >= 0x80) return name.toCaseFolded();
        if (c >= u'A' && c <= u'Z') {
            // The copy is written to only once an uppercase letter appears; "Port" becomes "port".
            if (!out) out = folded.data();
            out[i] = QChar(static_cast<char16_t>(c + (u'a' - u'A')));
        }
    }
    return folded;
}

// A line written since reading has its text in owned_; any other is a view into bytes_, counted
// from the file's first byte, mark included.
QByteArrayView PlainIni::textOf(const Line& line) const {
    if (line.own >= 0) return owned_[static_cast<size_t>(line.own)].text;
    return QByteArrayView(bytes_).sliced(line.start, line.textSize);
}

QByteArrayView PlainIni::endingOf(const Line& line) const {
    if (line.own >= 0) return owned_[static_cast<size_t>(line.own)].ending;
    return QByteArrayView(bytes_).sliced(line.start + line.textSize, line.endingSize);
}

// shapeOf has already found ']' after the leading '[': "  [Box] ; x" trims to "[Box] ; x", ']' is
// at 4, and the name is "Box".
QString PlainIni::nameOf(const Line& line) const {
    const QByteArrayView text = textOf(line);
    if (line.kind == Kind::Section) {
        const QByteArrayView trimmed = text.trimmed();
        return decode(trimmed.sliced(1, trimmed.indexOf(']') - 1)).trimmed();
    }
    // An entry's name is its text before the first '='; a line without '=' gives its whole trimmed
    // text, which names() uses for bare names.
    const qsizetype eq = text.indexOf('=');
    return decode(eq < 0 ? text.trimmed() : text.first(eq)).trimmed();
}

QString PlainIni::valueOf(const Line& line) const {
    return decode(textOf(line).sliced(line.valueStart));
}

namespace {

// header marks a readable "[name]" line, bracket any line starting with '[' after blanks, and odd
// a line that is neither blank, comment, header nor entry.
struct Shape {
    bool header = false;
    bool bracket = false;
    bool odd = false;
    qsizetype valueStart = -1;  // entries only
};

// What a line is, from its bytes alone.
Shape shapeOf(QByteArrayView text) {
    Shape shape;
    const QByteArrayView trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) return shape;
    if (trimmed.startsWith('[')) {
        shape.bracket = true;
        const qsizetype close = trimmed.indexOf(']');
        // Since trimmed starts with '[', a found ']' is past index 0; "[Box] x" has text after it
        // and "[Box" has no ']', so both are odd.
        if (close > 0) {
            const QByteArrayView rest = trimmed.sliced(close + 1).trimmed();
            shape.header = rest.isEmpty() || rest.startsWith(';') || rest.startsWith('#');
        }
        shape.odd = !shape.header;
        return shape;
    }
    // '=' is sought in the untrimmed text so valueStart counts from the line's first byte; "=5"
    // has an empty name and is odd.
    const qsizetype eq = text.indexOf('=');
    if (eq >= 0 && !text.first(eq).trimmed().isEmpty()) {
        shape.valueStart = eq + 1;
    } else {
        shape.odd = true;
    }
    return shape;
}

}  // namespace

// The line goes at the end of lines_, linked after `after` or first when `after` is negative;
// tail_ follows when it lands after the old tail, including in an empty file where both are -1.
int PlainIni::append(Line line, int after) {
    const int at = static_cast<int>(lines_.size());
    if (after < 0) {
        line.next = head_;
        head_ = at;
    } else {
        line.next = lines_[static_cast<size_t>(after)].next;
        lines_[static_cast<size_t>(after)].next = at;
    }
    if (after == tail_) tail_ = at;
    lines_.push_back(line);
    return at;
}

int PlainIni::appendOwned(QByteArray text, Kind kind, int section, int after) {
    Line line;
    line.kind = kind;
    line.bracket = kind == Kind::Section;
    line.section = section;
    line.own = static_cast<int>(owned_.size());
    owned_.push_back({std::move(text), newEnding_});
    return append(line, after);
}

// The first call copies the line's bytes into owned_ and points the line at the copy; later calls
// return that copy.
PlainIni::OwnedLine& PlainIni::own(Line& line) {
    if (line.own < 0) {
        owned_.push_back({textOf(line).toByteArray(), endingOf(line).toByteArray()});
        line.own = static_cast<int>(owned_.size()) - 1;
    }
    return owned_[static_cast<size_t>(line.own)];
}

PlainIni PlainIni::fromBytes(const QByteArray& bytes) {
    PlainIni ini;
    ini.bytes_ = bytes;
    qsizetype start = 0;
    if (bytes.startsWith(Bom)) {
        ini.bom_ = true;
        start = 3;
    }
    ini.lines_.reserve(static_cast<size_t>(bytes.count('\n')) + 1);
    bool endingFound = false;
    int section = -1;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool lf = end >= 0;
        if (!lf) end = bytes.size();
        // CRs before the LF, or at the end of the file, belong to the line's
        // ending, so no value read ever ends in CR (see canHold).
        qsizetype textEnd = end;
        while (textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;
        Line line;
        line.start = start;
        line.textSize = textEnd - start;
        // For "x=1\r\n" at start 0, the LF is at 4 and textEnd at 3, so textSize is 3 and
        // endingSize is 2.
        line.endingSize = (lf ? end + 1 : end) - textEnd;
        if (lf && !endingFound) {
            endingFound = true;
            // Only the first LF-ended line sets the ending of added lines: "a\r\nb\n" gives CRLF.
            if (textEnd < end) ini.newEnding_ = QByteArrayLiteral("\r\n");
        }
        start = lf ? end + 1 : end;

        const Shape shape = shapeOf(QByteArrayView(bytes).sliced(line.start, line.textSize));
        line.bracket = shape.bracket;
        if (shape.header) {
            line.kind = Kind::Section;
            const QString name = ini.nameOf(line);
            const QString key = fold(name);
            // A header whose folded name was seen before joins that section's headers instead of
            // making a second section.
            section = ini.sectionIds_.value(key, -1);
            if (section < 0) {
                section = static_cast<int>(ini.sections_.size());
                ini.sectionIds_.insert(key, section);
                ini.sections_.push_back({name, {}, false, -1, {}});
            }
            ini.sections_[static_cast<size_t>(section)].headers.push_back(
                static_cast<int>(ini.lines_.size()));
        } else if (shape.bracket) {
            section = -1;  // a header that cannot be read opens nothing
        }
        line.section = section;
        // An entry needs an open section; one before the first header or after an unreadable one
        // becomes odd.
        if (shape.valueStart >= 0 && section >= 0) {
            line.kind = Kind::Entry;
            line.valueStart = shape.valueStart;
        } else if (shape.odd || shape.valueStart >= 0) {
            line.kind = Kind::Odd;  // an entry outside any section is odd too
            ini.odd_ = true;
        }
        ini.append(line, ini.tail_);
    }
    return ini;
}

QByteArray PlainIni::toBytes() const {
    qsizetype size = bom_ ? 3 : 0;
    for (int i = head_; i >= 0; i = lines_[static_cast<size_t>(i)].next) {
        const Line& line = lines_[static_cast<size_t>(i)];
        size += textOf(line).size() + endingOf(line).size();
    }
    QByteArray bytes;
    bytes.reserve(size);
    if (bom_) bytes += Bom;
    for (int i = head_; i >= 0; i = lines_[static_cast<size_t>(i)].next) {
        const Line& line = lines_[static_cast<size_t>(i)];
        bytes += textOf(line);
        bytes += endingOf(line);
    }
    return bytes;
}

void PlainIni::endLine(int at) {
    // The file's last line: completed so that a line can follow it. CRs it
    // ends in stay as they were read.
    Line& line = lines_[static_cast<size_t>(at)];
    // An ending that already has an LF needs nothing; an empty one becomes newEnding_, and CRs
    // gain an LF, so "x=1\r" ends "\r\n".
    if (endingOf(line).contains('\n')) return;
    OwnedLine& owned = own(line);
    if (owned.ending.isEmpty())
        owned.ending = newEnding_;
    else
        owned.ending += '\n';
}

int PlainIni::sectionId(const QString& section) const {
    return sectionIds_.value(fold(section.trimmed()), -1);
}

// Although const, this marks and fills sections_, which is mutable; the walk under each header
// stops at the next line starting with '[', readable or not.
PlainIni::Section& PlainIni::indexed(int id) const {
    Section& section = sections_[static_cast<size_t>(id)];
    if (section.indexed) return section;
    section.indexed = true;
    for (size_t h = 0; h < section.headers.size(); ++h) {
        const int header = section.headers[h];
        if (h == 0) section.anchor = header;
        for (int i = lines_[static_cast<size_t>(header)].next;
             i >= 0 && !lines_[static_cast<size_t>(i)].bracket;
             i = lines_[static_cast<size_t>(i)].next) {
            const Line& line = lines_[static_cast<size_t>(i)];
            if (line.kind != Kind::Entry) continue;
            const QString key = fold(nameOf(line));
            // A name's first entry wins across all headers, while anchor follows entries only
            // under the first header, where setValue appends.
            if (!section.entries.contains(key)) section.entries.insert(key, i);
            if (h == 0) section.anchor = i;
        }
    }
    return section;
}

bool PlainIni::hasSection(const QString& section) const {
    return sectionId(section) >= 0;
}

std::optional<QString> PlainIni::value(const QString& section, const QString& name) const {
    const int id = sectionId(section);
    if (id < 0) return std::nullopt;
    const int at = indexed(id).entries.value(fold(name.trimmed()), -1);
    if (at < 0) return std::nullopt;
    return valueOf(lines_[static_cast<size_t>(at)]);
}

QStringList PlainIni::names(const QString& section, bool bare) const {
    QStringList names;
    const int id = sectionId(section);
    if (id < 0) return names;
    // Walks the lines rather than the index, since bare names are not indexed; "Port" then "port"
    // gives only "Port".
    for (const int header : sections_[static_cast<size_t>(id)].headers) {
        for (int i = lines_[static_cast<size_t>(header)].next;
             i >= 0 && !lines_[static_cast<size_t>(i)].bracket;
             i = lines_[static_cast<size_t>(i)].next) {
            const Line& line = lines_[static_cast<size_t>(i)];
            const bool named = line.kind == Kind::Entry ||
                               (bare && line.kind == Kind::Odd && !textOf(line).contains('='));
            if (!named) continue;
            const QString name = nameOf(line);
            if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) {
                names.push_back(name);
            }
        }
    }
    return names;
}

QStringList PlainIni::sections() const {
    QStringList names;
    for (const Section& section : sections_) names.push_back(section.name);
    return names;
}

bool PlainIni::canHold(const QString& value) {
    // A CR inside a value is read back as it is; one at its end would be taken
    // for part of the line's ending.
    return !value.contains(QLatin1Char('\n')) && !value.endsWith(QLatin1Char('\r'));
}

void PlainIni::setValue(const QString& section, const QString& name, const QString& value) {
    if (!canHold(value)) throw std::invalid_argument("a line break cannot be stored");
    int id = sectionId(section);
    if (id >= 0) {
        const int at = indexed(id).entries.value(fold(name), -1);
        if (at >= 0) {
            Line& line = lines_[static_cast<size_t>(at)];
            if (valueOf(line) == value) return;
            OwnedLine& owned = own(line);
            // Only the bytes after '=' are replaced; the name's spelling and the line's ending
            // stay.
            owned.text = owned.text.left(line.valueStart) + value.toUtf8();
            return;
        }
    } else {
        // The current last line is completed first so that the new header starts a line of its
        // own.
        if (tail_ >= 0) endLine(tail_);
        id = static_cast<int>(sections_.size());
        sectionIds_.insert(fold(section), id);
        const int header = appendOwned('[' + section.toUtf8() + ']', Kind::Section, id, tail_);
        // A new section counts as indexed, with its header as anchor, so its first entry goes
        // right after the header.
        sections_.push_back({section, {header}, true, header, {}});
    }
    Section& owner = sections_[static_cast<size_t>(id)];
    // The anchor may be the file's last line without an LF; completing it keeps the new entry off
    // that line.
    endLine(owner.anchor);
    const QByteArray nameBytes = name.toUtf8();
    owner.anchor = appendOwned(nameBytes + '=' + value.toUtf8(), Kind::Entry, id, owner.anchor);
    // "Port=1414" gives valueStart 5: the name's UTF-8 size plus the '='.
    lines_[static_cast<size_t>(owner.anchor)].valueStart = nameBytes.size() + 1;
    owner.entries.insert(fold(name), owner.anchor);
}

void PlainIni::removeSection(const QString& section) {
    const int id = sectionId(section);
    if (id < 0) return;
    QByteArray kept;
    if (bom_) kept += Bom;
    bool removing = false;
    for (int i = head_; i >= 0; i = lines_[static_cast<size_t>(i)].next) {
        const Line& line = lines_[static_cast<size_t>(i)];
        // Each line starting with '[' decides afresh: a header of this section starts removal, and
        // any other, even an unreadable one, ends it.
        if (line.bracket) removing = line.kind == Kind::Section && line.section == id;
        if (!removing) {
            kept += textOf(line);
            kept += endingOf(line);
        }
    }
    // Rare (a profile deleted): read afresh rather than mend the indexes.
    *this = fromBytes(kept);
}

}  // namespace nimbrel
