#pragma once

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <vector>

namespace nimbrel {
class OsdDecoder;
}

namespace nimbrel::test {

// These cases measure real time on a machine shared with other work: their
// bounds are generous, and wider still under the sanitizers, which run the
// same code several times slower. Resident memory means nothing there (freed
// blocks are held in quarantine), so it is only bounded in a plain build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSlowdown = 12;
inline constexpr bool kMemoryMeasured = false;
#else
inline constexpr int kSlowdown = 1;
inline constexpr bool kMemoryMeasured = true;
#endif

// The peer's kernel send buffer, in bytes.
inline constexpr int kPeerSendBuffer = 262144;

// Steady nanoseconds, comparable across threads.
qint64 nowNs();

// Points standard output at /dev/null while it lives: a flood logs millions
// of lines that would otherwise fill the test's captured output.
class QuietStdout {
public:
    QuietStdout();
    ~QuietStdout();
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

// Counts log lines and bytes without keeping them.
class LogVolume {
public:
    LogVolume();
    ~LogVolume();
    LogVolume(const LogVolume&) = delete;
    LogVolume& operator=(const LogVolume&) = delete;
    qint64 lines = 0;
    qint64 bytes = 0;
};

// The longest time the event loop went without running a 5 ms timer.
class TurnWatch {
public:
    TurnWatch();
    qint64 longestMs = 0;

private:
    QTimer timer_;
    QElapsedTimer clock_;
};

// The colour (0xRRGGBB) of block 1619's middle pixel on the visible image.
quint32 lastBlockColour(const OsdDecoder& decoder);

// Resident memory of this process in bytes, from /proc/self/statm.
qint64 residentBytes();

// Open file descriptors of this process (entries of /proc/self/fd).
int openDescriptors();

// Takes loopback connections without wrapping them in a socket, so the
// connection can be handed to a peer on another thread.
class DescriptorServer : public QTcpServer {
public:
    std::vector<qintptr> accepted;

protected:
    void incomingConnection(qintptr descriptor) override { accepted.push_back(descriptor); }
};

// A receiver's service on its own thread with blocking writes, so it sends as
// fast as the kernel takes bytes while the client's event loop runs on the
// test's thread. The script gets the connected socket; it should return when
// `stopRequested` is set.
class ThreadPeer : public QThread {
public:
    using Script = std::function<void(QTcpSocket& socket, ThreadPeer& peer)>;

    ThreadPeer(qintptr descriptor, Script script);
    ~ThreadPeer() override;

    std::atomic<bool> stopRequested{false};

    // Reads what the client sent, without waiting; keeps a count of
    // keep-alives (4 zero bytes) after the 16 bytes of the login.
    void drainIncoming(QTcpSocket& socket);
    // Keeps reading what the client sends until the connection ends or the
    // test asks the peer to stop; `eachTurn` runs after every read.
    void stayConnected(QTcpSocket& socket, const std::function<void()>& eachTurn = {});
    int keepAlives() const { return keepAlives_.load(); }

protected:
    void run() override;

private:
    qintptr descriptor_;
    Script script_;
    qint64 incoming_ = 0;
    std::atomic<int> keepAlives_{0};
};

// Writes everything handed to the socket into the kernel, waiting as long as
// TCP flow control holds it back; false when the connection ended first or
// the peer was asked to stop.
bool writeAll(QTcpSocket& socket, const QByteArray& bytes, ThreadPeer& peer);

}  // namespace nimbrel::test
