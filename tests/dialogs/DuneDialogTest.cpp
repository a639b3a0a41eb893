// The Dune's parameter dialog against its simulators: what a read shows
// (pulse widths, filters, the sensor type by version, the units-per-pulse
// label), the DuneLW's energy-unit refusal, the totalizer question with its
// reset before the write, and the N2 write failure.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "DialogBench.h"
#include "dialogs/CConfigDuneDlg.h"
#include "sim/models/DuneN2Simulator.h"
#include "sim/models/DuneSimulator.h"

namespace {

using vantrel::sim::DuneN2Simulator;
using vantrel::sim::DuneSimulator;
using vantrel::sim::DuneVariant;
using D = CConfigDuneDlg;

// The main window's state the N2 operations read.
class DuneMainWindow : public FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    // The address and online flag the N2 operations read; tests set n2Address to the simulator's
    // address so reads reach it.
    std::uint8_t n2Address = 248;
    int online = 1;
    // The context holds pointers to these members, so this window must outlive anything that keeps
    // the context.
    DriverContext MakeDriverContext() override {
        DriverContext context = FakeMainWindow::MakeDriverContext();
        context.n2Address = &n2Address;
        context.onlineFlag = &online;
        return context;
    }
};

// Members initialise in the order they are declared, so bench.port exists before main is built on
// it. dialog stays empty until Open.
template <class Simulator>
struct DuneDialog {
    DialogBench<Simulator> bench;
    DuneMainWindow main{bench.port};
    std::unique_ptr<D> dialog;

    // Runs the bench's open on the new dialog, then clears sent so tests see only traffic from
    // later clicks.
    void Open(DuneVariantKind variant) {
        dialog = std::make_unique<D>(main, variant, "Idle", "Online");
        DialogBench<Simulator>::Open(*dialog);
        bench.sent.clear();
    }
    void Click(int id) { dialog->template ControlAs<QAbstractButton>(id)->click(); }
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    void Choose(int listId, int row) {
        auto* list = dialog->template ControlAs<QComboBox>(listId);
        list->setCurrentIndex(row);
        emit list->activated(row);
    }
    // Returns an empty string when no row is selected (SelectedRow below zero), which the tables
    // use for "no selection".
    QString Selected(int listId) const {
        const int row = dialog->SelectedRow(listId);
        return row < 0 ? QString() : dialog->RowText(listId, row);
    }
};

struct PlainDialog : DuneDialog<DuneSimulator> {
    DuneSimulator& sim() { return *bench.instrument; }
};

// The simulator's values are set before Open, so the dialog's first read shows them. 0.5735 shows
// as 0.573500, and 12.345 shows and goes back as 12.35.
TEST(DuneDialog, AnUnchangedSendWritesWhatTheInstrumentHolds) {
    PlainDialog d;
    d.sim().meter.kFactor = 0.5735;
    d.sim().meter.offset = -0.0625;
    d.sim().meter.unitsPerPulse = 12.345;
    d.Open(DuneVariantKind::Plain);
    EXPECT_EQ(d.dialog->Text(D::kKFactorId), "0.573500");
    EXPECT_EQ(d.dialog->Text(D::kUnitsPerPulseId), "12.35");
    d.Click(D::kSendId);
    EXPECT_NE(d.bench.sent.find("o=-0.06250\rk=0.573500\ru=12.35\rw=50\r"), std::string::npos)
        << d.bench.sent;
    EXPECT_EQ(d.sim().meter.kFactor, 0.5735);
    EXPECT_EQ(d.bench.Texts(), std::vector<QString>{kLoadComplete});
}

TEST(DuneDialog, PulseWidthsAndFiltersAsRead) {
    struct Case {
        int pulseWidth;
        int flowFilter;
        int energyFilter;
        QString width;  // "" for no selection
        QString flow;
        QString energy;
        const char* sent;  // the width and filters written back
    };
    const Case cases[] = {
        {250, 3, 2, "250", "3", "2", "w=250\rs=0\rF=3\rE=2\r"},
        // No row is no value: what the instrument holds (a width between
        // rows, below or beyond the list, a filter outside 1 to 10) is
        // selected nowhere and goes back unchanged.
        {75, 3, 2, "", "3", "2", "w=75\rs=0\rF=3\rE=2\r"},
        {20, 0, 0, "", "", "", "w=20\rs=0\rF=0\rE=0\r"},
        {6000, 11, 11, "", "", "", "w=6000\rs=0\rF=11\rE=11\r"},
    };
    // Each case builds a fresh simulator and dialog, so no selection carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pulseWidth);
        PlainDialog d;
        d.sim().meter.pulseWidth = c.pulseWidth;
        d.sim().meter.flowFilter = c.flowFilter;
        d.sim().meter.energyFilter = c.energyFilter;
        d.Open(DuneVariantKind::Plain);
        EXPECT_EQ(d.Selected(D::kPulseWidthId), c.width);
        EXPECT_EQ(d.Selected(D::kFlowFilterId), c.flow);
        EXPECT_EQ(d.Selected(D::kEnergyFilterId), c.energy);
        // The record keeps the width read even when no row shows it, which is why w= still carries
        // that width.
        EXPECT_EQ(d.dialog->Record().PulseWidth, c.pulseWidth);
        d.Click(D::kSendId);
        EXPECT_NE(d.bench.sent.find(c.sent), std::string::npos) << d.bench.sent;
    }
}

TEST(DuneDialog, SensorTypeShownByVersionAndVariant) {
    struct Case {
        DuneVariant simulated;
        DuneVariantKind variant;
        const char* version;
        bool shown;
    };
    // On a plain Dune the sensor controls show at 2.10 but not at 2.000. They are hidden on
    // LonWorks 1.90 and shown on BACnet even at 1.00.
    const Case cases[] = {
        {DuneVariant::Plain, DuneVariantKind::Plain, "2.000", false},
        {DuneVariant::Plain, DuneVariantKind::Plain, "2.10", true},
        {DuneVariant::LonWorks, DuneVariantKind::LonWorks, "1.90", false},
        {DuneVariant::Bacnet, DuneVariantKind::Bacnet, "1.00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        PlainDialog d;
        d.sim().SetVariant(c.simulated);
        d.sim().version = c.version;
        d.Open(c.variant);
        for (const int id : {D::kSensorTypeLabelId, D::kThermistorId, D::kRtd100Id, D::kRtd1kId})
            EXPECT_EQ(d.dialog->IsShown(id), c.shown) << id;
    }
    // N2 runs on its own simulator. Its RTD 1k choice stays hidden and its open leaves no bench
    // texts.
    DuneDialog<DuneN2Simulator> n2;
    n2.Open(DuneVariantKind::N2);
    EXPECT_FALSE(n2.dialog->IsShown(D::kRtd1kId));
    EXPECT_TRUE(n2.bench.Texts().empty());
}

// The label follows whichever total feeds the pulse output. It reads Btu by default and gallons
// once flow is the source; total units row 3 turns it to liters, and an energy unit change leaves
// it as it is.
TEST(DuneDialog, PulseLabelFollowsTheSourceAndItsTotalUnit) {
    PlainDialog d;
    d.Open(DuneVariantKind::Plain);
    EXPECT_EQ(d.dialog->Text(D::kUnitsPerPulseLabelId), "Btu/pulse");
    d.Click(D::kPulseFlowId);
    EXPECT_EQ(d.dialog->Text(D::kUnitsPerPulseLabelId), "Gallons/pulse =");
    d.Choose(D::kTotalUnitsId, 3);
    EXPECT_EQ(d.dialog->Text(D::kUnitsPerPulseLabelId), "Liters/pulse =");
    d.Choose(D::kEnergyTotalUnitsId, 1);  // not the output's source
    EXPECT_EQ(d.dialog->Text(D::kUnitsPerPulseLabelId), "Liters/pulse =");
}

// With ft3 and MWh chosen, Send must refuse with one Alert box and send nothing. The status
// returns to "Parameter Check", and the energy unit goes back to Btu while ft3 stays.
TEST(DuneDialog, LonWorksRefusesEnergyUnitsItCannotTotal) {
    DuneDialog<DuneSimulator> d;
    d.bench.instrument->SetVariant(DuneVariant::LonWorks);
    d.Open(DuneVariantKind::LonWorks);
    d.Choose(D::kTotalUnitsId, 4);        // ft3, the user's choice
    d.Choose(D::kEnergyTotalUnitsId, 4);  // MWh
    d.Click(D::kSendId);
    ASSERT_EQ(d.bench.messages.boxes.size(), 1u);
    EXPECT_EQ(d.bench.messages.boxes[0].caption, "Alert");
    EXPECT_TRUE(d.bench.messages.boxes[0].text.startsWith(
        "You have selected an energy unit that is incompatible with the DuneLW."));
    EXPECT_EQ(d.bench.sent, "");
    EXPECT_EQ(d.dialog->StatusText(0), "Parameter Check");
    EXPECT_EQ(d.Selected(D::kEnergyTotalUnitsId), "Btu");
    EXPECT_EQ(d.Selected(D::kTotalUnitsId), "ft3");
}

TEST(DuneDialog, TotalUnitsChangedAskFirstAndResetBeforeTheWrite) {
    struct Case {
        int list;
        int row;
        bool asked;
        int answer;
        const char* start;  // what the port sees first; "" nothing
    };
    // Only a total-unit change asks. A yes puts totres ahead of the first write (o=), and a no
    // sends nothing at all. A rate-unit change writes straight away without asking.
    const Case cases[] = {
        {D::kRateUnitsId, 3, false, IDYES, "o="},
        {D::kEnergyRateUnitsId, 2, false, IDYES, "o="},
        {D::kTotalUnitsId, 3, true, IDYES, "totres\ro="},
        {D::kEnergyTotalUnitsId, 1, true, IDYES, "totres\ro="},
        {D::kTotalUnitsId, 3, true, IDNO, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + " " + std::to_string(c.answer));
        PlainDialog d;
        d.Open(DuneVariantKind::Plain);
        d.Choose(c.list, c.row);
        // Queued as the reply to the question Send may raise.
        d.bench.messages.answers = {c.answer};
        d.Click(D::kSendId);
        const bool asked = !d.bench.messages.boxes.empty() &&
                           d.bench.messages.boxes[0].caption == "Totalizer Units Changed";
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(d.bench.sent.substr(0, std::string(c.start).size()), c.start);
        if (std::string(c.start).empty()) {
            EXPECT_EQ(d.bench.sent, "");
        }
    }
}

TEST(DuneDialog, N2ReadsAtTheTargetAndReportsARefusedWrite) {
    DuneDialog<DuneN2Simulator> d;
    d.bench.instrument->address = 5;
    d.main.n2Address = 5;
    d.bench.instrument->meter.kFactor = 2.5;
    d.Open(DuneVariantKind::N2);
    EXPECT_EQ(d.dialog->Record().N2Address, 5);
    // N2 carries a float: shown as such, not in the service port's form.
    EXPECT_EQ(d.dialog->Text(D::kKFactorId), "2.5");
    // Refuses the second write counted from now, so Send fails partway through. The error box must
    // appear, and the read-back must still end with the load-complete text.
    d.bench.instrument->refuseWriteNumber = d.bench.instrument->writesSeen + 2;
    d.Click(D::kSendId);
    ASSERT_GE(d.bench.messages.boxes.size(), 1u);
    EXPECT_EQ(d.bench.messages.boxes[0].text, "Unable To Communicate, Check Power & Cable");
    EXPECT_EQ(d.bench.messages.boxes[0].caption, "Error");
    // The read-back ran anyway.
    ASSERT_FALSE(d.bench.Texts().empty());
    EXPECT_EQ(d.bench.Texts().back(), kLoadComplete);
}

}  // namespace
