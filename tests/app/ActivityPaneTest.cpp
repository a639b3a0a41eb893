// Pane 0 says what the line is doing: the exchange that runs, and that a
// close asked for during it waits for its end.
#include "AppTestSupport.h"

using namespace apptest;

namespace {

TEST_F(MainWindowTest, PaneZeroNamesTheRunningExchange) {
    const struct {
        const char* action;
        std::function<void(CVantrelDlg&)> run;
    } cases[] = {
        {"Poll Now", [](CVantrelDlg& w) { w.OnPollButton(); }},
        {"tick", [](CVantrelDlg& w) { w.OnTimer(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        CVantrelDlg& w = Start();
        CheckAutoPoll(true);
        QString duringRead;
        onFirstReply = [&] { duringRead = w.StatusText(0); };
        c.run(w);
        EXPECT_EQ(duringRead, "Polling");
        EXPECT_EQ(w.StatusText(0), "Idle");
    }
}

TEST_F(MainWindowTest, ClearTotalsIsNamedUntilItsPollAndRefusalsDoNotStick) {
    CVantrelDlg& w = Start();
    messages.answers = {IDYES};
    QString duringClear, duringPoll, afterRefusal;
    // The box is answered at once; the clear's pause then pumps this timer.
    messages.onShow = [&](const RecordingMessageService::Box&) {
        QTimer::singleShot(0, [&] { duringClear = w.StatusText(0); });
    };
    onFirstReply = [&] {
        duringPoll = w.StatusText(0);
        w.OnPollButton();  // refused: "Busy" for a moment
        afterRefusal = w.StatusText(0);
    };
    w.OnClearTotals();
    EXPECT_EQ(duringClear, "Clearing Totals");
    EXPECT_EQ(duringPoll, "Polling");
    EXPECT_EQ(afterRefusal, "Busy");
    // The exchange's end puts back what was there before it, not the note.
    EXPECT_EQ(w.StatusText(0), "Idle");
}

TEST_F(MainWindowTest, CloseFromInsideAReadSaysTheWindowClosesAfterIt) {
    CVantrelDlg& w = Start();
    w.show();
    QString afterClose, afterRefusal;
    bool visibleDuringRead = false;
    onFirstReply = [&] {
        w.close();
        afterClose = w.StatusText(0);
        w.OnPollButton();  // a refusal must not hide that the window closes
        afterRefusal = w.StatusText(0);
        visibleDuringRead = w.isVisible();
    };
    w.OnPollButton();
    EXPECT_EQ(afterClose, "Closing after the current exchange");
    EXPECT_EQ(afterRefusal, "Closing after the current exchange");
    EXPECT_TRUE(visibleDuringRead);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
