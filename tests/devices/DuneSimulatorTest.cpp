// The driver against the simulated Dune of each device type: the firmware
// versions' key names and sensor type, settings that stick, the totals
// reset and the diagnostics.
#include <gtest/gtest.h>

#include "devices/CDuneDevice.h"
#include "devices/ReplyHelpers.h"
#include "sim/models/DuneSimulator.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using devtest::PortOnVirtualTime;
using vantrel::sim::DuneSimulator;
using vantrel::sim::DuneVariant;

// Holds the simulator as well as the port so that a test can still read or set `sim->meter` and
// `sim->version` after driving the device. `sim` is declared before `port`, so it is built first
// and the port receives a live instrument; swapping the two members would hand the port an empty
// pointer.
struct SimRig {
    std::shared_ptr<DuneSimulator> sim;
    PortOnVirtualTime port;
    explicit SimRig(DuneVariant variant, std::string version = "")
        : sim(std::make_shared<DuneSimulator>(variant)), port(sim, false, Model::Dune) {
        // An empty version keeps whatever version the simulator starts with. The LonWorks and
        // Modbus cases rely on this.
        if (!version.empty()) sim->version = std::move(version);
    }
    // Each call builds a new device over the same port context. The tests call it once per step,
    // so no driver state carries from one read or write to the next.
    CDuneDevice Device() { return CDuneDevice(port.Context()); }
};

TEST(DuneSimulator, EveryFirmwareReadsAndTakesItsSettings) {
    struct Case {
        DuneVariant variant;
        const char* version;
        bool network;
        bool takesSensorType;
    };
    // `network` picks the BACnet/Modbus read and write pair over the plain one. `takesSensorType`
    // says whether the firmware keeps the written temperature range: only 02.010, BACnet and
    // Modbus do.
    const Case cases[] = {
        {DuneVariant::Plain, "1.05", false, false},  {DuneVariant::Plain, "2.000", false, false},
        {DuneVariant::Plain, "02.010", false, true}, {DuneVariant::LonWorks, "", false, false},
        {DuneVariant::Bacnet, "1.00", true, true},   {DuneVariant::Modbus, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SimRig rig(c.variant, c.version);
        auto read = [&](DuneRecord& r) {
            return c.network ? rig.Device().ReadAllBacnetModbus(r) : rig.Device().ReadAll(r);
        };
        DuneRecord r;
        ASSERT_EQ(read(r), kReadOk);
        r.KFactor = 12.25;
        r.UnitsPerPulse = 1234.5;
        r.PulseWidth = 150;
        r.FlowRateFactor = 0.2271247;
        r.EnergyTotalFactor = 0.001055056;
        r.CalcMethod = "T1<T2";
        r.PulseSource = "flow";
        r.TempUnits = 'C';
        r.TempRange = 3;
        if (c.network)
            rig.Device().WriteParametersBacnetModbus(r);
        else
            rig.Device().WriteParameters(r);
        DuneRecord back;
        ASSERT_EQ(read(back), kReadOk);
        EXPECT_EQ(back.KFactor, 12.25);
        EXPECT_EQ(back.UnitsPerPulse, 1234.0);  // the seven-character cut
        EXPECT_EQ(back.PulseWidth, 150);
        EXPECT_EQ(back.FlowRateFactor, 0.2271247);
        EXPECT_EQ(rig.Device().EnergyTotalUnitsIndex(back), 6);  // MJ
        EXPECT_EQ(back.CalcMethod, "T1<T2");
        EXPECT_EQ(back.PulseSource, "flow");
        EXPECT_EQ(back.TempUnits, 'C');
        // The range is checked on the simulated meter itself, not on the read-back record.
        // Firmware that ignores it keeps 0 there.
        EXPECT_EQ(rig.sim->meter.tempRange, c.takesSensorType ? 3 : 0);
    }
}

TEST(DuneSimulator, DiagnosticsOnlyWhereTheFirmwareHasThem) {
    // Firmware 2.10 answers the diagnostics read, and 2.000 refuses it.
    for (const auto& [version, result] :
         {std::pair{"2.10", kReadOk}, std::pair{"2.000", kReadRefused}}) {
        SimRig rig(DuneVariant::Plain, version);
        // With the inlet sensor open, T1Plus reads above 1030000. The test checks only that bound.
        rig.sim->meter.inletSensorOpen = true;
        DuneDiagRecord diag;
        EXPECT_EQ(rig.Device().ReadDiagnostics(diag), result) << version;
        if (result == kReadOk) {
            EXPECT_GT(static_cast<std::uint32_t>(diag.T1Plus), 1030000u);
        }
    }
}

TEST(DuneSimulator, TotalsResetStartsTheTotalsAgain) {
    SimRig rig(DuneVariant::Plain);
    // Two hours of virtual time pass before the first read, which lets the flow total pass 5000.
    rig.port.clock.sleep(std::chrono::hours(2));
    DuneRecord before;
    ASSERT_EQ(rig.Device().ReadAll(before), kReadOk);
    // The clear comes between the two reads. Afterwards the flow total is below 10 and the energy
    // total is below a hundredth of its value before the clear.
    rig.Device().ClearTotals();
    DuneRecord after;
    ASSERT_EQ(rig.Device().ReadAll(after), kReadOk);
    EXPECT_GT(before.FlowTotal, 5000);
    EXPECT_LT(after.FlowTotal, 10);
    EXPECT_LT(after.EnergyTotal, before.EnergyTotal / 100);
}

}  // namespace
