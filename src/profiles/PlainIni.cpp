#include "profiles/PlainIni.h"

#include <stdexcept>

namespace nimbrel {

bool PlainIni::same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString PlainIni::valueOf(const Line& line) {
    return QString::fromUtf8(line.text.mid(line.valueStart));
}

PlainIni::Line PlainIni::parseLine(QByteArray text, QByteArray ending, const QString& section) {
    Line line;
    line.text = std::move(text);
    line.ending = std::move(ending);
    line.section = section;
    const QByteArray trimmed = line.text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) return line;
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
        line.kind = Kind::Section;
        line.name = QString::fromUtf8(trimmed.mid(1, trimmed.size() - 2)).trimmed();
        line.section = line.name;
        return line;
    }
    const qsizetype eq = line.text.indexOf('=');
    line.kind = Kind::Odd;
    line.name = QString::fromUtf8(eq < 0 ? trimmed : line.text.left(eq)).trimmed();
    if (eq >= 0 && !line.name.isEmpty()) {
        line.kind = Kind::Entry;
        line.valueStart = eq + 1;
    }
    return line;
}

PlainIni PlainIni::fromBytes(const QByteArray& bytes) {
    PlainIni ini;
    QString section;
    bool inSection = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        QByteArray ending;
        if (end < 0) {
            end = bytes.size();
        } else {
            ending = QByteArrayLiteral("\n");
        }
        QByteArray text = bytes.mid(start, end - start);
        // CRs before the LF, or at the end of the file, belong to the line's
        // ending, so no value read ever ends in CR (see canHold).
        while (text.endsWith('\r')) {
            text.chop(1);
            ending.prepend('\r');
        }
        start = ending.isEmpty() ? end : end + 1;
        Line line = parseLine(std::move(text), std::move(ending), section);
        if (line.kind == Kind::Section) {
            section = line.name;
            inSection = true;
        } else if (!inSection && line.kind == Kind::Entry) {
            line.kind = Kind::Odd;  // no section to belong to
        }
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

QByteArray PlainIni::toBytes() const {
    QByteArray bytes;
    for (const Line& line : lines_) bytes += line.text + line.ending;
    return bytes;
}

QByteArray PlainIni::newEnding() const {
    for (const Line& line : lines_) {
        if (line.ending.endsWith("\r\n")) return QByteArrayLiteral("\r\n");
        if (line.ending.endsWith('\n')) return QByteArrayLiteral("\n");
    }
    return QByteArrayLiteral("\n");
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

bool PlainIni::hasSection(const QString& section) const {
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section && same(line.name, section)) return true;
    }
    return false;
}

std::optional<QString> PlainIni::value(const QString& section, const QString& name) const {
    for (const Line& line : lines_) {
        if (line.kind == Kind::Entry && same(line.name, name) && same(line.section, section)) {
            return valueOf(line);
        }
    }
    return std::nullopt;
}

QStringList PlainIni::names(const QString& section, bool bare) const {
    QStringList names;
    for (const Line& line : lines_) {
        const bool named =
            line.kind == Kind::Entry ||
            (bare && line.kind == Kind::Odd && !line.name.isEmpty() && !line.text.contains('='));
        if (!named || !same(line.section, section)) continue;
        if (!names.contains(line.name, Qt::CaseInsensitive)) names.push_back(line.name);
    }
    return names;
}

bool PlainIni::hasOddLines() const {
    for (const Line& line : lines_) {
        if (line.kind == Kind::Odd) return true;
    }
    return false;
}

bool PlainIni::canHold(const QString& value) {
    // A CR inside a value is read back as it is; one at its end would be taken
    // for part of the line's ending.
    return !value.contains(QLatin1Char('\n')) && !value.endsWith(QLatin1Char('\r'));
}

void PlainIni::setValue(const QString& section, const QString& name, const QString& value) {
    if (!canHold(value)) throw std::invalid_argument("a line break cannot be stored");
    for (Line& line : lines_) {
        if (line.kind == Kind::Entry && same(line.name, name) && same(line.section, section)) {
            line.text = line.text.left(line.valueStart) + value.toUtf8();
            return;
        }
    }
    const QByteArray ending = newEnding();
    Line entry = parseLine(name.toUtf8() + '=' + value.toUtf8(), ending, section);
    // After the last entry of the first section of that name (comments and
    // blank lines that follow it stay below the new entry).
    qsizetype at = -1;
    bool inTarget = false;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines_.size()); ++i) {
        const Line& line = lines_[static_cast<size_t>(i)];
        if (line.kind == Kind::Section) {
            if (inTarget) break;
            inTarget = same(line.name, section);
            if (inTarget) at = i;
        } else if (inTarget && line.kind == Kind::Entry) {
            at = i;
        }
    }
    if (at < 0) {
        if (!lines_.empty()) endLine(lines_.back(), ending);
        lines_.push_back(parseLine('[' + section.toUtf8() + ']', ending, section));
        lines_.push_back(std::move(entry));
        return;
    }
    endLine(lines_[static_cast<size_t>(at)], ending);
    lines_.insert(lines_.begin() + at + 1, std::move(entry));
}

void PlainIni::removeSection(const QString& section) {
    std::vector<Line> kept;
    bool removing = false;
    for (Line& line : lines_) {
        if (line.kind == Kind::Section) removing = same(line.name, section);
        if (!removing) kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
}

}  // namespace nimbrel
