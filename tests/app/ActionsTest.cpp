// The actions the main window starts: Parameters (the model's dialog, then
// one poll) and Clear Totals (the question, the clear, the poll), with the
// busy flag held so that the automatic poll stays off the line.
#include <QDialog>

#include "AppTestSupport.h"
#include "app/MenuCommands.h"
#include "journal/ChangeJournal.h"
#include "journal/JournalReader.h"

using namespace apptest;

namespace {

// Counts each "v\r" poll command; the search restarts one past each hit, so "v\rxv\r" counts two.
int CountPolls(const std::string& sent) {
    int polls = 0;
    for (std::size_t at = sent.find("v\r"); at != std::string::npos; at = sent.find("v\r", at + 1))
        ++polls;
    return polls;
}

// For both models the dialog must hold the busy flag, keep a timer tick off the line, and be
// followed by exactly one poll once it closes.
TEST_F(MainWindowTest, ClosingParameterDialogPollsExactlyOnce) {
    for (Model model : {Model::Alder, Model::Birch}) {
        SCOPED_TRACE(std::string(InfoOf(model).name));
        UseInstrument(std::string(InfoOf(model).cliName));
        CVantrelDlg& w = Start();
        Select(model);
        CheckAutoPoll(true);
        // How much had been sent when the dialog closed, so that only what follows it is counted.
        std::size_t sentAtClose = 0;
        bool busyWhileOpen = false;
        QString dialogClass;
        // Runs once the dialog is modal and no exchange is running; trigger below returns only
        // after the dialog is rejected.
        WhenModalOpens<QDialog>(w.Port(), [&](QDialog& dialog) {
            busyWhileOpen = w.IsBusy();
            dialogClass = dialog.metaObject()->className();
            // A tick while the dialog is open keeps off the line.
            const std::size_t before = Sent().size();
            w.OnTimer();
            EXPECT_EQ(Sent().size(), before);
            sentAtClose = Sent().size();
            dialog.reject();
        });
        w.CommandAction(kCmdParameters)->trigger();
        EXPECT_TRUE(busyWhileOpen);
        EXPECT_EQ(dialogClass, model == Model::Alder ? "CConfigAlderDlg" : "CConfigBirchDlg");
        // One poll after closing: not none, and not a second one from an automatic tick.
        EXPECT_EQ(CountPolls(Sent().substr(sentAtClose)), 1);
        EXPECT_NE(Element("FlowRate"), "---");
        EXPECT_EQ(w.Page().ElementMarkup("statusMessage"), "");
        EXPECT_FALSE(w.IsBusy());
        EXPECT_TRUE(messages.boxes.empty());
    }
}

TEST_F(MainWindowTest, ParametersButtonOnThePageOpensTheDialogToo) {
    CVantrelDlg& w = Start();
    bool opened = false;
    WhenModalOpens<QDialog>(w.Port(), [&](QDialog& dialog) {
        opened = true;
        dialog.reject();
    });
    w.Page().ClickElement("ButtonParameters");
    EXPECT_TRUE(opened);
}

// Answering No sends no bytes, yet the busy flag is held while the question is up and released
// after.
TEST_F(MainWindowTest, ClearTotalsAnsweredNoSendsNothing) {
    CVantrelDlg& w = Start();
    Select(Model::Grove);
    // Drops the start-up and model-selection traffic, so anything the clear sends shows.
    traffic.clear();
    bool busyWhileAsking = false;
    messages.answers = {IDNO};
    // Runs while the box is open, so it sees the flag as the action holds it then.
    messages.onShow = [&](const RecordingMessageService::Box&) { busyWhileAsking = w.IsBusy(); };
    w.Page().ClickElement("ButtonClearTotals");
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Are you sure you want to clear the current totals?");
    EXPECT_EQ(messages.boxes[0].caption, "Warning");
    EXPECT_EQ(messages.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(busyWhileAsking);
    EXPECT_TRUE(traffic.empty());
    EXPECT_FALSE(w.IsBusy());
}

TEST_F(MainWindowTest, ClearTotalsAnsweredYesWaitsThenPollsWithTheFlagHeld) {
    // The Alder has no totals to clear; the rest of the procedure still runs.
    CVantrelDlg& w = Start();
    messages.answers = {IDYES};
    bool busyDuringPoll = false;
    QString imageDuringPoll;
    onFirstReply = [&] {
        busyDuringPoll = w.IsBusy();
        imageDuringPoll = w.Page().ElementMarkup("statusMessage");
    };
    // Virtual time: the first traffic must come exactly 100 ms after the action starts.
    const vantrel::Duration start = clock.now();
    w.OnClearTotals();
    // Only the poll is sent; nothing for clearing goes to the Alder.
    EXPECT_EQ(Sent(), "v\r");
    ASSERT_FALSE(traffic.empty());
    EXPECT_EQ(traffic.front().at - start, 100ms);  // the pause before the poll
    EXPECT_TRUE(busyDuringPoll);
    // The progress image is in the status message while the poll reads, and gone once it ends.
    EXPECT_TRUE(imageDuringPoll.contains("progress_bar.gif"));
    EXPECT_EQ(w.Page().ElementMarkup("statusMessage"), "");
    EXPECT_FALSE(w.IsBusy());
    EXPECT_NE(Element("FlowRate"), "---");
}

// Clear Totals leaves a change journal entry with the totals the page
// showed before it and those of the poll after it.
TEST_F(MainWindowTest, ClearTotalsKeepsTheTotalsItClearedInTheChangeJournal) {
    UseInstrument("grove");
    CVantrelDlg& w = Start();
    Select(Model::Grove);
    // A poll first, so that the page shows totals the entry can record as totalsBefore.
    w.OnPollButton();
    const auto clears = [] {
        std::vector<JournalEntry> found;
        for (const JournalEntry& e : ReadJournal(ChangeJournal::DefaultFolder()).entries)
            if (e.intent.operation == "clear") found.push_back(e);
        return found;
    };
    // The journal folder may already hold clear entries, so they are counted first and exactly one
    // more is expected.
    const std::size_t before = clears().size();
    messages.answers = {IDYES};
    w.OnClearTotals();
    const auto entries = clears();
    ASSERT_EQ(entries.size(), before + 1);
    const JournalEntry& entry = entries.back();
    EXPECT_EQ(entry.intent.model, "Grove");
    EXPECT_EQ(entry.Result(), "done");
    EXPECT_FALSE(entry.intent.totalsBefore.empty());
    ASSERT_TRUE(entry.outcome);
    // The totals after the poll are recorded one for one with those before the clear.
    EXPECT_EQ(entry.outcome->asLeft.size(), entry.intent.totalsBefore.size());
}

// A close asked for inside the question leaves the window visible until the action ends, and only
// then hides it.
TEST_F(MainWindowTest, CloseWhileAskingWaitsForTheAnswer) {
    CVantrelDlg& w = Start();
    Select(Model::Grove);
    w.show();
    bool visibleAfterClose = false;
    messages.answers = {IDNO};
    messages.onShow = [&](const RecordingMessageService::Box&) {
        w.close();
        visibleAfterClose = w.isVisible();
    };
    w.OnClearTotals();
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(w.isVisible());
}

// Clicking the Auto Poll checkbox starts no exchange; the single poll comes from ButtonPoll alone.
TEST_F(MainWindowTest, CheckboxClickRunsNothing) {
    CVantrelDlg& w = Start();
    w.Page().ClickElement("CheckboxAutoPoll");
    w.Page().ClickElement("ButtonPoll");
    EXPECT_EQ(Sent(), "v\r");
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
