// Polling from the main window on virtual time: the values shown, the time a
// poll takes, the common failure, and the exchange guard against requests
// that arrive from inside a read.
#include <QRegularExpression>

#include "AppTestSupport.h"
#include "app/MenuCommands.h"
#include "sim/models/FlowMonitorSimulator.h"

using namespace apptest;

namespace {

// The Alder's and the Birch's full replies, every key present.
std::string AlderReply(const std::string& units, const std::string& rate) {
    // Both builders put a fixed reply together around the two values a case varies: `units`
    // follows "u=" and `rate` follows "f=". The other keys stay the same, so a case can change
    // only the rate and the units code.
    return "\r\nv2.05\r\nz=0012\r\ns\r\nk=83DBE1C0\r\no=00000000\r\nh=85480000\r\nl=00000000"
           "\r\nn=81000000\r\nf=" +
           rate + "\r\ni=00000000\r\nt=0000012C\r\n4n20=00000000\r\nu=" + units + "\r\n";
}
// Same idea for the Birch. Its reply has a different key set from the Alder's, including "p", "x",
// "w", "y" and "d".
std::string BirchReply(const std::string& units, const std::string& rate) {
    return "\r\nv3.10\r\nz=0012\r\np\r\nk=83DBE1C0\r\no=00000000\r\nx=7F000000\r\nw=85480000"
           "\r\nn=00000000\r\nf=" +
           rate + "\r\ni=00000000\r\nt=0000012C\r\ny=00000000\r\nu=" + units + "\r\nd=14000000\r\n";
}

// Every non-negative case below uses this same rate, so the expected numbers differ only by unit
// conversion.
constexpr const char* kTen = "82200000";  // 10.0 in the instrument's float layout

// Each row picks the units and version the window should show. With a rate of 10, 600.00 is 10 ×
// 60, 37.85 is 10 × 3.785 rounded to two places, and 0.04 is 37.85 / 1000 rounded.
TEST_F(MainWindowTest, PollShowsRateInTheInstrumentsUnits) {
    const struct {
        Model model;
        std::string reply;
        const char* rate;
        const char* units;
        const char* version;
    } cases[] = {
        {Model::Alder, AlderReply("0000", kTen), "10.00", "gpm", "2.05"},  // code 0 counts as 1
        {Model::Alder, AlderReply("0200", kTen), "600.00", "gph", "2.05"},
        {Model::Birch, BirchReply("0400", kTen), "37.85", "l/min", "3.10"},
        {Model::Birch, BirchReply("0800", kTen), "0.04", "m3/min", "3.10"},
        // A negative Birch rate reads as no flow.
        {Model::Birch, BirchReply("0100", "82A00000"), "0.00", "gpm", "3.10"},
    };
    CVantrelDlg& w = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Each row swaps in a new fixed-reply instrument before selecting the model, so that the
        // next poll's reply is this row's.
        UseInstrument(std::make_shared<FixedReply>(c.reply));
        Select(c.model);
        w.OnPollButton();
        EXPECT_EQ(Element("FlowRate"), c.rate);
        EXPECT_EQ(Element("FlowRateUnits"), c.units);
        EXPECT_EQ(Element("verlbtext"), "Ver");
        EXPECT_EQ(Element("vertext"), c.version);
        EXPECT_EQ(w.Page().ElementMarkup("statusMessage"), "");
    }
    EXPECT_TRUE(messages.boxes.empty());
}

// A fresh window per simulator, because each has its own instrument and model. Units code 4 makes
// the window show l/min.
TEST_F(MainWindowTest, FullPollAgainstEachSimulatorEndsAfterQuietTime) {
    for (const char* name : {"alder", "birch"}) {
        SCOPED_TRACE(name);
        auto instrument = vantrel::sim::MakeInstrument(name);
        auto* sim = dynamic_cast<vantrel::sim::FlowMonitorSimulator*>(instrument.get());
        ASSERT_NE(sim, nullptr);
        sim->unitsCode = 4;
        UseInstrument(instrument);
        CVantrelDlg& w = Start();
        Select(*ModelByCliName(name));

        QString busyDuringPoll;
        // The status markup is captured from inside the read, while the poll is still running.
        // This shows the progress image is up during the exchange and gone afterwards.
        onFirstReply = [&] { busyDuringPoll = w.Page().ElementMarkup("statusMessage"); };
        traffic.clear();
        const vantrel::Duration start = clock.now();
        w.OnPollButton();
        EXPECT_EQ(Sent(), "v\r");
        EXPECT_TRUE(busyDuringPoll.contains("progress_bar.gif"));
        EXPECT_EQ(w.Page().ElementMarkup("statusMessage"), "");
        EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d\\d$").match(Element("FlowRate")).hasMatch())
            << Element("FlowRate").toStdString();
        const double shown = Element("FlowRate").toDouble();
        // The shown l/min is divided by 3.785412 to compare it with the simulator's mean flow. The
        // tolerance is the simulator's swing plus 10% of its mean.
        EXPECT_NEAR(shown / 3.785412, sim->flowMean, sim->flowSwing + sim->flowMean * 0.1);
        EXPECT_EQ(Element("FlowRateUnits"), "l/min");
        EXPECT_EQ(Element("vertext").toStdString(), sim->version);
        // The read ends 1.5 s after the last byte of the reply.
        EXPECT_GT(LastReceivedAt(), start);
        // On virtual time the clock stops exactly at the end of the quiet wait, so the difference
        // is the quiet time and nothing more.
        EXPECT_EQ(clock.now() - LastReceivedAt(), 1500ms);
        EXPECT_TRUE(messages.boxes.empty());
    }
}

// A silent instrument makes the timer's poll fail. The failure gives one box and unchecks Auto
// Poll.
TEST_F(MainWindowTest, SilentInstrumentGivesOneBoxAndStopsAutoPoll) {
    auto silent = vantrel::sim::MakeInstrument("alder");
    silent->faults.silent = true;
    UseInstrument(silent);
    CVantrelDlg& w = Start();
    CheckAutoPoll(true);
    ASSERT_TRUE(w.IsAutoPollChecked());

    const vantrel::Duration start = clock.now();
    w.OnTimer();
    // The poll request goes out twice before the failure is reported.
    EXPECT_EQ(Sent(), "v\rv\r");  // two attempts
    // The virtual clock moves 3000 ms in total across both attempts.
    EXPECT_EQ(clock.now() - start, 3000ms);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Communication Error, Check Cables & Try Again");
    EXPECT_EQ(messages.boxes[0].caption, "Comm Error");
    EXPECT_FALSE(w.IsAutoPollChecked());
    EXPECT_EQ(Element("FlowRate"), "---");
    // The failure leaves the timer's interval at 10000 ms.
    EXPECT_EQ(w.PollTimer().interval(), 10000);

    // Later ticks must neither poll nor report again: Auto Poll is now unchecked, though the timer
    // keeps running.
    w.OnTimer();
    w.OnTimer();
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(Sent(), "v\rv\r");
    EXPECT_TRUE(w.PollTimer().isActive());
}

// A refused reply and a reply missing its "u=" key both end the same way as silence.
TEST_F(MainWindowTest, RefusedOrIncompleteReplyIsTheCommonFailure) {
    const struct {
        const char* what;
        std::function<void(vantrel::sim::FaultKnobs&)> fault;
    } cases[] = {
        {"invalid", [](vantrel::sim::FaultKnobs& f) { f.refuse = true; }},
        {"missing key", [](vantrel::sim::FaultKnobs& f) { f.dropKey = "u="; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes are cleared per case, because each case expects exactly one.
        messages.boxes.clear();
        auto instrument = vantrel::sim::MakeInstrument("alder");
        c.fault(instrument->faults);
        UseInstrument(instrument);
        CVantrelDlg& w = Start();
        CheckAutoPoll(true);
        w.OnPollButton();
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].caption, "Comm Error");
        EXPECT_FALSE(w.IsAutoPollChecked());
        EXPECT_EQ(Element("FlowRate"), "---");
    }
}

TEST_F(MainWindowTest, TickPollsOnlyWithAutoPollChecked) {
    CVantrelDlg& w = Start();
    w.OnTimer();
    EXPECT_TRUE(Sent().empty());
    CheckAutoPoll(true);
    w.OnTimer();
    EXPECT_EQ(Sent(), "v\r");
    EXPECT_NE(Element("FlowRate"), "---");
    EXPECT_TRUE(w.IsAutoPollChecked());
}

// The callback runs inside the poll's read, with one exchange open. Every command it triggers must
// be refused without sending and without a box.
TEST_F(MainWindowTest, PollNowDuringPollIsRefusedWithoutTouchingTheLine) {
    CVantrelDlg& w = Start();
    QString paneDuringPoll;
    int exchangesSeen = 0;
    onFirstReply = [&] {
        exchangesSeen = w.Port().InExchange();
        w.Page().ClickElement("ButtonPoll");
        w.OnCommand(kCmdParameters);
        w.Page().ClickElement("ButtonClearTotals");
        w.OnClearTotals();
        paneDuringPoll = w.StatusText(0);
    };
    w.OnPollButton();
    EXPECT_EQ(exchangesSeen, 1);
    EXPECT_EQ(Sent(), "v\r");
    EXPECT_EQ(paneDuringPoll, "Busy");
    // Clear Totals would normally ask a question first. Refusing it during the poll means no box
    // at all.
    EXPECT_TRUE(messages.boxes.empty());  // not even the Clear Totals question
    EXPECT_NE(Element("FlowRate"), "---");
    EXPECT_FALSE(w.IsBusy());
}

// A tick arriving mid-poll adds nothing to the line but leaves the timer running for later turns.
TEST_F(MainWindowTest, TickDuringPollSkipsItsTurn) {
    CVantrelDlg& w = Start();
    CheckAutoPoll(true);
    onFirstReply = [&] { w.OnTimer(); };
    w.OnPollButton();
    EXPECT_EQ(Sent(), "v\r");
    EXPECT_TRUE(w.PollTimer().isActive());
}

// Picking the Birch mid-poll must not reopen the port while the exchange is open. The switch
// happens once the poll ends, with exactly one extra open.
TEST_F(MainWindowTest, ModelPickedDuringPollWaitsForTheExchange) {
    CVantrelDlg& w = Start();
    std::size_t opensDuringPoll = 0;
    onFirstReply = [&] {
        w.CommandAction(InfoOf(Model::Birch).command)->trigger();
        opensDuringPoll = opener->opened.size();
        // Still the Alder's menu state while the poll runs.
        EXPECT_TRUE(w.CommandAction(InfoOf(Model::Alder).command)->isChecked());
        EXPECT_FALSE(w.CommandAction(InfoOf(Model::Birch).command)->isChecked());
    };
    const std::size_t opensBefore = opener->opened.size();
    w.OnPollButton();
    EXPECT_EQ(opensDuringPoll, opensBefore);
    EXPECT_TRUE(messages.boxes.empty());  // the poll finished on its open line
    EXPECT_EQ(w.CurrentModel(), Model::Birch);
    // 154 is the page the window shows for the Birch.
    EXPECT_EQ(w.Page().CurrentPage(), 154);
    EXPECT_EQ(opener->opened.size(), opensBefore + 1);
    EXPECT_TRUE(w.CommandAction(InfoOf(Model::Birch).command)->isChecked());
}

// close() called mid-poll must not hide the window until the exchange is over. After that it
// closes and stops the poll timer.
TEST_F(MainWindowTest, CloseDuringPollWaitsForTheExchange) {
    CVantrelDlg& w = Start();
    w.show();
    bool closedDuringPoll = true;
    onFirstReply = [&] {
        w.close();
        closedDuringPoll = !w.isVisible();
    };
    w.OnPollButton();
    EXPECT_FALSE(closedDuringPoll);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_NE(Element("FlowRate"), "---");
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.PollTimer().isActive());
}

}  // namespace
