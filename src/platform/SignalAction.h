#pragma once

#include <csignal>

namespace nimbrel {

// Sets `handler` for `signal` with no signal blocked while it runs. Only
// async-signal-safe calls, so a handler may use it to put the default back.
inline void setSignalAction(int signal, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

}  // namespace nimbrel
