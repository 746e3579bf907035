/*
 * Keeps the retry schedule as plain state over the caller's tick count. sessionLost() and resume()
 * set a deadline from delayMs(), takeDue() hands it out once, and stop() or disabling clears
 * everything.
 */
#include "connection/Reconnector.h"

#include "platform/Clock.h"

namespace nimbrel {

quint32 Reconnector::delayMs(int attempt) {
    constexpr int kDoublings = 5;  // 1, 2, 4, 8, 16 s
    // An attempt of 0 or below waits as the first does.
    if (attempt < 1) attempt = 1;
    // Worked example: attempt 3 waits 1000 << 2 = 4000 ms, attempt 6 waits 30000 ms, and attempt 7
    // or later waits 60000 ms.
    if (attempt <= kDoublings) return 1000u << (attempt - 1);
    return attempt == kDoublings + 1 ? 30000u : 60000u;
}

void Reconnector::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) stop();
}

void Reconnector::sessionUp() {
    waiting_ = false;
    engaged_ = enabled_;
}

bool Reconnector::sessionLost(quint32 now) {
    if (!engaged_) return false;
    ++attempt_;
    deadline_ = now + delayMs(attempt_);
    waiting_ = true;
    return true;
}

bool Reconnector::resume(quint32 now) {
    // The attempt count is unchanged here, so the same wait is served again.
    if (!engaged_ || attempt_ < 1) return false;
    deadline_ = now + delayMs(attempt_);
    waiting_ = true;
    return true;
}

void Reconnector::stop() {
    engaged_ = false;
    waiting_ = false;
    attempt_ = 0;
}

quint32 Reconnector::secondsLeft(quint32 now) const {
    if (!waiting_ || tickReached(now, deadline_)) return 0;
    // Rounded up, so 1500 ms left gives (1500 + 999) / 1000 = 2.
    return (deadline_ - now + 999) / 1000;
}

bool Reconnector::takeDue(quint32 now) {
    if (!waiting_) return false;
    if (!tickReached(now, deadline_)) return false;
    waiting_ = false;
    return true;
}

}  // namespace nimbrel
