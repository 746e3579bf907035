#pragma once

#include <QtGlobal>

#include "profiles/ConnectionProfile.h"

namespace nimbrel {

// What the connection controller drives, as two small seams: the real ones
// are SessionLink (over Session) and HeadlessAttempt (over AutoConnector);
// tests put recording fakes in their place and report the outcomes by hand.

// The session with the receiver's service. Its reports come back through
// ConnectionController::sessionConnected() and sessionClosed().
class SessionPort {
public:
    virtual ~SessionPort() = default;

    // Opens the session for `profile`; it ends up connected or closed.
    virtual void open(const tConnectionProfile& profile) = 0;
    // Closes the session; its end is reported when the socket reports it.
    virtual void close() = 0;
    // An attempt that ends before a connection: reported as a closed session.
    virtual void endAttempt() = 0;
    virtual bool connected() const = 0;
    // The receiver refused the login of the current or last connection.
    virtual bool authFailed() const = 0;
    // A key for the receiver; nothing goes out while no session is up.
    virtual void sendKey(quint32 key) = 0;
    // An infrared code through the profile's transmitter, with or without
    // a session.
    virtual void sendInfrared(const tConnectionProfile& profile, quint16 code) = 0;
    // The receiver's other commands; like keys, nothing goes out without a
    // session.
    virtual void sendHideOsd(bool hide) = 0;
    virtual void sendReboot() = 0;
    virtual void sendCaptureFrame() = 0;
    // The "Direct" indicator the session keeps for the receiver.
    virtual void setDirectMode(bool on) = 0;
    virtual void toggleDirectMode() = 0;
    // The session's share of the program's tick: the traffic counters, the
    // receiver's pending event, the keep-alive.
    virtual void tick() = 0;
    // The window closes: the sockets go and nothing is reported any more.
    virtual void shutdown() = 0;
};

// How an attempt of the auto-connector's steps ended.
enum class AttemptOutcome {
    ServiceAnswers,  // the receiver's service accepted a connection
    ReceiverOff,     // the transmitter says the receiver is off
    NoAnswer,        // no transmitter, or no service, within the profile's times
    Refused,         // the service's port refused the probe (or the host is unreachable)
};

// The auto-connector's steps for an attempt nobody asked for: no window, no
// focus, no message box, and never the power-on key. Its outcome comes back
// through ConnectionController::attemptFinished(), once per start() that is
// not aborted.
class AttemptPort {
public:
    virtual ~AttemptPort() = default;

    virtual void start(const tConnectionProfile& profile) = 0;
    // Ends a running attempt silently.
    virtual void abort() = 0;
};

}  // namespace nimbrel
