#pragma once

#include <QString>
#include <array>

namespace nimbrel {

// One receiver and, optionally, the Corvix transmitter in front of it. A plain
// value record: assignment copies every field, texts included.
struct tConnectionProfile {
    QString Name = QStringLiteral("new profile");
    bool CorvixInUse = false;
    QString CorvixIP = QStringLiteral("0.0.0.0");
    quint16 CorvixPort = 1414;
    qint32 CorvixTimeout = 1;  // seconds
    qint32 CorvixRetries = 3;
    quint8 CorvixRemoteMode = 5;   // 1..5
    quint8 CorvixPowerOnMode = 0;  // 0 = same as CorvixRemoteMode
    QString CorvixPingIP = QStringLiteral("0.0.0.0");
    QString CorvixPingMAC = QStringLiteral("00:00:00:00:00:00");
    QString ToppyIP = QStringLiteral("0.0.0.0");
    quint16 ToppyPort = 1413;
    quint16 ToppyVFDPort = 1415;
    qint32 BootTimeout = 25;  // seconds
    qint32 BootRetries = 3;
    qint32 PwdHash = 0;           // 0 = no password
    qint32 NimbrelTimeout = 120;  // seconds

    bool operator==(const tConnectionProfile&) const = default;
};

inline tConnectionProfile NewConnectionProfile() {
    return tConnectionProfile{};
}

inline constexpr int MaxProfiles = 100;

// The program-wide profile table of the GUI thread: entries 0 .. ProfileCount-1
// are the profiles in store order; CurrentProfile (0-based) is the one the main
// window selected. The storage of ProfileList (ProfileList.h), the one writer
// outside the store itself; everything else only reads it.
extern std::array<tConnectionProfile, MaxProfiles> ConnectionProfiles;
extern qint32 ProfileCount;
extern qint32 CurrentProfile;

// Entry CurrentProfile of the table.
tConnectionProfile& currentConnectionProfile();

}  // namespace nimbrel
