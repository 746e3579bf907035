#include "keymap/KeyMap.h"

#include "platform/HexText.h"

#include <QFile>

#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "profiles/PlainIni.h"

namespace nimbrel {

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
    // The file is read as the profiles file is (PlainIni): a name is an INI
    // key, so a name given twice, in any case of its letters, takes the value
    // of its first entry. QSettings cannot serve here: it sorts the names, and
    // the order decides which entries are kept when a bad one stops the load.
    PlainIni ini;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) ini = PlainIni::fromBytes(file.readAll());
    const QString section = QStringLiteral("Keymap");
    keyMap.fill(0);
    // A line with a name and no '=' gives no value, which reads as "0".
    for (const QString& name : ini.names(section, true)) {
        const quint32 index = parseKeymapHex(name);
        // Blanks around a number mean nothing; the text between them must be
        // the whole number.
        const quint32 value =
            parseKeymapHex(ini.value(section, name).value_or(QStringLiteral("0")).trimmed());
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
