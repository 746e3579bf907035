#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "autoconnect/ConnectState.h"
#include "autoconnect/CorvixProtocol.h"
#include "profiles/ConnectionProfile.h"
#include "socket/WSocket.h"

namespace nimbrel {

// What a progress row shows beside its caption; the values are the indices of
// the window's two images.
enum class RowImage : int { None = -1, Check = 0, Cross = 1 };

struct ProgressRow {
    QString caption;
    RowImage image = RowImage::None;
    // What the step's last try found, when it went wrong ("connection
    // refused", "no answer"); the window shows it as the row's tooltip.
    QString finding;
};

inline constexpr int kCorvixRow = 0;
inline constexpr int kToppyRow = 1;
inline constexpr int kNimbrelRow = 2;

// Brings the receiver of one profile to where its service accepts a TCP
// connection: switches it on through the Corvix transmitter when the profile
// uses one, then probes the service. Promises to its window: step() never
// blocks and does one state's work; time comes only from Clock; a run that
// succeeds or fails ends with exactly one finished() (a failure with its one
// failureMessage() first), and a run closed by the user ends silently. The
// window owns one instance for the program's life and calls step() from its
// Timer1 every 200 ms.
class AutoConnector : public QObject {
    Q_OBJECT
public:
    // Creates WSocket_XMT with its reply handler.
    explicit AutoConnector(QObject* parent = nullptr);
    ~AutoConnector() override;

    // Every show of the window: the three rows afresh, the profile to use,
    // the machine back at Init. The sequence counter, the expected sequence,
    // ToppyOn and LastShownSeconds carry over from earlier runs.
    void FormShow(const tConnectionProfile& profile);

    // How often whoever runs the machine steps it.
    static constexpr int kStepMs = 200;

    // One step of the machine; the window calls it every kStepMs. A MAC text
    // that is not hexadecimal throws ConversionError out of here after the
    // state change and before anything is sent, so the attempt then times out
    // like an unanswered one; the window's handler edge reports the error.
    void step();

    // The window is being closed by the user: unless the run has succeeded,
    // stop, close the socket and end with Abort, without a message box.
    void FormClose();

    // Transmitter operations; each advances SequenceCounter first.
    void SendStatusRequest(const IpBytes& ip, const MacBytes& mac);
    void SendIrKey(quint16 code, bool forPowerOn);
    void SendPowerOn();

    // The transmitter's replies; moves the machine to StatusResponseReceived
    // when the reply answers the expected request, in whatever state it is.
    void WSocket_XMTDataAvailable(TWSocket* sender, quint16 errCode);

    const std::array<ProgressRow, 3>& rows() const { return rows_; }
    // False once the run has ended (OK or Abort) until the next FormShow;
    // ticks that still arrive then do nothing.
    bool isRunning() const { return running_; }
    // The current service probe ended without a connection.
    bool probeFailed() const { return probeFailed_; }

    // Off for a run nobody asked for: a receiver that is off then ends the
    // run as a failure (receiverOff() true) instead of being switched on.
    void setPowerOnAllowed(bool allowed) { powerOnAllowed_ = allowed; }
    // The run failed because the receiver is off and may not be switched on.
    bool receiverOff() const { return receiverOff_; }
    // For runs nobody waits at, which come again anyway: one probe of the
    // service per run instead of one every other step until its time is up
    // (a refusal ends the run at once), and no log line for each state; the
    // socket's lines and the outcome's stay.
    void setUnattended(bool unattended) { unattended_ = unattended; }
    // The last probe failed before its time was up (refused, unreachable)
    // rather than going unanswered.
    bool probeRefused() const { return probeRefused_; }

    // Serves as the transmitter's UDP socket and as the TCP probe.
    const std::unique_ptr<TWSocket> WSocket_XMT;

    // Fields of the run. Set at every show: Profile, ConnectState, LoggedState,
    // LastSocketState, BootDeadline; in Init or before first use: the attempts
    // and the other deadlines. Kept across shows: the rest.
    tConnectionProfile Profile;
    TConnectState ConnectState = TConnectState::Init;
    TConnectState LoggedState = TConnectState::Invalid;
    qint32 StatusAttempts = 0;
    qint32 PowerOnAttempts = 0;
    quint32 ResponseDeadline = 0;
    quint32 BootDeadline = 0;  // 0 = no boot wait yet
    quint32 ServiceDeadline = 0;
    quint8 SequenceCounter = 0;
    qint32 ExpectedSequence = 0;  // -1 = no reply expected
    bool ToppyOn = false;
    TWSocketState LastSocketState = TWSocketState::wsInvalidState;
    qint32 LastShownSeconds = 0;

signals:
    // The rows were rebuilt (every show).
    void rowsReset();
    // Caption or image of one row changed; `repaintNow` asks the list to be
    // repainted at once rather than at the next paint event.
    void rowChanged(int row, bool repaintNow);
    // Timer1 must stop now, before anything modal is shown.
    void timerStopRequested();
    // A failure's message box, caption "Nimbrel", a single OK button.
    void failureMessage(const QString& text);
    // The run is over: succeeded (the window's OK) or not (Abort).
    void finished(bool succeeded);

private:
    void stepInit();
    void stepSendStatusRequest();
    void stepWaitForStatusResponse();
    void stepStatusResponseReceived();
    void stepTryConnectNimbrel();
    void stepWaitNimbrel();
    void stepExit();

    void fail(int row, const QString& logLine, const QString& message);
    // The service's time is up (or, unattended, its one probe failed).
    void failService();
    void setRowImage(int row, RowImage image, bool repaintNow);
    void showCountdown(int row, const QString& format, quint32 deadline);
    bool connectSocket(const QString& addr, quint16 port, const QString& proto,
                       bool logRejection = true);
    void onProbeFailed(TWSocket* sender, const QString& errorText);
    // The service row's finding, said in the log when it changes.
    void setServiceFinding(const char* finding);

    std::array<ProgressRow, 3> rows_;
    bool running_ = false;
    // Shown and not yet through FormClose.
    bool open_ = false;
    // The current probe attempt ended without a connection: Connect refused it
    // at once, or the transport reported it failed. WaitNimbrel treats it as
    // closed, so the next attempt (or the ServiceDeadline failure) follows.
    bool probeFailed_ = false;
    bool probeRejectionLogged_ = false;
    bool powerOnAllowed_ = true;
    bool receiverOff_ = false;
    bool unattended_ = false;
    bool probeRefused_ = false;
};

}  // namespace nimbrel
