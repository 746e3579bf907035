// Any bytes as the receiver's stream, cut into reads of any size: each read
// goes into the socket's receive buffer as far as there is room (the rest
// waits in the transport, as it does on a connection), the framing walk
// counts the whole records, and the session's receive pass takes them into
// the real decoder. Checked: every pass ends (libFuzzer's time-out), nothing
// is read or written outside a buffer or image (the sanitizers), no more bytes
// are handed out than went in, and the buffers are left consistent.
//
// Input: byte 0 chooses the read sizes (0: the whole stream in one read;
// otherwise sizes of 1 to 2^(byte % 18) bytes, drawn from a generator seeded
// with the byte); byte 1 the buffer's capacity (0: the socket's 262,144
// bytes; n: 16n bytes, so that short inputs fill the buffer and meet headers
// that can never fit); the rest is the stream.
#include <QRect>
#include <random>

#include "FuzzInput.h"
#include "osd/OsdDecoder.h"
#include "session/Session.h"
#include "socket/RecordBuffer.h"
#include "socket/WSocket.h"

using namespace nimbrel;
using fuzz::check;

namespace {

struct Receiver {
    Receiver() {
        session.setBlockSink(&decoder);
        QObject::connect(&decoder, &OsdDecoder::painted, [](const QRect& changed) {
            check(QRect(0, 0, kOsdWidth, kOsdHeight).contains(changed),
                  "painted rectangle inside the image");
        });
    }
    OsdDecoder decoder;
    Session session;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One receiver for the whole run, as a session sees many streams' worth
    // of records; each input is a fresh connection's buffer.
    static Receiver receiver;
    Session& session = receiver.session;
    if (size < 2) return 0;
    const quint8 cut = data[0];
    const qint32 capacity = data[1] == 0 ? TWSocket::kBufSize : 16 * data[1];
    const auto* stream = reinterpret_cast<const char*>(data + 2);
    const auto length = static_cast<qint64>(size - 2);
    std::minstd_rand sizes(cut);
    std::uniform_int_distribution<qint64> readSize(1, qint64{1} << (cut % 18));

    RecordBuffer buffer(capacity);
    qint64 offered = 0;  // bytes of the stream the transport has received
    qint64 taken = 0;    // of those, what the buffer took
    qint64 handedOut = 0;
    const Session::RecordSource receive = [&](void* to, qint32 maxLength) {
        const qint32 n = buffer.take(to, maxLength);
        handedOut += n;
        return n;
    };
    while (taken < length) {
        offered = cut == 0 ? length : std::min(length, offered + readSize(sizes));
        // The transport holds offered - taken bytes: readable events follow
        // until the buffer has taken all of them.
        while (taken < offered) {
            const qint32 got = buffer.append(stream + taken, static_cast<qint32>(std::min<qint64>(
                                                                 offered - taken, buffer.room())));
            taken += got;
            if (!buffer.countWholeRecords()) return 0;  // the socket closes the connection
            check(buffer.ready() <= buffer.fill() && buffer.fill() <= buffer.capacity(),
                  "the buffer holds what it counts");
            const qint64 before = handedOut;
            session.receivePass(receive, buffer.capacity());
            check(handedOut <= taken, "no more bytes handed out than went in");
            check(buffer.ready() == 0, "a pass takes every whole record");
            check(session.RcvFill() == 0 && session.RcvPos() == 0,
                  "a pass leaves its buffer empty");
            check(got > 0 || handedOut > before, "a full buffer always holds a whole record");
        }
    }
    return 0;
}
