#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace nimbrel::sim {

// The client's commands: one or two 32-bit little-endian words, the length
// following from the code.
enum class CommandCode : qint32 {
    KeepAlive = 0,
    Login = 1,
    Key = 3,
    HideOsd = 4,
    Reboot = 5,
    CaptureFrame = 6,
};

// One item read from the client's byte stream: a whole command, or a stretch
// of bytes that could not be one and was skipped.
struct ClientItem {
    enum class Kind { Command, Skipped } kind = Kind::Command;
    CommandCode code = CommandCode::KeepAlive;
    quint32 argument = 0;  // word 1 of two-word commands
    int skipped = 0;       // Kind::Skipped: number of bytes dropped
};

// Cuts the client's byte stream into commands. Commands carry no length, so
// after bytes that are no command the reader steps on one byte at a time
// until a known code lines up again, as the client does with our records;
// the bytes dropped on the way come out as one Skipped item, not one log
// line per byte.
class CommandReader {
public:
    void feed(const QByteArray& bytes);
    // The next complete item, or nothing until more bytes arrive.
    std::optional<ClientItem> next();
    qsizetype buffered() const { return buffer_.size() - pos_; }

private:
    QByteArray buffer_;
    qsizetype pos_ = 0;
};

// The command's length in bytes; 0 for a code that is no command.
int commandLength(qint32 code);

}  // namespace nimbrel::sim
