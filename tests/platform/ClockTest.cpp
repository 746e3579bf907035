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
        bool past;
    };
    const Case cases[] = {
        {1000, 999, true},
        {1000, 1000, false},
        {999, 1000, false},
        // A deadline computed just before the wrap lies "after" the wrap.
        {0xFFFFFF00u, 0xFFFFFF00u + 25000u, false},
        {0xFFFFFF00u + 25001u, 0xFFFFFF00u + 25000u, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tickIsPast(c.now, c.deadline), c.past) << c.now << " vs " << c.deadline;
    }
}
