#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "profiles/ConnectionProfile.h"
#include "session/TrafficCounters.h"
#include "socket/WSocket.h"
#include "wire/BlockSink.h"
#include "wire/RecordReader.h"
#include "wire/WireProtocol.h"

namespace nimbrel {

// The conversation with the receiver's service, without any widget: it opens
// and closes the TCP connection (and the UDP socket to the Corvix transmitter),
// sends the commands, cuts the received stream into records for the block
// sink and the pending event, and does the session's share of the program's
// 100 ms tick. The connection controller owns one and is the only way to it:
// windows forward the user's commands to the controller, the core runs the
// tick, and the windows show what the core reports.
//
// The session state keeps its names; it is read through accessors so that it
// only changes through the session's own steps:
//   Connected()      the session socket reported the connection and not yet its end
//   PendingEvent()   receiver event waiting for the timer, -1 = none
//   AuthFailed()     the receiver refused the login; the end says so too
//   NextKeepAlive()  earliest tick for the next keep-alive
//   NWRcvBuffer(), RcvBufferSize(), RcvFill(), RcvPos()   the receive buffer;
//                    between passes RcvFill = RcvPos = 0, size 1 MiB, unless
//                    a pass ran out of time and goes on at the next turn
//   DirectMode()     the "Direct" indicator's state, false at start
//
// The connection's parameters come with CommOpen: the profile is kept for
// the login of that connection.
class Session : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kRcvBufferStartSize = 1048576;
    static constexpr quint32 kKeepAliveMs = 1000;
    static constexpr quint32 kRed = 255;
    // 0: the text colour of the face the status text stands on, which the
    // picture takes from the palette.
    static constexpr quint32 kFaceText = 0;
    // "Disconnected", as the picture shows it in the user's language.
    static QString disconnectedText();
    // The longest a receive pass reads records before it lets painting and
    // input have their turn; it goes on at the next turn of the event loop.
    static constexpr quint32 kPassBudgetMs = 50;

    explicit Session(QObject* parent = nullptr);
    ~Session() override;

    // Where accepted OSD and frame blocks go (the OSD decoder); not owned.
    void setBlockSink(BlockSink* sink) { sink_ = sink; }

    // Opens the session for `profile`: TCP to ToppyIP:ToppyPort, and UDP to
    // the transmitter when the profile uses it. An attempt that fails
    // (refused at once or later) ends with the closed-session report.
    void CommOpen(const tConnectionProfile& profile);
    // Closes both sockets; the end is reported when the socket reports it.
    void CommClose();

    // The commands. Each does nothing unless Connected(); otherwise it counts
    // its bytes and hands them to the socket in one call.
    void SendLogin();
    void SendKey(quint32 key);
    void SendHideOsd(bool hide);
    void SendReboot();
    void SendCaptureFrame();
    void SendKeepAlive();  // counted into XmtBytes without touching the panel

    // The session socket's three events.
    void WSocket_NimbrelSessionConnected(TWSocket* sender, quint16 errCode);
    void WSocket_NimbrelSessionClosed(TWSocket* sender, quint16 errCode);
    // One receive pass: takes what the socket holds and reads its records,
    // within kPassBudgetMs; a pass that runs out goes on at the next turn
    // and takes nothing new before the bytes it holds are read.
    void WSocket_NimbrelDataAvailable(TWSocket* sender, quint16 errCode);

    // An attempt that ends before a connection (the auto-connector gave up):
    // reported as the end of a session, as a failed connect is.
    void endAttempt();

    // The program's 100 ms tick, in order: the traffic panels' duty, the
    // pending event's action, the keep-alive.
    void tick();

    // Inverts DirectMode (a click on "Direct", or the receiver's report).
    void toggleDirectMode();
    // Sets DirectMode (false when the window is first shown).
    void setDirectMode(bool on);

    // The window's close: both sockets closed and freed. From then on sends,
    // keep-alives and timer ticks do nothing.
    void destroySockets();

    TWSocket* WSocket_Nimbrel() const { return nimbrel_.get(); }
    TWSocket* WSocket_Corvix() const { return corvix_.get(); }
    TrafficCounters& traffic() { return traffic_; }
    const TrafficCounters& traffic() const { return traffic_; }

    bool Connected() const { return connected_; }
    qint32 PendingEvent() const { return pendingEvent_; }
    bool AuthFailed() const { return authFailed_; }
    quint32 NextKeepAlive() const { return nextKeepAlive_; }
    const QByteArray& NWRcvBuffer() const { return rcvBuffer_; }
    quint32 RcvBufferSize() const { return rcvBufferSize_; }
    quint32 RcvFill() const { return rcvFill_; }
    quint32 RcvPos() const { return rcvPos_; }
    bool DirectMode() const { return directMode_; }

    // The state of the "Hide OSD on Toppy" check box, sent after Login.
    std::function<bool()> hideOsdChecked;
    // The modal power-off question (event 0); true = Yes.
    std::function<bool()> askPowerOff;

signals:
    void sessionConnected();
    // After the closed-session report: Connected() false, counters reset.
    void sessionClosed();
    // A status text for the picture; colour 0x00BBGGRR (255 red, 0 black).
    void statusText(const QString& text, quint32 colour);
    void directModeChanged(bool on);

private:
    // Sends when connected; gives false (and sends nothing) otherwise.
    bool sendCommand(const wire::Command& command);
    void receivePass(quint32 deadline);
    void receiveAvailable();
    void resetReceiveBuffer();
    void continueLater();
    void actOnPendingEvent();

    std::unique_ptr<TWSocket> nimbrel_;
    std::unique_ptr<TWSocket> corvix_;
    TrafficCounters traffic_;
    BlockSink* sink_ = nullptr;
    RecordReader reader_;
    tConnectionProfile profile_;
    // A pass ran out of time and goes on at a later turn; bumped to drop a
    // continuation that a new connection or the window's close made stale.
    bool continuing_ = false;
    quint32 passGeneration_ = 0;

    bool connected_ = false;
    qint32 pendingEvent_ = -1;
    bool authFailed_ = false;
    quint32 nextKeepAlive_ = 0;
    QByteArray rcvBuffer_;
    quint32 rcvBufferSize_ = kRcvBufferStartSize;
    quint32 rcvFill_ = 0;
    quint32 rcvPos_ = 0;
    bool directMode_ = false;
};

}  // namespace nimbrel
