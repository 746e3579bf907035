// Any bytes as the receiver's stream, cut into reads of any size: each read
// goes into the socket's receive buffer as far as there is room (the rest
// waits in the transport, as it does on a connection), the framing walk
// counts the whole records, and what it hands out goes through the record
// reader into the real decoder, in calls cut short by the reader's deadline
// or not. Checked: every call ends and makes progress (libFuzzer's time-out),
// nothing is read or written outside a buffer or image (the sanitizers; the
// reader gets exactly the bytes handed out), no more bytes are handed out
// than went in, and the reader consumes no more than it is given.
//
// Input: byte 0 chooses the read sizes (0: the whole stream in one read;
// otherwise sizes of 1 to 2^(byte % 18) bytes, drawn from a generator seeded
// with the byte); byte 1 the buffer's capacity in its upper seven bits (0:
// the socket's 262,144 bytes; n: 32n bytes, so that short inputs fill the
// buffer and meet headers that can never fit) and in its lowest bit whether
// the reader's deadline has already passed (each call then stops after a few
// records); the rest is the stream.
#include <QRect>
#include <cstring>
#include <random>
#include <vector>

#include "FuzzInput.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "socket/RecordBuffer.h"
#include "socket/WSocket.h"
#include "wire/RecordReader.h"

using namespace nimbrel;
using fuzz::check;

namespace {

constexpr quint32 kNow = 100000;

struct Receiver {
    Receiver() {
        Clock::setDriven(kNow);
        QObject::connect(&decoder, &OsdDecoder::painted, [](const QRect& changed) {
            check(QRect(0, 0, kOsdWidth, kOsdHeight).contains(changed),
                  "painted rectangle inside the image");
        });
    }
    OsdDecoder decoder;
    RecordReader reader;
};

// One receive pass over the bytes the buffer hands out, as the session reads
// them: calls that run out of time go on where they stopped; a record that is
// not all there is dropped with the rest, as nothing more arrives in a pass.
void readPass(Receiver& receiver, const std::vector<uchar>& bytes, quint32 deadline) {
    receiver.decoder.beginPass();
    quint32 pos = 0;
    const auto size = static_cast<quint32>(bytes.size());
    for (;;) {
        const RecordReader::Result result =
            receiver.reader.read(bytes.data() + pos, size - pos, &receiver.decoder, deadline);
        check(result.consumed <= size - pos, "the reader consumes only what it is given");
        pos += result.consumed;
        if (result.stop != RecordReader::Stop::OutOfTime) {
            check(result.stop != RecordReader::Stop::End || size - pos <= 8,
                  "the end leaves no whole header behind");
            break;
        }
        check(result.consumed > 0, "a call cut short by its deadline still makes progress");
    }
    const qint32 event = receiver.reader.takeLastEvent();
    check(event >= -1 && event <= 255, "an event code is one byte");
    receiver.reader.endRun();
    receiver.decoder.endPass();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One decoder and reader for the whole run, as a session keeps them over
    // many streams' worth of records; each input is a fresh connection.
    static Receiver receiver;
    if (size < 2) return 0;
    const quint8 cut = data[0];
    const qint32 capacity = data[1] / 2 == 0 ? TWSocket::kBufSize : 32 * (data[1] / 2);
    const quint32 deadline = data[1] % 2 == 0 ? kNow + 1000 : kNow - 1;
    const auto* stream = reinterpret_cast<const char*>(data + 2);
    const auto length = static_cast<qint64>(size - 2);
    std::minstd_rand sizes(cut);
    std::uniform_int_distribution<qint64> readSize(1, qint64{1} << (cut % 18));

    RecordBuffer buffer(capacity);
    qint64 offered = 0;  // bytes of the stream the transport has received
    qint64 taken = 0;    // of those, what the buffer took
    qint64 handedOut = 0;
    while (taken < length) {
        offered = cut == 0 ? length : std::min(length, offered + readSize(sizes));
        // The transport holds offered - taken bytes: readable events follow
        // until the buffer has taken all of them.
        while (taken < offered) {
            // As the socket reads: into the free space, then counted in.
            const auto got = static_cast<qint32>(std::min<qint64>(offered - taken, buffer.room()));
            std::memcpy(buffer.freeSpace(), stream + taken, static_cast<size_t>(got));
            buffer.received(got);
            taken += got;
            if (!buffer.countWholeRecords()) return 0;  // the socket closes the connection
            check(buffer.ready() <= buffer.fill() && buffer.fill() <= buffer.capacity(),
                  "the buffer holds what it counts");
            // Exactly the bytes handed out, so a read past them is caught.
            std::vector<uchar> bytes(static_cast<size_t>(buffer.ready()));
            const qint32 n = buffer.take(bytes.data(), static_cast<qint32>(bytes.size()));
            check(n == static_cast<qint32>(bytes.size()), "every whole record is handed out");
            handedOut += n;
            check(handedOut <= taken, "no more bytes handed out than went in");
            check(got > 0 || n > 0, "a full buffer always holds a whole record");
            readPass(receiver, bytes, deadline);
        }
    }
    return 0;
}
