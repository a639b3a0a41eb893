// The Cedar's alarm window against a scripted instrument: what it shows
// before, while and after the instrument answers, the lamps and countdowns
// of each status word, the configuration read once, and a tick that neither
// overlaps another exchange nor lets the window close under its queries.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "DialogBench.h"
#include "ScriptedCedar.h"
#include "dialogs/CAlarmCedarDlg.h"

namespace {

using View = CedarAlarmView;

// The window with its tick in the test's hands.
class AlarmWindow : public CAlarmCedarDlg {
public:
    using CAlarmCedarDlg::CAlarmCedarDlg;
    using CExchangeDialog::OnTickDue;
    using CExchangeDialog::StopTick;
};

// The lamp colours are compared by their name strings, so a lamp check reads as plain text; each k
// constant below is worked out once.
QString Colour(LampColour colour) {
    return CAlarmCedarDlg::LampQColour(colour).name();
}
const QString kGrey = Colour(LampColour::Grey);
const QString kRed = Colour(LampColour::Red);
const QString kOrange = Colour(LampColour::Orange);
const QString kBlue = Colour(LampColour::Blue);
const QString kGreen = Colour(LampColour::Green);

// The fixture puts a scripted Cedar behind a simulated port and adds a main window over that port.
// It also installs a message service that records boxes instead of showing them. The constructor
// installs the service and the destructor removes it, so no later test sees it.
struct AlarmWindowTest : ::testing::Test {
    ScriptedCedar cedar;
    vantrel::testing::SimulatedPort rig{Model::Cedar, cedar.instrument};
    FakeMainWindow main{rig.port};
    RecordingMessageService messages;
    std::unique_ptr<AlarmWindow> dialog;

    AlarmWindowTest() { SetMessageService(&messages); }
    ~AlarmWindowTest() override { SetMessageService(nullptr); }

    // Shows the window, lets its first read run, and stops the real-time
    // timer so that the test runs every tick itself.
    void Open() {
        // The window's first read gets up to 1000 event passes; once it is set up, the real timer
        // is stopped, so OnTickDue runs only when the test calls it.
        dialog = std::make_unique<AlarmWindow>(main);
        dialog->show();
        for (int i = 0; i < 1000 && !dialog->IsSetUp(); ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(dialog->IsSetUp());
        EXPECT_TRUE(dialog->IsTicking());
        dialog->StopTick();
    }
    // A lamp is compared by the name of the image it shows, which is one of the colour names above
    // or "" before any result.
    QString Lamp(int id) const { return dialog->ImageName(id); }
    QString Text(int id) const { return dialog->Text(id); }
};

// The controls hold their placeholders before the window opens. Once it opens with the instrument
// silent, the failed first read turns the comm-error lamp red without showing a message box.
TEST_F(AlarmWindowTest, InstrumentOffShowsTheCommErrorLampUntilItAnswers) {
    cedar.instrument->faults.silent = true;
    dialog = std::make_unique<AlarmWindow>(main);
    EXPECT_EQ(Lamp(View::kCommErrorId), "");  // blank until the first result
    EXPECT_EQ(Lamp(View::kRetrievingId), kGrey);
    EXPECT_EQ(Lamp(View::kHigh.enabled), kGrey);
    EXPECT_EQ(Text(View::kRateId), "---");
    const QPixmap lamp = dialog->ControlAs<QLabel>(View::kRetrievingId)->pixmap();
    EXPECT_EQ(lamp.size(), QSize(14, 14));

    Open();
    EXPECT_EQ(Lamp(View::kCommErrorId), kRed);
    // A tick against the silent instrument keeps the comm-error lamp red and leaves the retrieving
    // lamp blue. The fields stay empty or "---", and no box appears.
    dialog->OnTickDue();
    EXPECT_EQ(Lamp(View::kCommErrorId), kRed);
    EXPECT_EQ(Lamp(View::kRetrievingId), kBlue);  // the poll never got through
    EXPECT_EQ(Text(View::kHigh.setPoint), "");
    EXPECT_EQ(Text(View::kRateId), "---");
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_TRUE(dialog->isVisible());

    // Once the instrument answers, one tick fills every field from the configuration and the three
    // queries, and both lamps go back to grey.
    cedar.instrument->faults.silent = false;
    dialog->OnTickDue();
    const struct {
        int id;
        const char* shown;
    } texts[] = {
        {View::kRateId, "12.25"},  // the "f" query's rate, after the full read's
        {View::kRateUnitsId, "l/min"},
        {View::kHigh.latch, "YES"},
        {View::kHigh.setPoint, "120"},
        {View::kHigh.setDelay, "300"},
        {View::kHigh.releasePoint, "110.5"},
        {View::kHigh.releaseDelay, "10"},
        {View::kLow.latch, "NO"},
        {View::kLow.setPoint, "2.5"},
        {View::kLow.setDelay, "5"},
        {View::kLow.releasePoint, "10"},
        {View::kLow.releaseDelay, "11"},
    };
    for (const auto& t : texts) EXPECT_EQ(Text(t.id), t.shown) << t.id;
    for (const int id : {View::kHigh.enabled, View::kLow.enabled}) EXPECT_EQ(Lamp(id), kGreen);
    EXPECT_EQ(Lamp(View::kCommErrorId), kGrey);
    EXPECT_EQ(Lamp(View::kRetrievingId), kGrey);
}

// Each status word is eight hex digits. A "FF" third byte lights the activated lamp. A last byte
// of 01 means waiting: to release while activated, otherwise to activate. The first two bytes are
// a tick count, low byte first: 0A00 is 10 ticks, 10 × 0.262144 s = 2.62 s, shown as "3". 2C01 is
// 300 ticks, 78.6 s, shown as "79".
TEST_F(AlarmWindowTest, StatusWordsLightTheLampsAndCountDown) {
    struct Case {
        const char* word;
        QString activated, waitingToActivate, waitingToRelease;
        const char* secondsToActivate;
        const char* secondsToRelease;
    };
    const Case cases[] = {
        // 10 ticks of 0.262144 s: 2.62 s.
        {"0A00FF01", kRed, kGrey, kOrange, "", "3"},  {"0A000001", kGrey, kOrange, kGrey, "3", ""},
        {"2C01FF01", kRed, kGrey, kOrange, "", "79"},  // 300 ticks, the high byte second
        {"0000FF00", kRed, kGrey, kGrey, "", ""},     {"00000000", kGrey, kGrey, kGrey, "", ""},
    };
    Open();
    const struct {
        char key;
        View::AlarmIds ids, other;
    } alarms[] = {{'h', View::kHigh, View::kLow}, {'l', View::kLow, View::kHigh}};
    // Each case runs once on the high alarm and once on the low alarm, with the other word all
    // zero. The other alarm's lamps must stay grey and its countdowns empty.
    for (const auto& alarm : alarms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(1, alarm.key) + "=" + c.word);
            cedar.SetWord('h', alarm.key == 'h' ? c.word : "00000000");
            cedar.SetWord('l', alarm.key == 'l' ? c.word : "00000000");
            dialog->OnTickDue();
            EXPECT_EQ(Lamp(alarm.ids.activated), c.activated);
            EXPECT_EQ(Lamp(alarm.ids.waitingToActivate), c.waitingToActivate);
            EXPECT_EQ(Lamp(alarm.ids.waitingToRelease), c.waitingToRelease);
            EXPECT_EQ(Text(alarm.ids.secondsToActivate), c.secondsToActivate);
            EXPECT_EQ(Text(alarm.ids.secondsToRelease), c.secondsToRelease);
            for (const int id : {alarm.other.activated, alarm.other.waitingToActivate,
                                 alarm.other.waitingToRelease})
                EXPECT_EQ(Lamp(id), kGrey);
            EXPECT_EQ(Text(alarm.other.secondsToActivate), "");
            EXPECT_EQ(Text(alarm.other.secondsToRelease), "");
        }
    }
}

// Within a tick the queries go out in the order h, l, f, and they stop at the first one that gets
// no answer. A silent "l" therefore sends "h\rl\r" and never asks for the rate. The values from
// the earlier full read stay, and no box appears.
TEST_F(AlarmWindowTest, AFailedQueryEndsTheTickWithTheCommErrorLamp) {
    Open();
    const struct {
        char silentKey;
        const char* sent;
    } cases[] = {{'h', "h\r"}, {'l', "h\rl\r"}, {'f', "h\rl\rf\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silentKey);
        cedar.SetWord('h', "0000FF00");
        cedar.SetWord('l', "00000000");
        cedar.SetRate(12.25f);
        if (c.silentKey == 'f')
            cedar.instrument->expect("f", "");
        else
            cedar.SetWord(c.silentKey, "");
        rig.sent.clear();
        dialog->OnTickDue();
        EXPECT_EQ(rig.sent, c.sent);
        EXPECT_EQ(Lamp(View::kCommErrorId), kRed);
        EXPECT_EQ(Lamp(View::kRetrievingId), kBlue);
        // The reference values stay.
        EXPECT_EQ(Text(View::kHigh.setPoint), "120");
    }
    EXPECT_TRUE(messages.boxes.empty());
    // A word of fewer than eight digits is no answer either.
    cedar.SetWord('l', "0000");
    cedar.SetRate(12.25f);
    rig.sent.clear();
    dialog->OnTickDue();
    EXPECT_EQ(rig.sent, "h\rl\r");
    EXPECT_EQ(Lamp(View::kCommErrorId), kRed);
}

// "v" (the full read) goes out once while the window opens; each tick after that sends only h, l
// and f.
TEST_F(AlarmWindowTest, ConfigurationIsReadOnceThenOnlyTheThreeQueries) {
    Open();
    dialog->OnTickDue();
    dialog->OnTickDue();
    EXPECT_EQ(rig.sent, "v\rh\rl\rf\rh\rl\rf\r");
}

// Each way of closing is tried in the middle of a tick. When "h\r" has just gone out, another tick
// comes due and a close is asked for. The window must stay visible until the tick's three queries
// finish, and the extra tick must add no query. Afterwards the window is hidden, no longer
// ticking, and the port is out of its exchange.
TEST_F(AlarmWindowTest, CloseDuringATickWaitsForItsQueriesAndNoTickOverlaps) {
    struct Case {
        const char* how;
        std::function<void(AlarmWindow&)> close;
    } cases[] = {
        {"close box", [](AlarmWindow& d) { QCoreApplication::postEvent(&d, new QCloseEvent); }},
        {"Exit",
         [](AlarmWindow& d) { d.ControlAs<QPushButton>(CAlarmCedarDlg::kExitId)->click(); }},
        {"Escape", [](AlarmWindow& d) { d.reject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Open();
        rig.sent.clear();
        bool asked = false;
        bool visibleAfterAsking = false;
        // onSend runs after each write; asked keeps the action to the first time sent is exactly
        // "h\r".
        rig.onSend = [&] {
            if (asked || rig.sent != "h\r") return;
            asked = true;
            dialog->OnTickDue();  // a tick come due while the queries run
            c.close(*dialog);
            QCoreApplication::processEvents();
            visibleAfterAsking = dialog->isVisible();
        };
        dialog->OnTickDue();
        rig.onSend = nullptr;
        EXPECT_TRUE(asked);
        EXPECT_TRUE(visibleAfterAsking);
        EXPECT_EQ(rig.sent, "h\rl\rf\r");
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->IsTicking());
        EXPECT_FALSE(rig.port.InExchange());
    }
}

}  // namespace
