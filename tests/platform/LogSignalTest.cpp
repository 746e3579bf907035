// The log against signals, in a child process: lines are logged, then a
// signal comes; whatever the signal, every line logged before it is in the
// child's standard output, and the child ends as that signal should end it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/TerminationSignals.h"

extern char** environ;

namespace {

constexpr int kBoundMs = 20000;  // a child that hangs fails the test

// Reads from `fd` until `until` is in what was read, the end, or the bound.
QByteArray readUntil(int fd, const QByteArray& until) {
    QByteArray got;
    while (!got.contains(until)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kBoundMs) <= 0) break;
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        got.append(chunk, n);
    }
    return got;
}

// The child, its standard output on `outFd`, its standard error on a pipe.
class Child {
public:
    Child(int outFd, const std::vector<std::string>& arguments) {
        int err[2];
        if (::pipe2(err, O_CLOEXEC) != 0) return;
        errFd_ = err[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<std::string> args{LOG_SIGNAL_CHILD};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A child of its own: no signal blocked or ignored because this
        // process has it so.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(err[1]);
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (errFd_ >= 0) ::close(errFd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    bool ready() {
        const QByteArray said = readUntil(errFd_, "ready\n");
        EXPECT_TRUE(said.contains("ready\n")) << "the child said: " << said.toStdString();
        return said.contains("ready\n");
    }
    void send(int signal) const { ::kill(pid_, signal); }
    // The wait status, or nullopt when the child did not end within the bound.
    std::optional<int> end() {
        const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        if (pidFd >= 0) {
            pollfd p{pidFd, POLLIN, 0};
            const int ready = ::poll(&p, 1, kBoundMs);
            ::close(pidFd);
            if (ready <= 0) return std::nullopt;
        }
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
        status_ = status;
        return status;
    }

private:
    pid_t pid_ = -1;
    int errFd_ = -1;
    std::optional<int> status_;
};

QByteArray linesUpTo(int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i) out += "line " + QByteArray::number(i) + '\n';
    return out;
}

}  // namespace

// Standard output is a file, so the lines wait in the log's buffer; more
// than one buffer's worth has been written in part before the signal.
TEST(LogSignals, EveryLineLoggedBeforeASignalIsWritten) {
    struct Case {
        const char* name;
        int signal;
        int lines;
        bool selfAbort;  // the child calls abort() rather than wait
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, 2000, false},
        {"SIGINT", SIGINT, 2000, false},
        {"SIGHUP", SIGHUP, 2000, false},
        {"SIGSEGV", SIGSEGV, 2000, false},
        {"SIGBUS", SIGBUS, 2000, false},
        {"SIGFPE", SIGFPE, 2000, false},
        {"SIGILL", SIGILL, 2000, false},
        {"SIGABRT", SIGABRT, 2000, false},
        {"abort()", SIGABRT, 2000, true},
        {"SIGSEGV after many chunks", SIGSEGV, 20000, false},
        {"SIGTERM after many chunks", SIGTERM, 20000, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        const int out = ::open(QFile::encodeName(path).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(out, 0);
        Child child(out, {std::to_string(c.lines), c.selfAbort ? "abort" : "wait"});
        ::close(out);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.ready());
        if (!c.selfAbort) child.send(c.signal);
        const std::optional<int> status = child.end();
        ASSERT_TRUE(status.has_value()) << "the child did not end";

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QByteArray expected = linesUpTo(c.lines);
        const bool terminates = c.signal == SIGTERM || c.signal == SIGINT || c.signal == SIGHUP;
        if (terminates) {
            // Through the event loop: the program's own last step is logged
            // too, and the status is what shells expect.
            expected += "clean end on signal " + QByteArray::number(c.signal) + '\n';
            ASSERT_TRUE(WIFEXITED(*status));
            EXPECT_EQ(WEXITSTATUS(*status), 128 + c.signal);
        } else {
            // The default action, as without the handler.
            ASSERT_TRUE(WIFSIGNALED(*status));
            EXPECT_EQ(WTERMSIG(*status), c.signal);
        }
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected) << "ends with: " << written.right(40).toStdString();
    }
}

// On a terminal each line shows as it is written: the child has not run its
// event loop (no timer could have written them), yet they are all there.
// A second termination signal, while the first is being handled, is not
// needed here: the first ends the child through its loop.
TEST(LogSignals, OnATerminalLinesAppearAsTheyAreWritten) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    Child child(terminal, {"20", "wait"});
    ::close(terminal);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.ready());
    // The terminal turns line ends into CR LF.
    QByteArray shown = readUntil(master, "line 19\r\n");
    shown.replace("\r\n", "\n");
    EXPECT_TRUE(shown == linesUpTo(20)) << shown.toStdString();
    child.send(SIGTERM);
    const std::optional<int> status = child.end();
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
    ::close(master);
}
