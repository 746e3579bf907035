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
    return name.toCaseFolded();
}

QString PlainIni::valueOf(const Line& line) {
    return decode(QByteArrayView(line.text).sliced(line.valueStart));
}

PlainIni::Line PlainIni::parseLine(QByteArray text, QByteArray ending) {
    Line line;
    line.text = std::move(text);
    line.ending = std::move(ending);
    const QByteArrayView trimmed = QByteArrayView(line.text).trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) return line;
    if (trimmed.startsWith('[')) {
        line.bracket = true;
        line.kind = Kind::Odd;
        const qsizetype close = trimmed.indexOf(']');
        if (close > 0) {
            const QByteArrayView rest = trimmed.sliced(close + 1).trimmed();
            if (rest.isEmpty() || rest.startsWith(';') || rest.startsWith('#')) {
                line.kind = Kind::Section;
                line.name = decode(trimmed.sliced(1, close - 1)).trimmed();
            }
        }
        return line;
    }
    const qsizetype eq = line.text.indexOf('=');
    line.kind = Kind::Odd;
    line.name = decode(eq < 0 ? trimmed : QByteArrayView(line.text).first(eq)).trimmed();
    if (eq >= 0 && !line.name.isEmpty()) {
        line.kind = Kind::Entry;
        line.valueStart = eq + 1;
    }
    return line;
}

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
    lines_.push_back(std::move(line));
    return at;
}

PlainIni PlainIni::fromBytes(const QByteArray& bytes) {
    PlainIni ini;
    qsizetype start = 0;
    if (bytes.startsWith(Bom)) {
        ini.bom_ = true;
        start = 3;
    }
    bool endingFound = false;
    int section = -1;
    bool firstOccurrence = false;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        QByteArray ending;
        if (end < 0) {
            end = bytes.size();
        } else {
            ending = QByteArrayLiteral("\n");
        }
        qsizetype textEnd = end;
        // CRs before the LF, or at the end of the file, belong to the line's
        // ending, so no value read ever ends in CR (see canHold).
        while (textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;
        if (textEnd < end) ending.prepend(bytes.mid(textEnd, end - textEnd));
        Line line = parseLine(bytes.mid(start, textEnd - start), std::move(ending));
        start = line.ending.endsWith('\n') ? end + 1 : end;
        if (!endingFound && line.ending.endsWith('\n')) {
            ini.newEnding_ =
                line.ending.endsWith("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
            endingFound = true;
        }

        if (line.kind == Kind::Section) {
            const QString key = fold(line.name);
            const auto found = ini.sectionIds_.constFind(key);
            firstOccurrence = found == ini.sectionIds_.cend();
            if (firstOccurrence) {
                section = static_cast<int>(ini.sections_.size());
                ini.sectionIds_.insert(key, section);
                ini.sections_.push_back({line.name, static_cast<int>(ini.lines_.size()), {}});
            } else {
                section = *found;
            }
        } else if (line.bracket) {
            section = -1;  // a header that cannot be read opens nothing
        }
        line.section = section;
        if (line.kind == Kind::Entry) {
            if (section < 0) {
                line.kind = Kind::Odd;  // no section to belong to
            } else {
                Section& owner = ini.sections_[static_cast<size_t>(section)];
                const QString key = fold(line.name);
                if (!owner.entries.contains(key)) {
                    owner.entries.insert(key, static_cast<int>(ini.lines_.size()));
                }
                if (firstOccurrence) owner.anchor = static_cast<int>(ini.lines_.size());
            }
        }
        if (line.kind == Kind::Odd) ini.odd_ = true;
        ini.append(std::move(line), ini.tail_);
    }
    return ini;
}

QByteArray PlainIni::toBytes() const {
    qsizetype size = bom_ ? 3 : 0;
    for (int i = head_; i >= 0; i = lines_[static_cast<size_t>(i)].next) {
        size += lines_[static_cast<size_t>(i)].text.size() +
                lines_[static_cast<size_t>(i)].ending.size();
    }
    QByteArray bytes;
    bytes.reserve(size);
    if (bom_) bytes += Bom;
    for (int i = head_; i >= 0; i = lines_[static_cast<size_t>(i)].next) {
        bytes += lines_[static_cast<size_t>(i)].text;
        bytes += lines_[static_cast<size_t>(i)].ending;
    }
    return bytes;
}

void PlainIni::endLine(Line& line, const QByteArray& ending) {
    // The file's last line: completed so that a line can follow it. CRs it
    // ends in stay as they were read.
    if (line.ending.contains('\n')) return;
    if (line.ending.isEmpty())
        line.ending = ending;
    else
        line.ending += '\n';
}

int PlainIni::sectionId(const QString& section) const {
    return sectionIds_.value(fold(section.trimmed()), -1);
}

bool PlainIni::hasSection(const QString& section) const {
    return sectionId(section) >= 0;
}

std::optional<QString> PlainIni::value(const QString& section, const QString& name) const {
    const int id = sectionId(section);
    if (id < 0) return std::nullopt;
    const int at = sections_[static_cast<size_t>(id)].entries.value(fold(name.trimmed()), -1);
    if (at < 0) return std::nullopt;
    return valueOf(lines_[static_cast<size_t>(at)]);
}

QStringList PlainIni::names(const QString& section, bool bare) const {
    QStringList names;
    const int id = sectionId(section);
    if (id < 0) return names;
    for (int i = head_; i >= 0; i = lines_[static_cast<size_t>(i)].next) {
        const Line& line = lines_[static_cast<size_t>(i)];
        const bool named =
            line.kind == Kind::Entry || (bare && line.kind == Kind::Odd && !line.bracket &&
                                         !line.name.isEmpty() && !line.text.contains('='));
        if (!named || line.section != id) continue;
        if (!names.contains(line.name, Qt::CaseInsensitive)) names.push_back(line.name);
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
        Section& owner = sections_[static_cast<size_t>(id)];
        const int at = owner.entries.value(fold(name), -1);
        if (at >= 0) {
            Line& line = lines_[static_cast<size_t>(at)];
            if (valueOf(line) == value) return;
            line.text = line.text.left(line.valueStart) + value.toUtf8();
            return;
        }
    } else {
        if (tail_ >= 0) endLine(lines_[static_cast<size_t>(tail_)], newEnding_);
        id = static_cast<int>(sections_.size());
        sectionIds_.insert(fold(section), id);
        Line header = parseLine('[' + section.toUtf8() + ']', newEnding_);
        header.section = id;
        sections_.push_back({section, append(std::move(header), tail_), {}});
    }
    Section& owner = sections_[static_cast<size_t>(id)];
    endLine(lines_[static_cast<size_t>(owner.anchor)], newEnding_);
    Line entry = parseLine(name.toUtf8() + '=' + value.toUtf8(), newEnding_);
    entry.section = id;
    owner.anchor = append(std::move(entry), owner.anchor);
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
        if (line.bracket) removing = line.kind == Kind::Section && line.section == id;
        if (!removing) kept += line.text + line.ending;
    }
    // Rare (a profile deleted): read afresh rather than mend the indexes.
    *this = fromBytes(kept);
}

}  // namespace nimbrel
