#pragma once

#include <QtGlobal>

namespace nimbrel {

// When to try again after a session that the user did not end was lost:
// after 1, 2, 4, 8, 16 and 30 s, then every 60 s, until a stop: a receiver
// in standby overnight costs a line or two of log a minute. Widget-free and
// driven by the caller's tick count, so the window's timer and the tests
// share one clock.
//
// A loss counts only once a session was up since the last stop (a first
// Connect that fails starts nothing). A picture from the receiver shows that
// the login was accepted: the next loss starts the schedule from 1 s again,
// while a receiver that accepts the connection and drops it at once keeps
// backing off.
class Reconnector {
public:
    // The wait before attempt `attempt` (1 for the first), in milliseconds.
    static quint32 delayMs(int attempt);

    // Off: nothing is retried, and a wait in progress ends.
    void setEnabled(bool enabled);

    void sessionUp();
    void pictureArrived() { attempt_ = 0; }
    // The session (or an attempt) ended without the user: gives true when an
    // attempt is now scheduled.
    bool sessionLost(quint32 now);
    // Disconnect, a refused login, a profile change, the window closing.
    void stop();

    // A session was up and no stop came since: a loss will be retried.
    bool engaged() const { return engaged_; }
    bool waiting() const { return waiting_; }
    int attempt() const { return attempt_; }
    // Whole seconds left of the wait, rounded up (0 once due).
    quint32 secondsLeft(quint32 now) const;
    // True once when the wait is over: the caller then starts the attempt.
    bool takeDue(quint32 now);
    // The same attempt scheduled again after a pause (the profiles window):
    // a pause is no loss. False when nothing is to be retried.
    bool resume(quint32 now);
    // The user's Connect during the wait connects at once: the wait ends,
    // and should that attempt fail the schedule goes on.
    void cancelWait() { waiting_ = false; }

private:
    bool enabled_ = true;
    bool engaged_ = false;
    bool waiting_ = false;
    int attempt_ = 0;
    quint32 deadline_ = 0;
};

}  // namespace nimbrel
