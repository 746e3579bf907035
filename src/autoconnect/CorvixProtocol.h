#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace nimbrel {

// The Corvix infrared transmitter's UDP datagrams. Every datagram starts with
// STX; requests end with ETX. There is no length field and no checksum, so the
// layouts below are the whole contract with the device.
namespace corvix {

inline constexpr quint8 kStx = 0x02;
inline constexpr quint8 kEtx = 0x03;
inline constexpr quint8 kStatusRequestCode = 0x2A;
inline constexpr quint8 kKeyCommandCode = 0x15;
inline constexpr quint16 kPowerOnKey = 0x50AF;

inline constexpr int kStatusRequestSize = 14;
inline constexpr int kKeyCommandSize = 9;
// A reply must reach the byte that carries the receiver's power flag.
inline constexpr int kMinReplySize = 5;
// The most a reply read takes from the socket in one go.
inline constexpr int kMaxReplyRead = 256;

// The mode a profile falls back to when its stored mode is not in the table.
inline constexpr quint8 kFallbackMode = 5;

}  // namespace corvix

using IpBytes = std::array<quint8, 4>;
using MacBytes = std::array<quint8, 6>;

// The two bytes that select the handset code set the transmitter imitates.
struct ModeBytes {
    quint8 first;
    quint8 second;
    bool operator==(const ModeBytes&) const = default;
};

// Mode n (1..5) is entry n-1: 1 "Mode 1 (TF5000 MP)", 2, 3, 4 "Mode 4 (TF5000)",
// 5 "Mode 5 (TMS)", as the profiles window names them.
inline constexpr std::array<ModeBytes, 5> kModeTable{{
    {0x40, 0x2C},
    {0x92, 0x00},
    {0x92, 0x99},
    {0x04, 0xFB},
    {0x0A, 0x80},
}};

// The bytes of mode 1..5; nothing for any other number.
std::optional<ModeBytes> modeBytes(quint8 mode);

// The power-on key uses its own mode unless that is 0 ("Same as normal mode").
constexpr quint8 selectPowerOnMode(quint8 remoteMode, quint8 powerOnMode) {
    return powerOnMode == 0 ? remoteMode : powerOnMode;
}

// 14 bytes: STX, sequence, 0x2A, receiver IPv4 (most significant first),
// receiver MAC (in written order), ETX.
QByteArray buildStatusRequest(quint8 sequence, const IpBytes& ip, const MacBytes& mac);

// 9 bytes: STX, sequence, 0x15, 0x00, two mode bytes, key code high, low, ETX.
// A mode outside 1..5 (a profile imported from a file can hold one) sends the
// bytes of mode 5, the default code set, and logs the bad mode, so that the key
// still goes out in the most common code set rather than not at all.
QByteArray buildKeyCommand(quint8 sequence, quint8 mode, quint16 code);

// Address text to the four bytes of the status request: at most three dots
// split from the left, each part and then the remainder read as a decimal
// integer (0 when it is not one), lowest 8 bits; the parts fill the bytes from
// the right, so "10.1" gives 00 00 0A 01.
IpBytes addressToBytes(const QString& text);

// MAC text to six bytes: byte i is the hexadecimal pair at text positions
// 3i+1 and 3i+2 (1-based), whatever separates the pairs. A pair that is not
// hexadecimal, or missing from a short text, throws ConversionError; a text
// that ends after the first digit of the last pair gives that single digit.
MacBytes macToBytes(const QString& text);

// How a received datagram relates to the status request we wait for.
enum class ReplyMatch {
    NoMatch,   // not a reply to the expected request: dropped
    TooShort,  // matches in bytes 0 and 1 but ends before the power flag: dropped
    On,        // the receiver is on
    Off,       // the receiver is off
};

// Byte 0 is STX and byte 1 the expected sequence (-1 expects nothing); bit 0
// of byte 4 is the receiver's power. A matching reply shorter than 5 bytes has
// no power flag, so it is dropped like a non-matching one instead of guessing.
ReplyMatch matchStatusReply(QByteArrayView reply, qint32 expectedSequence);

}  // namespace nimbrel
