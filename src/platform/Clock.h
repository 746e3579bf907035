#pragma once

#include <QtGlobal>

namespace nimbrel {

// The one millisecond tick count of the program (unsigned 32-bit, wraps after
// about 49.7 days). The session, the traffic panels and the auto-connector all
// read it, so tests can drive every deadline by setting and advancing it.
class Clock {
public:
    static quint32 ticks();

    // Test seam: from now on ticks() returns the driven value until useRealTime().
    static void setDriven(quint32 start);
    static void advance(quint32 ms);
    static void useRealTime();
    static bool isDriven();
};

// Wrap-safe comparison of two tick counts: true when `now` lies after
// `deadline`, taking their difference as a signed 32-bit number, so a deadline
// computed just before the tick count wraps still waits its full time.
inline bool tickIsPast(quint32 now, quint32 deadline) {
    return static_cast<qint32>(now - deadline) > 0;
}

// The same, true from the deadline itself on.
inline bool tickReached(quint32 now, quint32 deadline) {
    return static_cast<qint32>(now - deadline) >= 0;
}

}  // namespace nimbrel
