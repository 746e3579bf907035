#include "autoconnect/InfraredKey.h"

#include "autoconnect/CorvixProtocol.h"
#include "platform/WriteLog.h"
#include "socket/WSocket.h"

namespace nimbrel {

namespace {
// The main window's key commands always carry sequence byte 1; only the
// auto-connector counts.
constexpr quint8 kInfraredSequence = 1;
}  // namespace

void sendInfraredKey(TWSocket* socket, const tConnectionProfile& profile, quint16 code) {
    if (!profile.CorvixInUse || socket == nullptr) return;
    const QByteArray packet = buildKeyCommand(kInfraredSequence, profile.CorvixRemoteMode, code);
    const bool openedHere = socket->State() != TWSocketState::wsConnected;
    if (openedHere) {
        socket->setAddr(profile.CorvixIP);
        socket->setPort(QString::number(profile.CorvixPort));
        socket->setProto(QStringLiteral("udp"));
        if (!socket->Connect()) {
            // A profile with an address the transport cannot use: say so,
            // rather than send into a socket that never opened.
            WriteLog(QStringLiteral("SendInfrared: cannot open the transmitter at %1:%2")
                         .arg(profile.CorvixIP)
                         .arg(profile.CorvixPort));
            return;
        }
    }
    socket->Send(packet.constData(), static_cast<qint32>(packet.size()));
    if (openedHere) socket->Close();
}

}  // namespace nimbrel
