#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "platform/SignalAction.h"

namespace nimbrel {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe from the handler to the event loop; -1 while no instance lives.
int pipeFds[2] = {-1, -1};

extern "C" void notePipe(int signal) {
    // write(2) alone: async-signal-safe, and errno is left as it was for the
    // code the signal interrupted. A full pipe means a signal is on its way
    // already.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (pipeFds[0] >= 0) return;  // another instance has them
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeFds[0] = pipeFds[1] = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    // SA_RESETHAND: the second signal finds the default action. SA_RESTART:
    // the program's own system calls go on undisturbed.
    for (const int signal : kSignals) setSignalAction(signal, notePipe, SA_RESETHAND | SA_RESTART);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    for (const int signal : kSignals) setSignalAction(signal, SIG_DFL, 0);
    notifier_.reset();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) {
        if (received_ != 0) continue;
        received_ = byte;
        emit received(received_);
    }
}

}  // namespace nimbrel
