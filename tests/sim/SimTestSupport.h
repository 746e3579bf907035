#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace nimbrel::sim::test {

// One receiver record as it came over the wire.
struct Record {
    qint32 code = 0;
    std::vector<quint32> words;
};

// Cuts a stream of whole records apart; a trailing partial record stays in
// `rest` (the caller appends more bytes and calls again).
std::vector<Record> takeRecords(QByteArray& stream);

// A client command: the code word and, for two-word commands, the argument.
QByteArray command(qint32 code, std::optional<quint32> argument = std::nullopt);

// A 720 x 576 ARGB32 picture of noise with transparent and black patches,
// uniform blocks and long runs: everything the encoder has to get right.
QImage awkwardPicture(quint32 seed);

}  // namespace nimbrel::sim::test
