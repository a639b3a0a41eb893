// The Dune BN/MB driver: its full read against scripted replies (the
// identification, the firmware whose total is scaled, the optional device
// name), the exact bytes and pauses of its settings write, the temperature
// corrections, and the comparison of sent and read-back settings; then the
// whole round trip against the simulator.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "devices/CDuneDevice.h"
#include "devices/ReplyHelpers.h"
#include "sim/models/DuneNetSimulator.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;

using Rig = devtest::ScriptedRig<CDuneDevice, Model::Dune>;

// Counts the Step calls a driver operation makes. The tests pin these counts: one for the full
// read, twelve for the settings write, eight for the temperature read and four for the correction
// write.
struct CountingProgress : ProgressSink {
    int steps = 0;
    void Step() override { ++steps; }
};

// The keys of a BN/MB "list" reply in the order the meter sends them.
using Lines = std::vector<std::pair<std::string, std::string>>;
// Every value differs from the others so that each parsed field can be told apart. The version
// "01.003" is not the firmware whose flow total is scaled, so the total reads back as the 500
// given here.
Lines NetLines() {
    return {{"version ", "01.003"},
            {"sensor=", "pulse"},
            {"k=", "0.5735"},
            {"o=", "0.25"},
            {"frequency filter coeff=", "5"},
            {"flow rate conversion coeff=", "1.0"},
            {"filtered flow rate=", "42.0"},
            {"flow total conversion coeff=", "0.1336806"},
            {"flow total=", "500"},
            {"temp units=", "C"},
            {"Inlet temperature=", "60.0"},
            {"Outlet temperature=", "50.0"},
            {"method=", "absolute"},
            {"Temperature filter coeff=", "1"},
            {"energy rate conversion coeff=", "1.0"},
            {"filtered energy rate=", "88.0"},
            {"energy total conversion coeff=", "1.0"},
            {"energy total=", "1234"},
            {"spo driving source=", "volume"},
            {"units/pulse=", "10.0"},
            {"pulse width=", "75"},
            {"temp range=", "1"},
            {"network protocol=", "1"},
            {"address=", "17"},
            {"bit rate=", "2"},
            {"bacnet device name=", "Plant Room 2"},
            {"bacnet device id=", "4194302"},
            {"bacnet max master=", "127"},
            {"modbus mode=", "1"},
            {"T1 correction=", "-0.1000"},
            {"T2 correction=", "0.1000"}};
}

// The result starts with CR LF and the 31-character banner line "\r\nModel Dune BN/MB Energy
// Meter". Each key and value follows on its own CR LF line, and a closing CR LF ends the text. The
// "another Dune" case relies on that banner length.
std::string ListReply(const Lines& lines) {
    std::string reply = "\r\nModel Dune BN/MB Energy Meter";
    for (const auto& [key, value] : lines) reply += "\r\n" + key + value;
    return reply + "\r\n";
}

// Replaces the value of every line with this exact key. A key that is absent leaves the list
// unchanged. The list is taken by value, so the caller's copy stays as it was.
Lines With(Lines lines, const std::string& key, const std::string& value) {
    for (auto& line : lines)
        if (line.first == key) line.second = value;
    return lines;
}

// Drops every line with this exact key, so the reply lacks that key completely rather than
// carrying it with an empty value.
Lines Without(Lines lines, const std::string& key) {
    std::erase_if(lines, [&](const auto& line) { return line.first == key; });
    return lines;
}

// One "list" command yields the whole record, with a single progress step. The banner text is not
// copied into ModelText. Corrections sent as "-0.1000" and "0.1000" come back as plain doubles.
TEST(DuneNetReadAll, ReadsEveryNetworkSettingAndCorrection) {
    Rig rig;
    rig.instrument->replies["list"] = ListReply(NetLines());
    DuneRecord r;
    CountingProgress progress;
    ASSERT_EQ(rig.Device().ReadAllNet(r, progress), kReadOk);
    EXPECT_EQ(rig.port.sent, "list\r");
    EXPECT_EQ(progress.steps, 1);
    EXPECT_EQ(r.ModelText, "");
    EXPECT_EQ(r.Version, "01.003");
    EXPECT_EQ(r.FlowTotal, 500);
    EXPECT_EQ(r.PulseWidth, 75);
    EXPECT_EQ(r.TempRange, 1);
    EXPECT_EQ(r.NetworkProtocol, 1);
    EXPECT_EQ(r.NetworkAddress, 17);
    EXPECT_EQ(r.BitRateCode, 2);
    EXPECT_EQ(r.DeviceName, "Plant Room 2");
    EXPECT_EQ(r.DeviceId, 4194302);
    EXPECT_EQ(r.MaxMaster, 127);
    EXPECT_EQ(r.ModbusMode, 1);
    EXPECT_EQ(r.T1Correction, -0.1);
    EXPECT_EQ(r.T2Correction, 0.1);
}

// Only the version text "01.002" matched exactly triggers scaling. "01.0020" and "1.002" do not.
// When scaling applies, the read total is divided by the flow total factor, for example 500 /
// 0.1336806, which is about 3740.3. A factor of zero, or one that does not parse, skips the
// division.
TEST(DuneNetReadAll, ScalesTheTotalOnlyForThatOneFirmwareAndNeverByZero) {
    struct Case {
        std::string version;
        std::string factor;
        double total;
    } cases[] = {
        {"01.002", "0.1336806", 500 / 0.1336806},
        {"01.003", "0.1336806", 500},
        {"01.0020", "0.1336806", 500},
        {"1.002", "0.1336806", 500},
        // A factor of 0 or one that is no number leaves the total as read.
        {"01.002", "0", 500},
        {"01.002", "x", 500},
    };
    // Each case gets a fresh rig, so no scripted reply or earlier state carries from one case to
    // the next.
    for (const auto& c : cases) {
        Rig rig;
        rig.instrument->replies["list"] = ListReply(With(With(NetLines(), "version ", c.version),
                                                         "flow total conversion coeff=", c.factor));
        DuneRecord r;
        ASSERT_EQ(rig.Device().ReadAllNet(r), kReadOk) << c.version << " " << c.factor;
        EXPECT_DOUBLE_EQ(r.FlowTotal, c.total) << c.version << " " << c.factor;
    }
    // Pins the expected quotient as a literal, apart from the driver, so the first case cannot
    // pass on a wrongly computed expectation.
    EXPECT_NEAR(500 / 0.1336806, 3740.3, 0.05);
}

// The "another Dune" reply cuts the first 31 characters, the CR LF and banner that ListReply
// writes, and puts a different banner in front of the same lines. The complete list then fails
// only on identity. The remaining cases each drop one needed key and expect kReadIncomplete, not a
// partial success.
TEST(DuneNetReadAll, FailsByWhatTheReplyLacks) {
    struct Case {
        const char* what;
        std::string reply;
        int result;
    } cases[] = {
        {"silence", "", kReadNoReply},
        {"refusal", "\r\ninvalid\r\n", kReadRefused},
        {"another Dune", "\r\nModel DuneModBus Energy Meter" + ListReply(NetLines()).substr(31),
         kReadWrongIdentity},
        {"no modbus mode", ListReply(Without(NetLines(), "modbus mode=")), kReadIncomplete},
        {"no bit rate", ListReply(Without(NetLines(), "bit rate=")), kReadIncomplete},
        {"no T2 correction", ListReply(Without(NetLines(), "T2 correction=")), kReadIncomplete},
        {"no temp range", ListReply(Without(NetLines(), "temp range=")), kReadIncomplete},
    };
    for (const auto& c : cases) {
        Rig rig;
        // The silence case scripts nothing for "list" and expects kReadNoReply. Every other case
        // scripts its reply under that command.
        if (!c.reply.empty()) rig.instrument->replies["list"] = c.reply;
        DuneRecord r;
        EXPECT_EQ(rig.Device().ReadAllNet(r), c.result) << c.what;
    }
}

// Every key the read needs (all but the device name), left out, empty, or
// last and cut by silence.
TEST(DuneNetReadAll, EveryNeededKeyLeftOutEmptyOrCutBySilenceIsIncomplete) {
    // The unmodified reply from which LostKeyReplies derives the damaged variants for each key.
    const std::string whole = ListReply(NetLines());
    for (const auto& line : NetLines()) {
        // The device name is optional; its absence is checked on its own in
        // AMissingDeviceNameIsNoFailure.
        if (line.first == "bacnet device name=") continue;
        // ListReply writes CR LF before every key, so this prefix finds the key only where a line
        // begins.
        const auto ways = devtest::LostKeyReplies(whole, "\r\n" + line.first);
        // Expects exactly three variants per key, matching the three ways named above; any other
        // count fails the test at once.
        ASSERT_EQ(ways.size(), 3u) << line.first;
        for (const auto& [way, reply] : ways) {
            Rig rig;
            rig.instrument->replies["list"] = reply;
            DuneRecord r;
            EXPECT_EQ(rig.Device().ReadAllNet(r), kReadIncomplete) << line.first << " " << way;
        }
    }
}

// A name left over in the record is cleared to "" rather than kept. The read still succeeds, and
// the fields after the name, such as the device id, are still parsed.
TEST(DuneNetReadAll, AMissingDeviceNameIsNoFailure) {
    Rig rig;
    rig.instrument->replies["list"] = ListReply(Without(NetLines(), "bacnet device name="));
    DuneRecord r;
    r.DeviceName = "left over";
    ASSERT_EQ(rig.Device().ReadAllNet(r), kReadOk);
    EXPECT_EQ(r.DeviceName, "");
    EXPECT_EQ(r.DeviceId, 4194302);
}

// Several values here cannot go out unchanged. K 1.2345678 is sent as "k=1.234568", units per
// pulse 12345.6789 as "u=12345.68", T1 -1.23456 as "1=-1.2346" and T2 -123.4567 as "2=-123.457".
// Celsius becomes "T=62", "energy" becomes "P=2" and "T1<T2" becomes "M=2".
DuneRecord Settings() {
    DuneRecord r;
    r.NetworkProtocol = 2;
    r.Offset = -0.25;
    r.KFactor = 1.2345678;
    r.UnitsPerPulse = 12345.6789;
    r.PulseWidth = 150;
    r.InputType = 's';
    r.FlowFilter = 5;
    r.EnergyFilter = 3;
    r.FlowRateUnitCode = 135;
    r.FlowTotalUnitCode = 80;
    r.EnergyRateUnitCode = 48;
    r.EnergyTotalUnitCode = 146;
    r.PulseSource = "energy";
    r.CalcMethod = "T1<T2";
    r.TempUnits = 'C';
    r.TempRange = 3;
    r.BitRateCode = 1;
    r.NetworkAddress = 44;
    r.MaxMaster = 127;
    r.ModbusMode = 2;
    r.DeviceId = 52001;
    r.DeviceName = "Dune BN/MB Energy Meter";
    r.T1Correction = -1.23456;
    r.T2Correction = -123.4567;
    return r;
}

// The protocol command "L" goes first, and the device name and the two corrections go last. The
// write reports success as 0, and its twenty-four commands share twelve progress steps.
TEST(DuneNetWrite, SendsTheTwentyFourCommandsWithTheirPausesAndTwelveSteps) {
    Rig rig;
    CountingProgress progress;
    const auto start = rig.port.clock.now();
    EXPECT_EQ(rig.Device().WriteParametersNet(Settings(), progress), 0);
    const std::string expected =
        "L=2\ro=-0.25000\rk=1.234568\ru=12345.68\rw=150\rs=1\rF=5\rE=3\rH=135\rY=80\rI=48\r"
        "Z=146\rP=2\rM=2\rT=62\rR=3\rB=1\rA=44\rX=127\rQ=2\rV=52001\r"
        "!=Dune BN/MB Energy Meter\r1=-1.2346\r2=-123.457\r";
    EXPECT_EQ(rig.port.sent, expected);
    EXPECT_EQ(progress.steps, 12);
    // 10 ms a character and 50 ms after each of the 24 commands, plus the
    // pauses after the protocol, the four units, the name and the last one.
    const auto paced = expected.size() * 10ms + 24 * 50ms;
    // Virtual time makes this total exact. Each sent character costs 10 ms, and each command is
    // followed by 50 ms. On top of that come 120 ms after the protocol, 50 ms after each of the
    // four unit codes, 150 ms after the name and 1000 ms after the last command.
    EXPECT_EQ(rig.port.clock.now() - start, paced + 120ms + 4 * 50ms + 150ms + 1000ms);
}

// Each case changes one field of Settings and looks for its exact command among the write steps.
// TempRange 7 and 4 both go out as "R=0", while 3 stays "R=3". Fahrenheit is "T=64", input type
// 'p' is "s=0" and an empty name is the bare "!=".
TEST(DuneNetWrite, EncodesEachChoiceAsTheMeterTakesIt) {
    struct Case {
        void (*change)(DuneRecord&);
        std::string command;
    } cases[] = {
        {[](DuneRecord& r) { r.PulseSource = "volume"; }, "P=0\r"},
        {[](DuneRecord& r) { r.PulseSource = "flow"; }, "P=1\r"},
        {[](DuneRecord& r) { r.PulseSource = "energy"; }, "P=2\r"},
        {[](DuneRecord& r) { r.TempUnits = 'F'; }, "T=64\r"},
        {[](DuneRecord& r) { r.TempRange = 7; }, "R=0\r"},
        {[](DuneRecord& r) { r.TempRange = 4; }, "R=0\r"},
        {[](DuneRecord& r) { r.TempRange = 3; }, "R=3\r"},
        {[](DuneRecord& r) { r.CalcMethod = "T2<T1"; }, "M=1\r"},
        {[](DuneRecord& r) { r.CalcMethod = "absolute"; }, "M=0\r"},
        {[](DuneRecord& r) { r.InputType = 'p'; }, "s=0\r"},
        {[](DuneRecord& r) { r.T1Correction = -1.23456; }, "1=-1.2346\r"},
        {[](DuneRecord& r) { r.T1Correction = -123.4567; }, "1=-123.457\r"},
        {[](DuneRecord& r) { r.T2Correction = 0.1; }, "2=0.1000\r"},
        {[](DuneRecord& r) { r.DeviceName = ""; }, "!=\r"},
    };
    for (const auto& c : cases) {
        DuneRecord r = Settings();
        c.change(r);
        bool found = false;
        // Only the presence of the command is checked, not its position among the steps.
        for (const auto& step : DuneNetWriteSteps(r)) found = found || step.command == c.command;
        EXPECT_TRUE(found) << c.command;
    }
}

// The read sends "T", then "1", then "2", and converts the temperatures to the record's display
// unit, so 20.0 and 21.5 °C read as 68.0 and 70.7 °F. The correction write sends both corrections
// and then re-reads "T". That re-read leaves the temperatures in Celsius whatever the display unit
// is.
TEST(DuneNetTemperatures, ReadGivesTheDisplayUnitAndWriteGivesCelsius) {
    for (const char units : {'C', 'F'}) {
        Rig rig;
        rig.instrument->replies["T"] = "\r\nT1=20.0\r\nT2=21.5\r\n";
        rig.instrument->replies["1"] = "\r\nC=-0.2500\r\n";
        rig.instrument->replies["2"] = "\r\nC=0.7500\r\n";
        DuneRecord r;
        r.TempUnits = units;
        CountingProgress progress;
        ASSERT_EQ(rig.Device().ReadTemperatureCorrections(r, progress), kReadOk);
        EXPECT_EQ(rig.port.sent, "T\r1\r2\r");
        EXPECT_EQ(progress.steps, 8);
        EXPECT_DOUBLE_EQ(r.Temp1, units == 'C' ? 20.0 : 68.0);
        EXPECT_DOUBLE_EQ(r.Temp2, units == 'C' ? 21.5 : 70.7);
        EXPECT_EQ(r.T1Correction, -0.25);
        EXPECT_EQ(r.T2Correction, 0.75);

        rig.port.sent.clear();
        r.T1Correction = -1.23456;
        r.T2Correction = 0.1;
        CountingProgress writeProgress;
        ASSERT_EQ(rig.Device().WriteTemperatureCorrections(r, writeProgress), kReadOk);
        EXPECT_EQ(rig.port.sent, "1=-1.2346\r2=0.1000\rT\r");
        EXPECT_EQ(writeProgress.steps, 4);
        EXPECT_EQ(r.Temp1, 20.0);
        EXPECT_EQ(r.Temp2, 21.5);
    }
}

// Both write results follow only the reply to "T". In the last two rows that reply is complete,
// and the write gives kReadOk even though the read fails on the correction replies.
TEST(DuneNetTemperatures, FailByWhatTheRepliesLack) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> replies;
        int read;
        int write;
    } cases[] = {
        {"silence", {}, kReadNoReply, kReadNoReply},
        {"refused", {{"T", "invalid\r\n"}}, kReadRefused, kReadRefused},
        {"no T2", {{"T", "\r\nT1=20.0\r\n"}}, kReadIncomplete, kReadIncomplete},
        {"no correction",
         {{"T", "\r\nT1=20.0\r\nT2=21.5\r\n"}, {"1", "\r\nX=1\r\n"}},
         kReadIncomplete,
         kReadOk},
        {"second silent",
         {{"T", "\r\nT1=20.0\r\nT2=21.5\r\n"}, {"1", "\r\nC=1\r\n"}},
         kReadNoReply,
         kReadOk},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.instrument->replies = c.replies;
        DuneRecord r;
        // The write runs on the same rig and record right after the read, so it meets the same
        // scripted replies.
        EXPECT_EQ(rig.Device().ReadTemperatureCorrections(r), c.read) << c.what;
        EXPECT_EQ(rig.Device().WriteTemperatureCorrections(r), c.write) << c.what;
    }
}

TEST(DuneNetSettingsMatch, ComparesSettingsOnlyAndUnitsByTheirRow) {
    const DuneRecord sent = Settings();
    struct Case {
        const char* what;
        void (*readBack)(DuneRecord&);
        bool match;
    } cases[] = {
        {"identical", [](DuneRecord&) {}, true},
        {"measured values differ",
         [](DuneRecord& r) {
             r.FlowRate = 1;
             r.FlowTotal = 2;
             r.Temp1 = 3;
             r.Temp2 = 4;
             r.EnergyRate = 5;
             r.EnergyTotal = 6;
         },
         true},
        {"K rounded by the wire", [](DuneRecord& r) { r.KFactor = 1.234568; }, false},
        {"close rate factor", [](DuneRecord& r) { r.FlowRateFactor = 0.22712; }, true},
        {"MBtu read back for MWh", [](DuneRecord& r) { r.EnergyTotalFactor = 0.000001; }, false},
        {"name", [](DuneRecord& r) { r.DeviceName = "Dune"; }, false},
        {"unit code", [](DuneRecord& r) { r.FlowRateUnitCode = 89; }, false},
        {"correction", [](DuneRecord& r) { r.T2Correction = 0; }, false},
        {"address", [](DuneRecord& r) { r.NetworkAddress = 45; }, false},
    };
    // The base carries the factors of the m3/hr and MWh rows, so the unit cases compare a real row
    // against a near or different one.
    DuneRecord base = sent;
    base.FlowRateFactor = 0.2271247;
    base.EnergyTotalFactor = 0.000000293071;
    for (const auto& c : cases) {
        DuneRecord read = base;
        c.readBack(read);
        EXPECT_EQ(SettingsMatch(base, read), c.match) << c.what;
    }
}

// The settings as the command line sets them: refused beyond what the
// instrument keeps or the dialog offers, never wrapped or silently moved to
// another unit.
TEST(DuneNetFields, SettingsRefuseWhatWouldChangeOnTheWay) {
    // For each field the text is parsed, then checked by the codec's own refusal. Only if that
    // passes is the setting's allowed list consulted. Accepted values must produce the exact
    // command and, where the sent text differs from the value, a rounding note containing the
    // "goes out as" text.
    struct Case {
        const char* field;
        const char* text;
        const char* command;  // null: refused
        const char* why;      // part of the refusal, or of the rounding note
    } cases[] = {
        {"NetworkAddress", "255", "A=255\r", nullptr},
        {"NetworkAddress", "300", nullptr, "must be 0 to 255"},
        {"MaxMaster", "256", nullptr, "must be 0 to 255"},
        {"DeviceId", "4194302", "V=4194302\r", nullptr},
        {"DeviceId", "4194303", nullptr, "must be a whole number from 0 to 4194302"},
        {"ModbusMode", "0", nullptr, "must be one of 2 (RTU), 1 (ASCII)"},
        {"NetworkProtocol", "3", nullptr, "must be one of 0 (Pulse Out Only), 1 (BACnet)"},
        {"BitRateCode", "7", nullptr, "must be one of 0 (9600), 1 (19200)"},
        {"DeviceName", "AHU 3", "!=AHU 3\r", nullptr},
        {"DeviceName", "0123456789012345678901234567890123", nullptr, "longer than 31"},
        {"DeviceName", "AHU\r3", nullptr, "control character"},
        {"EnergyTotalFactor", "0.000001", "Z=148\r", nullptr},
        {"EnergyTotalFactor", "0.0000005", nullptr, "must be one of 1 (Btu), 0.001 (KBtu)"},
        {"FlowRateFactor", "0.2271247", "H=135\r", nullptr},
        {"T1Correction", "-1.23456", "1=-1.2346\r", "goes out as -1.2346"},
        {"T2Correction", "-123.4567", "2=-123.457\r", "goes out as -123.457"},
        {"T1Correction", "123456789", nullptr, "ten-character"},
        {"UnitsPerPulse", "12345.6789", "u=12345.68\r", "goes out as 12345.68"},
        {"TempUnits", "C", "T=62\r", nullptr},
        {"TempUnits", "F", "T=64\r", nullptr},
        {"PulseSource", "volume", "P=0\r", nullptr},
        {"PulseSource", "flow", "P=1\r", nullptr},
        {"PulseSource", "energy", "P=2\r", nullptr},
    };
    for (const auto& c : cases) {
        const auto setting = NetSettingOf(c.field);
        ASSERT_TRUE(setting) << c.field;
        const FieldCodec& codec = *setting->codec;
        const auto value = codec.parse(c.text);
        ASSERT_TRUE(value) << c.field << " " << c.text;
        auto refusal = codec.refusal(setting->settingKey, *value);
        if (!refusal && setting->allowed)
            refusal = AllowedRefusal(*setting->allowed, codec, setting->settingKey, *value);
        if (!c.command) {
            ASSERT_TRUE(refusal) << c.field << " " << c.text;
            EXPECT_NE(refusal->find(c.why), std::string::npos) << *refusal;
            continue;
        }
        EXPECT_FALSE(refusal) << c.field << " " << c.text << ": " << *refusal;
        EXPECT_EQ(codec.command(setting->settingKey, *value), c.command);
        const auto rounding = codec.rounding(setting->settingKey, *value);
        // A value sent unchanged has no note, which the test compares as the empty string.
        EXPECT_EQ(rounding.value_or(""), c.why ? c.why : "") << c.field << " " << c.text;
    }
    // A unit compares by its row, however close the small factors are.
    const auto unit = NetSettingOf("EnergyTotalFactor");
    // Both factors are tiny, yet 0.000000293071 belongs to a different row than 0.000001 and so
    // differs. A value within rounding of the same row matches.
    EXPECT_FALSE(unit->codec->sameAfterWrite("Z", 0.000001, 0.000000293071));
    EXPECT_TRUE(unit->codec->sameAfterWrite("Z", 0.000001, 0.0000010000001));
    // KFactor has no entry among the network settings, so the lookup comes back empty.
    EXPECT_FALSE(NetSettingOf("KFactor"));
}

// The driver against the simulator: what one write sends, the next read
// finds; zeroed corrections bring both readings to their mean.
TEST(DuneNetSimulator, WritesReadBackAndCorrectionsTakeEffect) {
    // The simulator starts with protocol 2, the default device name and id 52001. The first read
    // checks these before anything is written.
    auto sim = std::make_shared<vantrel::sim::DuneNetSimulator>();
    PortOnVirtualTime port{sim, false, Model::Dune};
    CDuneDevice device(port.Context());
    DuneRecord r;
    ASSERT_EQ(device.ReadAllNet(r), kReadOk);
    EXPECT_EQ(r.NetworkProtocol, 2);
    EXPECT_EQ(r.DeviceName, "Dune BN/MB Energy Meter");
    EXPECT_EQ(r.DeviceId, 52001);

    DuneRecord wanted = Settings();
    wanted.KFactor = 1.5;
    wanted.UnitsPerPulse = 2.5;
    wanted.T1Correction = -1.5;
    wanted.T2Correction = 0.25;
    // The write's result is not checked here. The read-back that follows is what shows the
    // settings arrived.
    device.WriteParametersNet(wanted);
    DuneRecord read;
    ASSERT_EQ(device.ReadAllNet(read), kReadOk);
    // The codes of m3/hr, m3, KW and MWh come back as their factors.
    read.FlowRateUnitCode = read.FlowTotalUnitCode = read.EnergyRateUnitCode =
        read.EnergyTotalUnitCode = 0;
    SetUnitCodesFromFactors(read);
    DuneRecord expected = wanted;
    expected.FlowRateFactor = 0.2271247;
    expected.FlowTotalFactor = 0.003785412;
    expected.EnergyRateFactor = 0.293071;
    expected.EnergyTotalFactor = 0.000000293071;
    expected.Version = read.Version;
    expected.Offset = -0.25;
    EXPECT_TRUE(SettingsMatch(expected, read));
    EXPECT_EQ(read.T1Correction, -1.5);
    EXPECT_EQ(read.PulseSource, "energy");

    sim->meter.inletF = 68.54;   // 20.30 °C
    sim->meter.outletF = 68.18;  // 20.10 °C
    // With both corrections at zero, the first read shows the raw temperatures, 20.30 °C.
    sim->net.t1Correction = sim->net.t2Correction = 0;
    r.TempUnits = 'C';
    ASSERT_EQ(device.ReadTemperatureCorrections(r), kReadOk);
    EXPECT_DOUBLE_EQ(r.Temp1, 20.30);
    // The mean of 20.30 and 20.10 is 20.20. A correction of -0.1 on T1 and +0.1 on T2 brings both
    // readings there, and the write's own "T" re-read returns those values.
    r.T1Correction = -0.1;
    r.T2Correction = 0.1;
    ASSERT_EQ(device.WriteTemperatureCorrections(r), kReadOk);
    EXPECT_DOUBLE_EQ(r.Temp1, 20.20);
    EXPECT_DOUBLE_EQ(r.Temp2, 20.20);
}

}  // namespace
