/*
 * Keeps a session's transmit and receive byte totals, rebuilds each panel's caption from its total
 * and lights the panel when a count arrives. The periodic timerDuty darkens panels whose flash
 * time has passed, and changed tells the window that something shown has changed.
 */
#include "session/TrafficCounters.h"

#include "platform/Clock.h"

namespace nimbrel {

namespace {
QString caption(const char* prefix, qint64 bytes) {
    return QLatin1String(prefix) + FormatByteSize(bytes);
}

// A lit panel goes dark once its flash time lies strictly in the past.
bool fade(TrafficCounters::Colour& colour, quint32 flashUntil, quint32 now) {
    if (colour == TrafficCounters::Colour::ButtonFace || !tickIsPast(now, flashUntil)) return false;
    colour = TrafficCounters::Colour::ButtonFace;
    return true;
}
}  // namespace

TrafficCounters::TrafficCounters(QObject* parent) : QObject(parent) {}

void TrafficCounters::CountXmt(qint64 n) {
    if (n <= 0) return;
    xmtBytes_ += n;
    xmtCaption_ = caption("Xmt=", xmtBytes_);
    // Each new transfer pushes the flash end forward, so steady traffic keeps the panel lit.
    xmtFlashUntil_ = Clock::ticks() + kFlashMs;
    xmtColour_ = Colour::Red;
    emit changed();
}

void TrafficCounters::CountRcv(qint64 n) {
    if (n <= 0) return;
    rcvBytes_ += n;
    rcvCaption_ = caption("Rcv=", rcvBytes_);
    rcvFlashUntil_ = Clock::ticks() + kFlashMs;
    rcvColour_ = Colour::BrightGreen;
    emit changed();
}

void TrafficCounters::CountKeepAlive(qint64 n) {
    // No caption or signal here: the shown Xmt caption lags XmtBytes until the next CountXmt.
    if (n > 0) xmtBytes_ += n;
}

void TrafficCounters::timerDuty() {
    const quint32 now = Clock::ticks();
    const bool rcvFaded = fade(rcvColour_, rcvFlashUntil_, now);
    const bool xmtFaded = fade(xmtColour_, xmtFlashUntil_, now);
    // One signal covers both panels fading in the same tick.
    if (rcvFaded || xmtFaded) emit changed();
}

void TrafficCounters::reset() {
    xmtBytes_ = 0;
    rcvBytes_ = 0;
    xmtCaption_ = caption("Xmt=", 0);
    rcvCaption_ = caption("Rcv=", 0);
    emit changed();
}

}  // namespace nimbrel
