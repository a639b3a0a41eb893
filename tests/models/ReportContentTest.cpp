// What a commissioning report says: the live values under the labels the
// page shows beside them, each with its unit, for hand-made polls and for
// every model's simulator; and a dialog's edits not sent, apart from what
// the instrument holds.
#include <gtest/gtest.h>

#include <optional>

#include "models/ModelBinding.h"
#include "models/ReportContent.h"
#include "models/SettingsRecord.h"
#include "models/SettingsRecordAccess.h"
#include "sim/Instrument.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using Rows = ReportSheet::Rows;
using K = PageWrite::Kind;

// A poll outcome holding only the given writes, for feeding AddLiveValues without an instrument.
PollOutcome Shown(std::vector<PageWrite> writes) {
    PollOutcome outcome;
    outcome.writes = std::move(writes);
    return outcome;
}

// The cases show a unit joined to its value, the version pair dropped, and the N2 markup reduced
// to its address. ValueTitle and FlowTotalDescriptionB supply the labels for the value beside
// them. An empty alarm gives no row.
TEST(ReportContent, LiveValuesCarryThePagesLabelsAndUnits) {
    const struct {
        const char* what;
        PollOutcome poll;
        Rows live;
    } kCases[] = {
        {"a flow monitor",
         Shown({{"FlowRate", K::Text, "25.59"},
                {"FlowRateUnits", K::Text, "gpm"},
                {"verlbtext", K::Text, "Ver"},
                {"vertext", K::Text, "1.07"}}),
         {{"Flow Rate", "25.59 gpm"}}},
        {"an energy meter",
         Shown({{"FlowRate", K::Markup, "45.66"},
                {"TotalFlow", K::Markup, "8641.69"},
                {"Temperature1", K::Markup, "140.00 &#176; F"},
                {"CalculationMethod", K::Text, "absolute"},
                {"Temperature2", K::Markup, "122.00 &#176; F"},
                {"FlowRateUnits", K::Text, "gpm"},
                {"TotalFlowUnits", K::Text, "Gallons"},
                {"N2Address", K::Markup,
                 "Target N2 Addr is 248 (<a href=\"#\" id=\"ButtonChangeN2Address\">Change</a>)"}}),
         {{"Flow Rate", "45.66 gpm"},
          {"Total Flow", "8641.69 Gallons"},
          {"Temp 1", "140.00 \u00b0 F"},
          {"Mode", "absolute"},
          {"Temp 2", "122.00 \u00b0 F"},
          {"N2 Address", "248"}}},
        {"totals titled by the poll",
         Shown({{"DeviceCode", K::Text, "Module: grove bidi spo"},
                {"FlowTotalA", K::Text, "4354.56"},
                {"FlowTotalUnitsA", K::Text, "gallons"},
                {"DirectionIndicator", K::Markup, "<b>Flow is in the A direction</b>"},
                {"FlowTotalB", K::Text, "4284.00"},
                {"FlowTotalUnitsB", K::Text, "gallons"},
                {"FlowTotalDescriptionB", K::Markup, "<b>Flow Total B (reverse)</b>"}}),
         {{"Module", "grove bidi spo"},
          {"Flow Total A", "4354.56 gallons"},
          {"Direction", "Flow is in the A direction"},
          {"Flow Total B (reverse)", "4284.00 gallons"}}},
        {"one value of several kinds",
         Shown({{"ValueTitle", K::Text, "VolumeTotal"},
                {"ValueUnits", K::Text, "Gallons"},
                {"ValueScaler", K::Text, "3807.87"}}),
         {{"VolumeTotal", "3807.87 Gallons"}}},
        {"an alarm and an empty one",
         Shown({{"HighAlarmText", K::Markup, "<b>High Alarm Activated</b>"},
                {"LowAlarmText", K::Markup, ""}}),
         {{"Alarm", "High Alarm Activated"}}},
    };
    for (const auto& c : kCases) {
        ReportSheet sheet;
        AddLiveValues(c.poll, sheet);
        EXPECT_EQ(sheet.live, c.live) << c.what;
        EXPECT_TRUE(sheet.liveNote.empty()) << c.what;
    }
    // A failed poll gives no live rows; its failure text becomes the sheet's note instead.
    PollOutcome failed;
    failed.result = 2;
    failed.failureText = "Communication Error, Check Cables & Try Again";
    ReportSheet sheet;
    AddLiveValues(failed, sheet);
    EXPECT_TRUE(sheet.live.empty());
    EXPECT_EQ(sheet.liveNote, failed.failureText);
}

// No model's report shows an element id, a unit on a line of its own or
// the firmware among the live values.
TEST(ReportContent, EveryModelsLiveValuesReadAsItsPage) {
    for (const ModelBinding& binding : ModelBindings()) {
        if (!binding.poll) continue;
        for (const ModelVariant& variant : binding.variants) {
            SCOPED_TRACE(std::string(InfoOf(binding.model).name) + " " +
                         std::string(variant.cliName));
            // Every polling variant of every model, each on its own simulator.
            vantrel::testing::SimulatedPort sim(binding.model, MakeSimulator(binding, variant));
            const PollOutcome poll = binding.poll(sim.Context(), variant);
            ASSERT_FALSE(poll.Failed()) << poll.failureText;
            ReportSheet sheet;
            AddLiveValues(poll, sheet);
            EXPECT_FALSE(sheet.live.empty());
            for (const auto& [label, text] : sheet.live) {
                for (const PageWrite& write : poll.writes)
                    EXPECT_NE(label, write.id) << "an element id as a label";
                // A label containing "Units" would mean a unit was shown as a row of its own.
                EXPECT_EQ(label.find("Units"), std::string::npos) << label;
                EXPECT_NE(label, "Ver");
                EXPECT_FALSE(text.empty()) << label;
            }
        }
    }
}

TEST(ReportContent, EditsNotSentAreListedApartFromWhatTheInstrumentHolds) {
    const ModelBinding& binding = BindingOf(Model::Alder);
    const ModelVariant& variant = binding.variants.front();
    auto record = binding.settings(variant);
    // The record is never read from an instrument; its values set here stand for what the
    // instrument holds.
    RecordAccess& held(*record);
    std::optional<std::size_t> k;
    for (std::size_t i = 0; i < held.FieldCount(); ++i)
        if (held.FieldName(i) == "KFactor") k = i;
    ASSERT_TRUE(k);
    // 13.74283 is held; below it prints as "13.742830".
    held.Set(*k, 13.74283);
    std::vector<FieldValue> edited;
    // The edited copy starts equal to the held values, so the first call finds no unsent edit.
    for (std::size_t i = 0; i < held.FieldCount(); ++i) edited.push_back(held.Get(i));

    ReportSheet sheet;
    AddUnsentEdits(binding, variant, held, edited, sheet);
    EXPECT_TRUE(sheet.unsent.empty()) << "nothing edited";

    // Only K differs now, 2.5 against the held 13.74283, so exactly one unsent row is expected.
    edited[*k] = 2.5;
    // The shown settings still list the held 13.742830 for K, not the edit.
    AddShownSettings(binding, variant, held, sheet);
    AddUnsentEdits(binding, variant, held, edited, sheet);
    ASSERT_EQ(sheet.unsent.size(), 1u);
    EXPECT_EQ(sheet.unsent[0].first, "K");
    EXPECT_EQ(sheet.unsent[0].second, "2.500000");
    bool heldShown = false;
    for (const auto& [label, text] : sheet.settings)
        if (label == "K") heldShown = text == "13.742830";
    EXPECT_TRUE(heldShown) << "the settings are what the instrument holds";
}

// The serial number as each model's instrument gives it, read as the
// report reads it: from the settings the Eskar receivers hold, from the
// Dune's diagnostics for the variants whose poll reads them, none for the
// others. A record the instrument was not read into gives none of its own.
TEST(ReportContent, TheSerialNumberIsTheInstrumentsOwnForEveryModelThatHasOne) {
    int found = 0;
    for (const ModelBinding& binding : ModelBindings()) {
        if (!binding.settings) continue;
        for (const ModelVariant& variant : binding.variants) {
            SCOPED_TRACE(std::string(InfoOf(binding.model).name) + " " +
                         std::string(variant.cliName));
            vantrel::testing::SimulatedPort sim(binding.model, MakeSimulator(binding, variant));
            auto record = binding.settings(variant);
            // Settings are read first; sent is then cleared so askedDiagnostics sees only what
            // ReportSerialNumber sends.
            ASSERT_EQ(ReadSettings(*record, sim.Context()), 0);
            RecordAccess& access(*record);
            sim.sent.clear();
            const std::string serial =
                ReportSerialNumber(binding, variant, sim.Context(), access, true);
            // True only when the whole exchange was the single diagnostics command.
            const bool askedDiagnostics = sim.sent == "diag\r";

            bool pollReadsDiagnostics = false;
            if (binding.poll) {
                // A separate port, so the poll's own traffic is not counted as the report's.
                vantrel::testing::SimulatedPort polled(binding.model,
                                                       MakeSimulator(binding, variant));
                binding.poll(polled.Context(), variant);
                pollReadsDiagnostics = polled.sent.find("diag\r") != std::string::npos;
            }
            std::string expected;
            // The receivers keep it among their settings; the sensor has none.
            bool holdsSerial = false;
            for (std::size_t i = 0; i < access.FieldCount(); ++i)
                holdsSerial = holdsSerial || access.FieldName(i) == "SerialNumber";
            // Only the Eskar receivers, not the sensor, have a SerialNumber field.
            EXPECT_EQ(holdsSerial, binding.model == Model::Eskar && variant.cliName != "sensor");
            // "100" is the serial the receiver simulators hold in their settings.
            if (holdsSerial) expected = "100";
            if (binding.model == Model::Dune && pollReadsDiagnostics) expected = "DU-104233";
            EXPECT_EQ(serial, expected);
            EXPECT_EQ(askedDiagnostics, binding.model == Model::Dune && pollReadsDiagnostics)
                << "sent: " << sim.sent;
            found += !serial.empty();

            const std::string unread =
                ReportSerialNumber(binding, variant, sim.Context(), access, false);
            EXPECT_TRUE(unread.empty() || (binding.model == Model::Dune && unread == expected))
                << unread;
        }
    }
    // At least four models or variants must produce a serial, so the test cannot pass with none.
    EXPECT_GE(found, 4) << "the Eskar receivers and the Dune's diagnostic variants";
}

TEST(ReportContent, TheDemoSimulatorIsNamedAsTheConnection) {
    // For the demo connection the port name is left out and "demo simulator" is shown with the
    // speed.
    EXPECT_EQ(ReportPortText(true, "COM1", 1200), "demo simulator @ 1200bps");
    EXPECT_EQ(ReportPortText(false, "COM3", 9600), "COM3 @ 9600bps");
}

}  // namespace
