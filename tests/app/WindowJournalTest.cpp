// The window's changes in the change journal: every assignment in the MS/TP
// and Modbus dialogs and every N2 readdressing leaves one whole entry, with
// the settings as found before it and as read after it; and an entry never
// names what another instrument's page showed.
#include <QAbstractButton>
#include <QComboBox>

#include "AppTestSupport.h"
#include "JournalTestSupport.h"
#include "dialogs/CAdvancedN2SettingsDlg.h"
#include "dialogs/CNetworkPortDlg.h"
#include "sim/models/DuneSimulator.h"
#include "sim/models/N2BusSimulator.h"

using namespace apptest;

namespace {



// Adds a scratch journal to the main-window fixture; its Entries() hold what the window wrote
// during the test.
class WindowJournalTest : public MainWindowTest {
protected:
    ScratchJournal journal;
};

TEST_F(WindowJournalTest, EachPortAssignmentLeavesOneEntryWithWhatWasFoundAndLeft) {
    // One assignment: the list to choose from, the row to pick in it, the button that assigns it,
    // and the name=value the entry must record as sent.
    struct Step {
        int list;
        int row;
        int button;
        const char* sent;  // name=JSON
    };
    // Each meter has one more state than steps. For Modbus, three steps give four states, and
    // entry i must have found states[i] and left states[i+1].
    const struct {
        const char* link;
        int option;
        vantrel::sim::DuneVariant variant;
        const char* variantName;
        std::vector<Step> steps;
        // The settings before the first step and after each, as the journal
        // keeps them.
        std::vector<std::string> states;
    } meters[] = {
        {"ButtonConfigureModBus",
         kModbusOption,
         vantrel::sim::DuneVariant::Modbus,
         "mb",
         {{CNetworkPortDlg::kAddressListId, 41, CNetworkPortDlg::kAssignAddressId, "Address=42"},
          {CNetworkPortDlg::kBitRateListId, 1, CNetworkPortDlg::kAssignBitRateId, "BaudRate=19200"},
          {CNetworkPortDlg::kFormatListId, 0, CNetworkPortDlg::kAssignFormatId,
           "Format=\"ASCII\""}},
         {"17 38400 \"RTU\"", "42 38400 \"RTU\"", "42 19200 \"RTU\"", "42 19200 \"ASCII\""}},
        {"ButtonConfigureMSTP",
         kBacnetOption,
         vantrel::sim::DuneVariant::Bacnet,
         "bn",
         {{CNetworkPortDlg::kAddressListId, 4, CNetworkPortDlg::kAssignAddressId, "Address=5"}},
         {"17 38400 (none)", "5 38400 (none)"}},
    };
    for (const auto& meter : meters) {
        SCOPED_TRACE(meter.link);
        // The previous meter's window is destroyed, so each meter starts with a fresh window and
        // instrument.
        window.reset();
        UseInstrument(std::make_shared<vantrel::sim::DuneSimulator>(meter.variant));
        CVantrelDlg& w = Start();
        Select(Model::Dune);
        w.Page().SelectOption("ProtocolSelect", meter.option);
        // The poll comes first, and the entry count is taken after it, so only the dialog's
        // entries are counted.
        w.OnPollButton();
        const std::size_t before = ScratchJournal::Entries().size();
        // The handler must be registered before the click at the link that opens the dialog
        // modally and runs it.
        WhenModalOpens<CNetworkPortDlg>(w.Port(), [&](CNetworkPortDlg& dialog) {
            // Waits at most 1000 event-loop turns for the dialog to fill its lists; otherwise a
            // row could be chosen before it exists.
            for (int i = 0; i < 1000 && !dialog.IsSetUp(); ++i) QCoreApplication::processEvents();
            for (const Step& step : meter.steps) {
                ChooseRow(dialog, step.list, step.row);
                ClickOn(dialog, step.button);
            }
            // Exit closes the modal dialog, so ClickElement can return.
            dialog.Exit();
        });
        w.Page().ClickElement(meter.link);

        const auto all = ScratchJournal::Entries();
        // Exactly one entry per assignment, no more and no fewer.
        ASSERT_EQ(all.size(), before + meter.steps.size());
        // Formats a state as "Address BaudRate Format", like the strings in states. The MS/TP rows
        // show (none) in the Format place.
        const auto state = [](const JournalValues& values) {
            return ValueOf(values, "Address") + " " + ValueOf(values, "BaudRate") + " " +
                   ValueOf(values, "Format");
        };
        for (std::size_t i = 0; i < meter.steps.size(); ++i) {
            SCOPED_TRACE(meter.steps[i].sent);
            const JournalEntry& e = all[before + i];
            EXPECT_EQ(e.intent.operation, "port-settings");
            EXPECT_EQ(e.intent.model, "Dune");
            EXPECT_EQ(e.intent.variant, meter.variantName);
            EXPECT_FALSE(e.intent.port.empty());
            // Which instrument it is, from the poll before the dialog.
            EXPECT_FALSE(e.intent.instrumentVersion.empty());
            EXPECT_EQ(state(e.intent.asFound), meter.states[i]);
            ASSERT_EQ(e.intent.sent.size(), 1u);
            // The sent pair is joined with '=' to match the step. The value is JSON, so the format
            // text keeps its quotes.
            EXPECT_EQ(e.intent.sent[0].first + "=" + e.intent.sent[0].second, meter.steps[i].sent);
            EXPECT_EQ(e.Result(), "done");
            // outcome is checked to be present before its asLeft is read.
            ASSERT_TRUE(e.outcome);
            EXPECT_EQ(state(e.outcome->asLeft), meter.states[i + 1]);
        }
    }
}

TEST_F(WindowJournalTest, AnN2ReaddressingLeavesOneEntryAndARefusalSaysSo) {
    const struct {
        bool meterThere;
        const char* result;
        const char* asLeft;
    } cases[] = {
        {true, "done", "5"},
        {false, "failed: Unable To Set Address", "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        window.reset();
        auto bus = std::make_shared<vantrel::sim::N2BusSimulator>();
        // The meter answers at address 248, the address the entry must record.
        if (c.meterThere) bus->AddMeter(248, 10);
        UseInstrument(bus);
        CVantrelDlg& w = Start();
        Select(Model::Dune);
        w.Page().SelectOption("ProtocolSelect", kN2Option);
        const std::size_t before = ScratchJournal::Entries().size();
        WhenModalOpens<CAdvancedN2SettingsDlg>(w.Port(), [&](CAdvancedN2SettingsDlg& dialog) {
            // Row 4 of the new-address list is sent as N2Address 5.
            ChooseRow(dialog, CAdvancedN2SettingsDlg::kNewAddressId, 4);
            ClickOn(dialog, CAdvancedN2SettingsDlg::kAssignId);
            ClickOn(dialog, CAdvancedN2SettingsDlg::kExitId);
        });
        // The OK answer is queued before the click, so the message box raised during the
        // readdressing is answered without waiting.
        messages.answers = {IDOK};
        w.Page().ClickElement("ButtonN2AdvancedSettings");

        const auto all = ScratchJournal::Entries();
        // A refusal also leaves exactly one entry.
        ASSERT_EQ(all.size(), before + 1);
        const JournalEntry& e = all.back();
        EXPECT_EQ((e.intent.operation + " " + e.intent.model + " " + e.intent.variant),
                  "n2-address Dune n2");
        // Both cases expect 248 as found, even when no meter answers there.
        EXPECT_EQ(e.intent.n2Address, "248");
        EXPECT_EQ(ValueOf(e.intent.asFound, "N2Address"), "248");
        EXPECT_EQ(ValueOf(e.intent.sent, "N2Address"), "5");
        EXPECT_EQ(e.Result(), c.result);
        ASSERT_TRUE(e.outcome);
        EXPECT_EQ(ValueOf(e.outcome->asLeft, "N2Address"), c.asLeft);
    }
}

// A clear right after another model was chosen, whose instrument has not
// answered yet, keeps no totals and no identity of the model polled before:
// they are another instrument's.
TEST_F(WindowJournalTest, AClearKeepsNothingOfTheInstrumentPolledBefore) {
    UseInstrument("grove");
    CVantrelDlg& w = Start();
    Select(Model::Grove);
    // Auto poll is off, so no poll reaches the Dune's instrument before the clear.
    CheckAutoPoll(false);
    w.OnPollButton();
    // The new instrument gives only an empty reply, so nothing of it is learnt before the clear.
    UseInstrument(std::make_shared<FixedReply>(""));
    Select(Model::Dune);
    // The clear's confirmation is answered yes, so the clear goes ahead and is journalled.
    messages.answers = {IDYES};
    w.OnClearTotals();
    const auto entries = ScratchJournal::Entries();
    ASSERT_EQ(entries.size(), 1u);
    const JournalEntry& clear = entries[0];
    EXPECT_EQ(clear.intent.model, "Dune");
    EXPECT_EQ(clear.intent.instrumentVersion, "");
    EXPECT_EQ(clear.intent.n2Address, "");
    // "{}" is an empty set of values: no totals taken from the Grove poll.
    EXPECT_EQ(JournalValuesJson(clear.intent.totalsBefore), "{}");
    ASSERT_TRUE(clear.outcome);
    EXPECT_EQ(JournalValuesJson(clear.outcome->asLeft), "{}");
}

}  // namespace
