/*
 * Runs the auto-connector's core without its window. start() caps the profile's probe time and
 * starts a timer whose every timeout steps the core. The core's finished signal lands in end(),
 * which reads the core's state, closes it and hands an AttemptOutcome to the finished callback.
 * abort() stops the timer and closes the core, and passes nothing to the callback.
 */
#include "connection/HeadlessAttempt.h"

#include <QTimer>
#include <algorithm>

#include "platform/Errors.h"
#include "platform/WriteLog.h"

namespace nimbrel {

HeadlessAttempt::HeadlessAttempt(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    core_.setPowerOnAllowed(false);
    core_.setUnattended(true);
    timer_->setInterval(AutoConnector::kStepMs);
    connect(timer_, &QTimer::timeout, this, &HeadlessAttempt::step);
    // The core can stop its own stepping through this signal, without going through abort().
    connect(&core_, &AutoConnector::timerStopRequested, timer_, &QTimer::stop);
    connect(&core_, &AutoConnector::finished, this, &HeadlessAttempt::end);
}

HeadlessAttempt::~HeadlessAttempt() = default;

void HeadlessAttempt::start(const tConnectionProfile& profile) {
    tConnectionProfile bounded = profile;
    // Worked example: a profile with 30 is probed for 10, while one with 5 keeps 5.
    bounded.NimbrelTimeout = std::min(bounded.NimbrelTimeout, kProbeSeconds);
    core_.FormShow(bounded);
    timer_->start();
}

void HeadlessAttempt::abort() {
    timer_->stop();
    core_.FormClose();
}

void HeadlessAttempt::step() {
    try {
        core_.step();
    } catch (const Error& e) {
        // The window would report this in a box; here the log says it, and
        // the attempt times out like an unanswered one.
        WriteLog(QStringLiteral("Reconnect: %1").arg(e.text()));
    }
}

void HeadlessAttempt::end(bool succeeded) {
    // Both are read before FormClose, so the outcome describes the attempt as it ended.
    const bool off = core_.receiverOff();
    const bool refused = core_.probeRefused();
    core_.FormClose();
    // Without a callback the core is still closed, but the outcome goes nowhere.
    if (!finished) return;
    // The checks run in order, so a receiver reported off wins over a refused probe, and NoAnswer
    // is what is left.
    finished(succeeded ? AttemptOutcome::ServiceAnswers
             : off     ? AttemptOutcome::ReceiverOff
             : refused ? AttemptOutcome::Refused
                       : AttemptOutcome::NoAnswer);
}

}  // namespace nimbrel
