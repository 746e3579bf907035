#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "connection/ConnectionPorts.h"
#include "connection/Reconnector.h"
#include "profiles/ConnectionProfile.h"

namespace nimbrel {

class Session;

// The one state machine for connecting, automatic attempts and reconnecting,
// and the one way out for a user's key. Widget-free: the windows show its
// state and forward the user's actions to it; nothing else starts or ends a
// session or an attempt.
//
// States and their transitions, the only ones setState() takes (anything
// else is refused with a log line; every other event leaves the state as it
// is):
//
//   Idle                    connectProfile (the user's Connect)     -> AutoConnecting
//   AutoConnecting          the auto-connector says the service
//                           answers                                 -> Connecting
//   Connecting              the session is up                       -> Connected
//   Connected               the session is lost, retrying is on     -> WaitingToReconnect
//   WaitingToReconnect      the wait is over                        -> AutoConnectingAutomatic
//   AutoConnectingAutomatic the service answers                     -> ConnectingAutomatic
//                           it fails                                -> WaitingToReconnect
//   ConnectingAutomatic     the session is up                       -> Connected
//                           the session ends                        -> WaitingToReconnect
//   WaitingToReconnect,
//   AutoConnectingAutomatic profilesWindowOpening, or a loss while
//   ConnectingAutomatic,    it is open, retrying on                 -> IdlePaused
//   Connected
//   IdlePaused              profilesWindowClosed, its profile still
//                           there and retrying still wanted         -> WaitingToReconnect
//   any                     what ends it otherwise: disconnect()
//                           (from Connected once the session
//                           reports its end), shutdown(), a failed
//                           or refused user's attempt, a power key,
//                           another profile or retrying switched
//                           off in the automatic states, the
//                           profile edited or deleted               -> Idle
//
// WaitingToReconnect, AutoConnectingAutomatic, ConnectingAutomatic and
// IdlePaused are the automatic states: whatever the user does that ends the
// waiting ends the attempt and the session it is opening too.
//
// Promises:
// - An automatic attempt opens no window, takes no focus, saves nothing,
//   shows no message box and never switches the receiver on; its progress
//   goes to reconnectText() and the log.
// - An attempt goes to the receiver of the lost session (a copy of its
//   profile, not a place in the profile list) or to none.
// - While waiting, the last picture stays; reconnectText() says what happens
//   over it, and an empty text ends that.
// - A power key the user sends, by session or by infrared, means the
//   receiver is being switched off: the loss that follows is not retried,
//   unless the receiver asks whether to switch off and the answer is No.
class ConnectionController : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,
        IdlePaused,  // a retried loss waits for the profiles window to close
        AutoConnecting,
        AutoConnectingAutomatic,
        Connecting,
        ConnectingAutomatic,
        Connected,
        WaitingToReconnect,
    };
    Q_ENUM(State)

    // The table above: whether setState() takes `from` -> `to`.
    static bool allows(State from, State to);

    // Why the user's side ends a connection or the waiting; said in the log.
    enum class Reason { User, WindowClosed, ProfileChanged, ReconnectOff };

    // The program's controller: owns a Session (both sockets) and the
    // auto-connector's core for the automatic attempts.
    explicit ConnectionController(QObject* parent = nullptr);
    // For tests: the seams given, no Session.
    ConnectionController(std::unique_ptr<SessionPort> session, std::unique_ptr<AttemptPort> attempt,
                         QObject* parent = nullptr);
    ~ConnectionController() override;

    State state() const { return state_; }
    // The attempt in progress is the controller's own, not the user's.
    bool automatic() const {
        return state_ == State::AutoConnectingAutomatic || state_ == State::ConnectingAutomatic;
    }
    // The user ended the session; its end is not reported yet.
    bool closing() const { return closing_; }
    // The receiver a lost session is tried again with.
    const tConnectionProfile& lostProfile() const { return lost_; }
    // The real session (null in tests with a fake).
    Session* session() const { return session_; }

    // The user's Connect: runs runAutoConnector (the auto-connector's window),
    // then opens the session when it says the service answers.
    void connectProfile(const tConnectionProfile& profile);
    // The user's side ends the session, the attempt or the waiting.
    void disconnect(Reason reason);
    // A key the user sends over the session.
    void userKey(quint32 key);
    // An infrared code the user sends through the current profile's transmitter.
    void userInfrared(quint16 code);
    // The receiver's other commands, from the window's check box and menus;
    // nothing goes out while no session is up.
    void sendHideOsd(bool hide);
    void sendReboot();
    void sendCaptureFrame();
    // The "Direct" indicator: the user's click flips it, a start clears it.
    void toggleDirectMode();
    void clearDirectMode();
    // Whether a session is up, and whether the receiver refused its login.
    bool sessionUp() const;
    bool loginRefused() const;
    // The receiver asks whether to switch off while it records (runs
    // askPowerOff); gives the answer, true for Yes.
    bool powerOffQuestion();

    // The user chose `profile` in the list: the waiting for another one ends.
    void profileChosen(const tConnectionProfile& profile);
    // The profiles window opens: no attempt runs while it is open. When it
    // closes, the waiting goes on if the lost session's profile is still in
    // the list unchanged, and ends otherwise.
    void profilesWindowOpening();
    void profilesWindowClosed();

    // The user's "Reconnect automatically" choice, and whether this run of
    // the program may reconnect at all (a script's may not).
    void setReconnectWanted(bool wanted);
    void setReconnectAllowed(bool allowed);

    // The program's tick: the session's share first (tickSession), then the
    // countdown, and the attempt once it falls due (tick).
    void tickSession();
    void tick();
    // The program ends: everything stops, the sockets go.
    void shutdown();

    // Reports of the seams.
    void sessionConnected();
    void sessionClosed();
    void attemptFinished(AttemptOutcome outcome);
    // The new session painted its first picture: the waiting text goes.
    void pictureArrived();

    // The user's Connect runs the auto-connector's window modally; true when
    // it ends with the service answering. Unset: the service is tried at once.
    std::function<bool(const tConnectionProfile& profile)> runAutoConnector;
    // The modal power-off question; true for Yes. Unset: No.
    std::function<bool()> askPowerOff;

signals:
    void stateChanged(State state);
    // A status text that replaces the picture; colour 0x00BBGGRR.
    void statusText(const QString& text, quint32 colour);
    // The text over the dimmed last picture while reconnecting; empty: none.
    void reconnectText(const QString& text);

private:
    void setState(State state);
    void openSession(const tConnectionProfile& profile);
    void startAutomaticAttempt();
    // A loss or a failed automatic attempt: waits for the next attempt, or
    // ends in Idle when there is none to come.
    void lostOrFailed();
    void endWaiting(const QString& why);
    void pauseForProfiles();
    void stopReconnecting(const QString& why);
    void showCountdown(bool force);
    bool lossWillBeRetried() const;
    void forwardSessionStatus(const QString& text, quint32 colour);
    bool isPowerKey(quint32 key) const;
    void powerKeySent();

    std::unique_ptr<SessionPort> port_;
    std::unique_ptr<AttemptPort> attempt_;
    Session* session_ = nullptr;

    State state_ = State::Idle;
    Reconnector reconnect_;
    tConnectionProfile target_;  // the profile of the connection in progress
    tConnectionProfile lost_;    // the profile of the last session that came up
    bool closing_ = false;
    bool offRequested_ = false;  // the user's power key went out in this session
    bool receiverOff_ = false;   // the last automatic attempt found it off
    bool profilesOpen_ = false;
    bool pictureSeen_ = false;  // since the session came up
    bool wanted_ = true;
    bool allowed_ = true;
    bool shutDown_ = false;
    bool questionOpen_ = false;  // the power-off question waits for its answer
    quint32 countdownShown_ = 0;
};

}  // namespace nimbrel
