/*
 * These tests drive the AutoConnector window through its three status rows (Corvix, Toppy,
 * Nimbrel). The fixture fakes the clock, the dialogs, a Corvix transmitter and a service. Some
 * tests stop Timer1 and call AutoConnector::step by hand, moving the clock between steps. Others
 * run the form modally until it ends with mrOK or mrAbort, and a watchdog rejects the form if a
 * run hangs. Every test writes connection profile 0, and TearDown restores it.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QTreeWidget>

#include "AutoConnectorFixture.h"
#include "TestSupport.h"
#include "autoconnect/NimbrelUnit2.h"
#include "platform/Clock.h"

namespace nimbrel {
namespace {

using test::FakeCorvix;
using test::FakeService;

class AutoConnectorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The window's real 200 ms timer runs; the clock stands still unless a
        // test moves it, so no deadline passes by itself.
        Clock::setDriven(5'000'000);
        // Each test starts from a single profile whose service port refuses connections and whose
        // transmitter is unused, so no run can succeed by accident.
        ProfileCount = 1;
        CurrentProfile = 0;
        ConnectionProfiles[0] = profile(false, test::refusingPort());
        // Bounds every modal run; a passing test ends long before.
        QObject::connect(&watchdog, &QTimer::timeout, &form, [this] { form.reject(); });
        watchdog.setSingleShot(true);
    }
    void TearDown() override {
        Clock::useRealTime();
        // ConnectionProfiles is global, so it is reset here; otherwise one test's profile would
        // leak into the next.
        ConnectionProfiles[0] = NewConnectionProfile();
    }

    // Both hosts are loopback addresses, and the Corvix port always points at this fixture's fake,
    // so only the service port and the transmitter flag change between tests.
    tConnectionProfile profile(bool corvixInUse, quint16 servicePort) const {
        tConnectionProfile p;
        p.CorvixInUse = corvixInUse;
        p.CorvixIP = QStringLiteral("127.0.0.1");
        p.CorvixPort = corvix.port();
        p.ToppyIP = QStringLiteral("127.0.0.1");
        p.ToppyPort = servicePort;
        return p;
    }

    // The watchdog is armed only while execModal runs. Stopping it afterwards keeps a late timeout
    // from rejecting a later run.
    int runModal() {
        watchdog.start(20'000);
        const int result = Dialogs::instance().execModal(form);
        watchdog.stop();
        return result;
    }

    QString caption(int row) const { return form.ListView1->topLevelItem(row)->text(0); }
    // Icons are compared by cache key against the form's image list: index 0 is the check and
    // index 1 is the cross.
    qint64 iconKey(int row) const { return form.ListView1->topLevelItem(row)->icon(0).cacheKey(); }
    bool hasIcon(int row) const { return !form.ListView1->topLevelItem(row)->icon(0).isNull(); }
    qint64 checkKey() const { return form.ImageList1[0].cacheKey(); }
    qint64 crossKey() const { return form.ImageList1[1].cacheKey(); }

    test::TempEnvironment env;
    test::LogCapture log;
    test::FakeDialogs dialogs;
    FakeCorvix corvix;
    FakeService service;
    TForm2 form;
    QTimer watchdog;
};

TEST_F(AutoConnectorWindow, ShowsThreeRowsAndCountsDown) {
    form.show();
    form.Timer1->stop();  // the test ticks by hand
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Nimbrel - AutoConnector"));
    ASSERT_EQ(form.ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(caption(0), QStringLiteral("  Waiting for Corvix"));
    EXPECT_EQ(caption(1), QStringLiteral("  Waiting for Toppy"));
    EXPECT_EQ(caption(2), QStringLiteral("  Waiting for Nimbrel"));
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(hasIcon(row));

    // Each step here comes 200 ms after the previous one on the driven clock, matching the
    // window's timer period.
    AutoConnector& core = form.connector();
    Clock::advance(200);
    core.step();  // Init, without the transmitter
    // With the transmitter unused, Init marks the Corvix and Toppy rows with the cross at once.
    // The Nimbrel row keeps no icon until its probe ends.
    EXPECT_EQ(iconKey(0), crossKey());
    EXPECT_EQ(iconKey(1), crossKey());
    EXPECT_FALSE(hasIcon(2));

    Clock::advance(200);
    core.step();  // first probe, 120 s minus one tick left
    EXPECT_EQ(caption(2), QStringLiteral("  Waiting for Nimbrel (119\")"));
    EXPECT_EQ(caption(1), QStringLiteral("  Waiting for Toppy"));
    // Rejecting the window is how a user abort ends, so the result is mrAbort.
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrAbort);
}

// A refused service looks different from a slow one: the service row's
// tooltip and description, and the log, say what the last probe found.
TEST_F(AutoConnectorWindow, TheServiceRowSaysWhatTheLastProbeFound) {
    struct Case {
        const char* name;
        quint32 driven;  // before the probe's outcome is looked at
        QString finding;
    };
    // A refused connection is seen as soon as probeFailed turns true in real time. A silent
    // service fails only once the clock passes its deadline: 121 000 ms is beyond the 120 s
    // countdown.
    for (const Case& c :
         {Case{"refused", 0, QStringLiteral("connection refused")},
          Case{"unanswered when its time is up", 121'000, QStringLiteral("no answer")}}) {
        SCOPED_TRACE(c.name);
        form.show();
        form.Timer1->stop();  // the test steps by hand
        AutoConnector& core = form.connector();
        core.step();  // Init, without the transmitter
        core.step();  // the probe
        // A driven value of 0 means the clock stays still, so the refusal must arrive on its own.
        if (c.driven > 0)
            Clock::advance(c.driven);
        else
            ASSERT_TRUE(test::waitUntil([&] { return core.probeFailed(); }));
        core.step();
        const QTreeWidgetItem* row = form.ListView1->topLevelItem(kNimbrelRow);
        EXPECT_EQ(row->toolTip(0), c.finding);
        EXPECT_EQ(row->data(0, Qt::AccessibleDescriptionRole).toString(), c.finding);
        EXPECT_TRUE(log.contains(QStringLiteral("Nimbrel probe: ") + c.finding));
        form.reject();
    }
}

// A listening service lets the run end with mrOK. No message is shown, the timer stops, the
// Nimbrel row gets the check, and the window closes its accepted connection afterwards.
TEST_F(AutoConnectorWindow, EndsWithOkWhenTheServiceAccepts) {
    ASSERT_TRUE(service.listen());
    ConnectionProfiles[0] = profile(false, service.port());
    EXPECT_EQ(runModal(), mrOK);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(iconKey(2), checkKey());
    EXPECT_TRUE(test::waitUntil([this] { return service.allAcceptedClosed(); }));
}

TEST_F(AutoConnectorWindow, FailureShowsItsMessageAndEndsWithAbort) {
    // With no retries, the first unanswered Corvix request ends the run.
    tConnectionProfile p = profile(true, test::refusingPort());
    p.CorvixRetries = 0;
    ConnectionProfiles[0] = p;
    EXPECT_EQ(runModal(), mrAbort);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Nimbrel"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("No response from Corvix"));
    EXPECT_EQ(dialogs.messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(iconKey(0), crossKey());
    EXPECT_FALSE(form.Timer1->isActive());
}

// A failure closes the socket itself and then lets the window close, which
// goes through FormClose like every other end: its close is the second one.
TEST_F(AutoConnectorWindow, AFailureEndsThroughFormClose) {
    tConnectionProfile p = profile(true, test::refusingPort());
    p.CorvixRetries = 0;
    ConnectionProfiles[0] = p;
    EXPECT_EQ(runModal(), mrAbort);
    const QStringList& lines = log.lines();
    // Close lines are counted only after the failure message, so closes from earlier in the run do
    // not count.
    const qsizetype failure = lines.indexOf(QStringLiteral("No response from Corvix"));
    ASSERT_GE(failure, 0);
    int closes = 0;
    for (qsizetype i = failure + 1; i < lines.size(); ++i)
        closes += lines[i].startsWith(QStringLiteral("close ")) ? 1 : 0;
    EXPECT_EQ(closes, 2) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AutoConnectorWindow, UserCloseIsAbortWithoutAMessageAndTheNextShowStartsAfresh) {
    corvix.silent = true;
    ConnectionProfiles[0] = profile(true, test::refusingPort());
    AutoConnector& core = form.connector();
    // The zero-delay timer fires inside the modal loop. It waits for the first request to reach
    // the silent fake and then closes the form as a user would.
    const auto closeWhenWaiting = [&] {
        QTimer::singleShot(0, &form, [&] {
            test::waitUntil([&] { return !corvix.received.empty(); }, 10'000);
            form.close();
        });
    };

    closeWhenWaiting();
    EXPECT_EQ(runModal(), mrAbort);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(core.WSocket_XMT->State(), TWSocketState::wsClosed);
    ASSERT_EQ(corvix.received.size(), 1u);
    // Byte 1 of a request is its sequence number; the first show sends 1.
    EXPECT_EQ(quint8(corvix.received[0].data[1]), 1);

    // The rows and the state start over; the sequence counter goes on.
    corvix.received.clear();
    closeWhenWaiting();
    EXPECT_EQ(runModal(), mrAbort);
    ASSERT_EQ(corvix.received.size(), 1u);
    // The second show sends 2, so the counter survives the close while the rows and the state are
    // rebuilt. Init is then logged once per show.
    EXPECT_EQ(quint8(corvix.received[0].data[1]), 2);
    EXPECT_EQ(log.lines().count("CONNECTSTATE_Init"), 2);
    EXPECT_EQ(caption(0), QStringLiteral("  Waiting for Corvix"));
}

// A MAC that is not hex raises ConversionError. The error dialog shows its text, but the window
// stays open and its timer keeps running.
TEST_F(AutoConnectorWindow, BadMacIsReportedAtTheHandlerEdgeAndTheRunGoesOn) {
    tConnectionProfile p = profile(true, test::refusingPort());
    p.CorvixPingMAC = QStringLiteral("zz:11:22:33:44:55");
    ConnectionProfiles[0] = p;
    form.show();
    ASSERT_TRUE(test::waitUntil([this] { return !dialogs.errors.isEmpty(); }));
    EXPECT_EQ(dialogs.errors.front(), QStringLiteral("\"$zz\" is an invalid integer"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Timer1->isActive());
    form.reject();
}

}  // namespace
}  // namespace nimbrel
