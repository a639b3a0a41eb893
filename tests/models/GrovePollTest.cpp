// The Grove's and the Grove Battery's polls as page writes: the B row and
// the direction line of the bidirectional variants, emptied for the others,
// the Battery's status read with its unit names, and the clears.
#include <gtest/gtest.h>

#include <map>

#include "models/GroveBindings.h"
#include "sim/ScriptedInstrument.h"
#include "sim/models/GroveBatterySimulator.h"
#include "sim/models/GroveSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using namespace std::chrono_literals;
using vantrel::testing::SimulatedPort;

// Keyed by element id, so a later write to the same id replaces an earlier one. Note that
// operator[] on a missing id yields an empty string, not a failure.
std::map<std::string, std::string> Writes(const PollOutcome& outcome) {
    std::map<std::string, std::string> writes;
    for (const PageWrite& w : outcome.writes) writes[w.id] = w.value;
    return writes;
}

// An empty name selects the binding's first, default variant. The result is dereferenced without a
// null check.
const ModelVariant& Variant(Model model, std::string_view name = "") {
    return *VariantByName(BindingOf(model), name);
}

TEST(GrovePoll, BidirectionalVariantsShowTheBRowAndDirectionOthersEmptyThem) {
    struct Case {
        int variant;
        bool bidi;
        const char* module;
    };
    // Every case polls with the same default variant. Whether the B row is filled therefore
    // follows from what the simulator of that variant number reports. Case 0 reports an empty
    // module name.
    const Case cases[] = {
        {0, false, "Module: "},
        {1, false, "Module: grove analog"},
        {2, false, "Module: grove spo"},
        {3, true, "Module: grove bidi analog"},
        {4, true, "Module: grove bidi spo"},
    };
    for (const Case& c : cases) {
        auto sim = std::make_shared<vantrel::sim::GroveSimulator>(c.variant);
        // Neither factor is in a table shown here; the expected names "liters" and "m3/hr" come
        // from the poll's own lookup.
        sim->totalFactor = 3.785412f;  // liters
        sim->rateFactor = 0.2271247f;  // m3/hr
        SimulatedPort port(Model::Grove, sim);
        // Advances the simulated clock so a total has built up before the poll.
        port.clock.sleep(1min);
        const PollOutcome outcome = PollGrove(port.Context(), Variant(Model::Grove));
        ASSERT_EQ(outcome.result, 0) << c.variant;
        auto w = Writes(outcome);
        EXPECT_EQ(w["DeviceCode"], c.module);
        EXPECT_EQ(w["FlowRateUnits"], "m3/hr");
        EXPECT_EQ(w["FlowTotalUnitsA"], "liters");
        EXPECT_EQ(w["vertext"], sim->version);
        EXPECT_NE(w["FlowTotalA"], "");
        if (c.bidi) {
            EXPECT_EQ(w["DirectionIndicator"], "Flow is in the A direction");
            EXPECT_EQ(w["FlowTotalDescriptionB"], "<b>Flow Total B</b>");
            EXPECT_EQ(w["FlowTotalUnitsB"], "liters");
            // Flow runs in the A direction, so the B total stays at zero.
            EXPECT_EQ(w["FlowTotalB"], "0.00");
        } else {
            for (const char* id :
                 {"DirectionIndicator", "FlowTotalDescriptionB", "FlowTotalUnitsB", "FlowTotalB"}) {
                // Checked with count first because w[id] would return "" for an id the poll never
                // wrote. That would hide a missing clear.
                ASSERT_TRUE(w.count(id)) << id;
                EXPECT_EQ(w[id], "") << id;
            }
        }
    }
}

TEST(GrovePoll, AFactorNoUnitHasIsShownAsItIsNotAsTheNearestUnit) {
    auto sim = std::make_shared<vantrel::sim::GroveSimulator>(2);
    // Factors that match no unit: the poll shows the raw number instead of picking the nearest
    // name.
    sim->rateFactor = -1.0f;
    sim->totalFactor = 0.5f;
    SimulatedPort port(Model::Grove, sim);
    auto w = Writes(PollGrove(port.Context(), Variant(Model::Grove)));
    EXPECT_EQ(w["FlowRateUnits"], "(factor -1)");
    EXPECT_EQ(w["FlowTotalUnitsA"], "(factor 0.5)");
}

TEST(GrovePoll, ADirectionByteIsShownNotTakenAsMarkup) {
    auto scripted = std::make_shared<vantrel::sim::ScriptedInstrument>();
    // A scripted reply to the "v" command reporting a bidirectional module whose direction field
    // is "<". The "d" reply below supplies the direction names.
    scripted->expect("v",
                     "\r\ngrove bidi analog\r\nv1\r\nz=0\r\nk=7F000000\r\no=0\r\nm=7F000000"
                     "\r\ni=0\r\nn=0\r\nf=0\r\ng=7F000000\r\ntotal=0\r\nd=0\r\nt=0\r\nh=0\r\nl=0"
                     "\r\n4ma=0\r\n20ma=0\r\ndirection=<\r\ntotal_B=0\r\ne=0\r\n");
    scripted->expect("d", "\r\ndira=a\r\ndirb=b\r\n");
    SimulatedPort port(Model::Grove, scripted);
    auto w = Writes(PollGrove(port.Context(), Variant(Model::Grove)));
    // The raw character is escaped as &lt; because DirectionIndicator is written as markup.
    EXPECT_EQ(w["DirectionIndicator"], "Flow is in the &lt; direction");
}

TEST(GroveBatteryPoll, StatusValuesWithTheirUnitNamesInOneAttempt) {
    auto sim = std::make_shared<vantrel::sim::GroveBatterySimulator>();
    // Rows 2 and 3 of the poll's unit tables, which name l/min and liters.
    sim->rateUnitRow = 2;
    sim->totalUnitRow = 3;
    SimulatedPort port(Model::GroveBattery, sim);
    port.clock.sleep(10min);
    const PollOutcome outcome = PollGroveBattery(port.Context(), Variant(Model::GroveBattery));
    ASSERT_EQ(outcome.result, 0);
    auto w = Writes(outcome);
    EXPECT_EQ(w["FlowRateUnits"], "l/min");
    EXPECT_EQ(w["FlowTotalUnits"], "liters");
    EXPECT_EQ(w["FlowRate"], "45.42");
    EXPECT_NEAR(std::stod(w["FlowTotal"]), static_cast<double>(sim->TotalAt(port.clock.now())),
                1.0);
    EXPECT_EQ(w["FlowTotal"].find('.'), std::string::npos) << "a whole number";
    EXPECT_EQ(w["verlbtext"], "Ver");
    EXPECT_EQ(w["vertext"], "1.02");
    // The whole poll took exactly one command.
    EXPECT_EQ(port.sent, "$~\r\n");

    // A row outside the tables shows no name.
    sim->rateUnitRow = 9;
    sim->totalUnitRow = 14;
    auto unnamed = Writes(PollGroveBattery(port.Context(), Variant(Model::GroveBattery)));
    EXPECT_EQ(unnamed["FlowRateUnits"], "");
    EXPECT_EQ(unnamed["FlowTotalUnits"], "");

    // A silent instrument gets one attempt only.
    sim->faults.silent = true;
    port.sent.clear();
    const PollOutcome failed = PollGroveBattery(port.Context(), Variant(Model::GroveBattery));
    EXPECT_NE(failed.result, 0);
    // Still the single command after the silence, so the failed attempt is not repeated.
    EXPECT_EQ(port.sent, "$~\r\n");
    EXPECT_EQ(failed.failureText, kPollFailedText);
}

TEST(GroveClearTotals, BothModelsSendTheirClearCommand) {
    SimulatedPort grove(Model::Grove, "4");
    EXPECT_EQ(ClearGroveTotals(grove.Context(), Variant(Model::Grove)), 0);
    // Each model has its own framing: "r\r" for the Grove, "$r\r\n" for the Battery.
    EXPECT_EQ(grove.sent, "r\r");
    SimulatedPort battery(Model::GroveBattery);
    EXPECT_EQ(ClearGroveBatteryTotals(battery.Context(), Variant(Model::GroveBattery)), 0);
    EXPECT_EQ(battery.sent, "$r\r\n");
}

}  // namespace
