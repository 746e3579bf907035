#pragma once

#include <QString>
#include <array>

namespace nimbrel {

// The auto-connector's states, in their fixed order; each is logged under its
// text once when the machine first ticks in it.
enum class TConnectState : quint8 {
    Init = 0,
    SendStatusRequest = 1,
    WaitForStatusResponse = 2,
    StatusResponseReceived = 3,
    TryConnectNimbrel = 4,
    WaitNimbrel = 5,
    Exit = 6,
    Invalid = 7,
};

inline constexpr std::array<const char*, 8> kConnectStateTexts{
    "CONNECTSTATE_Init",
    "CONNECTSTATE_SendStatusRequest",
    "CONNECTSTATE_WaitForStatusResponse",
    "CONNECTSTATE_StatusResponseReceived",
    "CONNECTSTATE_TryConnectNimbrel",
    "CONNECTSTATE_WaitNimbrel",
    "CONNECTSTATE_Exit",
    "CONNECTSTATE_Invalid",
};

inline QString connectStateText(TConnectState state) {
    return QString::fromLatin1(kConnectStateTexts[static_cast<size_t>(state)]);
}

}  // namespace nimbrel
