/*
 * Tests turning pasted text into digit keys and sending them one at a time. pastedDigitKeys keeps
 * only ASCII 0-9, each as 0x00010000 plus the digit. pasteNumbers sends each key through a
 * callback, waits at least kPasteDigitPauseMs between keys while events run, stops when the stop
 * callback says so, and returns how many keys it sent. The fixture swaps the clock for a driven
 * one, so the waits end on the test's own time.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <vector>

#include "TestSupport.h"
#include "keymap/NumberPaste.h"
#include "platform/Clock.h"

namespace nimbrel {
namespace {

TEST(PastedDigitKeys, KeepsOnlyAsciiDigitsInOrder) {
    struct Case {
        QString text;
        std::vector<quint32> keys;
    };
    const Case cases[] = {
        {QStringLiteral("12-34 x5"), {0x10001, 0x10002, 0x10003, 0x10004, 0x10005}},
        {QStringLiteral("0 9"), {0x10000, 0x10009}},
        {QString(), {}},
        {QStringLiteral("abc"), {}},
        // Arabic-Indic, fullwidth and superscript digits are not ASCII digits.
        {QString::fromUtf8("\u0661\u0662 \uff13 \u00b2"), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pastedDigitKeys(c.text), c.keys) << c.text.toStdString();
    }
}

// The driven clock moves 10 ms each time the event loop turns, so the pause
// between digits is measured on it, not on the wall clock.
class DrivenPaste : public ::testing::Test {
protected:
    // The timer has zero interval, so it fires on every turn of the event loop. A pause therefore
    // only ends if pasteNumbers keeps processing events.
    void SetUp() override {
        Clock::setDriven(5000);
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [] { Clock::advance(10); });
        ticker.start();
    }
    // Puts the real clock back so that later tests do not run on driven time.
    void TearDown() override { Clock::useRealTime(); }

    struct Sent {
        quint32 key;
        quint32 tick;
    };
    QTimer ticker;
    std::vector<Sent> sent;
    // Stores each key with the driven tick at which it was sent, so the gaps can be measured.
    std::function<void(quint32)> record = [this](quint32 key) {
        sent.push_back({key, Clock::ticks()});
    };
};

TEST_F(DrivenPaste, SendsEachDigitAtLeastAPauseApart) {
    EXPECT_EQ(pasteNumbers(QStringLiteral("12-34 x5"), record, nullptr), 5);
    ASSERT_EQ(sent.size(), 5u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].key, 0x10001u + i);
        if (i > 0) {
            EXPECT_GE(sent[i].tick - sent[i - 1].tick, kPasteDigitPauseMs);
        }
    }
}

TEST_F(DrivenPaste, EventsRunBetweenDigits) {
    int served = 0;
    int servedBeforeSecondDigit = -1;
    // Sending the first digit posts a zero-delay event. served is 1 at the second digit only if
    // that event ran during the pause.
    const auto sendAndPost = [&](quint32 key) {
        if (key == 0x10002) servedBeforeSecondDigit = served;
        if (key == 0x10001) QTimer::singleShot(0, [&] { ++served; });
    };
    pasteNumbers(QStringLiteral("12"), sendAndPost, nullptr);
    EXPECT_EQ(servedBeforeSecondDigit, 1);
}

TEST_F(DrivenPaste, StopsWhenAskedBetweenDigits) {
    bool closing = false;
    const auto sendThenClose = [&](quint32 key) {
        record(key);
        closing = true;  // the window closes during the first pause
    };
    // Closing is seen after the first digit, so the count is 1 and digits 2 and 3 are never sent.
    EXPECT_EQ(pasteNumbers(QStringLiteral("123"), sendThenClose, [&] { return closing; }), 1);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(DrivenPaste, NoDigitsSendNothing) {
    EXPECT_EQ(pasteNumbers(QStringLiteral("no digits here"), record, nullptr), 0);
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace nimbrel
