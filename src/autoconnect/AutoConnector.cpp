#include "autoconnect/AutoConnector.h"

#include <QHostAddress>

#include <algorithm>

#include "platform/Clock.h"
#include "platform/WriteLog.h"

namespace nimbrel {

namespace {

// The rows' texts, translated where they are shown. %1 counts down seconds.
const char* const kToppyCountdown =
    QT_TRANSLATE_NOOP("nimbrel::AutoConnector", "  Waiting for Toppy (%1\")");
const char* const kNimbrelCountdown =
    QT_TRANSLATE_NOOP("nimbrel::AutoConnector", "  Waiting for Nimbrel (%1\")");

constexpr std::array<const char*, 3> kInitialCaptions{
    QT_TRANSLATE_NOOP("nimbrel::AutoConnector", "  Waiting for Corvix"),
    QT_TRANSLATE_NOOP("nimbrel::AutoConnector", "  Waiting for Toppy"),
    QT_TRANSLATE_NOOP("nimbrel::AutoConnector", "  Waiting for Nimbrel"),
};

//: What the last probe of the receiver's service found.
const char* const kRefused = QT_TRANSLATE_NOOP("nimbrel::AutoConnector", "connection refused");
//: What the last probe of the receiver's service found.
const char* const kNoAnswer = QT_TRANSLATE_NOOP("nimbrel::AutoConnector", "no answer");

// A profile time-out in seconds as a tick deadline, kept to 32 bits.
quint32 deadlineAfter(qint32 seconds) {
    return Clock::ticks() + static_cast<quint32>(seconds) * 1000u;
}

}  // namespace

AutoConnector::AutoConnector(QObject* parent)
    : QObject(parent), WSocket_XMT(std::make_unique<TWSocket>()) {
    WSocket_XMT->OnDataAvailable = [this](TWSocket* sender, quint16 errCode) {
        WSocket_XMTDataAvailable(sender, errCode);
    };
    WSocket_XMT->OnConnectFailed = [this](TWSocket* sender, const QString& errorText) {
        onProbeFailed(sender, errorText);
    };
}

AutoConnector::~AutoConnector() {
    WSocket_XMT->OnDataAvailable = nullptr;
    WSocket_XMT->OnConnectFailed = nullptr;
}

void AutoConnector::FormShow(const tConnectionProfile& profile) {
    for (size_t row = 0; row < rows_.size(); ++row) {
        rows_[row] = ProgressRow{tr(kInitialCaptions[row]), RowImage::None, QString()};
    }
    emit rowsReset();
    Profile = profile;
    ConnectState = TConnectState::Init;
    LoggedState = TConnectState::Invalid;
    LastSocketState = TWSocketState::wsInvalidState;
    BootDeadline = 0;
    probeFailed_ = false;
    probeRejectionLogged_ = false;
    receiverOff_ = false;
    probeRefused_ = false;
    running_ = true;
    open_ = true;
}

void AutoConnector::step() {
    if (!running_) return;
    if (ConnectState != LoggedState) {
        if (!unattended_) WriteLog(connectStateText(ConnectState));
        LoggedState = ConnectState;
    }
    switch (ConnectState) {
        case TConnectState::Init:
            stepInit();
            break;
        case TConnectState::SendStatusRequest:
            stepSendStatusRequest();
            break;
        case TConnectState::WaitForStatusResponse:
            stepWaitForStatusResponse();
            break;
        case TConnectState::StatusResponseReceived:
            stepStatusResponseReceived();
            break;
        case TConnectState::TryConnectNimbrel:
            stepTryConnectNimbrel();
            break;
        case TConnectState::WaitNimbrel:
            stepWaitNimbrel();
            break;
        case TConnectState::Exit:
            stepExit();
            break;
        case TConnectState::Invalid:
            break;
    }
}

void AutoConnector::stepInit() {
    if (Profile.CorvixInUse) {
        connectSocket(Profile.CorvixIP, Profile.CorvixPort, QStringLiteral("udp"));
        StatusAttempts = 0;
        PowerOnAttempts = 0;
        ConnectState = TConnectState::SendStatusRequest;
    } else {
        // Without the transmitter its two steps are skipped, shown as crossed.
        setRowImage(kCorvixRow, RowImage::Cross, false);
        setRowImage(kToppyRow, RowImage::Cross, true);
        ServiceDeadline = deadlineAfter(Profile.NimbrelTimeout);
        ConnectState = TConnectState::TryConnectNimbrel;
    }
}

void AutoConnector::stepSendStatusRequest() {
    ++StatusAttempts;
    if (StatusAttempts > Profile.CorvixRetries) {
        fail(kCorvixRow, QStringLiteral("No response from Corvix"), tr("No response from Corvix"));
        return;
    }
    ConnectState = TConnectState::WaitForStatusResponse;
    ResponseDeadline = deadlineAfter(Profile.CorvixTimeout);
    const IpBytes ip = addressToBytes(Profile.CorvixPingIP);
    const MacBytes mac = macToBytes(Profile.CorvixPingMAC);  // may throw
    SendStatusRequest(ip, mac);
}

void AutoConnector::stepWaitForStatusResponse() {
    if (tickIsPast(Clock::ticks(), ResponseDeadline)) {
        WriteLog(QStringLiteral("Timeout waiting for Corvix response"));
        ConnectState = TConnectState::SendStatusRequest;
    }
}

void AutoConnector::stepStatusResponseReceived() {
    setRowImage(kCorvixRow, RowImage::Check, false);
    if (ToppyOn) {
        WriteLog(QStringLiteral("Toppy is ON"));
        setRowImage(kToppyRow, RowImage::Check, false);
        ServiceDeadline = deadlineAfter(Profile.NimbrelTimeout);
        ConnectState = TConnectState::TryConnectNimbrel;
        return;
    }
    WriteLog(QStringLiteral("Toppy is OFF"));
    if (!powerOnAllowed_) {
        receiverOff_ = true;
        fail(kToppyRow, QStringLiteral("Toppy is off and is not switched on"),
             tr("Toppy is off and is not switched on"));
        return;
    }
    if (BootDeadline != 0) showCountdown(kToppyRow, tr(kToppyCountdown), BootDeadline);
    if (BootDeadline == 0 || tickIsPast(Clock::ticks(), BootDeadline)) {
        ++PowerOnAttempts;
        if (PowerOnAttempts > Profile.BootRetries) {
            fail(kToppyRow, QStringLiteral("Failed to start Toppy"), tr("Failed to start Toppy"));
            return;
        }
        WriteLog(QStringLiteral("Sending power on command"));
        SendPowerOn();
        BootDeadline = deadlineAfter(Profile.BootTimeout);
        // 0 means "no boot wait yet"; a deadline that lands exactly on tick 0
        // after the wrap is moved by one millisecond so it still counts.
        if (BootDeadline == 0) BootDeadline = 1;
    }
    StatusAttempts = 0;
    ConnectState = TConnectState::SendStatusRequest;
}

void AutoConnector::stepTryConnectNimbrel() {
    WSocket_XMT->Close();
    showCountdown(kNimbrelRow, tr(kNimbrelCountdown), ServiceDeadline);
    if (tickIsPast(Clock::ticks(), ServiceDeadline)) {
        failService();
        return;
    }
    ConnectState = TConnectState::WaitNimbrel;
    probeFailed_ = false;
    // Retried every other tick until the deadline: said once per run.
    if (!connectSocket(Profile.ToppyIP, Profile.ToppyPort, QStringLiteral("tcp"),
                       !probeRejectionLogged_)) {
        probeRejectionLogged_ = true;
        probeFailed_ = true;
    }
}

void AutoConnector::stepWaitNimbrel() {
    const TWSocketState state = WSocket_XMT->State();
    if (state != LastSocketState) {
        if (!unattended_) WriteLog(socketStateName(state));
        LastSocketState = state;
    }
    if (state == TWSocketState::wsConnected) {
        WriteLog(QStringLiteral("Sucessfully connected, returning to Nimbrel"));
        setRowImage(kNimbrelRow, RowImage::Check, true);
        // Our probe must not hold a connection the session is about to open.
        WSocket_XMT->Close();
        ConnectState = TConnectState::Exit;
        return;
    }
    // A failed attempt ends like a closed one, so the next tick tries again.
    // An attempt still pending when the service's time is up is abandoned
    // there too, so the run cannot hang in wsConnecting past its deadline.
    const bool timeUp = tickIsPast(Clock::ticks(), ServiceDeadline);
    if (state == TWSocketState::wsClosed || probeFailed_ || timeUp) {
        probeRefused_ = !timeUp;
        setServiceFinding(probeRefused_ ? kRefused : kNoAnswer);
        if (unattended_) {
            failService();
            return;
        }
        ConnectState = TConnectState::TryConnectNimbrel;
    }
}

void AutoConnector::failService() {
    if (Profile.CorvixInUse) {
        fail(kNimbrelRow, QStringLiteral("Toppy is on but Nimbrel did not respond"),
             tr("Toppy is on but Nimbrel does not respond"));
    } else {
        fail(kNimbrelRow, QStringLiteral("Nimbrel did not respond"),
             tr("Toppy is not reachable (powered off or Nimbrel is not responding)"));
    }
}

void AutoConnector::setServiceFinding(const char* finding) {
    ProgressRow& row = rows_[kNimbrelRow];
    const QString text = tr(finding);
    if (row.finding == text) return;
    row.finding = text;
    // Unattended, the run's outcome says it.
    if (!unattended_) WriteLog(QStringLiteral("Nimbrel probe: %1").arg(QLatin1String(finding)));
    emit rowChanged(kNimbrelRow, false);
}

void AutoConnector::stepExit() {
    running_ = false;
    emit timerStopRequested();
    emit finished(true);
}

void AutoConnector::FormClose() {
    // Every end of a shown window comes here once: the user's close and the
    // close after a failure, which has closed the socket itself already.
    if (!open_) return;
    open_ = false;
    running_ = false;
    emit timerStopRequested();
    if (ConnectState != TConnectState::Exit) WSocket_XMT->Close();
}

void AutoConnector::SendStatusRequest(const IpBytes& ip, const MacBytes& mac) {
    ++SequenceCounter;
    ExpectedSequence = SequenceCounter;
    const QByteArray request = buildStatusRequest(SequenceCounter, ip, mac);
    WSocket_XMT->Send(request.constData(), static_cast<qint32>(request.size()));
}

void AutoConnector::SendIrKey(quint16 code, bool forPowerOn) {
    ++SequenceCounter;
    const quint8 mode = forPowerOn
                            ? selectPowerOnMode(Profile.CorvixRemoteMode, Profile.CorvixPowerOnMode)
                            : Profile.CorvixRemoteMode;
    const QByteArray command = buildKeyCommand(SequenceCounter, mode, code);
    WSocket_XMT->Send(command.constData(), static_cast<qint32>(command.size()));
}

void AutoConnector::SendPowerOn() {
    SendIrKey(corvix::kPowerOnKey, true);
}

void AutoConnector::WSocket_XMTDataAvailable(TWSocket* /*sender*/, quint16 errCode) {
    WriteLog(QStringLiteral("WSocket_XMTDataAvailable: ErrCode=%1").arg(errCode));
    std::array<char, corvix::kMaxReplyRead> buffer{};
    const qint32 received = WSocket_XMT->Receive(buffer.data(), corvix::kMaxReplyRead);
    if (received <= 0) return;
    if (WSocket_XMT->Proto() == QLatin1String("udp")) {
        // The socket offers one datagram at a time: what is left of a long
        // one is dropped here, so it can never hide the next reply behind it.
        if (const qint32 rest = WSocket_XMT->RcvdCount(); rest > 0) {
            QByteArray discard(rest, Qt::Uninitialized);
            WSocket_XMT->Receive(discard.data(), rest);
        }
        // Only the transmitter's address answers (from whichever port it
        // likes); anyone else on the network could otherwise fake the
        // receiver's power state. Such a datagram is dropped as a reply that
        // does not match is: quietly.
        if (!WSocket_XMT->lastDatagramSender().isEqual(QHostAddress(WSocket_XMT->Addr()),
                                                       QHostAddress::ConvertV4MappedToIPv4))
            return;
    }
    const QByteArrayView reply(buffer.data(), received);
    const ReplyMatch match = matchStatusReply(reply, ExpectedSequence);
    switch (match) {
        case ReplyMatch::On:
        case ReplyMatch::Off:
            ToppyOn = match == ReplyMatch::On;
            ExpectedSequence = -1;
            ConnectState = TConnectState::StatusResponseReceived;
            break;
        case ReplyMatch::TooShort:
            WriteLog(QStringLiteral("WSocket_XMTDataAvailable: reply of %1 Bytes is too short, "
                                    "dropped")
                         .arg(received));
            break;
        case ReplyMatch::NoMatch:
            break;
    }
}

void AutoConnector::fail(int row, const QString& logLine, const QString& message) {
    WriteLog(logLine);
    running_ = false;
    emit timerStopRequested();
    WSocket_XMT->Close();
    setRowImage(row, RowImage::Cross, true);
    emit failureMessage(message);
    emit finished(false);
}

void AutoConnector::setRowImage(int row, RowImage image, bool repaintNow) {
    rows_[static_cast<size_t>(row)].image = image;
    emit rowChanged(row, repaintNow);
}

void AutoConnector::showCountdown(int row, const QString& format, quint32 deadline) {
    // Whole seconds left, truncated toward zero, never below 0; one value is
    // shared by both countdown rows, so a row is only rewritten on a change.
    const qint32 seconds =
        std::max<qint32>(static_cast<qint32>(deadline - Clock::ticks()) / 1000, 0);
    if (seconds == LastShownSeconds) return;
    LastShownSeconds = seconds;
    rows_[static_cast<size_t>(row)].caption = format.arg(seconds);
    emit rowChanged(row, false);
}

bool AutoConnector::connectSocket(const QString& addr, quint16 port, const QString& proto,
                                  bool logRejection) {
    WSocket_XMT->setAddr(addr);
    WSocket_XMT->setPort(QString::number(port));
    WSocket_XMT->setProto(proto);
    if (WSocket_XMT->Connect()) return true;
    // The socket stays silent about an address it cannot use; say it here so
    // the log shows why the attempts go nowhere.
    if (logRejection) {
        WriteLog(QStringLiteral("Connect %1 %2:%3 rejected").arg(proto, addr).arg(port));
    }
    return false;
}

void AutoConnector::onProbeFailed(TWSocket* /*sender*/, const QString& /*errorText*/) {
    // The socket has logged the transport's text already.
    if (ConnectState == TConnectState::WaitNimbrel) probeFailed_ = true;
}

}  // namespace nimbrel
