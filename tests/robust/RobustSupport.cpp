/*
 * Helpers for the robustness tests. They provide a monotonic clock, a scoped silencing of stdout,
 * a log observer that counts lines and bytes, and a timer that measures the longest gap between
 * event-loop turns. They also read resident memory and open descriptors from /proc. ThreadPeer
 * runs a test's script on its own thread against an accepted socket descriptor, acting as the
 * receiver. writeAll and stayConnected keep draining what the client sends while they wait, so the
 * client's bytes do not back up and keep-alives are counted.
 */
#include "RobustSupport.h"

#include <unistd.h>

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include "osd/OsdDecoder.h"
#include "platform/WriteLog.h"

namespace nimbrel::test {

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QuietStdout::QuietStdout() {
    // Flushing first sends output already buffered to the real stdout before it is redirected.
    std::fflush(stdout);
    // A duplicate of the real stdout is kept so the destructor can put it back.
    saved_ = dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    ::close(null);
}

QuietStdout::~QuietStdout() {
    // Output buffered while quiet is flushed into /dev/null before the real stdout returns.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
}

LogVolume::LogVolume() {
    setLogObserver([this](const QString& line) {
        // The extra byte per line stands for its line end.
        ++lines;
        bytes += line.size() + 1;
    });
}

LogVolume::~LogVolume() {
    // Clearing the observer stops the logger from calling into this object once it is gone.
    setLogObserver(nullptr);
}

TurnWatch::TurnWatch() {
    // The timer fires every 5 ms; a longer gap between firings means the event loop was busy for
    // that long. restart returns the time since the previous firing.
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout,
                     [this] { longestMs = std::max(longestMs, clock_.restart()); });
    clock_.start();
    timer_.start();
}

quint32 lastBlockColour(const OsdDecoder& decoder) {
    // Samples a point 8 pixels inside the block whose corner is at (704, 560); the mask drops the
    // alpha byte.
    return decoder.Image1().pixel(704 + 8, 560 + 8) & 0x00FFFFFFu;
}

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    // The second field of statm is the resident size in pages.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    // Pages are converted to bytes with the system page size.
    return fields[1].toLongLong() * static_cast<qint64>(sysconf(_SC_PAGESIZE));
}

int openDescriptors() {
    // Each entry in /proc/self/fd is one descriptor open in this process.
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                                .size());
}

ThreadPeer::ThreadPeer(qintptr descriptor, Script script)
    : descriptor_(descriptor), script_(std::move(script)) {}

ThreadPeer::~ThreadPeer() {
    // Setting the flag makes the waiting loops in writeAll and stayConnected return, so wait does
    // not block on a script that never ends.
    stopRequested = true;
    wait();
}

void ThreadPeer::run() {
    QTcpSocket socket;
    // The socket is built on the peer's own thread, so all of its I/O happens here.
    if (!socket.setSocketDescriptor(descriptor_)) return;
    // A set-top box sends from small buffers; the kernel's default here grows
    // to megabytes, which would count as "sent" long before the client could
    // have read it and make the flood's end meaningless.
    socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kPeerSendBuffer);
    script_(socket, *this);
    // abort drops the connection at once, without waiting for unsent data.
    socket.abort();
}

void ThreadPeer::drainIncoming(QTcpSocket& socket) {
    const QByteArray bytes = socket.readAll();
    for (const char byte : bytes) {
        // The byte count runs over the whole connection, so the command boundaries stay right
        // across calls. For example, byte 20 is the first boundary after the 16 login bytes.
        ++incoming_;
        // Every 4th byte after the login ends a command; the client sends no
        // other command than keep-alives unless a test makes it.
        if (incoming_ > 16 && (incoming_ - 16) % 4 == 0 && byte == 0) ++keepAlives_;
    }
}

void ThreadPeer::stayConnected(QTcpSocket& socket, const std::function<void()>& eachTurn) {
    // Waiting in 20 ms steps lets a stop request end the loop quickly.
    while (!stopRequested && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(20);
        drainIncoming(socket);
        if (eachTurn) eachTurn();
    }
}

bool writeAll(QTcpSocket& socket, const QByteArray& bytes, ThreadPeer& peer) {
    // write only queues the bytes; the loop below waits until Qt has handed all of them to the
    // kernel.
    socket.write(bytes);
    while (socket.bytesToWrite() > 0) {
        if (peer.stopRequested || socket.state() != QAbstractSocket::ConnectedState) return false;
        socket.waitForBytesWritten(20);
        // Reading the client's bytes while blocked keeps its sends from stalling behind a full
        // buffer.
        peer.drainIncoming(socket);
    }
    // True only once every byte has left the socket's buffer with the peer still connected.
    return true;
}

}  // namespace nimbrel::test
