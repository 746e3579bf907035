// The child of the log's signal tests: logs `lines` lines, says "ready" on
// standard error, then waits for a signal without running the event loop,
// so nothing but the signal's own path can write what waits; a termination
// signal then ends it through the event loop. With "abort"
// it aborts instead of waiting.
#include <QCoreApplication>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/TerminationSignals.h"
#include "platform/WriteLog.h"

int main(int argc, char** argv) {
    // The crashes are wanted: no core files from them.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    QCoreApplication app(argc, argv);
    nimbrel::WriteLogOnCrash();
    nimbrel::TerminationSignals termination;
    QObject::connect(&termination, &nimbrel::TerminationSignals::received, &app, [](int signal) {
        nimbrel::WriteLog(nimbrel::LogLine() << "clean end on signal " << signal);
        QCoreApplication::exit(nimbrel::TerminationSignals::exitCode(signal));
    });

    const int lines = argc > 1 ? std::atoi(argv[1]) : 100;
    for (int i = 0; i < lines; ++i) nimbrel::WriteLog(nimbrel::LogLine() << "line " << i);
    const bool selfAbort = argc > 2 && std::strcmp(argv[2], "abort") == 0;
    // Held back until the wait below, so a signal sent as soon as "ready" is
    // read cannot slip in before it.
    sigset_t waited;
    sigemptyset(&waited);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaddset(&waited, signal);
    if (!selfAbort) sigprocmask(SIG_BLOCK, &waited, nullptr);
    [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, "ready\n", 6);
    if (selfAbort) std::abort();
    sigset_t none;
    sigemptyset(&none);
    sigsuspend(&none);
    sigprocmask(SIG_UNBLOCK, &waited, nullptr);
    return QCoreApplication::exec();
}
