#include "platform/Clock.h"

#include <QElapsedTimer>

namespace nimbrel {

namespace {
bool driven = false;
quint32 drivenTicks = 0;

quint32 realTicks() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Start well away from 0 so that "deadline 0 = none" conventions never
    // collide with a real tick value in the first seconds of a run.
    return static_cast<quint32>(timer.elapsed()) + 1'000'000u;
}
}  // namespace

quint32 Clock::ticks() { return driven ? drivenTicks : realTicks(); }

void Clock::setDriven(quint32 start) {
    driven = true;
    drivenTicks = start;
}

void Clock::advance(quint32 ms) { drivenTicks += ms; }

void Clock::useRealTime() { driven = false; }

bool Clock::isDriven() { return driven; }

}  // namespace nimbrel
