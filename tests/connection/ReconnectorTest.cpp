// When a lost session is tried again: the back-off schedule, what engages it,
// what resets and what stops it, on a tick count that may wrap.
#include <gtest/gtest.h>

#include <vector>

#include "connection/Reconnector.h"

namespace nimbrel {
namespace {

// Loses the session at `start`, then lets each attempt fail at once when it
// falls due: the waits between a loss and its attempt, in milliseconds.
std::vector<quint32> waitsOfFailingAttempts(Reconnector& r, quint32 start, int attempts) {
    std::vector<quint32> waits;
    quint32 now = start;
    EXPECT_TRUE(r.sessionLost(now));
    for (int i = 0; i < attempts; ++i) {
        const quint32 lostAt = now;
        while (!r.takeDue(now)) now += 250;
        waits.push_back(now - lostAt);
        EXPECT_TRUE(r.sessionLost(now));  // the attempt failed
    }
    return waits;
}

TEST(Reconnector, BacksOffOneTwoFourEightSixteenThirtyThenEverySixtySeconds) {
    for (const quint32 start : {5000u, 0xFFFFF000u}) {  // also across the wrap
        SCOPED_TRACE(start);
        Reconnector r;
        r.sessionUp();
        EXPECT_EQ(waitsOfFailingAttempts(r, start, 8),
                  (std::vector<quint32>{1000, 2000, 4000, 8000, 16000, 30000, 60000, 60000}));
    }
}

TEST(Reconnector, CountsDownInWholeSecondsRoundedUp) {
    Reconnector r;
    r.sessionUp();
    ASSERT_TRUE(r.sessionLost(100));
    r.sessionUp();
    ASSERT_TRUE(r.sessionLost(100));  // the second loss in a row: 2 s
    struct Case {
        quint32 now, secondsLeft;
        bool due;
    };
    const Case cases[] = {
        {100, 2, false}, {1099, 2, false}, {1100, 1, false}, {2099, 1, false}, {2100, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(r.secondsLeft(c.now), c.secondsLeft);
        EXPECT_EQ(r.takeDue(c.now), c.due);
    }
    EXPECT_FALSE(r.takeDue(2100)) << "due once";
}

TEST(Reconnector, APictureStartsTheScheduleAgainAndAStopEndsIt) {
    Reconnector r;
    r.sessionUp();
    waitsOfFailingAttempts(r, 0, 3);
    EXPECT_EQ(r.attempt(), 4);
    r.sessionUp();  // a receiver that accepts the connection and drops it
    ASSERT_TRUE(r.sessionLost(0));
    EXPECT_EQ(r.secondsLeft(0), 16u) << "keeps backing off";

    r.sessionUp();
    r.pictureArrived();
    ASSERT_TRUE(r.sessionLost(0));
    EXPECT_EQ(r.secondsLeft(0), 1u);

    r.stop();
    EXPECT_FALSE(r.waiting());
    EXPECT_FALSE(r.takeDue(60000));
    EXPECT_FALSE(r.sessionLost(60000)) << "a stop holds until a session is up again";
}

TEST(Reconnector, NothingIsRetriedWithoutASessionOrWhenOff) {
    Reconnector never;
    EXPECT_FALSE(never.sessionLost(0)) << "a first Connect that fails starts nothing";

    Reconnector off;
    off.setEnabled(false);
    off.sessionUp();
    EXPECT_FALSE(off.sessionLost(0));

    Reconnector turnedOff;
    turnedOff.sessionUp();
    ASSERT_TRUE(turnedOff.sessionLost(0));
    turnedOff.setEnabled(false);
    EXPECT_FALSE(turnedOff.waiting());
    EXPECT_FALSE(turnedOff.takeDue(1000));
}

TEST(Reconnector, ConnectDuringTheWaitKeepsTheScheduleForItsFailure) {
    Reconnector r;
    r.sessionUp();
    ASSERT_TRUE(r.sessionLost(0));
    r.cancelWait();
    EXPECT_FALSE(r.takeDue(5000));
    ASSERT_TRUE(r.sessionLost(100)) << "the at-once attempt failed";
    EXPECT_EQ(r.secondsLeft(100), 2u);
}

}  // namespace
}  // namespace nimbrel
