// Writes the seed corpus of every fuzz target into <dir>/<target>/: records
// from the simulator's encoder for the stream and the decoder, the
// transmitter's own replies, and typical texts and files. Deterministic, so
// running it again changes nothing in the repository.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/AppPaths.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/ProfileStore.h"
#include "profiles/SettingsStore.h"
#include "sim/CorvixDatagram.h"
#include "sim/OsdRenderer.h"
#include "sim/ReceiverKeys.h"
#include "sim/ReceiverModel.h"
#include "sim/ServiceRecords.h"

using namespace nimbrel::sim;

namespace {

QDir outDir;
bool ok = true;

void write(const QString& target, const QString& name, const QByteArray& bytes) {
    if (!outDir.mkpath(target)) ok = false;
    QFile file(outDir.filePath(target + QLatin1Char('/') + name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ok = false;
}

void appendLe32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    out.append(bytes, 4);
}

// A few blocks of the picture spread over the screen, the bottom row among
// them: seeds stay small, and every kind of block is there.
const std::vector<int> kSampleBlocks = {0, 46, 100, 452, 700, 1000, 1574, 1575, 1619};

QImage menuScreen() {
    ReceiverModel model;
    model.pressKey(static_cast<quint32>(Key::Menu));
    model.pressKey(static_cast<quint32>(Key::Down));
    return renderOsd(model);
}

void decoderSeeds() {
    const QImage osd = menuScreen();
    const QImage frame = renderTestPicture(ReceiverModel());
    // Operations as the decoder target reads them: 0 an OSD record, 1 a
    // frame record (block, n, words), 3 the end of a pass.
    QByteArray pass;
    for (const int block : kSampleBlocks) {
        pass.append('\1');
        QByteArray record;
        appendBlockRecord(record, block, encodeBlock(frame, block));
        pass.append(record);  // the block number stands where the code stood
        pass.append('\0');
        appendBlockRecord(pass, block, encodeBlock(osd, block));
    }
    pass.append('\3');
    write(QStringLiteral("decoder"), QStringLiteral("osd-over-frame"), pass);

    QByteArray osdOnly;
    for (int block = 0; block < 1620; block += 97) {
        osdOnly.append('\0');
        appendBlockRecord(osdOnly, block, encodeBlock(osd, block));
    }
    osdOnly.append('\3');
    write(QStringLiteral("decoder"), QStringLiteral("menu-blocks"), osdOnly);

    // Painting straight onto each image (op 4: target, index, count, words).
    QByteArray paint;
    for (const char target : {'\0', '\1'}) {
        paint.append('\4');
        paint.append(target);
        appendBlockRecord(paint, 1619, encodeBlock(osd, 1619));
    }
    paint.append('\6');
    appendLe32(paint, 0x00336699);
    write(QStringLiteral("decoder"), QStringLiteral("paint-and-clear"), paint);
}

// Byte 0 chooses how the stream is cut into reads (0: one read), byte 1 the
// buffer's capacity (0 or 1: the socket's) and, when odd, a reader whose
// deadline has passed.
void recordStreamSeeds() {
    const QImage osd = menuScreen();
    const QImage frame = renderTestPicture(ReceiverModel());
    QByteArray stream;
    for (const int block : kSampleBlocks) appendBlockRecord(stream, block, encodeBlock(osd, block));
    appendEventRecord(stream, ReceiverEvent::DirectModeOn);
    for (const int block : kSampleBlocks)
        appendBlockRecord(stream, kFrameBlockBase + block, encodeBlock(frame, block));
    appendEventRecord(stream, ReceiverEvent::RecordingRunning);
    for (const char cut : {'\0', '\7', '\21'})
        write(QStringLiteral("record_stream"), QStringLiteral("menu-cut-%1").arg(int(cut)),
              QByteArray(1, cut) + '\0' + stream);
    // A 1 KiB buffer: the records wait for room.
    write(QStringLiteral("record_stream"), QStringLiteral("menu-small-buffer"),
          QByteArray(1, '\5') + '\100' + stream);
    write(QStringLiteral("record_stream"), QStringLiteral("menu-out-of-time"),
          QByteArray(1, '\7') + '\1' + stream);

    QByteArray events("\3\0", 2);
    for (const ReceiverEvent event : {ReceiverEvent::LoginRefused, ReceiverEvent::DirectModeOff})
        appendEventRecord(events, event);
    write(QStringLiteral("record_stream"), QStringLiteral("events"), events);
}

void transmitterReplySeeds() {
    write(QStringLiteral("transmitter_reply"), QStringLiteral("on"), corvixStatusReply(5, true));
    write(QStringLiteral("transmitter_reply"), QStringLiteral("off"),
          corvixStatusReply(255, false));
    write(QStringLiteral("transmitter_reply"), QStringLiteral("short"),
          corvixStatusReply(0, true).left(4));
}

void addressTextSeeds() {
    // Byte 0: 0 = the rest is UTF-8, 1 = raw UTF-16.
    const char* const texts[] = {"192.168.0.10",     "10.1", "00:11:22:aa:bb:cc", "001122AABBCC",
                                 "00-11-22-AA-BB-C", ""};
    int n = 0;
    for (const char* text : texts)
        write(QStringLiteral("address_text"), QStringLiteral("utf8-%1").arg(n++),
              QByteArray(1, '\0') + text);
    const QString wide = QStringLiteral("00:11:22:\u00e4a:bb:cc");
    write(QStringLiteral("address_text"), QStringLiteral("utf16-0"),
          QByteArray(1, '\1') +
              QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2));
}

// Operations as the session target reads them (see SessionFuzzer.cpp); byte
// 0 is the clock cost of a stored block.
namespace session {
// `count` tagged block records, every third a frame block, of 1 to 8 words
// (or all of one word: the most records in the fewest bytes).
QByteArray blocks(int count, int first, bool oneWord = false) {
    QByteArray ops;
    for (int i = 0; i < count; ++i) {
        const int block = (first + 37 * i) % 1620;
        ops += QByteArray("\0", 1) + char(i % 3 == 0) + char(block & 0xFF) + char(block >> 8) +
               char(oneWord ? 0 : i % 8);
    }
    return ops;
}
const QByteArray kSendAtOnce("\3\0\1", 3);  // one write, then a read
const QByteArray kSendCut("\3\5\1", 3);     // writes of up to 32 bytes, reads between
const QByteArray kPeerClose("\5", 1);
const QByteArray kEvent("\1\2\1", 3);  // direct mode on
const QByteArray kTick("\6\0\12", 3);  // 100 ms, the timer's duty
const QByteArray kDisconnect("\6\3\0", 3);
const QByteArray kReconnect("\6\4\0", 3);
const QByteArray kRawBytes("\2\2\5\1\2\3\4\5", 8);
QByteArray framingBreak(char cut) {
    return QByteArray("\7\0\0\1\0\5", 6) + cut;
}
}  // namespace session

void sessionSeeds() {
    using namespace session;
    const QString t = QStringLiteral("session");
    write(t, QStringLiteral("blocks-then-peer-close"),
          QByteArray(1, '\0') + blocks(12, 0) + kEvent + kSendCut + kTick + kPeerClose);
    // A pass runs out of its time (2 ms a block) and goes on while more
    // records arrive, then a header that can never fit: every record before
    // it is handed out before the socket closes.
    write(t, QStringLiteral("continued-pass-then-framing-break"),
          QByteArray(1, '\2') + blocks(200, 0, true) + kSendAtOnce + blocks(100, 500, true) +
              framingBreak('\0'));
    write(t, QStringLiteral("continued-pass-then-peer-close"),
          QByteArray(1, '\1') + blocks(90, 3) + kSendAtOnce + blocks(40, 700) + kPeerClose);
    write(t, QStringLiteral("disconnect-and-reconnect"),
          QByteArray(1, '\3') + blocks(40, 9) + kSendCut + kDisconnect + kReconnect + blocks(5, 1) +
              kSendAtOnce + kReconnect + blocks(3, 2) + kSendAtOnce);
    write(t, QStringLiteral("rejected-bytes"),
          QByteArray(1, '\0') + blocks(4, 0) + kRawBytes + blocks(4, 8) + kSendCut +
              framingBreak('\3'));
}

// Operations as the auto-connector target reads them (see
// AutoConnectFuzzer.cpp), behind four profile bytes: flags (1 transmitter in
// use, 2 service accepts, bits 2-3 the MAC text, 16 a short address, 32 no
// power-on allowed), counts
// (status retries, boot retries, status time-out), times (boot, service),
// modes.
void autoconnectSeeds() {
    const QString t = QStringLiteral("autoconnect");
    const QByteArray step("\0\12", 2);  // 200 ms, then a step
    const QByteArray waitBoot("\0\377", 2);
    const QByteArray on("\1\1", 2);
    const QByteArray off("\1\0", 2);
    auto steps = [&](int n) { return step.repeated(n); };
    // counts: 2 status retries, 1 boot retry, 1 s; times: boot 2 s, service 2 s
    const QByteArray profile("\3\x16\x12\x2D", 4);
    write(t, QStringLiteral("receiver-on"), profile + steps(2) + on + steps(5));
    // 2 boot retries: a power-on key at the first "off", another after the
    // boot time, then "on".
    write(t, QStringLiteral("receiver-boots"),
          QByteArray("\3\x1A\x12\x2D", 4) + steps(2) + off + steps(2) + off + waitBoot + steps(2) +
              off + steps(2) + on + steps(5));
    write(t, QStringLiteral("no-reply"), profile + steps(20));
    // An automatic attempt: the receiver is off and stays off.
    write(t, QStringLiteral("receiver-off-left-off"),
          QByteArray("\x23\x16\x12\x2D", 4) + steps(2) + off + steps(3));
    write(t, QStringLiteral("stale-short-long-stranger"),
          profile + steps(2) + QByteArray("\1\3\1\5\1\7\3", 7) + QByteArray("\2\6\2\1\0\0\1\1", 8) +
              on + steps(5));
    write(t, QStringLiteral("no-transmitter-service-refuses"),
          QByteArray("\0\0\x10\0", 4) + steps(30));
    write(t, QStringLiteral("mac-does-not-convert"), QByteArray("\x0B\x15\0\0", 4) + steps(8));
    write(t, QStringLiteral("closed-and-shown-again"),
          profile + steps(3) + QByteArray("\5\0\5\1", 4) + steps(2) + on + steps(5));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) ok = false;
    return file.readAll();
}

void keymapFileSeeds() {
    write(QStringLiteral("keymap_file"), QStringLiteral("shipped"),
          readFile(QStringLiteral(NIMBREL_ROOT "/src/mainwindow/Nimbrel.ini")));
    write(QStringLiteral("keymap_file"), QStringLiteral("small"),
          "# hand-made\r\n[keymap]\r\n  4d = 1000001C\r\n26\r\n[Other]\r\n41=1\r\n");
}

// Files written by the program's own profile store, for two profiles whose
// fields are all set; byte 0: 0 = the profiles INI file, 1 = the settings
// store's file.
void profileFilesSeeds() {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        ok = false;
        return;
    }
    nimbrel::AppPaths::setProgramDir(dir.path());
    nimbrel::AppPaths::setSettingsDir(dir.path());
    using nimbrel::ConnectionProfiles;
    ConnectionProfiles[0] = nimbrel::NewConnectionProfile();
    nimbrel::tConnectionProfile& box = ConnectionProfiles[1];
    box.Name = QStringLiteral("Living room; \u00e9t\u00e9, \"quoted\"");
    box.CorvixInUse = true;
    box.CorvixIP = QStringLiteral("192.168.0.20");
    box.CorvixPort = 65535;
    box.CorvixTimeout = -1;
    box.CorvixRetries = 2147483647;
    box.CorvixRemoteMode = 4;
    box.CorvixPowerOnMode = 2;
    box.CorvixPingIP = QStringLiteral("10.1");
    box.CorvixPingMAC = QStringLiteral("00:11:22:AA:BB:CC");
    box.ToppyIP = QStringLiteral("fe80::1%1");
    box.PwdHash = -2147483647 - 1;
    nimbrel::ProfileCount = 2;
    nimbrel::SaveConnectionProfiles();
    write(QStringLiteral("profile_files"), QStringLiteral("settings-store"),
          QByteArray(1, '\1') + readFile(nimbrel::SettingsKey::FileName()));
    nimbrel::ExportProfilesToIni();
    write(QStringLiteral("profile_files"), QStringLiteral("profiles-ini"),
          QByteArray(1, '\0') + readFile(nimbrel::ProfilesIniPath()));

    // Files as editors and people write them: a byte-order mark with headers
    // that carry comments, Latin-1 bytes beside UTF-8 ones, headers that
    // cannot be read.
    const auto ini = [](const char* text, size_t size) {
        return QByteArray(1, '\0') + QByteArray(text, static_cast<qsizetype>(size - 1));
    };
    static const char bom[] =
        "\xEF\xBB\xBF[ConnectionProfile_01]  ; living room\r\nName=Box\r\nToppyIP=10.0.0.1\r\n"
        "[ConnectionProfile_02]\t# bedroom\r\nName=Two\r\nToppyPort=2222\r\n";
    write(QStringLiteral("profile_files"), QStringLiteral("bom-header-comments"),
          ini(bom, sizeof bom));
    static const char latin1[] =
        "[ConnectionProfile_01]\nName=Ger\xE4t\nCorvixPingMAC=\xC3\nToppyIP=10.0.0.1\n"
        "[ConnectionProfile_02]\nName=Ger\xC3\xA4t\nCorvixIP=caf\xE9\n";
    write(QStringLiteral("profile_files"), QStringLiteral("latin1-values"),
          ini(latin1, sizeof latin1));
    static const char broken[] =
        "[ConnectionProfile_01]\nName=a\n[ConnectionProfile_02 ; no bracket\nToppyIP=10.0.0.2\n"
        "[ConnectionProfile_02] text\nName=b\n[Notes]#x\nodd line\n[ConnectionProfile_02];c\n"
        "Name=c\n";
    write(QStringLiteral("profile_files"), QStringLiteral("broken-headers"),
          ini(broken, sizeof broken));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts for the rendered OSD
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    outDir = QDir(QString::fromLocal8Bit(argv[1]));
    decoderSeeds();
    recordStreamSeeds();
    transmitterReplySeeds();
    addressTextSeeds();
    keymapFileSeeds();
    sessionSeeds();
    autoconnectSeeds();
    try {
        profileFilesSeeds();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the profile store failed: %s\n", e.what());
        ok = false;
    }
    if (!ok) std::fprintf(stderr, "could not write every seed into %s\n", argv[1]);
    return ok ? 0 : 1;
}
