// How large a window that scrolls its content may be on a screen, as a table.
#include <gtest/gtest.h>

#include "platform/WindowFit.h"

namespace nimbrel::test {
namespace {

TEST(FitScrolled, TakesTheContentWhereItFitsAndScrollsOnlyWhatDoesNot) {
    // The content's natural size, 445 by 690, is the same for every row, so only the room changes
    // from case to case.
    const QSize content(445, 690);
    const int bar = 15;
    struct Case {
        const char* what;
        QSize room;
        QSize size;
        bool vertical;
        bool horizontal;
    };
    // Worked rows with a 15 bar: a room 450 high forces a vertical bar, so the width becomes 445 +
    // 15 = 460; a room 400 wide forces a horizontal bar, so the height becomes 690 + 15 = 705;
    // when the added bar no longer fits, the size is cut to the room and both bars show, and a
    // negative room gives 0 by 0.
    const Case cases[] = {
        {"room to spare", {1900, 1000}, {445, 690}, false, false},
        {"exactly the content", {445, 690}, {445, 690}, false, false},
        {"too short: wider by the bar", {900, 450}, {460, 450}, true, false},
        {"too short, and the bar just fits", {460, 450}, {460, 450}, true, false},
        {"too short, and no room for the bar", {450, 450}, {450, 450}, true, true},
        {"too narrow: taller by the bar", {400, 1000}, {400, 705}, false, true},
        {"too narrow, and then too short for the bar", {400, 700}, {400, 700}, true, true},
        {"too small both ways", {300, 200}, {300, 200}, true, true},
        {"no room at all", {-10, -10}, {0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScrolledFit fit = fitScrolled(content, c.room, bar);
        EXPECT_EQ(fit.size, c.size);
        EXPECT_EQ(fit.vertical, c.vertical);
        EXPECT_EQ(fit.horizontal, c.horizontal);
    }
}

}  // namespace
}  // namespace nimbrel::test
