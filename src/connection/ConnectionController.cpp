#include "connection/ConnectionController.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QPointer>

#include "autoconnect/CorvixProtocol.h"
#include "connection/HeadlessAttempt.h"
#include "connection/SessionLink.h"
#include "platform/Clock.h"
#include "platform/WriteLog.h"
#include "session/Session.h"
#include "wire/WireProtocol.h"

namespace nimbrel {

namespace {

constexpr quint32 kRed = Session::kRed;

QString reasonText(ConnectionController::Reason reason) {
    switch (reason) {
        case ConnectionController::Reason::User:
            return QStringLiteral("Disconnect");
        case ConnectionController::Reason::WindowClosed:
            return QStringLiteral("the window closes");
        case ConnectionController::Reason::ProfileChanged:
            return QStringLiteral("another profile was chosen");
        case ConnectionController::Reason::ReconnectOff:
            return QStringLiteral("switched off");
    }
    return {};
}

}  // namespace

ConnectionController::ConnectionController(QObject* parent) : QObject(parent) {
    auto* session = new Session(this);
    session_ = session;
    port_ = std::make_unique<SessionLink>(*session);
    auto attempt = std::make_unique<HeadlessAttempt>();
    attempt->finished = [this](AttemptOutcome outcome) { attemptFinished(outcome); };
    attempt_ = std::move(attempt);

    connect(session, &Session::sessionConnected, this, &ConnectionController::sessionConnected);
    connect(session, &Session::sessionClosed, this, &ConnectionController::sessionClosed);
    connect(session, &Session::statusText, this, &ConnectionController::forwardSessionStatus);
    session->askPowerOff = [this] { return powerOffQuestion(); };
}

ConnectionController::ConnectionController(std::unique_ptr<SessionPort> session,
                                           std::unique_ptr<AttemptPort> attempt, QObject* parent)
    : QObject(parent), port_(std::move(session)), attempt_(std::move(attempt)) {}

ConnectionController::~ConnectionController() {
    // The attempt's sockets go before the session they might report to.
    attempt_.reset();
}

bool ConnectionController::allows(State from, State to) {
    if (to == State::Idle) return true;
    switch (from) {
        case State::Idle:
            return to == State::AutoConnecting;
        case State::IdlePaused:
            return to == State::WaitingToReconnect;
        case State::AutoConnecting:
            return to == State::Connecting;
        case State::Connecting:
            return to == State::Connected;
        case State::WaitingToReconnect:
            return to == State::AutoConnectingAutomatic || to == State::IdlePaused;
        case State::AutoConnectingAutomatic:
            return to == State::ConnectingAutomatic || to == State::WaitingToReconnect ||
                   to == State::IdlePaused;
        case State::ConnectingAutomatic:
            return to == State::Connected || to == State::WaitingToReconnect ||
                   to == State::IdlePaused;
        case State::Connected:
            return to == State::WaitingToReconnect || to == State::IdlePaused;
    }
    return false;
}

void ConnectionController::setState(State state) {
    if (state == state_) return;
    if (!allows(state_, state)) {
        const QMetaEnum names = QMetaEnum::fromType<State>();
        WriteLog(QStringLiteral("Connection: no transition from %1 to %2; stays in %1")
                     .arg(QLatin1String(names.valueToKey(static_cast<int>(state_))),
                          QLatin1String(names.valueToKey(static_cast<int>(state)))));
        return;
    }
    state_ = state;
    emit stateChanged(state_);
}

void ConnectionController::connectProfile(const tConnectionProfile& profile) {
    if (shutDown_ || (state_ != State::Idle && state_ != State::IdlePaused)) return;
    stopReconnecting(QStringLiteral("Connect"));
    target_ = profile;
    port_->close();  // whatever may be half open
    setState(State::AutoConnecting);
    emit statusText(tr("Trying to connect to '%1'").arg(profile.Name), Session::kFaceText);
    const QPointer<ConnectionController> self(this);
    const bool ok = runAutoConnector ? runAutoConnector(profile) : true;
    // The auto-connector's window runs a nested event loop: the program may
    // have been closed, or the attempt ended, meanwhile.
    if (!self || shutDown_ || state_ != State::AutoConnecting) return;
    if (ok) {
        openSession(profile);
    } else {
        port_->endAttempt();
    }
}

void ConnectionController::openSession(const tConnectionProfile& profile) {
    setState(state_ == State::AutoConnectingAutomatic ? State::ConnectingAutomatic
                                                      : State::Connecting);
    port_->open(profile);
}

void ConnectionController::disconnect(Reason reason) {
    const QString why = reasonText(reason);
    switch (state_) {
        // A waiting that the profiles window paused ends too, and an
        // automatic attempt with its session; the user's attempt ends when
        // its window does.
        case State::Idle:
        case State::IdlePaused:
        case State::WaitingToReconnect:
        case State::AutoConnecting:
        case State::AutoConnectingAutomatic:
        case State::ConnectingAutomatic:
            endWaiting(why);
            return;
        case State::Connecting:
            stopReconnecting(why);
            closing_ = true;
            port_->close();
            // A connection still being made may end without a report.
            if (state_ == State::Connecting) port_->endAttempt();
            return;
        case State::Connected:
            // The close under way reports the end; closing again would only
            // lose that report.
            if (closing_) return;
            stopReconnecting(why);
            closing_ = true;
            port_->close();
            return;
    }
}

bool ConnectionController::isPowerKey(quint32 key) const {
    return (key & ~wire::kKeyShiftFlag) == wire::kPowerKey;
}

// Whichever way the power key went out, the receiver is being switched off
// or on by the user: a waiting ends, and the loss of a session that follows
// is the user's.
void ConnectionController::powerKeySent() {
    if (state_ == State::Connected) {
        offRequested_ = true;
        WriteLog(
            QStringLiteral("Reconnect: the power key went out; a loss that follows is the "
                           "user's"));
        return;
    }
    if (state_ == State::WaitingToReconnect || state_ == State::IdlePaused || automatic()) {
        endWaiting(QStringLiteral("power key"));
    }
}

void ConnectionController::userKey(quint32 key) {
    if (isPowerKey(key)) powerKeySent();
    port_->sendKey(key);
}

void ConnectionController::userInfrared(quint16 code) {
    if (code == corvix::kPowerOnKey) powerKeySent();
    if (ProfileCount <= 0) return;
    port_->sendInfrared(currentConnectionProfile(), code);
}

void ConnectionController::sendHideOsd(bool hide) {
    port_->sendHideOsd(hide);
}

void ConnectionController::sendReboot() {
    port_->sendReboot();
}

void ConnectionController::sendCaptureFrame() {
    port_->sendCaptureFrame();
}

void ConnectionController::toggleDirectMode() {
    port_->toggleDirectMode();
}

void ConnectionController::clearDirectMode() {
    port_->setDirectMode(false);
}

bool ConnectionController::sessionUp() const {
    return port_->connected();
}

bool ConnectionController::loginRefused() const {
    return port_->authFailed();
}

bool ConnectionController::powerOffQuestion() {
    const QPointer<ConnectionController> self(this);
    questionOpen_ = true;
    const bool yes = askPowerOff && askPowerOff();
    if (!self) return false;
    questionOpen_ = false;
    if (yes) {
        offRequested_ = true;
        // A session lost meanwhile is waited for no longer: nothing is
        // sent, by session or by infrared.
        endWaiting(QStringLiteral("the receiver is switched off"));
    } else {
        // The receiver stays on: a loss is retried as it was before the key.
        offRequested_ = false;
    }
    return yes;
}

void ConnectionController::profileChosen(const tConnectionProfile& profile) {
    if (profile == lost_) return;
    if (!reconnect_.engaged() && state_ != State::IdlePaused) return;
    endWaiting(reasonText(Reason::ProfileChanged));
}

void ConnectionController::profilesWindowOpening() {
    profilesOpen_ = true;
    if (state_ == State::AutoConnectingAutomatic) {
        attempt_->abort();
    } else if (state_ != State::WaitingToReconnect) {
        return;
    }
    WriteLog(QStringLiteral("Reconnect: paused while the profiles window is open"));
    pauseForProfiles();
}

// Idle with the lost profile kept, tried again once the profiles window has
// closed, if its profile is still there.
void ConnectionController::pauseForProfiles() {
    reconnect_.cancelWait();
    setState(State::IdlePaused);
    emit reconnectText(tr("Reconnecting when the profiles window closes"));
}

void ConnectionController::profilesWindowClosed() {
    profilesOpen_ = false;
    bool unchanged = false;
    for (qint32 i = 0; i < ProfileCount; ++i) {
        if (ConnectionProfiles[static_cast<size_t>(i)] == lost_) unchanged = true;
    }
    if (!unchanged) {
        // Edited or deleted: its receiver may be another one now.
        endWaiting(QStringLiteral("the profile was edited or deleted"));
        return;
    }
    if (state_ != State::IdlePaused) return;
    // The loss was counted when it happened: the window's opening is none.
    if (reconnect_.resume(Clock::ticks())) {
        setState(State::WaitingToReconnect);
        showCountdown(true);
    } else {
        setState(State::Idle);
        emit reconnectText(QString());
    }
}

void ConnectionController::setReconnectWanted(bool wanted) {
    wanted_ = wanted;
    if (!wanted_) {
        endWaiting(reasonText(Reason::ReconnectOff));
    }
    reconnect_.setEnabled(wanted_ && allowed_);
}

void ConnectionController::setReconnectAllowed(bool allowed) {
    allowed_ = allowed;
    reconnect_.setEnabled(wanted_ && allowed_);
}

void ConnectionController::tickSession() {
    if (shutDown_) return;
    port_->tick();
}

void ConnectionController::tick() {
    // No attempt while the power-off question waits: its Yes ends the
    // waiting.
    if (shutDown_ || questionOpen_ || state_ != State::WaitingToReconnect) return;
    if (reconnect_.takeDue(Clock::ticks())) {
        startAutomaticAttempt();
        return;
    }
    showCountdown(false);
}

void ConnectionController::startAutomaticAttempt() {
    receiverOff_ = false;
    setState(State::AutoConnectingAutomatic);
    WriteLog(
        QStringLiteral("Reconnect: attempt %1 to '%2'").arg(reconnect_.attempt()).arg(lost_.Name));
    emit reconnectText(lost_.CorvixInUse ? tr("Reconnecting: waiting for Toppy...")
                                         : tr("Reconnecting: waiting for Nimbrel..."));
    // The lost session's sockets are closed already: the attempt's own go.
    attempt_->start(lost_);
}

void ConnectionController::attemptFinished(AttemptOutcome outcome) {
    if (shutDown_ || state_ != State::AutoConnectingAutomatic) return;
    switch (outcome) {
        case AttemptOutcome::ServiceAnswers:
            emit reconnectText(tr("Reconnecting: connecting to '%1'...").arg(lost_.Name));
            target_ = lost_;
            openSession(lost_);
            return;
        case AttemptOutcome::ReceiverOff:
            WriteLog(
                QStringLiteral("Reconnect: Toppy is off; it is not switched on, checked "
                               "again later"));
            receiverOff_ = true;
            break;
        case AttemptOutcome::NoAnswer:
            WriteLog(QStringLiteral("Reconnect: attempt %1 failed (no answer)")
                         .arg(reconnect_.attempt()));
            break;
        case AttemptOutcome::Refused:
            WriteLog(QStringLiteral("Reconnect: attempt %1 failed (connection refused)")
                         .arg(reconnect_.attempt()));
            break;
    }
    lostOrFailed();
}

void ConnectionController::sessionConnected() {
    if (shutDown_) return;
    if (state_ != State::Connecting && state_ != State::ConnectingAutomatic) {
        // The sockets of an ended attempt never report; one that did would
        // be a session nobody is watching.
        WriteLog(QStringLiteral("Connection: a session came up that nobody opened; closed"));
        port_->close();
        return;
    }
    closing_ = false;
    offRequested_ = false;
    receiverOff_ = false;
    lost_ = target_;
    pictureSeen_ = false;
    reconnect_.sessionUp();
    setState(State::Connected);
}

// The session's first picture: the connection works, and the countdown over
// the last picture gives way to it. Every later pass has nothing to add.
void ConnectionController::pictureArrived() {
    if (pictureSeen_) return;
    pictureSeen_ = true;
    reconnect_.pictureArrived();
    if (state_ == State::Connected) emit reconnectText(QString());
}

bool ConnectionController::lossWillBeRetried() const {
    return reconnect_.engaged() && !closing_ && !offRequested_ && !port_->authFailed();
}

// The session's own texts go to the picture, except "Disconnected" for a loss
// that is retried: the last picture stays, with the countdown over it.
void ConnectionController::forwardSessionStatus(const QString& text, quint32 colour) {
    if (!port_->connected() && lossWillBeRetried() &&
        (state_ == State::Connected || state_ == State::ConnectingAutomatic) && !profilesOpen_) {
        return;
    }
    emit statusText(text, colour);
}

void ConnectionController::sessionClosed() {
    if (shutDown_) return;
    const bool userEnded = closing_;
    closing_ = false;
    switch (state_) {
        case State::Idle:
        case State::IdlePaused:
        case State::WaitingToReconnect:
        case State::AutoConnectingAutomatic:  // not this attempt's session
            return;
        default:
            break;
    }
    if (port_->authFailed()) {
        // A refused login would be refused again: the user must act first.
        stopReconnecting(QStringLiteral("Authentication failed"));
    } else if (offRequested_ && !questionOpen_) {
        // While the receiver's power-off question is open the answer
        // decides: No leaves the loss retried, Yes ends the waiting.
        stopReconnecting(QStringLiteral("the receiver is switched off"));
    } else if (userEnded) {
        stopReconnecting(QStringLiteral("Disconnect"));
    }
    offRequested_ = false;
    lostOrFailed();
}

void ConnectionController::lostOrFailed() {
    const bool wasAutomatic = automatic();
    if (!reconnect_.sessionLost(Clock::ticks())) {
        setState(State::Idle);
        emit reconnectText(QString());
        if (wasAutomatic) emit statusText(Session::disconnectedText(), kRed);
        return;
    }
    if (profilesOpen_) {
        pauseForProfiles();
        return;
    }
    WriteLog(QStringLiteral("Reconnect: attempt %1 in %2 s")
                 .arg(reconnect_.attempt())
                 .arg(Reconnector::delayMs(reconnect_.attempt()) / 1000));
    setState(State::WaitingToReconnect);
    showCountdown(true);
}

void ConnectionController::showCountdown(bool force) {
    const quint32 left = reconnect_.secondsLeft(Clock::ticks());
    if (!force && left == countdownShown_) return;
    countdownShown_ = left;
    emit reconnectText(receiverOff_ ? tr("Toppy is off: checking again in %1 s").arg(left)
                                    : tr("Reconnecting in %1 s").arg(left));
}

// The waiting ends, and with it an automatic attempt under way.
void ConnectionController::endWaiting(const QString& why) {
    const State was = state_;
    if (was == State::AutoConnectingAutomatic) attempt_->abort();
    stopReconnecting(why);
    if (was == State::ConnectingAutomatic) {
        // The session the attempt was opening goes with it, unreported.
        port_->close();
        port_->endAttempt();
    }
}

void ConnectionController::stopReconnecting(const QString& why) {
    const bool wasWaiting =
        state_ == State::WaitingToReconnect || state_ == State::IdlePaused || automatic();
    const bool wasEngaged = reconnect_.engaged() || reconnect_.waiting() || wasWaiting;
    receiverOff_ = false;
    if (!wasEngaged && !wasWaiting) return;
    reconnect_.stop();
    WriteLog(QStringLiteral("Reconnect: stopped (%1)").arg(why));
    if (!wasWaiting) return;
    setState(State::Idle);
    emit reconnectText(QString());
    if (!shutDown_) emit statusText(Session::disconnectedText(), kRed);
}

void ConnectionController::shutdown() {
    if (shutDown_) return;
    endWaiting(reasonText(Reason::WindowClosed));
    shutDown_ = true;
    port_->shutdown();
    setState(State::Idle);
}

}  // namespace nimbrel
