#include "WireRecords.h"

#include <QtEndian>

namespace nimbrel::test {

QByteArray wireRecord(qint32 code, const std::vector<quint32>& words) {
    QByteArray out = wireHeader(code, static_cast<quint32>(words.size()));
    out.resize(8 + 4 * static_cast<qsizetype>(words.size()));
    auto* at = reinterpret_cast<uchar*>(out.data()) + 8;
    for (const quint32 word : words) {
        qToLittleEndian<quint32>(word, at);
        at += 4;
    }
    return out;
}

QByteArray wireHeader(qint32 code, quint32 words) {
    QByteArray out(8, '\0');
    auto* at = reinterpret_cast<uchar*>(out.data());
    qToLittleEndian<qint32>(code, at);
    qToLittleEndian<quint32>(words, at + 4);
    return out;
}

QByteArray osdRecord(qint32 block, const std::vector<quint32>& words) {
    return wireRecord(block, words);
}

QByteArray frameRecord(qint32 block, const std::vector<quint32>& words) {
    return wireRecord(3000 + block, words);
}

QByteArray eventRecord(const std::vector<quint32>& words) {
    return wireRecord(2000, words);
}

BlockRecord blockRecord(const QByteArray& record) {
    const auto* at = reinterpret_cast<const uchar*>(record.constData());
    const auto code = qFromLittleEndian<qint32>(at);
    return {code >= 3000 ? code - 3000 : code, qFromLittleEndian<quint32>(at + 4), at + 8};
}

QByteArray fullScreen(quint32 rgb) {
    QByteArray out;
    out.reserve(1620 * 12);
    for (qint32 block = 0; block < 1620; ++block) out += osdRecord(block, {wholeBlock(rgb)});
    return out;
}

}  // namespace nimbrel::test
