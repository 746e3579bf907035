/*
 * Checks the byte-size text formatter and the transmit/receive traffic panel model, with the
 * fixture driving the shared Clock so that flash times are exact tick numbers. Each
 * TrafficCounters test counts bytes, moves the clock and calls timerDuty, then checks the
 * captions, colours, totals and how often `changed` fired. TearDown puts the clock back on real
 * time so no later test inherits the driven one.
 */
#include "session/TrafficCounters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/Clock.h"

using namespace nimbrel;
using Colour = TrafficCounters::Colour;

// Each step up is a factor of 1024 and the value is rounded to two decimals, not truncated. For
// example, 1030 / 1024 = 1.0059 shows as "1.01 KB". One byte below a threshold, 1048575 / 1024 =
// 1023.999 still rounds to "1024.00 KB", because the unit is chosen from the byte count before
// rounding. Negative counts never leave plain bytes, and TB is the largest unit, so 2048 TB stays
// in TB.
TEST(FormatByteSize, ThresholdsAndRounding) {
    struct Case {
        qint64 bytes;
        const char* text;
    };
    constexpr qint64 KiB = 1024;
    const Case cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {-5, "-5 bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {2048, "2.00 KB"},
        {1029, "1.00 KB"},  // 1.0049 rounds down
        {1030, "1.01 KB"},  // 1.0059 rounds up, not truncated
        {KiB * KiB - 1, "1024.00 KB"},
        {KiB * KiB, "1.00 MB"},
        {KiB * KiB * KiB - 1, "1024.00 MB"},
        {KiB * KiB * KiB, "1.00 GB"},
        {KiB * KiB * KiB * KiB, "1.00 TB"},
        {KiB * KiB * KiB * KiB * 2048, "2048.00 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes), QLatin1String(c.text)) << c.bytes;
}

class TrafficCountersTest : public ::testing::Test {
protected:
    // Every expected flash time below is measured from tick 50000. The counters and the spy are
    // members, so they are built before this runs.
    void SetUp() override { Clock::setDriven(50'000); }
    void TearDown() override { Clock::useRealTime(); }
    TrafficCounters t;
    // Counts every emission of `changed`. Tests clear it after setup so that only the steps under
    // test are counted.
    QSignalSpy changed{&t, &TrafficCounters::changed};
};

TEST_F(TrafficCountersTest, StartsWithTheLayoutCaptions) {
    EXPECT_EQ(t.xmtCaption(), QStringLiteral("Xmt=0B"));
    EXPECT_EQ(t.rcvCaption(), QStringLiteral("Rcv=0B"));
    EXPECT_EQ(t.xmtColour(), Colour::ButtonFace);
    EXPECT_EQ(t.rcvColour(), Colour::ButtonFace);
}

// A count lights its panel for 200 ticks, so the flash runs to 50200. Each count emits `changed`
// once, which gives three emissions for three counts.
TEST_F(TrafficCountersTest, CountingShowsTheTotalAndFlashes) {
    t.CountXmt(8);
    t.CountXmt(8);
    t.CountRcv(2048);
    EXPECT_EQ(t.XmtBytes(), 16);
    EXPECT_EQ(t.xmtCaption(), QStringLiteral("Xmt=16 bytes"));
    EXPECT_EQ(t.xmtColour(), Colour::Red);
    EXPECT_EQ(t.XmtFlashUntil(), 50'200u);
    EXPECT_EQ(t.rcvCaption(), QStringLiteral("Rcv=2.00 KB"));
    EXPECT_EQ(t.rcvColour(), Colour::BrightGreen);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(TrafficCountersTest, NothingToCountChangesNothing) {
    t.CountRcv(100);
    changed.clear();
    Clock::advance(500);
    // A zero or negative count is ignored completely. It neither restarts the earlier receive
    // flash nor replaces the initial "0B" caption with "0 bytes".
    t.CountRcv(0);
    t.CountXmt(-1);
    EXPECT_EQ(t.rcvCaption(), QStringLiteral("Rcv=100 bytes"));
    EXPECT_EQ(t.RcvFlashUntil(), 50'200u);
    EXPECT_EQ(t.xmtCaption(), QStringLiteral("Xmt=0B"));
    EXPECT_EQ(t.xmtColour(), Colour::ButtonFace);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(TrafficCountersTest, KeepAlivesCountButNeverShow) {
    t.CountXmt(16);
    Clock::advance(1000);
    t.timerDuty();
    changed.clear();
    // Ten keep-alives of 4 bytes add 40 to the total, giving 16 + 40 = 56. The caption, colour and
    // signal stay as they were, and the next visible count of 8 shows the full 64.
    for (int i = 0; i < 10; ++i) t.CountKeepAlive(4);
    EXPECT_EQ(t.XmtBytes(), 56);
    EXPECT_EQ(t.xmtCaption(), QStringLiteral("Xmt=16 bytes"));
    EXPECT_EQ(t.xmtColour(), Colour::ButtonFace);
    EXPECT_EQ(changed.count(), 0);
    t.CountXmt(8);
    EXPECT_EQ(t.xmtCaption(), QStringLiteral("Xmt=64 bytes"));
}

TEST_F(TrafficCountersTest, PanelsGoDarkOnlyAfterTheirFlashTime) {
    t.CountXmt(4);
    Clock::advance(100);
    t.CountRcv(4);  // lit until 50'300
    changed.clear();
    // At exactly the flash time the panel stays lit. It goes dark only one tick later, so the test
    // is strictly "past". Each panel that goes dark costs one `changed`.
    Clock::advance(100);  // 50'200: the transmit flash time, not yet past
    t.timerDuty();
    EXPECT_EQ(t.xmtColour(), Colour::Red);
    EXPECT_EQ(changed.count(), 0);
    Clock::advance(1);
    t.timerDuty();
    EXPECT_EQ(t.xmtColour(), Colour::ButtonFace);
    EXPECT_EQ(t.rcvColour(), Colour::BrightGreen);
    EXPECT_EQ(changed.count(), 1);
    Clock::advance(100);
    t.timerDuty();
    EXPECT_EQ(t.rcvColour(), Colour::ButtonFace);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(TrafficCountersTest, FlashSurvivesTheTickCountWrapping) {
    Clock::setDriven(0xFFFFFFF0u);
    // 0xFFFFFFF0 + 200 wraps past zero. A plain unsigned comparison would treat the panel as
    // already expired at the first timerDuty. The check must use the tick difference so the panel
    // stays red after 100 ticks and goes dark after 300.
    t.CountXmt(8);  // flash time wraps past zero
    Clock::advance(100);
    t.timerDuty();
    EXPECT_EQ(t.xmtColour(), Colour::Red);
    Clock::advance(200);
    t.timerDuty();
    EXPECT_EQ(t.xmtColour(), Colour::ButtonFace);
}

TEST_F(TrafficCountersTest, ResetZeroesCountsAndLeavesColoursToTheTimer) {
    t.CountXmt(1500);
    t.CountRcv(5000);
    changed.clear();
    // Reset zeroes both totals and rewrites the captions as "0 bytes", emitting one `changed`. It
    // leaves the lit colours for timerDuty to clear once their flash times pass.
    t.reset();
    EXPECT_EQ(t.XmtBytes(), 0);
    EXPECT_EQ(t.RcvBytes(), 0);
    EXPECT_EQ(t.xmtCaption(), QStringLiteral("Xmt=0 bytes"));
    EXPECT_EQ(t.rcvCaption(), QStringLiteral("Rcv=0 bytes"));
    EXPECT_EQ(t.xmtColour(), Colour::Red);
    EXPECT_EQ(t.rcvColour(), Colour::BrightGreen);
    EXPECT_EQ(changed.count(), 1);
}
