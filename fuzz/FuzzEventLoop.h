#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <cstdio>

#include "platform/WriteLog.h"

namespace nimbrel::fuzz {

// For the targets that run sockets: the application and its event loop, once
// per fuzzer process, from LLVMFuzzerInitialize.
inline void startEventLoop(int* argc, char*** argv) {
    // The plain event loop: GLib's costs more per turn, and an input takes
    // dozens of turns.
    qputenv("QT_NO_GLIB", "1");
    static QCoreApplication app(*argc, *argv);
    // The log's lines cost a write each; nobody reads them here.
    setLogStream(std::fopen("/dev/null", "w"));
}

}  // namespace nimbrel::fuzz
