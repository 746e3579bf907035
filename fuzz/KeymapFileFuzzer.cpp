// Any text as the key map file (Nimbrel.ini). The loader may refuse it only
// with the conversion error the handler's edge reports; a table it accepts,
// written out as a key map file, loads back the same.
#include <QString>
#include <QTextStream>

#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "keymap/KeyMap.h"
#include "platform/Errors.h"

using namespace nimbrel;
using fuzz::check;

namespace {

QByteArray keymapFile(const KeyMapTable& table) {
    QByteArray text = "[Keymap]\n";
    for (size_t key = 0; key < table.size(); ++key) {
        if (table[key] == 0) continue;
        text += QByteArray::number(static_cast<uint>(key), 16) + '=' +
                QByteArray::number(table[key], 16) + '\n';
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::freshFilesDir() + QStringLiteral("Nimbrel.ini");
    fuzz::writeFile(path, data, size);
    KeyMapTable table;
    table.fill(0xDEADBEEF);  // the loader clears what was there before
    try {
        LoadKeymap(path, table);
    } catch (const ConversionError&) {
        return 0;
    }
    const QByteArray written = keymapFile(table);
    fuzz::writeFile(path, reinterpret_cast<const uint8_t*>(written.constData()),
                    static_cast<size_t>(written.size()));
    KeyMapTable again;
    LoadKeymap(path, again);
    check(again == table, "a loaded key map loads back the same");
    return 0;
}
