#pragma once

#include <QObject>
#include <functional>

#include "autoconnect/AutoConnector.h"
#include "connection/ConnectionPorts.h"

class QTimer;

namespace nimbrel {

// The auto-connector's steps without their window, for the controller's own
// attempts: the same core and the same log lines, stepped by a timer of its
// own every 200 ms. It never sends the power-on key (a receiver that is off
// ends the attempt as ReceiverOff), and a failure shows no message box. It
// probes the service once, for at most kProbeSeconds: the attempts come
// again, and a receiver away all night must not fill the log.
class HeadlessAttempt : public QObject, public AttemptPort {
    Q_OBJECT
public:
    explicit HeadlessAttempt(QObject* parent = nullptr);
    ~HeadlessAttempt() override;

    void start(const tConnectionProfile& profile) override;
    void abort() override;

    // Where the outcome goes.
    std::function<void(AttemptOutcome)> finished;

    static constexpr qint32 kProbeSeconds = 10;

private:
    void step();
    void end(bool succeeded);

    AutoConnector core_;
    QTimer* timer_;
};

}  // namespace nimbrel
