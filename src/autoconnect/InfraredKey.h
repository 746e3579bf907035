#pragma once

#include <QtGlobal>

#include "profiles/ConnectionProfile.h"

namespace nimbrel {

class TWSocket;

// Sends one infrared key through the profile's transmitter: the 9-byte key
// command with sequence byte 1, when the profile uses a transmitter. The
// socket is opened for the one packet and closed again unless it is open
// already (a session has it). Nothing is sent without a socket (the window
// has closed its sockets) or to an address the transport cannot use (said
// in the log).
void sendInfraredKey(TWSocket* socket, const tConnectionProfile& profile, quint16 code);

}  // namespace nimbrel
