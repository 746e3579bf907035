/*
 * Stands in for the session and attempt ports so that a test can read, from one shared list, which
 * commands the connection controller issued and in what order. Both fakes hold that list by
 * reference, so it must outlive them. FakeSession answers connected() and authFailed() from public
 * flags that the test sets. Its endAttempt calls back into the controller held in its public
 * pointer, which the test sets once that controller exists.
 */
#pragma once

// Recording fakes of the connection controller's two ports: every call is
// one line in the list they are given; they report nothing by themselves.
#include <QStringList>

#include "connection/ConnectionController.h"
#include "connection/ConnectionPorts.h"

namespace nimbrel {

class FakeSession : public SessionPort {
public:
    explicit FakeSession(QStringList& calls) : calls_(calls) {}
    void open(const tConnectionProfile& profile) override {
        calls_ << QStringLiteral("open %1 %2").arg(profile.Name, profile.ToppyIP);
    }
    void close() override { calls_ << QStringLiteral("close"); }
    // As the real session: reported as a closed session at once.
    void endAttempt() override {
        calls_ << QStringLiteral("endAttempt");
        if (controller) controller->sessionClosed();
    }
    bool connected() const override { return up; }
    bool authFailed() const override { return refused; }
    // The key is written in lowercase hex with no prefix, so 0x0001000A gives "key 1000a".
    void sendKey(quint32 key) override { calls_ << QStringLiteral("key %1").arg(key, 0, 16); }
    void sendInfrared(const tConnectionProfile& profile, quint16 code) override {
        calls_ << QStringLiteral("infrared %1 via %2").arg(code, 0, 16).arg(profile.Name);
    }
    void sendHideOsd(bool hide) override { calls_ << QStringLiteral("hideOsd %1").arg(hide); }
    void sendReboot() override { calls_ << QStringLiteral("reboot"); }
    void sendCaptureFrame() override { calls_ << QStringLiteral("captureFrame"); }
    void setDirectMode(bool on) override { calls_ << QStringLiteral("directMode %1").arg(on); }
    void toggleDirectMode() override { calls_ << QStringLiteral("toggleDirectMode"); }
    void tick() override { calls_ << QStringLiteral("tick"); }
    void shutdown() override { calls_ << QStringLiteral("shutdown"); }

    // While this is null, endAttempt only records the call and reports no closed session.
    ConnectionController* controller = nullptr;
    bool up = false;
    bool refused = false;

private:
    QStringList& calls_;
};

class FakeAttempt : public AttemptPort {
public:
    explicit FakeAttempt(QStringList& calls) : calls_(calls) {}
    void start(const tConnectionProfile& profile) override {
        calls_ << QStringLiteral("attempt %1 %2").arg(profile.Name, profile.ToppyIP);
    }
    void abort() override { calls_ << QStringLiteral("abort"); }

private:
    QStringList& calls_;
};

}  // namespace nimbrel
