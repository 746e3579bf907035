#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace nimbrel {

// Ends the program the way the user would on SIGTERM, SIGINT (Ctrl+C) and
// SIGHUP, rather than mid-step with the log's last lines unwritten: the
// signal handler only writes the signal's number to a pipe, and `received`
// reports it on the event loop (a nested one too), where the owner closes
// the session and leaves the loop. A second such signal while that goes on
// takes the default action at once, for a program that no longer answers.
//
// One at a time; the destructor puts the default actions back.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The first signal received, 0 for none yet.
    int receivedSignal() const { return received_; }

    // The exit status shells give a program ended by `signal`.
    static int exitCode(int signal) { return 128 + signal; }

signals:
    void received(int signal);

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> notifier_;
    int received_ = 0;
};

}  // namespace nimbrel
