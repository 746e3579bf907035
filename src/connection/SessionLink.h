#pragma once

#include "connection/ConnectionPorts.h"

namespace nimbrel {

class Session;

// The controller's session seam over the real Session and its two sockets.
class SessionLink : public SessionPort {
public:
    explicit SessionLink(Session& session) : session_(session) {}

    void open(const tConnectionProfile& profile) override;
    void close() override;
    void endAttempt() override;
    bool connected() const override;
    bool authFailed() const override;
    void sendKey(quint32 key) override;
    // Through WSocket_Corvix (see sendInfraredKey).
    void sendInfrared(const tConnectionProfile& profile, quint16 code) override;
    void sendHideOsd(bool hide) override;
    void sendReboot() override;
    void sendCaptureFrame() override;
    void setDirectMode(bool on) override;
    void toggleDirectMode() override;
    void tick() override;
    void shutdown() override;

private:
    Session& session_;
};

}  // namespace nimbrel
