/*
 * Forwards each SessionPort call, one to one, to the Session it holds by reference. The link does
 * not own the Session, so the Session must outlive it.
 */
#include "connection/SessionLink.h"

#include "autoconnect/InfraredKey.h"
#include "session/Session.h"

namespace nimbrel {

void SessionLink::open(const tConnectionProfile& profile) {
    session_.CommOpen(profile);
}

void SessionLink::close() {
    session_.CommClose();
}

void SessionLink::endAttempt() {
    session_.endAttempt();
}

bool SessionLink::connected() const {
    return session_.Connected();
}

bool SessionLink::authFailed() const {
    return session_.AuthFailed();
}

void SessionLink::sendKey(quint32 key) {
    session_.SendKey(key);
}

void SessionLink::sendInfrared(const tConnectionProfile& profile, quint16 code) {
    // The infrared code goes through the free function sendInfraredKey on the session's
    // WSocket_Corvix socket, not through a Session send method.
    sendInfraredKey(session_.WSocket_Corvix(), profile, code);
}

void SessionLink::sendHideOsd(bool hide) {
    session_.SendHideOsd(hide);
}

void SessionLink::sendReboot() {
    session_.SendReboot();
}

void SessionLink::sendCaptureFrame() {
    session_.SendCaptureFrame();
}

void SessionLink::setDirectMode(bool on) {
    session_.setDirectMode(on);
}

void SessionLink::toggleDirectMode() {
    session_.toggleDirectMode();
}

void SessionLink::tick() {
    session_.tick();
}

// Shutdown maps to the session destroying its sockets.
void SessionLink::shutdown() {
    session_.destroySockets();
}

}  // namespace nimbrel
