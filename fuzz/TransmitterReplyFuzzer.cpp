// One datagram from the transmitter's port, matched against every sequence
// number the auto-connector can wait for (-1 = none, 0..255) and a few it
// never uses. The verdict must follow from the datagram's bytes alone.
#include <QByteArrayView>

#include "FuzzInput.h"
#include "autoconnect/CorvixProtocol.h"

using namespace nimbrel;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the datagram's bytes: a read past its end is caught.
    const QByteArray datagram(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArrayView reply(datagram);
    const bool framed = size >= 2 && data[0] == corvix::kStx;
    int matches = 0;
    for (qint32 sequence = -2; sequence <= 257; ++sequence) {
        const ReplyMatch match = matchStatusReply(reply, sequence);
        const bool expected = framed && data[1] == sequence;
        if (!expected) {
            check(match == ReplyMatch::NoMatch, "only STX and the awaited sequence match");
            continue;
        }
        ++matches;
        if (size < static_cast<size_t>(corvix::kMinReplySize)) {
            check(match == ReplyMatch::TooShort, "a reply without the power flag is too short");
        } else {
            const bool on = (data[4] & 0x01) != 0;
            check(match == (on ? ReplyMatch::On : ReplyMatch::Off), "power is bit 0 of byte 4");
        }
    }
    check(matches == (framed ? 1 : 0), "a framed reply answers exactly one sequence");
    return 0;
}
