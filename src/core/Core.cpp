#include "core/Core.h"

#include <QTimer>

#include "connection/ConnectionController.h"
#include "osd/OsdDecoder.h"
#include "platform/Errors.h"
#include "profiles/SettingsStore.h"
#include "session/Session.h"

namespace nimbrel {

Core::Core(QObject* parent)
    : QObject(parent),
      decoder_(std::make_unique<OsdDecoder>()),
      connection_(std::make_unique<ConnectionController>()) {
    build();
}

Core::Core(std::unique_ptr<ConnectionController> connection, QObject* parent)
    : QObject(parent),
      decoder_(std::make_unique<OsdDecoder>()),
      connection_(std::move(connection)) {
    build();
}

Core::~Core() = default;

void Core::build() {
    if (Session* session = connection_->session()) {
        session->setBlockSink(decoder_.get());
        session->hideOsdChecked = [this] { return settings_.flag(Setting::HideOsd); };
        connect(&session->traffic(), &TrafficCounters::changed, this, &Core::trafficChanged);
        connect(session, &Session::directModeChanged, this, &Core::directModeChanged);
    }
    connect(decoder_.get(), &OsdDecoder::painted, connection_.get(),
            &ConnectionController::pictureArrived);
    tickTimer_ = new QTimer(this);
    tickTimer_->setObjectName(QStringLiteral("Timer1"));
    tickTimer_->setInterval(kTickMs);
    connect(tickTimer_, &QTimer::timeout, this, &Core::tick);
    tickTimer_->start();
}

void Core::loadSettings() {
    SettingsKey key;
    Settings stored;
    stored.load(key);
    decoder_->BGColor = static_cast<quint32>(stored.number(Setting::BGColor));
    // Where earlier versions kept a single receiver's address.
    for (int n = 1; key.DeleteValue(QStringLiteral("IP%1").arg(n)); ++n) {
    }
    key.DeleteValue(QStringLiteral("tcpPort"));
    // Closed here, not later: a first run saves through keys of its own,
    // which a later close of this one would overwrite. A store that cannot
    // be written ends the start here, and the program goes on with the
    // defaults its windows show.
    key.Close();
    settings_ = stored;
}

bool Core::loadProfiles() {
    profiles_.load();
    if (profiles_.count() > 0) return true;
    exitRequest_ = 1;
    return false;
}

bool Core::startWithoutWindows() {
    loadSettings();
    if (!loadProfiles()) return false;
    // A stored number outside the list selects the first profile. Counted in
    // 64 bits: the stored number may be the smallest 32-bit one.
    qint64 current = qint64{settings_.number(Setting::CurrentConnectionProfile)} - 1;
    if (current < 0 || current >= profiles_.count()) current = 0;
    chooseProfile(static_cast<int>(current));
    connection_->setReconnectWanted(settings_.flag(Setting::ReconnectAutomatically));
    decoder_->ClearBackground();
    connection_->clearDirectMode();
    return true;
}

void Core::chooseProfile(int index) {
    profiles_.setCurrent(index);
    if (profiles_.count() > 0) connection_->profileChosen(profiles_.currentProfile());
}

void Core::tick() {
    if (shutDown_) return;
    try {
        connection_->tickSession();
    } catch (const Error& e) {
        emit failed(e.text());
    } catch (const std::exception& e) {
        emit failed(QString::fromLocal8Bit(e.what()));
    }
    connection_->tick();
}

void Core::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    tickTimer_->stop();
    connection_->shutdown();
}

const TrafficCounters& Core::traffic() const {
    const Session* session = connection_->session();
    return session ? session->traffic() : noTraffic_;
}

QString Core::disconnectedText() {
    return Session::disconnectedText();
}

quint32 Core::disconnectedColour() {
    return Session::kRed;
}

}  // namespace nimbrel
