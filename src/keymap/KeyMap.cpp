#include "keymap/KeyMap.h"

#include "platform/HexText.h"

#include <QFile>
#include <QTextStream>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/WriteLog.h"

namespace nimbrel {

namespace {

using IniEntries = std::vector<std::pair<QString, QString>>;

// The entries of one INI section in file order. QSettings cannot serve here:
// it sorts the names, and the order decides which entries are kept when a bad
// one stops the load. It would also turn a value with a comma into a list.
// Section names compare without case, as INI files are usually read; blank
// lines and lines starting with ';' or '#' are comments; a line without '='
// is a name that gives no value, which reads as "0". An empty value after '='
// is a value, and not a number.
IniEntries readIniSection(const QString& path, const QString& section) {
    IniEntries entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
    QTextStream in(&file);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection =
                line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            entries.emplace_back(line, QStringLiteral("0"));
        } else {
            entries.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    return entries;
}

}  // namespace

quint32 parseKeymapHex(const QString& text) {
    if (text.isEmpty()) throw invalidHexInteger(text);
    quint64 value = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) throw invalidHexInteger(text);
        value = value * 16 + static_cast<quint64>(digit);
        if (value > 0xFFFFFFFFu) throw invalidHexInteger(text);
    }
    return static_cast<quint32>(value);
}

void LoadKeymap(const QString& path, KeyMapTable& keyMap) {
    const IniEntries entries = readIniSection(path, QStringLiteral("Keymap"));
    keyMap.fill(0);
    for (const auto& [name, valueText] : entries) {
        const quint32 index = parseKeymapHex(name);
        const quint32 value = parseKeymapHex(valueText);
        // The table has 256 entries; a larger name cannot index it. Skipping
        // it with a line in the log keeps the rest of the file usable.
        if (index >= keyMap.size()) {
            WriteLog(
                QStringLiteral("LoadKeymap: entry %1 ignored, key numbers end at FF").arg(name));
            continue;
        }
        keyMap[index] = value;
    }
}

}  // namespace nimbrel
