#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/Settings.h"
#include "profiles/ProfileList.h"
#include "session/TrafficCounters.h"

class QTimer;

namespace nimbrel {

class ConnectionController;
class OsdDecoder;

// The program without its windows, built first: it owns the settings, the
// profile list, the OSD decoder, the connection controller (and through it
// the session) and the tick. The main window, the profiles window and a script's run are
// given the core; they show its state and forward the user's actions to it.
// Never includes a widget header, so a script's run needs no window object.
//
// The tick runs every kTickMs from the start: the session's share (traffic
// counters, the receiver's pending event, keep-alive), then the controller's
// (the countdown and the automatic attempts). tick() runs one by hand, for
// tests with the timer stopped.
class Core : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;

    // The program's core, with the real session and auto-connector.
    explicit Core(QObject* parent = nullptr);
    // For tests: a controller over fakes of its ports.
    explicit Core(std::unique_ptr<ConnectionController> connection, QObject* parent = nullptr);
    ~Core() override;

    Settings& settings() { return settings_; }
    ProfileList& profiles() { return profiles_; }
    OsdDecoder& decoder() { return *decoder_; }
    ConnectionController& connection() { return *connection_; }
    // The tick's timer; its documented name on the main window is Timer1.
    QTimer* tickTimer() const { return tickTimer_; }

    // The settings' part of the start: every row read, retired values of
    // earlier versions removed from the store, the background colour given
    // to the decoder.
    void loadSettings();
    // The profiles from the store; without one the program must end, and
    // exitRequest() then says with which code.
    bool loadProfiles();
    std::optional<int> exitRequest() const { return exitRequest_; }
    // The start of a run without windows (a script's): the settings, the
    // profiles and the current one, the picture cleared, "Direct" off.
    // False when the program must end (exitRequest()).
    bool startWithoutWindows();
    // Makes profile `index` of the list the current one.
    void chooseProfile(int index);

    void tick();
    // The program ends: the tick stops, the controller shuts the sockets.
    void shutdown();
    bool shutDown() const { return shutDown_; }

    // The sent and received bytes (all zero without a real session).
    const TrafficCounters& traffic() const;
    // "Disconnected", as the picture shows it, and its colour.
    static QString disconnectedText();
    static quint32 disconnectedColour();

signals:
    // The traffic counters changed (their captions or colours).
    void trafficChanged();
    // The receiver's "Direct" indicator.
    void directModeChanged(bool on);
    // A step of the tick failed with `text`; the program goes on.
    void failed(const QString& text);

private:
    void build();

    Settings settings_;
    ProfileList profiles_;
    std::unique_ptr<OsdDecoder> decoder_;
    // After the decoder, so it goes first: the session paints into it.
    std::unique_ptr<ConnectionController> connection_;
    QTimer* tickTimer_ = nullptr;
    TrafficCounters noTraffic_;
    std::optional<int> exitRequest_;
    bool shutDown_ = false;
};

}  // namespace nimbrel
