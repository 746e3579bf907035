/*
 * Tests the clock that a test can drive by hand, and the comparison of 32-bit tick deadlines
 * across the wrap: tickIsPast is strict, while tickReached also holds on the deadline itself.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

using nimbrel::Clock;
using nimbrel::tickIsPast;

TEST(Clock, DrivenClockMovesOnlyWhenAdvanced) {
    Clock::setDriven(5000);
    EXPECT_EQ(Clock::ticks(), 5000u);
    Clock::advance(250);
    EXPECT_EQ(Clock::ticks(), 5250u);
    Clock::useRealTime();
    EXPECT_FALSE(Clock::isDriven());
}

TEST(Clock, DeadlinesCompareAcrossTheWrap) {
    struct Case {
        quint32 now, deadline;
        bool past, reached;
    };
    // 0xFFFFFF00 + 25000 wraps to 24744, so a plain now > deadline would call that deadline past;
    // both checks must still treat it as 25000 ticks ahead.
    const Case cases[] = {
        {1000, 999, true, true},
        {1000, 1000, false, true},
        {999, 1000, false, false},
        // A deadline computed just before the wrap lies "after" the wrap.
        {0xFFFFFF00u, 0xFFFFFF00u + 25000u, false, false},
        {0xFFFFFF00u + 25000u, 0xFFFFFF00u + 25000u, false, true},
        {0xFFFFFF00u + 25001u, 0xFFFFFF00u + 25000u, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tickIsPast(c.now, c.deadline), c.past) << c.now << " vs " << c.deadline;
        EXPECT_EQ(nimbrel::tickReached(c.now, c.deadline), c.reached)
            << c.now << " vs " << c.deadline;
    }
}
