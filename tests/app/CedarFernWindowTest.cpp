// The Cedar and Fern in the main window: the Cedar's alarm texts from its two
// status queries (a failing one keeps what is shown and Auto Poll on), the
// Fern's poll, and Alarm Status holding the busy flag with no poll after it.
#include <QRegularExpression>

#include "AppTestSupport.h"
#include "app/MenuCommands.h"
#include "dialogs/CAlarmCedarDlg.h"
#include "tests/dialogs/ScriptedCedar.h"

using namespace apptest;

namespace {

// Markup an alarm element holds while that alarm is on; empty markup means off.
const QString kHighBold = QStringLiteral("<b>High Alarm Activated</b>");
const QString kLowBold = QStringLiteral("<b>Low Alarm Activated</b>");

// Puts the scripted Cedar on the line and selects the Cedar model; tests set its status words
// through `cedar` before polling.
struct CedarWindowTest : MainWindowTest {
    ScriptedCedar cedar;

    CVantrelDlg& StartCedar() {
        UseInstrument(cedar.instrument);
        CVantrelDlg& w = Start();
        Select(Model::Cedar);
        return w;
    }
    QString Markup(const char* id) const { return window->Page().ElementMarkup(id); }
};

// Each poll sends v, h and l, and the alarm texts follow the newest words only.
TEST_F(CedarWindowTest, AlarmTextsFollowTheStatusWordsPollByPoll) {
    const struct {
        const char* high;
        const char* low;
        QString highShown, lowShown;
    } polls[] = {
        {"0000FF00", "00000000", kHighBold, ""},
        {"00000000", "00000000", "", ""},  // the next poll clears it
        {"0A000001", "0A00FF01", "", kLowBold},
        {"0000FF01", "0000FF00", kHighBold, kLowBold},
        {"0000FF01", "FFFF0001", kHighBold, ""},  // only bits 8 to 15 count
    };
    CVantrelDlg& w = StartCedar();
    // The words are hex and only bits 8 to 15 decide: 0x0A00FF01 has FF there and sets the low
    // alarm, while 0xFFFF0001 has 00 there and shows none despite its other bits.
    for (const auto& p : polls) {
        SCOPED_TRACE(std::string(p.high) + " " + p.low);
        cedar.SetWord('h', p.high);
        cedar.SetWord('l', p.low);
        // Each poll's traffic is checked on its own.
        traffic.clear();
        w.OnPollButton();
        EXPECT_EQ(Sent(), "v\rh\rl\r");
        EXPECT_EQ(Markup("HighAlarmText"), p.highShown);
        EXPECT_EQ(Markup("LowAlarmText"), p.lowShown);
        // The rate, units and version come from the scripted instrument and stay the same poll
        // after poll.
        EXPECT_EQ(Element("FlowRate"), "42.50");
        EXPECT_EQ(Element("FlowRateUnits"), "l/min");
        EXPECT_EQ(Element("vertext"), "3.12");
    }
    EXPECT_TRUE(messages.boxes.empty());
}

// A failing l query shows one Comm Error box. The values read before the failure are still shown,
// the alarm texts stay as they were and Auto Poll stays on.
TEST_F(CedarWindowTest, SilentLowAlarmQueryKeepsItsTextAndAutoPoll) {
    CVantrelDlg& w = StartCedar();
    CheckAutoPoll(true);
    cedar.SetWord('l', "0000FF00");
    w.OnTimer();
    ASSERT_EQ(Markup("LowAlarmText"), kLowBold);

    // A new rate and high word for the next tick; the empty low word makes the l query fail, as
    // the error box below shows.
    cedar.SetFullReadRate(7.25f);
    cedar.SetWord('h', "0000FF00");
    cedar.SetWord('l', "");
    w.OnTimer();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Communication Error, Check Cables & Try Again");
    EXPECT_EQ(messages.boxes[0].caption, "Comm Error");
    // What came before the failing query is shown; the rest stays.
    EXPECT_EQ(Element("FlowRate"), "7.25");
    EXPECT_EQ(Markup("HighAlarmText"), kHighBold);
    EXPECT_EQ(Markup("LowAlarmText"), kLowBold);
    // Auto Poll stays checked after the failure, so the next tick below polls in full again.
    EXPECT_TRUE(w.IsAutoPollChecked());

    // The next automatic poll runs.
    traffic.clear();
    w.OnTimer();
    EXPECT_EQ(Sent(), "v\rh\rl\r");
}

// Opened from the menu or the page button, the dialog holds the busy flag. It has loaded its
// configuration, a main-window tick sends nothing, and no poll follows its close.
TEST_F(CedarWindowTest, AlarmStatusHoldsTheBusyFlagAndNoPollFollows) {
    const struct {
        const char* how;
        std::function<void(CVantrelDlg&)> open;
    } ways[] = {
        {"menu", [](CVantrelDlg& w) { w.CommandAction(kCmdAlarmStatus)->trigger(); }},
        {"page button", [](CVantrelDlg& w) { w.Page().ClickElement("ButtonAlarms"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        CVantrelDlg& w = StartCedar();
        CheckAutoPoll(true);
        ASSERT_TRUE(w.CommandAction(kCmdAlarmStatus)->isEnabled());
        traffic.clear();
        bool busyWhileOpen = false;
        bool loaded = false;
        std::string sentByTick;
        // way.open returns only after dialog.Exit ends the modal dialog.
        WhenModalOpens<CAlarmCedarDlg>(w.Port(), [&](CAlarmCedarDlg& dialog) {
            // Wait for the window's own first read.
            for (int i = 0; i < 1000 && !dialog.IsSetUp(); ++i) QCoreApplication::processEvents();
            busyWhileOpen = w.IsBusy();
            loaded = dialog.View().ConfigurationLoaded();
            const std::size_t before = Sent().size();
            w.OnTimer();  // the main window's tick keeps off the line
            sentByTick = Sent().substr(before);
            dialog.Exit();
        });
        way.open(w);
        EXPECT_TRUE(busyWhileOpen);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(sentByTick, "");
        EXPECT_FALSE(w.IsBusy());
        // The window's read only: no poll after it closed.
        EXPECT_EQ(Sent().substr(0, 2), "v\r");
        // Searching from 1 skips the leading "v\r", so any later poll would be found.
        EXPECT_EQ(Sent().find("v\r", 1), std::string::npos);
        EXPECT_TRUE(messages.boxes.empty());
    }
}

// For the Alder and the Fern the command is disabled. Sent directly, it opens no dialog, sends
// nothing and leaves the flag clear.
TEST_F(MainWindowTest, AlarmStatusIsTheCedarsAlone) {
    CVantrelDlg& w = Start();
    for (Model model : {Model::Alder, Model::Fern}) {
        SCOPED_TRACE(std::string(InfoOf(model).name));
        UseInstrument(std::string(InfoOf(model).cliName));
        Select(model);
        EXPECT_FALSE(w.CommandAction(kCmdAlarmStatus)->isEnabled());
        // Closes whatever window the command might open.
        bool opened = false;
        // Queued before the command, it fires inside any modal loop the command started and
        // rejects that dialog, so a wrongly opened dialog cannot block the test.
        QTimer::singleShot(0, &w, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        traffic.clear();
        w.OnCommand(kCmdAlarmStatus);
        // Lets the single-shot run here when no dialog loop ran it.
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened);
        EXPECT_EQ(Sent(), "");
        EXPECT_FALSE(w.IsBusy());
    }
}

TEST_F(MainWindowTest, FernPollShowsRateUnitsAndVersion) {
    UseInstrument("fern");
    CVantrelDlg& w = Start();
    Select(Model::Fern);
    w.OnPollButton();
    EXPECT_EQ(Sent(), "v\r");
    // The rate must show exactly two decimals, such as 12.34 or -0.50.
    EXPECT_TRUE(QRegularExpression("^-?\\d+\\.\\d\\d$").match(Element("FlowRate")).hasMatch())
        << Element("FlowRate").toStdString();
    EXPECT_FALSE(Element("FlowRateUnits").isEmpty());
    EXPECT_EQ(Element("verlbtext"), "Ver");
    EXPECT_FALSE(Element("vertext").isEmpty());
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
