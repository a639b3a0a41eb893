// The Dune driver against scripted replies: the version rules of the key
// names and the sensor type, the identification checks, the exact bytes of
// the settings write, and the rows the units factors select.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <map>
#include <vector>

#include "devices/CDuneDevice.h"
#include "devices/ReplyHelpers.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;

using Rig = devtest::ScriptedRig<CDuneDevice, Model::Dune>;

std::string Common(std::string_view version) {
    return "\r\nversion " + std::string(version) +
           "\r\nsensor=sine\r\nk=12.5\r\no=-0.25"
           "\r\nflow rate conversion coeff=3.785412\r\nfiltered flow rate=41.5"
           "\r\nflow total conversion coeff=1\r\nflow total=1234.5\r\ntemp units=C"
           "\r\nmethod=T1<T2\r\nenergy rate conversion coeff=0.293071"
           "\r\nfiltered energy rate=88.25\r\nenergy total conversion coeff=0.001"
           "\r\nenergy total=77.5\r\nspo driving source=flow\r\nunits/pulse=10"
           "\r\npulse width=100";
}
const std::string kOldNames =
    "\r\nflow filter coeff=4\r\ntemp1=55.5\r\ntemp2=44.25\r\nenergy filter coeff=2";
const std::string kNewNames =
    "\r\nfrequency filter coeff=4\r\nInlet temperature=55.5\r\nOutlet temperature=44.25"
    "\r\nTemperature filter coeff=2";
const std::string kPlainId = "\r\nModel Dune Energy Meter\r\n";

std::string PlainReply(std::string_view version, const std::string& names,
                       const std::string& extra = "") {
    return kPlainId + Common(version).substr(2) + names + extra + "\r\n";
}

TEST(DuneReadAll, OldFirmwareReadsTheOldKeyNames) {
    Rig rig;
    rig.instrument->replies["list"] = PlainReply("1.05", kOldNames);
    DuneRecord r;
    ASSERT_EQ(rig.Device().ReadAll(r), kReadOk);
    EXPECT_EQ(rig.port.sent, "list\r");
    EXPECT_EQ(r.ModelText, "Dune");
    EXPECT_EQ(r.Version, "1.05");
    EXPECT_EQ(r.InputType, 's');
    EXPECT_EQ(r.KFactor, 12.5);
    EXPECT_EQ(r.Offset, -0.25);
    EXPECT_EQ(r.FlowFilter, 4);
    EXPECT_EQ(r.FlowRateFactor, 3.785412);
    EXPECT_EQ(r.FlowTotal, 1234.5);
    EXPECT_EQ(r.TempUnits, 'C');
    EXPECT_EQ(r.Temp1, 55.5);
    EXPECT_EQ(r.Temp2, 44.25);
    EXPECT_EQ(r.CalcMethod, "T1<T2");
    EXPECT_EQ(r.EnergyFilter, 2);
    EXPECT_EQ(r.EnergyRate, 88.25);
    EXPECT_EQ(r.EnergyTotalFactor, 0.001);
    EXPECT_EQ(r.PulseSource, "flow");
    EXPECT_EQ(r.UnitsPerPulse, 10);
    EXPECT_EQ(r.PulseWidth, 100);
}

TEST(DuneReadAll, VersionSelectsKeyNamesAndSensorType) {
    struct Case {
        std::string version;
        std::string names;
        std::string extra;
        int result;
        int tempRange;  // after the read, from 9
    };
    const Case cases[] = {
        {"1.05", kOldNames, "", kReadOk, 9},
        // Above 2: new names and the sensor type are required.
        {"02.010", kOldNames, "", kReadIncomplete, 9},
        {"02.010", kNewNames, "", kReadIncomplete, 9},
        {"02.010", kNewNames, "\r\ntemp range=3", kReadOk, 3},
        // Exactly 2: new names, no sensor type read.
        {"2.000", kNewNames, "\r\ntemp range=3", kReadOk, 9},
        {"2.000", kOldNames, "", kReadIncomplete, 9},
        // Either side of 2.
        {"1.999", kOldNames, "", kReadOk, 9},
        {"1.999", kNewNames, "\r\ntemp range=3", kReadIncomplete, 9},
        {"2.001", kNewNames, "\r\ntemp range=3", kReadOk, 3},
        {"2.001", kNewNames, "", kReadIncomplete, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version + c.names.substr(2, 10) + c.extra);
        Rig rig;
        rig.instrument->replies["list"] = PlainReply(c.version, c.names, c.extra);
        DuneRecord r;
        r.TempRange = 9;
        EXPECT_EQ(rig.Device().ReadAll(r), c.result);
        EXPECT_EQ(r.TempRange, c.tempRange);
    }
}

TEST(DuneReadAll, IdentificationAndFailuresByVariant) {
    const std::string bacnet =
        "\r\nModel DuneBACnet Energy Meter" + Common("1.00") + kNewNames + "\r\ntemp range=1\r\n";
    const std::string modbus =
        "\r\nModel DuneModBus Energy Meter" + Common("1.00") + kNewNames + "\r\ntemp range=1\r\n";
    const std::string plain = PlainReply("2.5", kNewNames, "\r\ntemp range=1");
    struct Case {
        const char* name;
        std::string reply;
        int plainResult;
        int networkResult;
    };
    const Case cases[] = {
        {"plain", plain, kReadOk, kReadWrongIdentity},
        // The network meters always use the new names and the sensor type,
        // whatever their version says.
        {"bacnet", bacnet, kReadWrongIdentity, kReadOk},
        {"modbus", modbus, kReadWrongIdentity, kReadOk},
        {"refused", plain + "\r\ninvalid\r\n", kReadRefused, kReadRefused},
        {"silent", "", kReadNoReply, kReadNoReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.instrument->replies["list"] = c.reply;
        DuneRecord r;
        EXPECT_EQ(rig.Device().ReadAll(r), c.plainResult);
        DuneRecord n;
        EXPECT_EQ(rig.Device().ReadAllBacnetModbus(n), c.networkResult);
        if (c.networkResult == kReadOk) {
            EXPECT_EQ(n.TempRange, 1);
            EXPECT_EQ(n.ModelText, "");
        }
    }
}

TEST(DuneReadAll, AnyMissingKeyIsIncomplete) {
    for (const char* key : {"\r\nk=", "\r\nmethod=", "\r\npulse width=", "\r\nversion "}) {
        SCOPED_TRACE(key);
        std::string reply = PlainReply("1.05", kOldNames);
        reply.replace(reply.find(key), 2, "\r\nX");
        Rig rig;
        rig.instrument->replies["list"] = reply;
        DuneRecord r;
        EXPECT_EQ(rig.Device().ReadAll(r), kReadIncomplete);
    }
}

// Every key of a full read, and of the diagnostics, left out, empty, or
// last and cut by silence.
TEST(DuneReadAll, EveryKeyLeftOutEmptyOrCutBySilenceIsIncomplete) {
    const std::string whole = PlainReply("2.10", kNewNames, "\r\ntemp range=1");
    Rig rig;
    rig.instrument->replies["list"] = whole;
    DuneRecord full;
    ASSERT_EQ(rig.Device().ReadAll(full), kReadOk);
    for (const char* key : {"version ",
                            "sensor=",
                            "k=",
                            "o=",
                            "frequency filter coeff=",
                            "flow rate conversion coeff=",
                            "filtered flow rate=",
                            "flow total conversion coeff=",
                            "flow total=",
                            "temp units=",
                            "Inlet temperature=",
                            "Outlet temperature=",
                            "method=",
                            "Temperature filter coeff=",
                            "energy rate conversion coeff=",
                            "filtered energy rate=",
                            "energy total conversion coeff=",
                            "energy total=",
                            "spo driving source=",
                            "units/pulse=",
                            "pulse width=",
                            "temp range="}) {
        const auto ways = devtest::LostKeyReplies(whole, std::string("\r\n") + key);
        ASSERT_EQ(ways.size(), 3u) << key;
        for (const auto& [way, reply] : ways) {
            rig.instrument->replies["list"] = reply;
            DuneRecord r;
            EXPECT_EQ(rig.Device().ReadAll(r), kReadIncomplete) << key << " " << way;
        }
    }
}

TEST(DuneDiagnostics, EveryKeyLeftOutEmptyOrCutBySilenceIsIncomplete) {
    const std::string whole =
        "\r\nserial num=DU-1\r\ninstant flow rate=12.5\r\ntemp units=F"
        "\r\nInlet temperature=140\r\nOutlet temperature=120\r\ninstant energy rate=3.5"
        "\r\nT1+=512000\r\nST1+=511990\r\nT1-=256000\r\nT2+=500\r\nST2+=490\r\nT2-=250"
        "\r\nT1resistance=3240.5\r\nT2resistance=4910\r\n";
    Rig rig;
    for (const char* key :
         {"serial num=", "instant flow rate=", "temp units=", "Inlet temperature=",
          "Outlet temperature=", "instant energy rate=", "T1+=", "ST1+=", "T1-=", "T2+=", "ST2+=",
          "T2-=", "T1resistance=", "T2resistance="}) {
        const auto ways = devtest::LostKeyReplies(whole, std::string("\r\n") + key);
        ASSERT_EQ(ways.size(), 3u) << key;
        for (const auto& [way, reply] : ways) {
            rig.instrument->replies["diag"] = reply;
            DuneDiagRecord g;
            EXPECT_EQ(rig.Device().ReadDiagnostics(g), kReadIncomplete) << key << " " << way;
        }
    }
}

TEST(DuneDiagnostics, ReadsEveryKey) {
    Rig rig;
    const std::string diag =
        "\r\nserial num=DU-1\r\ninstant flow rate=12.5\r\ntemp units=F"
        "\r\nInlet temperature=140\r\nOutlet temperature=120\r\ninstant energy rate=3.5"
        "\r\nT1+=512000\r\nST1+=511990\r\nT1-=256000\r\nT2+=500\r\nST2+=490\r\nT2-=250"
        "\r\nT1resistance=3240.5\r\nT2resistance=4910\r\n";
    rig.instrument->replies["diag"] = diag;
    DuneDiagRecord g;
    ASSERT_EQ(rig.Device().ReadDiagnostics(g), kReadOk);
    EXPECT_EQ(rig.port.sent, "diag\r");
    EXPECT_EQ(g.SerialNumber, "DU-1");
    EXPECT_EQ(g.T1Plus, 512000);
    EXPECT_EQ(g.T2Plus, 500);
    EXPECT_EQ(g.T1Resistance, 3240.5);
    rig.instrument->replies["diag"] = diag.substr(0, diag.find("\r\nT2resistance")) + "\r\n";
    EXPECT_EQ(rig.Device().ReadDiagnostics(g), kReadIncomplete);
}

DuneRecord SampleRecord() {
    DuneRecord r;
    r.Version = "2.10";
    r.Offset = -0.25;
    r.KFactor = 0.5735;
    r.UnitsPerPulse = 1234.5;
    r.PulseWidth = 100;
    r.InputType = 's';
    r.FlowFilter = 5;
    r.EnergyFilter = 1;
    r.FlowRateFactor = 0.2271247;
    r.FlowTotalFactor = 1.0;
    r.EnergyRateFactor = 0.293071;
    r.EnergyTotalFactor = 0.000000293071;
    r.PulseSource = "energy";
    r.CalcMethod = "T1<T2";
    r.TempUnits = 'C';
    r.TempRange = 3;
    return r;
}

TEST(DuneWrite, SendsTheFifteenSettingsPaced) {
    Rig rig;
    const DuneRecord r = SampleRecord();
    const auto start = rig.port.clock.now();
    EXPECT_EQ(rig.Device().WriteParameters(r), 0);
    // Ten characters at most for "o=" and "k=", seven for "u=".
    const std::string expected =
        "o=-0.25000\rk=0.573500\ru=1234.\rw=100\rs=1\rF=5\rE=1\rH=2.271247E-001\r"
        "Y=1.000000E+000\rI=2.930710E-001\rZ=2.930710E-007\rP=0\rM=2\rT=1\rR=3\r";
    EXPECT_EQ(rig.port.sent, expected);
    // One character every 50 ms.
    EXPECT_EQ(rig.port.clock.now() - start, 50ms * static_cast<int>(expected.size()));
}

TEST(DuneWrite, ChoicesBecomeTheirCodes) {
    struct Case {
        const char* version;
        bool network;
        int tempRange;
        std::string pulseSource;
        std::string method;
        const char* tail;  // from "P="
    };
    const Case cases[] = {
        {"2.000", false, 3, "energy", "absolute", "P=0\rM=0\rT=1\r"},
        {"1.90", false, 1, "flow", "T2<T1", "P=1\rM=1\rT=1\r"},
        {"2.10", false, 7, "", "", "P=1\rM=0\rT=1\rR=0\r"},
        {"1.00", true, 7, "volume", "t1<t2", "P=1\rM=0\rT=1\rR=0\r"},
        {"1.00", true, 3, "pulse on energy", "T1<T2", "P=0\rM=2\rT=1\rR=3\r"},
        // The sensor type's limit, and the first version above 2 that sends it.
        {"2.10", false, 4, "", "", "P=1\rM=0\rT=1\rR=0\r"},
        {"1.00", true, 4, "", "", "P=1\rM=0\rT=1\rR=0\r"},
        {"2.001", false, 3, "", "", "P=1\rM=0\rT=1\rR=3\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.pulseSource + " " + c.method);
        Rig rig;
        DuneRecord r = SampleRecord();
        r.Version = c.version;
        r.TempRange = static_cast<std::uint8_t>(c.tempRange);
        r.PulseSource = c.pulseSource;
        r.CalcMethod = c.method;
        if (c.network)
            rig.Device().WriteParametersBacnetModbus(r);
        else
            rig.Device().WriteParameters(r);
        EXPECT_EQ(rig.port.sent.substr(rig.port.sent.find("P=")), c.tail);
    }
}

TEST(DuneWrite, WireFormsOfNumbers) {
    struct Case {
        double units;
        const char* unitsCommand;
        double factor;
        const char* factorCommand;
    };
    const Case cases[] = {
        {1.0, "u=1.000\r", 1.0, "H=1.000000E+000\r"},
        {10.0, "u=10.00\r", 0.2271247, "H=2.271247E-001\r"},
        {1234.5, "u=1234.\r", 227.1247, "H=2.271247E+002\r"},
        {12345.6, "u=12346\r", 0.0000630902, "H=6.309020E-005\r"},
        {0.125, "u=0.125\r", 0.0, "H=0.000000E+000\r"},
    };
    for (const Case& c : cases) {
        DuneRecord r = SampleRecord();
        r.UnitsPerPulse = c.units;
        r.FlowRateFactor = c.factor;
        const auto commands = DuneSettingCommands(r, false);
        ASSERT_GE(commands.size(), 8u);
        EXPECT_EQ(commands[2], c.unitsCommand);
        EXPECT_EQ(commands[7], c.factorCommand);
    }
}

TEST(DuneWrite, ClearTotalsIsPaced) {
    Rig rig;
    const auto start = rig.port.clock.now();
    rig.Device().ClearTotals();
    EXPECT_EQ(rig.port.sent, "totres\r");
    EXPECT_EQ(rig.port.clock.now() - start, 7 * 50ms);
    const auto fast = rig.port.clock.now();
    rig.Device().SendPacedFast("ab\r");
    EXPECT_EQ(rig.port.clock.now() - fast, 3 * 10ms + 50ms);
}

// Each row is matched up to its factor times the tolerance: at that
// threshold and just below it the row, just above it the next row tried (or
// the fallback after the last).
TEST(DuneUnits, EachThresholdAtJustBelowAndJustAbove) {
    const CDuneDevice d{DriverContext{}};
    struct Lookup {
        const char* name;
        int (CDuneDevice::*index)(const DuneRecord&) const;
        double DuneRecord::*factor;
        const DuneUnitsTable& (CDuneDevice::*table)() const;
        std::vector<int> order;
        int fallback;
        double (*tolerance)(int row);
    };
    const Lookup lookups[] = {
        {"rate",
         &CDuneDevice::RateUnitsIndex,
         &DuneRecord::FlowRateFactor,
         &CDuneDevice::RateUnits,
         {8, 5, 9, 2, 6, 10, 0, 3, 7, 1},
         4,
         [](int) { return 1.1; }},
        {"total",
         &CDuneDevice::TotalUnitsIndex,
         &DuneRecord::FlowTotalFactor,
         &CDuneDevice::TotalUnits,
         {2, 5, 1, 4, 0},
         3,
         [](int) { return 1.2; }},
        {"energy rate",
         &CDuneDevice::EnergyRateUnitsIndex,
         &DuneRecord::EnergyRateFactor,
         &CDuneDevice::EnergyRateUnits,
         {3, 0, 5, 2, 4},
         1,
         [](int) { return 1.2; }},
        {"energy total",
         &CDuneDevice::EnergyTotalUnitsIndex,
         &DuneRecord::EnergyTotalFactor,
         &CDuneDevice::EnergyTotalUnits,
         {4, 2, 3, 1, 6, 0},
         5,
         [](int row) { return row == 4 || row == 1 ? 1.02 : 1.05; }},
    };
    for (const Lookup& l : lookups) {
        const DuneUnitsTable& table = (d.*l.table)();
        for (std::size_t i = 0; i < l.order.size(); ++i) {
            const int row = l.order[i];
            ASSERT_LT(static_cast<std::size_t>(row), table.size()) << l.name;
            const double atMost = table[static_cast<std::size_t>(row)].factor * l.tolerance(row);
            const int above = i + 1 < l.order.size() ? l.order[i + 1] : l.fallback;
            const std::pair<double, int> probes[] = {
                {std::nextafter(atMost, 0.0), row},
                {atMost, row},
                {std::nextafter(atMost, 1e9), above},
            };
            for (const auto& [value, expected] : probes) {
                DuneRecord r;
                r.*l.factor = value;
                EXPECT_EQ((d.*l.index)(r), expected)
                    << l.name << " " << std::setprecision(17) << value;
            }
        }
    }
}

TEST(DuneUnits, FactorsSelectTheirRows) {
    const CDuneDevice d{DriverContext{}};
    struct Case {
        int (CDuneDevice::*index)(const DuneRecord&) const;
        double DuneRecord::*factor;
        double value;
        const DuneUnitsTable& (CDuneDevice::*table)() const;
        const char* name;
    };
    const Case cases[] = {
        {&CDuneDevice::RateUnitsIndex, &DuneRecord::FlowRateFactor, 3.9, &CDuneDevice::RateUnits,
         "l/min"},
        {&CDuneDevice::RateUnitsIndex, &DuneRecord::FlowRateFactor, 4.2, &CDuneDevice::RateUnits,
         "ft3/hr"},
        {&CDuneDevice::RateUnitsIndex, &DuneRecord::FlowRateFactor, 500, &CDuneDevice::RateUnits,
         "l/hr"},
        {&CDuneDevice::RateUnitsIndex, &DuneRecord::FlowRateFactor, 0, &CDuneDevice::RateUnits,
         "m3/sec"},
        {&CDuneDevice::TotalUnitsIndex, &DuneRecord::FlowTotalFactor, 0.01,
         &CDuneDevice::TotalUnits, "Galx100"},
        {&CDuneDevice::TotalUnitsIndex, &DuneRecord::FlowTotalFactor, 0.0125,
         &CDuneDevice::TotalUnits, "ft3"},
        {&CDuneDevice::TotalUnitsIndex, &DuneRecord::FlowTotalFactor, 0, &CDuneDevice::TotalUnits,
         "Galx1000"},
        {&CDuneDevice::EnergyRateUnitsIndex, &DuneRecord::EnergyRateFactor, 0,
         &CDuneDevice::EnergyRateUnits, "MW"},
        {&CDuneDevice::EnergyRateUnitsIndex, &DuneRecord::EnergyRateFactor, 0.3926652,
         &CDuneDevice::EnergyRateUnits, "hp"},
        {&CDuneDevice::EnergyRateUnitsIndex, &DuneRecord::EnergyRateFactor, 1.0,
         &CDuneDevice::EnergyRateUnits, "KBtu/hr"},
        {&CDuneDevice::EnergyTotalUnitsIndex, &DuneRecord::EnergyTotalFactor, 0.001,
         &CDuneDevice::EnergyTotalUnits, "KBtu"},
        {&CDuneDevice::EnergyTotalUnitsIndex, &DuneRecord::EnergyTotalFactor, 0.00104,
         &CDuneDevice::EnergyTotalUnits, "MJ"},
        {&CDuneDevice::EnergyTotalUnitsIndex, &DuneRecord::EnergyTotalFactor, 1.06,
         &CDuneDevice::EnergyTotalUnits, "KJ"},
        {&CDuneDevice::EnergyTotalUnitsIndex, &DuneRecord::EnergyTotalFactor, 0,
         &CDuneDevice::EnergyTotalUnits, "MWh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        DuneRecord r;
        r.*c.factor = c.value;
        const int row = (d.*c.index)(r);
        EXPECT_EQ((d.*c.table)()[static_cast<std::size_t>(row)].name, c.name);
    }
    // Every row's own factor selects that row.
    for (std::size_t i = 0; i < d.RateUnits().size(); ++i) {
        DuneRecord r;
        r.FlowRateFactor = d.RateUnits()[i].factor;
        EXPECT_EQ(d.RateUnitsIndex(r), static_cast<int>(i));
    }
    for (std::size_t i = 0; i < d.EnergyTotalUnits().size(); ++i) {
        DuneRecord r;
        r.EnergyTotalFactor = d.EnergyTotalUnits()[i].factor;
        EXPECT_EQ(d.EnergyTotalUnitsIndex(r), static_cast<int>(i));
    }
}

}  // namespace
