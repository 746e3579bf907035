#pragma once

#include <QImage>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sim/CommandReader.h"
#include "sim/ReceiverModel.h"
#include "sim/SimConfig.h"

class QTcpSocket;

namespace nimbrel::sim {

using SimLog = std::function<void(const QString&)>;

// The simulated receiver: its power, its user interface and its Nimbrel
// service on TCP. Clients log in, send commands, and are sent the OSD blocks
// that change. Runs on the thread it was created on, driven by that thread's
// event loop; boot times read nimbrel::Clock.
class SimReceiver : public QObject {
    Q_OBJECT
public:
    enum class Power { Off, Booting, On };

    SimReceiver(const SimConfig& config, SimLog log, QObject* parent = nullptr);
    ~SimReceiver() override;

    // Reserves the service port (a free one when the configured port is 0),
    // and listens unless starting switched off. False with `error` set when
    // the address cannot be used.
    bool start(QString* error);

    quint16 servicePort() const { return port_; }
    Power power() const { return power_; }
    bool isOn() const { return power_ == Power::On; }
    const ReceiverModel& model() const { return model_; }
    int clientCount() const { return static_cast<int>(clients_.size()); }
    int loggedInCount() const;

    // A handset key by infrared, from the transmitter. Switched off, only the
    // power-on code does something.
    void infraredKey(quint16 irCode);

    // Acts on a key value as if a logged-in client had sent it.
    void pressKey(quint32 value);

    // Ends every connection from the receiver's side (the service stays up).
    void dropClients();

    // Shows `picture` instead of the rendered OSD (any size and format; see
    // osdPlane) and sends what changed; nullopt returns to the menu
    // pictures. For tests and the benchmark.
    void setOsdOverride(std::optional<QImage> picture);

    // The OSD as last sent, in wire colours (0 transparent), and the frame
    // that CaptureFrame would send now.
    QImage currentWireOsd() const;
    QImage currentFrame() const;

signals:
    void powerChanged(nimbrel::sim::SimReceiver::Power power);
    void clientLoggedIn();

private:
    struct Client;

    void onNewConnection();
    void onReadyRead(Client& client);
    void onDisconnected(QTcpSocket* socket);
    void handleCommand(Client& client, const ClientItem& item);
    void login(Client& client, quint32 hash);
    // Acts on one key; false when it ended the service (power off).
    bool act(quint32 value, const QString& source);
    void send(Client& client, const QByteArray& bytes);
    void sendEvent(int event);
    void publish();
    QImage renderPlane() const;
    void sendOsd(Client& client);
    void switchOff(const QString& why);
    void startBooting(const QString& why);
    void pollBoot();
    bool listen();
    void closeService();
    void log(const QString& line) const;

    SimConfig config_;
    SimLog log_;
    ReceiverModel model_;
    QTcpServer server_;
    quint16 port_ = 0;
    Power power_ = Power::Off;
    quint32 bootDeadline_ = 0;
    QTimer bootPoll_;
    std::vector<std::unique_ptr<Client>> clients_;
    int nextClientId_ = 1;
    std::optional<QImage> override_;
    QImage osd_;  // the OSD plane as last published (ARGB32)
    bool dirty_ = false;
};

}  // namespace nimbrel::sim
