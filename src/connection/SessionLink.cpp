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
    sendInfraredKey(session_.WSocket_Corvix(), profile, code);
}

void SessionLink::shutdown() {
    session_.destroySockets();
}

}  // namespace nimbrel
