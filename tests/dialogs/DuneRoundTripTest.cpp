// Every Dune writes back exactly what it read: for a table of instrument
// states (typical values, the most digits a setting carries, negative, tiny
// and large values, more digits than a field used to show, widths, filters,
// factors and codes no list row has, name bytes beyond ASCII) an unchanged
// Send of the variant's dialog, a `set` of one other setting, and `get
// --save` followed by `set --file` leave every setting as the instrument
// held it, to the precision its port carries (single precision over N2, the
// characters of its command on the service port).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <bit>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

#include "DialogBench.h"
#include "cli/SettingsCommands.h"
#include "devices/FieldCodecs.h"
#include "dialogs/CConfigDuneDlg.h"
#include "dialogs/CConfigDuneNetDlg.h"
#include "rules/DuneNetSettings.h"
#include "platform/TextFile.h"
#include "sim/models/DuneN2Simulator.h"
#include "sim/models/DuneNetSimulator.h"
#include "sim/models/DuneSimulator.h"

namespace {

using vantrel::sim::DuneMeter;
using vantrel::sim::DuneN2Simulator;
using vantrel::sim::DuneNetSimulator;
using vantrel::sim::DuneSimulator;
using vantrel::sim::DuneVariant;
using V = DuneVariantKind;

using Held = std::vector<std::pair<std::string, std::string>>;

// Gives the eight upper-case hex digits of the value's single-precision bits, so two N2 readings
// compare equal only when they narrow to the same float.
std::string SingleBits(double value) {
    char hex[16];
    // Narrowing to float before the bit cast drops any difference finer than single precision,
    // which is all the N2 port carries; the buffer holds the eight digits plus the terminator.
    std::snprintf(hex, sizeof hex, "%08X", std::bit_cast<std::uint32_t>(static_cast<float>(value)));
    return hex;
}

// Bytes beyond printable ASCII as \xNN, so a failure is legible.
std::string Legible(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes 0x20 through 0x7E are kept as they are; every other byte, such as the 0x0D that
        // ends each command, becomes the four characters \x0D.
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            char hex[8];
            // Eight characters hold the backslash, x, two hex digits and the terminator.
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

// A unit factor as the Dune BN/MB keeps it: the unit it is, or the factor
// itself when no unit has it (the meter takes units only as codes).
std::string NetUnit(std::span<const AllowedRow> rows, double factor) {
    // When a row of `rows` matches the factor, the row's name is what is compared; otherwise the
    // number is compared as DuneNumber writes it.
    const auto row = DuneFactorRowOf(rows, factor);
    return row ? std::string(rows[*row].name) : vantrel::sim::DuneNumber(factor);
}

// Each setting as the variant's port carries it.
Held HeldBy(const DuneSimulator& s, V kind) {
    // Each setting is turned into text at the precision of the variant's port, so a value that
    // only moves beyond that precision still counts as held.
    const DuneMeter& m = s.meter;
    const bool n2 = kind == V::N2;
    const bool net = kind == V::Net;
    // K and offset are compared as N2 float bits, or otherwise as FloatSetting writes them under
    // their command letters.
    auto fixed = [n2](std::string_view key, double v) {
        return n2 ? SingleBits(v) : FloatSetting(key, v);
    };
    // Units per pulse is compared as float bits on the N2, cut to three decimals on the Net, and
    // in the short fixed form on the service port.
    auto units = [n2, net](double v) {
        return n2 ? SingleBits(v) : net ? CutFixedSetting("u", v, 3) : ShortFixedSetting("u", v);
    };
    // Factors are compared as float bits on the N2, as a unit name or bare number on the Net, and
    // in scientific form under their command letter on the service port.
    auto factor = [n2, net](std::span<const AllowedRow> rows, std::string_view key, double v) {
        return n2 ? SingleBits(v) : net ? NetUnit(rows, v) : ScientificSetting(key, v);
    };
    // ExpectHeld pairs entries by position, so both snapshots must come from this function, which
    // always emits the settings in this order.
    Held held{
        {"KFactor", fixed("k", m.kFactor)},
        {"Offset", fixed("o", m.offset)},
        {"UnitsPerPulse", units(m.unitsPerPulse)},
        {"PulseWidth", std::to_string(m.pulseWidth)},
        {"FlowFilter", std::to_string(m.flowFilter)},
        {"EnergyFilter", std::to_string(m.energyFilter)},
        {"FlowRateFactor", factor(kDuneRateFactorRows, "H", m.flowRateFactor)},
        {"FlowTotalFactor", factor(kDuneTotalFactorRows, "Y", m.flowTotalFactor)},
        {"EnergyRateFactor", factor(kDuneEnergyRateFactorRows, "I", m.energyRateFactor)},
        {"EnergyTotalFactor", factor(kDuneEnergyTotalFactorRows, "Z", m.energyTotalFactor)},
        {"InputType", std::string(1, m.sensor)},
        {"TempUnits", std::string(1, m.tempUnits)},
        {"CalcMethod", m.method},
        {"PulseSource", m.pulseSource},
        {"TempRange", std::to_string(m.tempRange)},
    };
    // Only the Net simulator has network settings; for the others the cast yields null and the
    // list stays at its fifteen meter settings.
    if (const auto* netSim = dynamic_cast<const DuneNetSimulator*>(&s)) {
        const auto& n = netSim->net;
        held.insert(held.end(), {
                                    {"NetworkProtocol", std::to_string(n.protocol)},
                                    {"NetworkAddress", std::to_string(n.address)},
                                    {"BitRateCode", std::to_string(n.bitRateCode)},
                                    {"DeviceName", n.deviceName},
                                    {"DeviceId", std::to_string(n.deviceId)},
                                    {"MaxMaster", std::to_string(n.maxMaster)},
                                    {"ModbusMode", std::to_string(n.modbusMode)},
                                    {"T1Correction", CutFixedSetting("1", n.t1Correction, 4)},
                                    {"T2Correction", CutFixedSetting("2", n.t2Correction, 4)},
                                });
    }
    // The Net's corrections are cut to the four decimals their commands carry, so digits beyond
    // that are not compared.
    return held;
}

// Every setting as before, except those named in `changed`.
void ExpectHeld(const Held& before, const Held& after, const std::string& where,
                const std::string& sent, const std::set<std::string>& changed = {}) {
    // A size mismatch ends only this helper, because ASSERT returns from the void function and not
    // from the test.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Names in `changed` are skipped, so after `set KFactor=3` only KFactor may differ.
        if (changed.contains(before[i].first)) continue;
        // Both sides pass through Legible, so a device name with bytes beyond ASCII prints
        // readably when it fails.
        EXPECT_EQ(Legible(after[i].second), Legible(before[i].second))
            << where << ": " << before[i].first << " changed; sent: " << Legible(sent);
    }
}

// cliName must equal a ModelVariant's cliName, or VariantOf falls back to the first variant.
struct Variant {
    V kind;
    const char* cliName;
};
// Both tests run every applicable state against all six variants.
constexpr Variant kVariants[] = {
    {V::Plain, "plain"}, {V::LonWorks, "lw"}, {V::Bacnet, "bn"},
    {V::Modbus, "mb"},   {V::N2, "n2"},       {V::Net, "net"},
};

// `apply` puts the simulator into this state before any dialog or command reads it.
struct State {
    std::string what;
    std::function<void(DuneSimulator&)> apply;
    // The variants whose port carries the state (all when empty).
    std::set<V> only = {};
};

// The table is rebuilt on each call, and each test calls it once per variant.
std::vector<State> States() {
    std::vector<State> states{
        {"factory values", [](DuneSimulator&) {}},
        {"typical values",
         [](DuneSimulator& s) {
             DuneMeter& m = s.meter;
             m.kFactor = 2.5;
             m.offset = -0.25;
             m.unitsPerPulse = 10;
             m.flowRateFactor = 3.785412;
             m.flowTotalFactor = 0.1336806;
             m.energyRateFactor = 0.293071;
             m.energyTotalFactor = 0.001;
             m.pulseWidth = 250;
             m.flowFilter = 3;
             m.energyFilter = 7;
             m.sensor = 's';
             m.tempUnits = 'C';
             m.method = "T1<T2";
             m.pulseSource = "flow";
             m.tempRange = 3;
         }},
        {"the most digits each setting carries",
         [](DuneSimulator& s) {
             s.meter.kFactor = 12.34567;
             s.meter.offset = -1.234567;
             s.meter.unitsPerPulse = 9999.9;
         }},
        {"negative, tiny and large",
         [](DuneSimulator& s) {
             s.meter.kFactor = 0.000001;
             s.meter.offset = -1234567;
             s.meter.unitsPerPulse = 99999;
             s.meter.energyRateFactor = 0.000293071;
         }},
        {"more digits than the fields used to show",
         [](DuneSimulator& s) {
             s.meter.unitsPerPulse = 12.345;
             s.meter.kFactor = 1234.567;
         }},
        // The DuneN2's floats carry what the service port's settings cannot.
        {"units per pulse 123456 and K 1234.5678",
         [](DuneSimulator& s) {
             s.meter.unitsPerPulse = 123456;
             s.meter.kFactor = 1234.5678;
             s.meter.offset = 12.345;
         },
         {V::N2}},
        {"a pulse width between two rows", [](DuneSimulator& s) { s.meter.pulseWidth = 75; }},
        {"a pulse width below the list", [](DuneSimulator& s) { s.meter.pulseWidth = 20; }},
        {"a pulse width beyond the list", [](DuneSimulator& s) { s.meter.pulseWidth = 6000; }},
        {"filters outside their lists",
         [](DuneSimulator& s) {
             s.meter.flowFilter = 11;
             s.meter.energyFilter = 0;
         }},
        {"factors no unit has",
         [](DuneSimulator& s) {
             s.meter.flowRateFactor = 0.5;
             // Zero and a negative number are factors that no unit row holds.
             s.meter.flowTotalFactor = 0;
             s.meter.energyRateFactor = -1;
             s.meter.energyTotalFactor = 2;
         }},
        {"a factor reported with fewer digits",
         [](DuneSimulator& s) { s.meter.flowRateFactor = 0.22712; }},
        {"a sensor type with no button", [](DuneSimulator& s) { s.meter.tempRange = 2; }},
    };
    // Every unit's own factor.
    struct Table {
        // A row list paired with the meter member its rows set, so one loop covers all four factor
        // settings.
        std::span<const AllowedRow> rows;
        double DuneMeter::*factor;
    };
    for (const Table& t : {Table{kDuneRateFactorRows, &DuneMeter::flowRateFactor},
                           Table{kDuneTotalFactorRows, &DuneMeter::flowTotalFactor},
                           Table{kDuneEnergyRateFactorRows, &DuneMeter::energyRateFactor},
                           Table{kDuneEnergyTotalFactorRows, &DuneMeter::energyTotalFactor}}) {
        // Each row becomes a state that sets only that factor to the row's value and leaves the
        // others at factory values.
        for (const AllowedRow& row : t.rows) {
            // An empty set lets the state run on every variant.
            std::set<V> only;
            // The DuneLW refuses to send the two energy units it cannot total.
            if (t.factor == &DuneMeter::energyTotalFactor &&
                (row.name == "MBtu" || row.name == "MWh"))
                only = {V::Plain, V::Bacnet, V::Modbus, V::N2, V::Net};
            // The row's value and the member pointer are captured by value, because the lambda
            // outlives this iteration.
            states.push_back({"unit " + std::string(row.name),
                              [f = row.value, m = t.factor](DuneSimulator& s) { s.meter.*m = f; },
                              only});
        }
    }
    // The wrapper casts to a DuneNetSimulator reference, which throws std::bad_cast on any other
    // simulator, so every state built with it is limited to V::Net.
    auto net = [](std::function<void(DuneNetSimulator&)> apply) {
        return [apply](DuneSimulator& s) { apply(dynamic_cast<DuneNetSimulator&>(s)); };
    };
    const std::vector<State> netStates{
        {"network codes no list row has",
         net([](DuneNetSimulator& s) {
             // Each code lies outside its list: the typed-value table allows bit rate codes 0 to
             // 3, Modbus modes 1 and 2, and protocols 0 to 2.
             s.net.bitRateCode = 7;
             s.net.modbusMode = 0;
             s.net.protocol = 3;
         }),
         {V::Net}},
        {"network entries at their ends",
         net([](DuneNetSimulator& s) {
             // Address 0 and a MaxMaster of 255 sit at the ends of their ranges, and 4194302 is
             // the highest DeviceId a typed value may take.
             s.net.address = 0;
             s.net.maxMaster = 255;
             s.net.deviceId = 4194302;
             s.net.deviceName = std::string(31, 'x');
         }),
         {V::Net}},
        {"a device id never set",
         net([](DuneNetSimulator& s) { s.net.deviceId = 4194303; }),
         {V::Net}},
        {"name bytes beyond ASCII",
         net([](DuneNetSimulator& s) { s.net.deviceName = "\xE9t\xE9 \xFC"; }),
         {V::Net}},
        {"corrections with more digits than their command",
         net([](DuneNetSimulator& s) {
             // HeldBy compares corrections cut to four decimals, so these must come back unchanged
             // at that precision.
             s.net.t1Correction = -123.4567;
             s.net.t2Correction = 0.00005;
         }),
         {V::Net}},
        {"a pulse width of the fine rows",
         [](DuneSimulator& s) { s.meter.pulseWidth = 30; },
         {V::Net}},
        {"a volume-driven pulse output",
         [](DuneSimulator& s) { s.meter.pulseSource = "volume"; },
         {V::Net}},
        {"units per pulse of seven digits",
         [](DuneSimulator& s) { s.meter.unitsPerPulse = 1234567; },
         {V::Net}},
    };
    // The Net-only states run after the shared states and the per-unit states.
    states.insert(states.end(), netStates.begin(), netStates.end());
    return states;
}

bool Applies(const State& state, V kind) {
    // An empty `only` means every variant, for example the typical values; otherwise the variant
    // must be listed.
    return state.only.empty() || state.only.contains(kind);
}

// The instrument of `kind` on the test rig, in its state.
template <class Simulator>
void Prepare(DialogBench<Simulator>& bench, V kind, const State& state) {
    // Only these three variants are switched on a plain simulator; Plain, N2 and Net stay as their
    // simulator classes construct them.
    if (kind == V::LonWorks) bench.instrument->SetVariant(DuneVariant::LonWorks);
    if (kind == V::Bacnet) bench.instrument->SetVariant(DuneVariant::Bacnet);
    if (kind == V::Modbus) bench.instrument->SetVariant(DuneVariant::Modbus);
    // The state is applied after the variant has been chosen.
    state.apply(*bench.instrument);
}

std::unique_ptr<CConfigDuneDlg> DialogOf(MainWindowLink& main, V kind) {
    // The Net has its own dialog class; the other variants share CConfigDuneDlg and are told apart
    // by `kind`.
    if (kind == V::Net) return std::make_unique<CConfigDuneNetDlg>(main, "Idle", "Online");
    return std::make_unique<CConfigDuneDlg>(main, kind, "Idle", "Online");
}

template <class Simulator>
void SendUnchanged(V kind, const State& state, const std::string& where) {
    // A fresh bench for each state, so no value set by one state carries over to the next.
    DialogBench<Simulator> bench;
    Prepare(bench, kind, state);
    // The baseline is read from the simulator before the dialog talks to it.
    const Held before = HeldBy(*bench.instrument, kind);
    auto dialog = DialogOf(bench.main, kind);
    DialogBench<Simulator>::Open(*dialog);
    // The streamed front() is evaluated only when the assertion fails, that is, when there is a
    // box to show.
    ASSERT_TRUE(bench.messages.boxes.empty())
        << where << ": " << bench.messages.boxes.front().text.toStdString();
    // Clearing the log leaves only the bytes of this Send for the failure messages.
    bench.sent.clear();
    // Send is clicked with no field edited, so anything that changes shows a value the dialog
    // failed to write back exactly.
    dialog->template ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
    ASSERT_FALSE(bench.messages.boxes.empty()) << where;
    const auto& last = bench.messages.boxes.back();
    // The BN/MB compares what it sent with the read-back, and says a
    // correction cut to its ten characters is a rounding.
    const std::string text = last.text.toStdString();
    // The service and N2 dialogs end with a "Load Complete" box, while the Net ends with its
    // matched or mismatched read-back text.
    EXPECT_TRUE(last.caption == "Load Complete" || text == kNetSendMatched ||
                text == kNetSendMismatch)
        << where << ": " << text;
    // Every setting must compare equal to the baseline; nothing is exempt.
    ExpectHeld(before, HeldBy(*bench.instrument, kind), where, bench.sent);
}

DriverContext On(CSerialPort& port) {
    // Only the port is set; every other field keeps its default.
    DriverContext context;
    context.port = &port;
    return context;
}

const ModelVariant& VariantOf(const char* cliName) {
    for (const ModelVariant& variant : BindingOf(Model::Dune).variants)
        if (variant.cliName == cliName) return variant;
    // A name with no match falls back to the first variant rather than failing.
    return BindingOf(Model::Dune).variants.front();
}

// `set` of one setting, then `get --save` and `set --file` of the same
// file, each against the instrument as it stands.
template <class Simulator>
void RunCommandLine(const Variant& v, const State& state, const std::string& where) {
    DialogBench<Simulator> bench;
    Prepare(bench, v.kind, state);
    const ModelBinding& binding = BindingOf(Model::Dune);
    const ModelVariant& variant = VariantOf(v.cliName);
    const Held before = HeldBy(*bench.instrument, v.kind);
    std::ostringstream out, err;
    bench.sent.clear();
    // KFactor=3 is a value every variant can carry exactly, so the next line can compare it with
    // ==.
    EXPECT_EQ(SetSettings(binding, variant, On(bench.port), {"KFactor=3"}, out, err), 0)
        << where << ": " << err.str();
    EXPECT_EQ(bench.instrument->meter.kFactor, 3.0) << where;
    // Setting one value must leave every other setting as it was read.
    ExpectHeld(before, HeldBy(*bench.instrument, v.kind), where + ", set KFactor=3", bench.sent,
               {"KFactor"});

    // The file is saved after the set, so the set state rather than the first baseline is what the
    // file must leave unchanged.
    const Held set = HeldBy(*bench.instrument, v.kind);
    // The temporary directory and the saved file are removed when `dir` goes out of scope.
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("dune.json")).toStdString();
    std::ostringstream saveOut, saveErr;
    ASSERT_EQ(SaveSettings(binding, variant, On(bench.port), path, saveOut, saveErr), 0)
        << where << ": " << saveErr.str();
    std::string text, error;
    // The file is read back as text, the form SetSettingsFromFile takes.
    ASSERT_TRUE(vantrel::ReadTextFile(path, text, error)) << error;
    std::ostringstream fileOut, fileErr;
    bench.sent.clear();
    EXPECT_EQ(SetSettingsFromFile(binding, variant, On(bench.port), text, {}, fileOut, fileErr), 0)
        << where << ": " << fileErr.str();
    // Applying a file saved from this same instrument must find nothing to change and say so.
    EXPECT_NE(fileOut.str().find("The instrument already holds these settings."), std::string::npos)
        << where << ": " << fileOut.str();
    ExpectHeld(set, HeldBy(*bench.instrument, v.kind), where + ", get --save then set --file",
               bench.sent);
}

std::string Where(const Variant& v, const State& state) {
    // For example "Dune n2, typical values", which heads every failure message.
    return std::string("Dune ") + v.cliName + ", " + state.what;
}

TEST(DuneRoundTrip, AnUnchangedSendWritesBackWhatWasRead) {
    for (const Variant& v : kVariants) {
        for (const State& state : States()) {
            if (!Applies(state, v.kind)) continue;
            // The variant picks the simulator class, because N2 and Net are separate simulators
            // while the other four share DuneSimulator.
            if (v.kind == V::N2)
                SendUnchanged<DuneN2Simulator>(v.kind, state, Where(v, state));
            else if (v.kind == V::Net)
                SendUnchanged<DuneNetSimulator>(v.kind, state, Where(v, state));
            else
                SendUnchanged<DuneSimulator>(v.kind, state, Where(v, state));
        }
    }
}

TEST(DuneRoundTrip, ASetTouchesOnlyWhatItNamesAndAFileOfTheInstrumentChangesNothing) {
    for (const Variant& v : kVariants) {
        for (const State& state : States()) {
            if (!Applies(state, v.kind)) continue;
            // The simulator class is chosen the same way as in the Send test.
            if (v.kind == V::N2)
                RunCommandLine<DuneN2Simulator>(v, state, Where(v, state));
            else if (v.kind == V::Net)
                RunCommandLine<DuneNetSimulator>(v, state, Where(v, state));
            else
                RunCommandLine<DuneSimulator>(v, state, Where(v, state));
        }
    }
}

}  // namespace
