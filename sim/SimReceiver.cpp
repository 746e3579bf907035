/*
 * Simulates the receiver's TCP service and power. Each accepted socket gets a Client holding a
 * command reader and its own OsdStream. Incoming bytes are fed to the reader, and each complete
 * command is handled in turn. Key presses go through ReceiverModel, which sets dirty_; publish
 * then renders the plane once and sends each logged-in client only the blocks that changed for it.
 * Switching off or rebooting closes the server and drops every client. While booting, bootPoll_
 * watches the Clock deadline, and once the deadline passes it boots the model and listens again on
 * the remembered port.
 */
#include "sim/SimReceiver.h"

#include <QTcpSocket>

#include "platform/Clock.h"
#include "sim/OsdRenderer.h"
#include "sim/PasswordHash.h"
#include "sim/ReceiverKeys.h"
#include "sim/ServiceRecords.h"

namespace nimbrel::sim {

namespace {

// While switched off or booting the receiver checks its boot deadline this
// often; the tick count is the program's one clock, so tests can drive it.
constexpr int kBootPollMs = 20;

// Infrared power-on, the code the power button emits.
constexpr quint16 kPowerIrCode = 0x50AF;

}  // namespace

struct SimReceiver::Client {
    QTcpSocket* socket = nullptr;  // owned by the receiver (Qt parent)
    // Taken from nextClientId_, so ids are unique for the receiver's lifetime and are used only in
    // log lines.
    int id = 0;
    CommandReader reader;
    OsdStream osd;
    // Gates Key, Reboot and CaptureFrame, and whether publish and sendEvent reach this client.
    bool loggedIn = false;
    bool closing = false;  // being closed by us: no more commands, no more sends
};

// The server does not listen until start; both signal connections are made here so that start,
// pollBoot and listen only change state.
SimReceiver::SimReceiver(const SimConfig& config, SimLog log, QObject* parent)
    : QObject(parent), config_(config), log_(std::move(log)), model_(config.recording) {
    bootPoll_.setInterval(kBootPollMs);
    connect(&bootPoll_, &QTimer::timeout, this, &SimReceiver::pollBoot);
    connect(&server_, &QTcpServer::newConnection, this, &SimReceiver::onNewConnection);
}

SimReceiver::~SimReceiver() {
    // The sockets are children of this object, some already waiting for
    // deletion; stop their signals reaching a half-destroyed receiver.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->disconnect(this);
}

// Listens even when starting off, so that a configured port 0 becomes a real port in port_. The
// server is then closed; pollBoot later reopens that same port.
bool SimReceiver::start(QString* error) {
    if (!server_.listen(config_.serviceAddress, config_.servicePort)) {
        if (error != nullptr) {
            *error = QStringLiteral("cannot listen on %1:%2: %3")
                         .arg(config_.serviceAddress.toString())
                         .arg(config_.servicePort)
                         .arg(server_.errorString());
        }
        return false;
    }
    port_ = server_.serverPort();
    // Rendered up front so that a login before any key press has a plane to send.
    osd_ = renderPlane();
    if (config_.startOff) {
        server_.close();
        power_ = Power::Off;
        log(QStringLiteral("receiver is off; service port %1 refuses connections").arg(port_));
    } else {
        power_ = Power::On;
        log(QStringLiteral("receiver is on; service listening on %1:%2")
                .arg(config_.serviceAddress.toString())
                .arg(port_));
    }
    return true;
}

// Closing clients are excluded; clientCount still counts them until their disconnect arrives.
int SimReceiver::loggedInCount() const {
    int count = 0;
    for (const auto& client : clients_) count += client->loggedIn && !client->closing ? 1 : 0;
    return count;
}

void SimReceiver::log(const QString& line) const {
    if (log_ && !config_.quiet) log_(line);
}

// Drains every pending connection, since one signal may stand for several.
void SimReceiver::onNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Parented so that sockets die with the receiver; the destructor detaches their signals
        // first.
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto client = std::make_unique<Client>();
        client->socket = socket;
        client->id = nextClientId_++;
        log(QStringLiteral("service: client %1 connected from %2:%3")
                .arg(client->id)
                .arg(socket->peerAddress().toString())
                .arg(socket->peerPort()));
        // The Client lives in a unique_ptr, so this address survives reallocation of clients_.
        // onDisconnected removes the connection before the Client is erased.
        Client* raw = client.get();
        clients_.push_back(std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { onReadyRead(*raw); });
        // Queued: a socket may report its end from inside one of our own
        // calls (a close while handling its commands), and the client must
        // outlive that call.
        connect(
            socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); },
            Qt::QueuedConnection);
    }
}

// Found by socket pointer; deleteLater is used because this may run while the socket is still
// emitting.
void SimReceiver::onDisconnected(QTcpSocket* socket) {
    // Its Client goes now; nothing of the socket may reach it any more.
    socket->disconnect(this);
    for (auto it = clients_.begin(); it != clients_.end(); ++it) {
        if ((*it)->socket != socket) continue;
        log(QStringLiteral("service: client %1 disconnected").arg((*it)->id));
        clients_.erase(it);
        break;
    }
    socket->deleteLater();
}

// Bytes are read even from a closing client so they are discarded. Commands are handled in arrival
// order, and publish runs once per batch, so three keys in one packet give one OSD update.
void SimReceiver::onReadyRead(Client& client) {
    const QByteArray bytes = client.socket->readAll();
    if (client.closing) return;
    client.reader.feed(bytes);
    while (const std::optional<ClientItem> item = client.reader.next()) {
        handleCommand(client, *item);
        // A power key or a Reboot has closed the service; the rest of the buffer is left unhandled
        // and nothing is published.
        if (client.closing || power_ != Power::On) return;
    }
    publish();
}

// The first switch handles the commands allowed before login (HideOsd is only logged). Only Key,
// Reboot and CaptureFrame reach the login check and the second switch.
void SimReceiver::handleCommand(Client& client, const ClientItem& item) {
    const QString who = QStringLiteral("service: client %1: ").arg(client.id);
    if (item.kind == ClientItem::Kind::Skipped) {
        log(who + QStringLiteral("skipped %1 bytes that are no command").arg(item.skipped));
        return;
    }
    switch (item.code) {
        case CommandCode::KeepAlive:
            log(who + QStringLiteral("KeepAlive"));
            return;
        case CommandCode::Login:
            login(client, item.argument);
            return;
        case CommandCode::HideOsd:
            log(who +
                QStringLiteral("HideOsd %1 (%2 the OSD on the TV)")
                    .arg(item.argument)
                    .arg(item.argument != 0 ? QStringLiteral("hide") : QStringLiteral("show")));
            return;
        case CommandCode::Key:
        case CommandCode::Reboot:
        case CommandCode::CaptureFrame:
            break;
    }
    if (!client.loggedIn) {
        log(who +
            QStringLiteral("command %1 ignored: not logged in").arg(static_cast<int>(item.code)));
        return;
    }
    switch (item.code) {
        case CommandCode::Key:
            act(item.argument, who + QStringLiteral("Key "));
            return;
        case CommandCode::Reboot:
            log(who + QStringLiteral("Reboot"));
            startBooting(QStringLiteral("rebooting"));
            return;
        case CommandCode::CaptureFrame: {
            // The frame goes only to the asking client and does not touch its OsdStream.
            const QByteArray records = frameRecords(currentFrame());
            log(who + QStringLiteral("CaptureFrame: sending 1620 frame blocks (%1 bytes)")
                          .arg(records.size()));
            send(client, records);
            return;
        }
        default:
            return;
    }
}

// An empty password accepts any hash. A refusal also logs out a client that was logged in, and it
// sends event 1 directly, because send does not check loggedIn.
void SimReceiver::login(Client& client, quint32 hash) {
    const QString who = QStringLiteral("service: client %1: ").arg(client.id);
    const quint32 expected = servicePasswordHash(config_.password);
    if (!config_.password.isEmpty() && hash != expected) {
        client.loggedIn = false;
        log(who + QStringLiteral("Login with hash 0x%1 refused (event 1)").arg(hex8(hash)));
        QByteArray event;
        appendEventRecord(event, ReceiverEvent::LoginRefused);
        send(client, event);
        return;
    }
    log(who + QStringLiteral("Login with hash 0x%1 accepted").arg(hex8(hash)));
    const bool first = !client.loggedIn;
    client.loggedIn = true;
    // A repeated accepted login changes nothing. The first one sends the direct-mode event before
    // the OSD, and the OSD is sent in full because the stream has sent nothing yet.
    if (!first) return;
    if (model_.directMode()) {
        QByteArray event;
        appendEventRecord(event, ReceiverEvent::DirectModeOn);
        send(client, event);
    }
    sendOsd(client);
    emit clientLoggedIn();
}

// dirty_ is ORed, so redraws accumulate across a batch until publish.
bool SimReceiver::act(quint32 value, const QString& source) {
    const ReceiverModel::Outcome outcome = model_.pressKey(value);
    log(source + describeKey(value) + QStringLiteral(": ") + outcome.action);
    dirty_ = dirty_ || outcome.redraw;
    switch (outcome.effect) {
        case ReceiverModel::Effect::None:
            break;
        case ReceiverModel::Effect::PowerOff:
            switchOff(QStringLiteral("power key"));
            return false;
        case ReceiverModel::Effect::ConfirmPowerOff:
            sendEvent(static_cast<int>(ReceiverEvent::RecordingRunning));
            break;
        case ReceiverModel::Effect::DirectModeChanged:
            sendEvent(static_cast<int>(model_.directMode() ? ReceiverEvent::DirectModeOn
                                                           : ReceiverEvent::DirectModeOff));
            break;
    }
    return true;
}

// Returns early when off or booting; publish is skipped after a power-off, whose clients are
// already closing.
void SimReceiver::pressKey(quint32 value) {
    if (power_ != Power::On) {
        log(QStringLiteral("key ") + describeKey(value) +
            QStringLiteral(" ignored: receiver is off"));
        return;
    }
    if (act(value, QStringLiteral("key "))) publish();
}

// When not On, only the power-on code matters: from Off it starts booting, and while Booting it is
// ignored. When On, that code is mapped by keyForInfrared like any other.
void SimReceiver::infraredKey(quint16 irCode) {
    const QString code = hex4(irCode);
    if (power_ != Power::On) {
        if (irCode != kPowerIrCode) {
            log(QStringLiteral("infrared 0x%1 ignored: receiver is off").arg(code));
        } else if (power_ == Power::Booting) {
            log(QStringLiteral("infrared power ignored: receiver is booting"));
        } else {
            startBooting(QStringLiteral("switched on by infrared"));
        }
        return;
    }
    const quint32 key = keyForInfrared(irCode);
    // keyForInfrared gives 0 for codes with no handset button.
    if (key == 0) {
        log(QStringLiteral("infrared 0x%1 ignored: no such button").arg(code));
        return;
    }
    if (act(key, QStringLiteral("infrared 0x%1 as key ").arg(code))) publish();
}

// The queued bytes and the new ones are counted together: with the default 64 MiB limit and 63 MiB
// queued, a 2 MiB send closes the client. abort discards the queued data at once, and the queued
// disconnected signal removes the Client later.
void SimReceiver::send(Client& client, const QByteArray& bytes) {
    if (client.closing) return;
    // A client that does not read would make us hold every picture for it;
    // past the limit it is dropped, as a receiver's full send buffer would.
    if (client.socket->bytesToWrite() + bytes.size() > config_.maxPendingBytes) {
        log(QStringLiteral("service: client %1 is not reading (%2 bytes waiting); closing")
                .arg(client.id)
                .arg(client.socket->bytesToWrite()));
        client.closing = true;
        client.socket->abort();
        return;
    }
    client.socket->write(bytes);
}

// One record is built and written to every logged-in client; the log line is written even when
// there are none.
void SimReceiver::sendEvent(int event) {
    QByteArray record;
    appendEventRecord(record, static_cast<ReceiverEvent>(event));
    for (const auto& client : clients_) {
        if (client->loggedIn && !client->closing) send(*client, record);
    }
    log(QStringLiteral("service: sent event %1").arg(event));
}

// The plane is rendered once; each client's OsdStream then compares it with what that client was
// last sent, so clients that logged in at different times get different blocks.
void SimReceiver::publish() {
    if (!dirty_) return;
    dirty_ = false;
    osd_ = renderPlane();
    for (const auto& client : clients_) {
        if (client->loggedIn && !client->closing) sendOsd(*client);
    }
}

// Empty means nothing changed on the wire, so nothing is written or logged. lastBlockCount must be
// read after changedRecords has filled it.
void SimReceiver::sendOsd(Client& client) {
    const QByteArray records = client.osd.changedRecords(osd_);
    if (records.isEmpty()) return;
    send(client, records);
    log(QStringLiteral("service: client %1: sent %2 OSD blocks (%3 bytes)")
            .arg(client.id)
            .arg(client.osd.lastBlockCount())
            .arg(records.size()));
}

// dirty_ is forced so the picture is published even when the model is unchanged; an identical
// picture still sends nothing.
void SimReceiver::setOsdOverride(std::optional<QImage> picture) {
    override_ = std::move(picture);
    dirty_ = true;
    publish();
}

QImage SimReceiver::renderPlane() const {
    return osdPlane(override_ ? *override_ : renderOsd(model_));
}

// Reflects osd_ as last published or booted, not any unpublished model change.
QImage SimReceiver::currentWireOsd() const {
    return toWireImage(osd_);
}

QImage SimReceiver::currentFrame() const {
    return renderTestPicture(model_);
}

// disconnectFromHost lets queued data drain first. closing stops commands and sends until the
// disconnect removes the Client.
void SimReceiver::dropClients() {
    log(QStringLiteral("service: closing %1 connection(s)").arg(clients_.size()));
    for (const auto& client : clients_) {
        client->closing = true;
        client->socket->disconnectFromHost();
    }
}

// The server is closed first so that no connection arrives while the others are being dropped.
void SimReceiver::closeService() {
    server_.close();
    dropClients();
}

void SimReceiver::switchOff(const QString& why) {
    closeService();
    power_ = Power::Off;
    // Stops any boot in progress, so an Off receiver never wakes by itself.
    bootPoll_.stop();
    log(QStringLiteral("receiver is off (%1); service refuses connections").arg(why));
    emit powerChanged(power_);
}

void SimReceiver::startBooting(const QString& why) {
    closeService();
    power_ = Power::Booting;
    // Wraps like the tick counter: with ticks 10000 and 3000 ms the deadline is 13000. pollBoot
    // compares the two as a signed difference.
    bootDeadline_ = Clock::ticks() + static_cast<quint32>(config_.bootMs);
    // Resets any 1000 ms retry interval left by listen, which uses a 20 ms interval as its "first
    // failure" flag.
    bootPoll_.setInterval(kBootPollMs);
    bootPoll_.start();
    log(QStringLiteral("receiver %1: booting for %2 ms; service refuses connections")
            .arg(why)
            .arg(config_.bootMs));
    emit powerChanged(power_);
}

// The signed difference survives wraparound: with ticks 0xFFFFFFF0 and deadline 0x10, the
// difference is -32 as qint32, so the poll still waits.
void SimReceiver::pollBoot() {
    if (power_ == Power::Booting) {
        // The deadline counts as reached when the tick count equals it, so a
        // boot time of 0 ends on the first poll.
        if (static_cast<qint32>(Clock::ticks() - bootDeadline_) < 0) return;
        power_ = Power::On;
        model_.boot();
        osd_ = renderPlane();
        emit powerChanged(power_);
    }
    // Stops the timer when the receiver is not On (it was switched off) or is already listening;
    // otherwise it keeps polling until listen succeeds.
    if (power_ != Power::On || server_.isListening()) {
        bootPoll_.stop();
        return;
    }
    if (listen()) bootPoll_.stop();
}

// Reuses port_, so clients find the receiver where it was, even when the configured port was 0.
bool SimReceiver::listen() {
    if (server_.listen(config_.serviceAddress, port_)) {
        log(QStringLiteral("receiver is on; service listening on %1:%2")
                .arg(config_.serviceAddress.toString())
                .arg(port_));
        return true;
    }
    // Someone took the port while we were off: keep trying, quietly after
    // the first report.
    if (bootPoll_.interval() == kBootPollMs) {
        log(QStringLiteral("receiver is on but cannot listen on port %1: %2; retrying")
                .arg(port_)
                .arg(server_.errorString()));
        bootPoll_.setInterval(1000);
    }
    return false;
}

}  // namespace nimbrel::sim
