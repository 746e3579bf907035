#pragma once

#include <QtGlobal>
#include <array>

#include "wire/RecordLength.h"

namespace nimbrel::wire {

// Commands from us to the receiver's service: one or two little-endian 32-bit
// words, the length following from the code.
enum class CommandCode : quint32 {
    KeepAlive = 0,
    Login = 1,
    Key = 3,
    HideOsd = 4,
    Reboot = 5,
    CaptureFrame = 6,
};

// Key values: the key code (0x10000 + key number), optionally ORed with a flag.
inline constexpr quint32 kKeyReleaseFlag = 0x02000000;
inline constexpr quint32 kKeyShiftFlag = 0x10000000;
inline constexpr quint32 kPowerKey = 0x0001000A;
// The answer Yes to the power-off question: the power key with Shift.
inline constexpr quint32 kPowerOffConfirm = kPowerKey | kKeyShiftFlag;

// A command's bytes ready for the socket.
struct Command {
    std::array<uchar, 8> bytes{};
    qint32 size = 0;
    const uchar* data() const { return bytes.data(); }
};

Command makeCommand(CommandCode code);                    // 4 bytes
Command makeCommand(CommandCode code, quint32 argument);  // 8 bytes

// Records from the receiver: code (int32), n (uint32), then n payload words.
inline constexpr quint32 kHeaderSize = 8;
inline constexpr quint32 kMaxPayloadWords = 256;  // one word per pixel of a block
inline constexpr qint32 kBlockCount = 1620;
inline constexpr qint32 kFrameCodeBase = 3000;
inline constexpr qint32 kEventCode = 2000;

enum class RecordKind { OsdBlock, FrameBlock, Event };

// What the receive pass makes of the bytes at its parse position.
struct RecordVerdict {
    enum Outcome {
        Use,         // a whole, valid record of `kind`; it is `length` bytes long
        BadCode,     // no record kind has this code: step one byte
        BadLength,   // more than 256 payload words: step one byte
        Incomplete,  // valid header, but the record is not all there
    };
    Outcome outcome = BadCode;
    RecordKind kind = RecordKind::OsdBlock;
    qint32 code = 0;
    quint32 words = 0;
    quint32 length = 0;
};

// Checks the record at `at`, with `available` (> 8) bytes from there to the
// end of the received data: the code first, then n, then completeness.
RecordVerdict checkRecord(const uchar* at, quint32 available);

// Receiver events, the lowest byte of an event record's first payload word.
enum class Event : qint32 {
    PowerOffQuestion = 0,  // a recording runs: ask before switching off
    LoginRefused = 1,
    DirectModeOn = 2,
    DirectModeOff = 3,
};

}  // namespace nimbrel::wire
