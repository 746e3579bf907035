#include "session/Session.h"

#include <QPointer>
#include <QtEndian>
#include <exception>

#include "platform/Clock.h"
#include "platform/WriteLog.h"
#include "profiles/ConnectionProfile.h"

namespace nimbrel {

namespace {
// Shown on the picture, translated there.
const char* const kDisconnected = QT_TRANSLATE_NOOP("nimbrel::Session", "Disconnected");
const char* const kAuthenticationFailed =
    QT_TRANSLATE_NOOP("nimbrel::Session", "Authentication failed");
}  // namespace

QString Session::disconnectedText() {
    return tr(kDisconnected);
}

Session::Session(QObject* parent)
    : QObject(parent),
      nimbrel_(std::make_unique<TWSocket>()),
      corvix_(std::make_unique<TWSocket>()),
      rcvBuffer_(static_cast<qsizetype>(kRcvBufferStartSize), '\0') {
    nimbrel_->OnDataAvailable = [this](TWSocket* s, quint16 e) {
        WSocket_NimbrelDataAvailable(s, e);
    };
    nimbrel_->OnSessionConnected = [this](TWSocket* s, quint16 e) {
        WSocket_NimbrelSessionConnected(s, e);
    };
    nimbrel_->OnSessionClosed = [this](TWSocket* s, quint16 e) {
        WSocket_NimbrelSessionClosed(s, e);
    };
    // A refused or unreachable service would otherwise leave the window
    // "connecting" for good: the failed attempt ends like a closed session.
    nimbrel_->OnConnectFailed = [this](TWSocket* s, const QString&) {
        WSocket_NimbrelSessionClosed(s, 0);
    };
    // The transmitter socket only sends; it has no handlers.
}

Session::~Session() {
    // Freed before the state their handlers would touch; a freed socket
    // reports nothing.
    nimbrel_.reset();
    corvix_.reset();
}

void Session::CommOpen(const tConnectionProfile& profile) {
    WriteLog(QStringLiteral("CommOpen"));
    pendingEvent_ = -1;
    // A refused login belongs to its own connection: a later session that
    // ends normally is reported as "Disconnected".
    authFailed_ = false;
    if (!nimbrel_) return;
    profile_ = profile;
    // Whatever an earlier connection left unread belongs to it, and so do
    // the reader's counts: a run of rejections cut short there must not be
    // summed up in this connection's log.
    resetReceiveBuffer();
    reader_ = RecordReader{};

    nimbrel_->setAddr(profile.ToppyIP);
    nimbrel_->setPort(QString::number(profile.ToppyPort));
    nimbrel_->setProto(QStringLiteral("tcp"));
    bool started = false;
    try {
        started = nimbrel_->Connect();
    } catch (const std::exception&) {
        // Dropped as the user has nothing to act on; the attempt counts as
        // failed below.
    }

    if (profile.CorvixInUse && corvix_) {
        corvix_->setAddr(profile.CorvixIP);
        corvix_->setPort(QString::number(profile.CorvixPort));
        corvix_->setProto(QStringLiteral("udp"));
        corvix_->Connect();
    }

    if (!started) {
        // The socket refused at once (an address it cannot use): say why in
        // the log and return the window to idle.
        WriteLog(QStringLiteral("CommOpen: cannot connect to %1:%2")
                     .arg(profile.ToppyIP, QString::number(profile.ToppyPort)));
        WSocket_NimbrelSessionClosed(nimbrel_.get(), 0);
    }
}

void Session::CommClose() {
    WriteLog(QStringLiteral("CommClose"));
    if (nimbrel_) nimbrel_->Close();
    if (corvix_) corvix_->Close();
}

bool Session::sendCommand(const wire::Command& command) {
    if (!connected_ || !nimbrel_) return false;
    traffic_.CountXmt(command.size);
    nimbrel_->Send(command.data(), command.size);
    return true;
}

void Session::SendLogin() {
    sendCommand(
        wire::makeCommand(wire::CommandCode::Login, static_cast<quint32>(profile_.PwdHash)));
}

void Session::SendKey(quint32 key) {
    sendCommand(wire::makeCommand(wire::CommandCode::Key, key));
}

void Session::SendHideOsd(bool hide) {
    sendCommand(wire::makeCommand(wire::CommandCode::HideOsd, hide ? 1u : 0u));
}

void Session::SendReboot() {
    sendCommand(wire::makeCommand(wire::CommandCode::Reboot));
}

void Session::SendCaptureFrame() {
    sendCommand(wire::makeCommand(wire::CommandCode::CaptureFrame));
}

void Session::SendKeepAlive() {
    if (!connected_ || !nimbrel_) return;
    const wire::Command command = wire::makeCommand(wire::CommandCode::KeepAlive);
    traffic_.CountKeepAlive(command.size);
    const LogKindScope keepAlive(LogKind::KeepAlive);
    nimbrel_->Send(command.data(), command.size);
}

void Session::WSocket_NimbrelSessionConnected(TWSocket*, quint16) {
    WriteLog(QStringLiteral("WSocket_NimbrelSessionConnected"));
    connected_ = true;
    // The first keep-alive goes out at the first tick after this. Starting
    // the schedule here (rather than from whatever a long-past session left)
    // keeps the wrap-safe tick comparison right however old that value is.
    nextKeepAlive_ = Clock::ticks() - 1;
    emit sessionConnected();
    SendLogin();
    SendHideOsd(hideOsdChecked && hideOsdChecked());
}

void Session::WSocket_NimbrelSessionClosed(TWSocket* sender, quint16) {
    WriteLog(QStringLiteral("WSocket_NimbrelSessionClosed"));
    // Everything the peer sent before its end is read before the end is
    // shown, also what a pass that ran out of time still holds.
    if (sender && rcvPos_ < rcvFill_) receivePass(Clock::ticks() + 0x7FFFFFFFu);
    // A run of rejections ends with its connection, its count line in the
    // log before the end's.
    reader_.endRun();
    resetReceiveBuffer();
    connected_ = false;
    emit statusText(authFailed_ ? tr(kAuthenticationFailed) : disconnectedText(), kRed);
    traffic_.reset();
    emit sessionClosed();
}

void Session::endAttempt() {
    WSocket_NimbrelSessionClosed(nullptr, 0);
}

void Session::WSocket_NimbrelDataAvailable(TWSocket*, quint16 errCode) {
    if (errCode != 0 || !nimbrel_) return;
    // A pass that ran out of time goes on first: the bytes keep their order,
    // and the socket keeps what arrives meanwhile (TCP slows the peer).
    if (continuing_) return;
    receivePass(Clock::ticks() + kPassBudgetMs);
}

void Session::receivePass(quint32 deadline) {
    if (sink_) sink_->beginPass();
    if (rcvPos_ == rcvFill_) {
        rcvFill_ = 0;
        rcvPos_ = 0;
        receiveAvailable();
    }
    const auto* bytes = reinterpret_cast<const uchar*>(rcvBuffer_.constData());
    const RecordReader::Result result =
        reader_.read(bytes + rcvPos_, rcvFill_ - rcvPos_, sink_, deadline);
    rcvPos_ += result.consumed;
    if (const qint32 event = reader_.takeLastEvent(); event >= 0) pendingEvent_ = event;
    if (result.stop == RecordReader::Stop::OutOfTime) {
        continueLater();
    } else {
        // Nothing more arrives while a pass runs, so a record that is not all
        // there (a one-byte step landed on a header claiming more) never
        // will be: the rest is dropped.
        reader_.endRun();
        resetReceiveBuffer();
        // What the socket took in while this pass was out of time.
        if (nimbrel_ && nimbrel_->RcvdCount() > 0) continueLater();
    }
    if (sink_) sink_->endPass();
}

void Session::receiveAvailable() {
    TWSocket& socket = *nimbrel_;
    const auto bufSize = static_cast<quint32>(socket.BufSize());
    // The socket hands out whole records only; one Receive takes them all
    // unless it filled up again meanwhile.
    while (socket.RcvdCount() > 0) {
        if (rcvBufferSize_ - rcvFill_ < bufSize) {
            rcvBufferSize_ *= 2;
            rcvBuffer_.resize(static_cast<qsizetype>(rcvBufferSize_));
            WriteLog(QStringLiteral("Increasing NWRcvBuffer to %1").arg(rcvBufferSize_));
        }
        const qint32 got = socket.Receive(rcvBuffer_.data() + rcvFill_,
                                          static_cast<qint32>(rcvBufferSize_ - rcvFill_));
        if (got <= 0) break;
        rcvFill_ += static_cast<quint32>(got);
        traffic_.CountRcv(got);
    }
}

void Session::resetReceiveBuffer() {
    rcvFill_ = 0;
    rcvPos_ = 0;
    if (rcvBufferSize_ != kRcvBufferStartSize) {
        rcvBufferSize_ = kRcvBufferStartSize;
        rcvBuffer_.resize(static_cast<qsizetype>(kRcvBufferStartSize));
    }
    continuing_ = false;
    ++passGeneration_;
}

void Session::continueLater() {
    continuing_ = true;
    const quint32 generation = passGeneration_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != passGeneration_ || !nimbrel_) return;
            continuing_ = false;
            receivePass(Clock::ticks() + kPassBudgetMs);
        },
        Qt::QueuedConnection);
}

void Session::tick() {
    // The window is closing: its sockets are gone and nothing may run.
    if (!nimbrel_) return;
    traffic_.timerDuty();

    const QPointer<Session> self(this);
    actOnPendingEvent();
    if (!self || !nimbrel_) return;  // the power-off question runs a nested loop

    const quint32 now = Clock::ticks();
    if (connected_ && tickIsPast(now, nextKeepAlive_)) {
        nextKeepAlive_ = now + kKeepAliveMs;
        SendKeepAlive();
    }
}

void Session::actOnPendingEvent() {
    if (pendingEvent_ < 0) return;
    switch (static_cast<wire::Event>(pendingEvent_ & 0xFF)) {
        case wire::Event::PowerOffQuestion: {
            // Cleared before the question opens: ticks go on inside its loop.
            pendingEvent_ = -1;
            const QPointer<Session> self(this);
            const bool yes = askPowerOff && askPowerOff();
            if (self && yes) SendKey(wire::kPowerOffConfirm);
            break;
        }
        case wire::Event::LoginRefused:
            pendingEvent_ = -1;
            authFailed_ = true;
            emit statusText(tr(kAuthenticationFailed), kRed);
            break;
        // Direct-mode reports stay pending: the indicator is held in the
        // state the receiver last reported, even against a click.
        case wire::Event::DirectModeOn:
            if (!directMode_) toggleDirectMode();
            break;
        case wire::Event::DirectModeOff:
            if (directMode_) toggleDirectMode();
            break;
        default:
            break;  // codes 4 to 255 mean nothing
    }
}

void Session::toggleDirectMode() {
    setDirectMode(!directMode_);
}

void Session::setDirectMode(bool on) {
    directMode_ = on;
    emit directModeChanged(directMode_);
}

void Session::destroySockets() {
    connected_ = false;
    for (std::unique_ptr<TWSocket>* socket : {&nimbrel_, &corvix_}) {
        if (!*socket) continue;
        TWSocket& s = **socket;
        s.OnDataAvailable = nullptr;
        s.OnSessionConnected = nullptr;
        s.OnSessionClosed = nullptr;
        s.OnConnectFailed = nullptr;
        s.Close();
        socket->reset();
    }
}

}  // namespace nimbrel
