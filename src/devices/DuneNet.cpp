// The Dune BN/MB on its service port: the full read with the network
// settings and corrections, the settings write with units as codes, the
// temperature corrections, and the comparison of what was sent with what
// reads back.
#include <cmath>

#include "devices/CDuneDevice.h"
#include "devices/FieldCodecs.h"
#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

namespace {

// The reply to "list" must contain this text somewhere, or ReadAllNet returns kReadWrongIdentity
// before any field is parsed.
constexpr std::string_view kNetIdentity = "Model Dune BN/MB Energy Meter";
// The firmware that reports its flow total scaled by the total's factor.
constexpr std::string_view kScaledTotalVersion = "01.002";
// The temperature exchanges' replies are short.
constexpr std::size_t kShortReplySize = 32;
constexpr int kQuietCount = 0;  // a read ends 0.5 s after the last byte

// Looks up `key` in the reply through ExtractReplyField and converts the text it yields:
// LeadingDecimal for floating-point fields, LeadingInteger for the rest, then a cast to the
// field's type. When the key is absent it returns false and leaves `field` untouched, so callers
// can chain lookups with && and stop at the first missing one.
template <class Number>
bool TakeNumber(std::string_view reply, std::string_view key, Number& field) {
    std::string value;
    if (ExtractReplyField(key, reply, value) == 0) return false;
    if constexpr (std::is_floating_point_v<Number>)
        field = static_cast<Number>(LeadingDecimal(value));
    else
        field = static_cast<Number>(LeadingInteger(value));
    return true;
}

// The empty check comes first, so a silent line reads as no reply rather than a refusal. Otherwise
// the word "invalid" anywhere in the reply marks the whole exchange as refused.
int CheckReply(const std::string& reply) {
    if (reply.empty()) return kReadNoReply;
    if (reply.find("invalid") != std::string::npos) return kReadRefused;
    return kReadOk;
}

// Builds one "key=value" line ending in CR. For example, Command("A", 12) gives "A=12\r".
std::string Command(std::string_view key, std::int64_t value) {
    return std::string(key) + "=" + std::to_string(value) + "\r";
}

// A unit goes out as its code; one whose factor no row has goes out as
// nothing, and the instrument keeps it.
std::string UnitCommand(std::string_view key, std::int32_t code) {
    return code == kDuneUnitCodeKept ? std::string() : Command(key, code);
}

// "flow" is tested first, so text holding both words gives 1. Text with neither word, such as
// "volume", gives 0.
int PulseSourceCode(const std::string& source) {
    if (source.find("flow") != std::string::npos) return 1;
    if (source.find("energy") != std::string::npos) return 2;
    return 0;
}

// Only these two exact spellings map to a code; "absolute" and any other text go out as 0.
int MethodCode(const std::string& method) {
    if (method == "T1<T2") return 2;
    if (method == "T2<T1") return 1;
    return 0;
}

// For example, 25 °C gives 25 * 1.8 + 32 = 77.
double Fahrenheit(double celsius) {
    return celsius * 1.8 + 32;
}

}  // namespace

// The whole read is one "list" exchange: the command, a progress step, then one read that ends
// after the line goes quiet. Every later field is parsed out of that single reply, and any failure
// returns its own code with the record partly filled.
int CDuneDevice::ReadAllNet(DuneRecord& record, ProgressSink& progress) {
    if (!context_.port) return kReadNoReply;
    std::string reply;
    context_.port->Write("list\r");
    progress.Step();
    context_.port->Read(reply, kReplyBufferSize, kQuietCount);
    if (const int rc = CheckReply(reply); rc != kReadOk) return rc;
    if (reply.find(kNetIdentity) == std::string::npos) return kReadWrongIdentity;

    std::string version;
    // Without a version line the read stops here as incomplete, before the common keys are parsed.
    if (ExtractReplyField("\r\nversion ", reply, version) == 0) return kReadIncomplete;
    record.Version = version;
    if (const int rc = ReadCommonKeys(reply, record, true, true); rc != kReadOk) return rc;
    // That firmware reports the total in the total unit's scale; a factor of
    // 0 (or one that did not read as a number) would make it infinite, so
    // the total is shown as read then.
    if (record.Version == kScaledTotalVersion && std::isfinite(record.FlowTotalFactor) &&
        record.FlowTotalFactor != 0)
        record.FlowTotal /= record.FlowTotalFactor;

    DuneRecord& d = record;
    // The protocol, address and bit-rate lines are all required; a missing one stops the read
    // before the device name is touched.
    if (!TakeNumber(reply, "\r\nnetwork protocol=", d.NetworkProtocol) ||
        !TakeNumber(reply, "\r\naddress=", d.NetworkAddress) ||
        !TakeNumber(reply, "\r\nbit rate=", d.BitRateCode))
        return kReadIncomplete;
    // Firmware without a device name answers without the line.
    if (ExtractReplyField("\r\nbacnet device name=", reply, d.DeviceName) == 0)
        d.DeviceName.clear();
    // The && chain stops at the first missing key, so that field and the ones after it keep
    // whatever the record held before.
    const bool complete = TakeNumber(reply, "\r\nbacnet device id=", d.DeviceId) &&
                          TakeNumber(reply, "\r\nbacnet max master=", d.MaxMaster) &&
                          TakeNumber(reply, "\r\nmodbus mode=", d.ModbusMode) &&
                          TakeNumber(reply, "\r\nT1 correction=", d.T1Correction) &&
                          TakeNumber(reply, "\r\nT2 correction=", d.T2Correction);
    return complete ? kReadOk : kReadIncomplete;
}

// Each step is a command, a pause in milliseconds taken after it, and whether it advances the
// progress bar. Twelve steps advance it. The longer pauses follow the protocol (120), each unit
// (50), the device name (150) and the last correction (1000). A TempRange above 3 goes out as 0.
std::vector<DuneNetWriteStep> DuneNetWriteSteps(const DuneRecord& r) {
    return {
        {Command("L", r.NetworkProtocol), 120, true},
        {FloatSetting("o", r.Offset), 0, false},
        {FloatSetting("k", r.KFactor), 0, true},
        {CutFixedSetting("u", r.UnitsPerPulse, 3), 0, false},
        {WholeNumberSetting("w", r.PulseWidth), 0, true},
        {r.InputType == 's' ? "s=1\r" : "s=0\r", 0, false},
        {WholeNumberSetting("F", r.FlowFilter), 0, true},
        {WholeNumberSetting("E", r.EnergyFilter), 0, false},
        {UnitCommand("H", r.FlowRateUnitCode), 50, true},
        {UnitCommand("Y", r.FlowTotalUnitCode), 50, false},
        {UnitCommand("I", r.EnergyRateUnitCode), 50, true},
        {UnitCommand("Z", r.EnergyTotalUnitCode), 50, false},
        {Command("P", PulseSourceCode(r.PulseSource)), 0, true},
        {Command("M", MethodCode(r.CalcMethod)), 0, false},
        {r.TempUnits == 'C' ? "T=62\r" : "T=64\r", 0, true},
        {Command("R", r.TempRange <= 3 ? r.TempRange : 0), 0, false},
        {Command("B", r.BitRateCode), 0, true},
        {Command("A", r.NetworkAddress), 0, false},
        {Command("X", r.MaxMaster), 0, true},
        {Command("Q", r.ModbusMode), 0, false},
        {Command("V", r.DeviceId), 0, true},
        {"!=" + r.DeviceName + "\r", 150, true},
        {CutFixedSetting("1", r.T1Correction, 4), 0, false},
        {CutFixedSetting("2", r.T2Correction, 4), 1000, false},
    };
}

// Sends the steps in table order and reads no reply, so the result is kReadOk whenever the loop
// finishes. An empty command, such as a kept unit, is not sent, but its pause and progress step
// are still taken. Pauses are skipped when there is no port.
int CDuneDevice::WriteParametersNet(const DuneRecord& record, ProgressSink& progress) {
    for (const DuneNetWriteStep& step : DuneNetWriteSteps(record)) {
        if (!step.command.empty()) SendPacedFast(step.command);
        if (step.pauseMs > 0 && context_.port)
            context_.port->Wait(std::chrono::milliseconds(step.pauseMs));
        if (step.step) progress.Step();
    }
    return kReadOk;
}

int CDuneDevice::ReadTemperatureCorrections(DuneRecord& record, ProgressSink& progress) {
    if (!context_.port) return kReadNoReply;
    // One short exchange: the command, a step, the reply, a step.
    auto exchange = [&](std::string_view command, std::string& reply) {
        SendPacedFast(command);
        progress.Step();
        reply.clear();
        context_.port->Read(reply, kShortReplySize, kQuietCount);
        progress.Step();
        return CheckReply(reply);
    };
    // A full success advances the progress bar eight times: once here, twice in each of three
    // exchanges, and once after the temperatures are read.
    progress.Step();
    std::string reply;
    if (const int rc = exchange("T\r", reply); rc != kReadOk) return rc;
    double t1 = 0;
    double t2 = 0;
    if (!TakeNumber(reply, "T1=", t1) || !TakeNumber(reply, "T2=", t2)) return kReadIncomplete;
    // The instrument reports in °C. Any TempUnits other than 'C' is treated as Fahrenheit, so 25
    // is stored as 77.
    const bool celsius = record.TempUnits == 'C';
    record.Temp1 = celsius ? t1 : Fahrenheit(t1);
    record.Temp2 = celsius ? t2 : Fahrenheit(t2);
    progress.Step();

    // The "1" and "2" replies each carry their correction under "C="; the first failure ends the
    // read, leaving the second correction unchanged.
    if (const int rc = exchange("1\r", reply); rc != kReadOk) return rc;
    if (!TakeNumber(reply, "C=", record.T1Correction)) return kReadIncomplete;
    if (const int rc = exchange("2\r", reply); rc != kReadOk) return rc;
    if (!TakeNumber(reply, "C=", record.T2Correction)) return kReadIncomplete;
    return kReadOk;
}

// Sends both corrections without reading replies, waits one second, then reads the temperatures
// back with "T". This advances the progress bar four times when it succeeds.
int CDuneDevice::WriteTemperatureCorrections(DuneRecord& record, ProgressSink& progress) {
    if (!context_.port) return kReadNoReply;
    progress.Step();
    SendPacedFast(CutFixedSetting("1", record.T1Correction, 4));
    SendPacedFast(CutFixedSetting("2", record.T2Correction, 4));
    context_.port->Wait(std::chrono::milliseconds(1000));
    SendPacedFast("T\r");
    progress.Step();
    std::string reply;
    context_.port->Read(reply, kShortReplySize, kQuietCount);
    progress.Step();
    if (const int rc = CheckReply(reply); rc != kReadOk) return rc;
    // In °C as the instrument gives them, whatever the display unit.
    if (!TakeNumber(reply, "T1=", record.Temp1) || !TakeNumber(reply, "T2=", record.Temp2))
        return kReadIncomplete;
    progress.Step();
    return kReadOk;
}

// A CDuneDevice with an empty DriverContext is built only to reach its unit tables. Each factor
// whose row is found takes that row's unit code; one with no row gets kDuneUnitCodeKept, which
// UnitCommand turns into an empty command.
void SetUnitCodesFromFactors(DuneRecord& record) {
    const CDuneDevice tables{DriverContext{}};
    auto code = [](const DuneUnitsTable& table, std::optional<int> row) {
        return row ? table[static_cast<std::size_t>(*row)].unitCode : kDuneUnitCodeKept;
    };
    record.FlowRateUnitCode = code(tables.RateUnits(), tables.RateUnitsRow(record));
    record.FlowTotalUnitCode = code(tables.TotalUnits(), tables.TotalUnitsRow(record));
    record.EnergyRateUnitCode = code(tables.EnergyRateUnits(), tables.EnergyRateUnitsRow(record));
    record.EnergyTotalUnitCode =
        code(tables.EnergyTotalUnits(), tables.EnergyTotalUnitsRow(record));
}

// Compares settings only; readings such as Temp1, Temp2 and the flow and energy values are left
// out. Every field except the four unit factors must be exactly equal, including the doubles
// KFactor, Offset, UnitsPerPulse and the corrections.
bool SettingsMatch(const DuneRecord& a, const DuneRecord& b) {
    const CDuneDevice tables{DriverContext{}};
    // An absolute tolerance alone would take the smallest units (MBtu and
    // MWh) for one another; the factors must also select the same row.
    auto sameUnit = [&tables](const DuneRecord& x, const DuneRecord& y, double DuneRecord::*factor,
                              int (CDuneDevice::*row)(const DuneRecord&) const) {
        // For example, factors of 1.0 and 1.000005 differ by 0.000005, which is under the
        // tolerance, so they match only if the index method also gives both records the same
        // value.
        return std::fabs(x.*factor - y.*factor) < 0.00001 && (tables.*row)(x) == (tables.*row)(y);
    };
    return a.N2Address == b.N2Address && a.NetworkAddress == b.NetworkAddress &&
           a.ModelText == b.ModelText && a.Version == b.Version && a.InputType == b.InputType &&
           a.KFactor == b.KFactor && a.Offset == b.Offset && a.FlowFilter == b.FlowFilter &&
           sameUnit(a, b, &DuneRecord::FlowRateFactor, &CDuneDevice::RateUnitsIndex) &&
           sameUnit(a, b, &DuneRecord::FlowTotalFactor, &CDuneDevice::TotalUnitsIndex) &&
           a.TempUnits == b.TempUnits && a.CalcMethod == b.CalcMethod &&
           a.EnergyFilter == b.EnergyFilter &&
           sameUnit(a, b, &DuneRecord::EnergyRateFactor, &CDuneDevice::EnergyRateUnitsIndex) &&
           sameUnit(a, b, &DuneRecord::EnergyTotalFactor, &CDuneDevice::EnergyTotalUnitsIndex) &&
           a.PulseSource == b.PulseSource && a.UnitsPerPulse == b.UnitsPerPulse &&
           a.PulseWidth == b.PulseWidth && a.TempRange == b.TempRange &&
           a.NetworkProtocol == b.NetworkProtocol && a.BitRateCode == b.BitRateCode &&
           a.DeviceName == b.DeviceName && a.DeviceId == b.DeviceId && a.MaxMaster == b.MaxMaster &&
           a.ModbusMode == b.ModbusMode && a.FlowRateUnitCode == b.FlowRateUnitCode &&
           a.FlowTotalUnitCode == b.FlowTotalUnitCode &&
           a.EnergyRateUnitCode == b.EnergyRateUnitCode &&
           a.EnergyTotalUnitCode == b.EnergyTotalUnitCode && a.T1Correction == b.T1Correction &&
           a.T2Correction == b.T2Correction;
}
