/*
 * Binds the Dune meter's variants into the model table: the poll, the serial-number read, the
 * settings record and Clear Totals. The variant letter maps to a DuneVariantKind. ReadDune,
 * WriteDune and ClearDune are the switches that pick the device calls for each kind. The poll
 * reads the record with retries, then reads diagnostics where the kind and firmware version call
 * for them, and fills the page by element id. DuneSettings keeps the edited record beside a copy
 * of the last successful read. It uses that copy to decide whether a write clears totals and which
 * changed values Check must vet.
 */
#include "models/DuneBindings.h"

#include <array>
#include <cstdio>

#include "devices/CDuneDevice.h"
#include "devices/N2Address.h"
#include "devices/ReadRetry.h"
#include "rules/DuneNetSettings.h"
#include "rules/DuneSettings.h"
#include "rules/NumberText.h"

namespace {

// The context's N2 address when one is given, else the default; the poll, the settings record and
// Clear Totals all take the N2 address from here.
std::uint8_t TargetN2Address(const DriverContext& context) {
    return context.n2Address ? *context.n2Address : kN2DefaultAddress;
}

bool IsNetworkPort(DuneVariantKind kind) {
    return kind == DuneVariantKind::Bacnet || kind == DuneVariantKind::Modbus;
}

// The meters whose diagnostics every poll reads.
bool ReadsDiagnostics(DuneVariantKind kind, const DuneRecord& record) {
    // A plain meter reads diagnostics only when its version's leading number is above 2.0, so
    // "2.1" does and "2.0" does not; N2 meters never do.
    return IsNetworkPort(kind) || kind == DuneVariantKind::Net ||
           (kind == DuneVariantKind::Plain && LeadingDecimal(record.Version) > 2.0);
}

// The variant's full read, write and totals clear: the one place that
// picks the operations by variant, for the poll, the settings record (the
// dialog's Send and the command line's set alike) and Clear Totals. The N2
// ones go to the record's N2 address.
int ReadDune(CDuneDevice& device, DuneRecord& record, DuneVariantKind kind,
             ProgressSink& progress = NoProgress()) {
    // The default branch covers the plain kind and any kind not listed.
    switch (kind) {
        case DuneVariantKind::N2:
            return device.N2ReadAll(record);
        case DuneVariantKind::Bacnet:
        case DuneVariantKind::Modbus:
            return device.ReadAllBacnetModbus(record);
        case DuneVariantKind::Net:
            // Only the Net read reports progress; the poll passes NoProgress by default.
            return device.ReadAllNet(record, progress);
        default:
            return device.ReadAll(record);
    }
}

int WriteDune(CDuneDevice& device, DuneRecord& record, DuneVariantKind kind,
              ProgressSink& progress) {
    switch (kind) {
        case DuneVariantKind::N2:
            return device.N2WriteParameters(record);
        case DuneVariantKind::Bacnet:
        case DuneVariantKind::Modbus:
            return device.WriteParametersBacnetModbus(record);
        case DuneVariantKind::Net:
            // The BN/MB takes its units as codes: those of the units the
            // factors are.
            SetUnitCodesFromFactors(record);
            return device.WriteParametersNet(record, progress);
        default:
            return device.WriteParameters(record);
    }
}

void ClearDune(CDuneDevice& device, const DuneRecord& record, DuneVariantKind kind) {
    // The N2 clear goes to the record's N2 address; every other kind uses the plain ClearTotals.
    if (kind == DuneVariantKind::N2)
        device.N2ResetTotals(record);
    else
        device.ClearTotals();
}

// A temperature as the page shows it; "NC" for a sensor that is not
// connected: too cold to be real, or (after a diagnostics read) sensor
// counts outside the sensor type's range.
std::string TemperatureText(double t, std::int32_t counts, const DuneRecord& record,
                            bool diagnosticsRead) {
    const char units = record.TempUnits;
    // Below -20 C, or -4 F (the same temperature), a reading is taken as no sensor.
    if ((units == 'C' && t < -20.0) || (units == 'F' && t < -4.0)) return "NC";
    if (diagnosticsRead) {
        // Counts are compared unsigned, so a negative count reads as huge and shows NC under range
        // 0; ranges other than 0, 1 and 3 have no count test.
        const auto c = static_cast<std::uint32_t>(counts);
        const int r = record.TempRange;
        if ((r == 0 && c > 1030000u) || ((r == 1 || r == 3) && c < 1000u)) return "NC";
    }
    // &#176; is the HTML degree sign: 21.456 in C shows "21.46 &#176; C".
    return FormatFixed(t, 2) + " &#176; " + std::string(1, units);
}

// Both cases uncheck Auto Poll. A diagnostics failure sets its text only for results 1 to 4 and
// leaves pane0 alone. A record failure shows the wrong-device text for kReadWrongIdentity, else
// the poll-failed text with pane0 set.
void Fail(PollOutcome& outcome, int result, bool diagnostics) {
    outcome.result = result;
    outcome.failureCaption = "Comm Error";
    outcome.uncheckAutoPoll = true;
    if (diagnostics) {
        if (result >= 1 && result <= 4) outcome.failureText = kDunePollFailedText;
        return;
    }
    if (result == kReadWrongIdentity) {
        outcome.failureText = kDuneWrongDeviceText;
    } else {
        outcome.failureText = kDunePollFailedText;
        outcome.pane0 = "Comm Error";
    }
}

std::string Fixed2(double value) {
    return FormatFixed(value, 2);
}

// record_ is what the dialog or command line edits; read_ is what the instrument held at the last
// successful read.
class DuneSettings final : public TypedRecord<DuneRecord> {
public:
    explicit DuneSettings(DuneVariantKind kind) : kind_(kind) {}

    using SettingsRecord::ReadAll;
    int ReadAll(const DriverContext& context, ProgressSink& progress) override {
        CDuneDevice device(context);
        // The address goes into the record before the read, so an N2 read reaches the target.
        record_.N2Address = TargetN2Address(context);
        const int result = ReadDune(device, record_, kind_, progress);
        // The BN/MB takes its units as codes but reports factors: the codes
        // are those of the units the factors are.
        if (result == kReadOk && kind_ == DuneVariantKind::Net) SetUnitCodesFromFactors(record_);
        // read_ changes only on success, so a failed read keeps the earlier baseline for
        // WriteClearsTotals and Check.
        if (result == kReadOk) read_ = record_;
        return result;
    }
    WriteResult Write(const DriverContext& context, ProgressSink& progress) const override {
        CDuneDevice device(context);
        // Works on a copy, so Write stays const and the unit-code update in WriteDune's Net branch
        // leaves record_ as edited.
        DuneRecord record = record_;
        record.N2Address = TargetN2Address(context);
        // Totals counted in one unit are meaningless in another: they are
        // cleared with a change of either total unit, before the write, or
        // on the BN/MB after it, in the units just sent.
        const bool clear = WriteClearsTotals();
        const bool clearAfter = kind_ == DuneVariantKind::Net;
        // A plain meter with a new total unit is cleared and then written; a Net meter is written
        // and then cleared.
        if (clear && !clearAfter) ClearDune(device, record, kind_);
        const int result = WriteDune(device, record, kind_, progress);
        if (clear && clearAfter) ClearDune(device, record, kind_);
        return {result};
    }
    // A total unit's row, not its factor's digits (the instrument reports
    // the factor in its own precision), changed from what the last read
    // found; a factor no row has, changed at all.
    bool WriteClearsTotals() const override {
        // With no successful read there is nothing to compare, so no write clears totals.
        if (!read_) return false;
        // A device on an empty context is used here only for its unit table lookups.
        const CDuneDevice tables{DriverContext{}};
        auto changed = [&](std::optional<int> (CDuneDevice::*row)(const DuneRecord&) const,
                           double DuneRecord::*factor) {
            const auto before = (tables.*row)(*read_);
            const auto after = (tables.*row)(record_);
            // When either side has a row, the rows decide, so a factor that differs only in its
            // last digits but keeps its row is no change. When neither side has a row, the raw
            // factors are compared.
            if (before || after) return before != after;
            return record_.*factor != (*read_).*factor;
        };
        return changed(&CDuneDevice::TotalUnitsRow, &DuneRecord::FlowTotalFactor) ||
               changed(&CDuneDevice::EnergyTotalUnitsRow, &DuneRecord::EnergyTotalFactor);
    }
    std::vector<SettingsField> Fields() const override {
        std::vector<SettingsField> fields;
        for (const auto& f : FieldsOf<DuneRecord>()) {
            // Fields the kind has no setting for get an empty key and a null codec.
            const auto setting = DuneSettingOf(kind_, f.name);
            fields.push_back(setting ? SettingsField{f.name, setting->settingKey, setting->codec,
                                                     setting->allowed}
                                     : SettingsField{f.name, {}, nullptr});
        }
        return fields;
    }
    FieldValue Get(std::size_t field) const override {
        // The index is into FieldsOf<DuneRecord>(), the same order that Fields() returns.
        return FieldsOf<DuneRecord>()[field].get(record_);
    }
    void Set(std::size_t field, const FieldValue& value) override {
        FieldsOf<DuneRecord>()[field].set(record_, value);
    }
    std::string Json() const override { return RecordJson(record_); }
    std::optional<std::string> Check() const override {
        // Record-wide rules come first, with their multi-line message flattened to one line; the
        // allowed values of single fields are checked only when those rules pass.
        auto problem = CheckDuneRecord(record_, CDuneDevice(DriverContext{}), kind_);
        if (problem) {
            for (char& c : *problem)
                if (c == '\n') c = ' ';
            return problem;
        }
        // What the instrument holds goes back as it is; a changed setting
        // must be one the dialog offers.
        const auto fields = Fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!fields[i].IsSetting()) continue;
            const FieldValue value = Get(i);
            // A value equal to the last read passes even when the allowed list lacks it, so a
            // value the instrument already held can be written back.
            if (read_ && FieldsOf<DuneRecord>()[i].get(*read_) == value) continue;
            if (auto why = AllowedRefusal(i, value))
                return std::string(fields[i].name) + " " + *why;
        }
        return std::nullopt;
    }
    std::optional<std::string> AllowedRefusal(std::size_t field,
                                              const FieldValue& value) const override {
        const auto setting = DuneSettingOf(kind_, FieldsOf<DuneRecord>()[field].name);
        // A field with no setting for this kind accepts any value.
        if (!setting) return std::nullopt;
        return ChosenValueRefusal(setting->allowed, *setting->codec, setting->settingKey, value);
    }
    std::vector<ShownSetting> Shown() const override;
    DuneRecord& Typed() override { return record_; }
    const DuneRecord& Typed() const override { return record_; }

private:
    DuneVariantKind kind_;
    DuneRecord record_;
    // The record as the last successful read left it.
    std::optional<DuneRecord> read_;
};

// A list's row text; for a value no row has, the value itself, kept.
std::string RowOrHeld(std::optional<std::string> row, double value) {
    // A value no row has shows as "(none: " plus DuneHeldText's rendering of the value, then ",
    // kept)".
    return row ? *row : "(none: " + DuneHeldText(value) + ", kept)";
}

// The text of the first row whose code matches; none when no row does.
template <class Rows>
std::optional<std::string> CodeRowText(const Rows& rows, int code) {
    for (const auto& row : rows)
        if (row.code == code) return row.text;
    return std::nullopt;
}

// The BN/MB's network section and corrections, as its dialog shows them.
void AddNetworkLines(const CDuneDevice& device, const DuneRecord& r,
                     std::vector<ShownSetting>& shown) {
    // An unknown protocol code shows the held number rather than a row name.
    const auto protocol = DuneCodeRowOf(kDuneProtocolRows, r.NetworkProtocol);
    shown.push_back({"Network Type", RowOrHeld(protocol ? std::optional<std::string>(
                                                              kDuneProtocolRows[*protocol].name)
                                                        : std::nullopt,
                                               r.NetworkProtocol)});
    shown.push_back({"Address", std::to_string(r.NetworkAddress)});
    shown.push_back(
        {"Bit Rate", RowOrHeld(CodeRowText(device.BitRates(), r.BitRateCode), r.BitRateCode)});
    shown.push_back(
        {"Modbus Mode", RowOrHeld(CodeRowText(device.ModbusModes(), r.ModbusMode), r.ModbusMode)});
    shown.push_back({"BACnet Device Name", r.DeviceName});
    shown.push_back({"BACnet Device ID", std::to_string(r.DeviceId)});
    shown.push_back({"BACnet Max Master", std::to_string(r.MaxMaster)});
    // The corrections are shown in degrees Celsius with four decimals.
    shown.push_back({"T1 Correction (\u00B0C)", FormatFixed(r.T1Correction, 4)});
    shown.push_back({"T2 Correction (\u00B0C)", FormatFixed(r.T2Correction, 4)});
}

// Lines follow the dialog's order. Sensor Type appears only for Net, network-port kinds or
// versions above 2.0, and the network block only for Net.
std::vector<ShownSetting> DuneSettings::Shown() const {
    const CDuneDevice device{DriverContext{}};
    const DuneRecord& r = record_;
    const bool net = kind_ == DuneVariantKind::Net;
    // Net and the other kinds use separate pulse-width tables, so the row and its text come from
    // matching functions.
    const auto pulseWidthRow =
        net ? DuneNetPulseWidthRow(r.PulseWidth) : DunePulseWidthRow(r.PulseWidth);
    auto rowText = [](std::optional<int> row, double (*text)(int)) {
        return row ? std::optional<std::string>(FormatFixed(text(*row), 0)) : std::nullopt;
    };
    // Filter rows show one-based: row 0 shows as "1".
    auto filterText = [](double filter) {
        const auto row = DuneFilterRow(filter);
        return RowOrHeld(row ? std::optional<std::string>(std::to_string(*row + 1)) : std::nullopt,
                         filter);
    };
    // Any calc method other than "absolute" or "T1<T2" shows as "T1 > T2"; the pulse output reads
    // Energy when its source text contains "energy", else Flow.
    std::vector<ShownSetting> shown{
        {"Flow Sensor", r.InputType == 'p' ? "Pulse" : "Sine"},
        {"K", DuneFixedTextFor(kind_, r.KFactor)},
        {"Offset", DuneFixedTextFor(kind_, r.Offset)},
        {"Rate Units", DuneUnitText(device.RateUnits(), device.RateUnitsRow(r), r.FlowRateFactor)},
        {"Total Units",
         DuneUnitText(device.TotalUnits(), device.TotalUnitsRow(r), r.FlowTotalFactor)},
        {"Temperature Units", r.TempUnits == 'C' ? "C" : "F"},
        {"Calc Mode", r.CalcMethod == "absolute" ? "Absolute"
                      : r.CalcMethod == "T1<T2"  ? "T1 < T2"
                                                 : "T1 > T2"},
        {"Scaled Pulse Output",
         r.PulseSource.find("energy") == std::string::npos ? "Flow" : "Energy"},
        {PulseLabel(device, r), DuneUnitsPerPulseTextFor(kind_, r.UnitsPerPulse)},
        {"Pulse Width",
         RowOrHeld(rowText(pulseWidthRow, net ? &DuneNetPulseWidthOfRow : &DunePulseWidthOfRow),
                   r.PulseWidth)},
        {"Energy Rate Units",
         DuneUnitText(device.EnergyRateUnits(), device.EnergyRateUnitsRow(r), r.EnergyRateFactor)},
        {"Energy Total Units", DuneUnitText(device.EnergyTotalUnits(),
                                            device.EnergyTotalUnitsRow(r), r.EnergyTotalFactor)},
        {"Flow Filter Coeff", filterText(r.FlowFilter)},
        {"Energy Filter Coeff", filterText(r.EnergyFilter)},
    };
    if (net || IsNetworkPort(kind_) || LeadingDecimal(r.Version) > 2.0) {
        const auto type = DuneCodeRowOf(kDuneTempRangeRows, r.TempRange);
        shown.push_back({"Sensor Type",
                         RowOrHeld(type ? std::optional<std::string>(kDuneTempRangeRows[*type].name)
                                        : std::nullopt,
                                   r.TempRange)});
    }
    if (net) AddNetworkLines(device, r, shown);
    return shown;
}

}  // namespace

// Markup for the N2 status line, with the Change and N2 Advanced Settings links given element ids.
std::string N2AddressMarkup(int address) {
    return "Target N2 Addr is " + std::to_string(address) +
           " (<a href=\"#\" id=\"ButtonChangeN2Address\">Change</a>)&nbsp;&nbsp; <a href=\"#\" "
           "id=\"ButtonN2AdvancedSettings\"> N2 Advanced Settings</a>";
}

PollOutcome PollDune(const DriverContext& context, const ModelVariant& variant) {
    const DuneVariantKind kind = DuneVariantOfLetter(variant.letter);
    PollOutcome outcome;
    CDuneDevice device(context);
    DuneRecord record;
    int result = 0;
    if (kind == DuneVariantKind::N2) {
        record.N2Address = TargetN2Address(context);
        // N2 polls with N2Poll rather than a full read; both paths go through ReadWithRetry.
        result = ReadWithRetry([&] { return device.N2Poll(record); });
    } else {
        result = ReadWithRetry([&] { return ReadDune(device, record, kind); });
    }
    if (result != 0) {
        // A failed record read shows nothing else and skips diagnostics.
        Fail(outcome, result, false);
        return outcome;
    }
    // The record JSON is set before diagnostics, so it stays in the outcome when the diagnostics
    // read then fails.
    outcome.recordJson = RecordJson(record);

    const bool readDiagnostics = ReadsDiagnostics(kind, record);
    // When diagnostics are not read, diag stays default-built and TemperatureText ignores its
    // counts.
    DuneDiagRecord diag;
    if (readDiagnostics) {
        if (const int rc = device.ReadDiagnostics(diag); rc != 0) {
            Fail(outcome, rc, true);
            return outcome;
        }
    }

    // The plain and network-port meters report the energy rate in thousand
    // Btu per hour; the others in the chosen unit already.
    const bool scaleEnergy = kind == DuneVariantKind::Plain || IsNetworkPort(kind);
    // With an energy rate of 12.5 and a factor of 3.0, a plain or network-port meter shows 37.50
    // and the others show 12.50.
    outcome.Markup("FlowRate", Fixed2(record.FlowRate));
    outcome.Markup("TotalFlow", Fixed2(record.FlowTotal));
    outcome.Markup("EnergyRate", Fixed2(scaleEnergy ? record.EnergyRate * record.EnergyRateFactor
                                                    : record.EnergyRate));
    outcome.Markup("TotalEnergy", Fixed2(record.EnergyTotal));
    outcome.Markup("Temperature1",
                   TemperatureText(record.Temp1, diag.T1Plus, record, readDiagnostics));
    outcome.Markup("Temperature2",
                   TemperatureText(record.Temp2, diag.T2Plus, record, readDiagnostics));
    outcome.Text("CalculationMethod", record.CalcMethod);
    // N2 pages show no version line; they show the target address at the end instead.
    if (kind != DuneVariantKind::N2) {
        outcome.Text("verlbtext", "Ver");
        outcome.Text("vertext", record.Version);
    }
    // A factor no unit has is shown as it is, never as the nearest unit.
    outcome.Text("FlowRateUnits", DuneUnitText(device.RateUnits(), device.RateUnitsRow(record),
                                               record.FlowRateFactor));
    outcome.Text("TotalFlowUnits", DuneUnitText(device.TotalUnits(), device.TotalUnitsRow(record),
                                                record.FlowTotalFactor));
    outcome.Text("EnergyRateUnits",
                 DuneUnitText(device.EnergyRateUnits(), device.EnergyRateUnitsRow(record),
                              record.EnergyRateFactor));
    outcome.Text("TotalEnergyUnits",
                 DuneUnitText(device.EnergyTotalUnits(), device.EnergyTotalUnitsRow(record),
                              record.EnergyTotalFactor));
    if (kind == DuneVariantKind::N2)
        outcome.Markup("N2Address", N2AddressMarkup(TargetN2Address(context)));
    return outcome;
}

// Returns empty when the kind and version would not read diagnostics or the read fails. The record
// carries only the version, which is all ReadsDiagnostics looks at.
std::string ReadDuneSerialNumber(const DriverContext& context, const ModelVariant& variant,
                                 std::string_view version) {
    DuneRecord record;
    record.Version = std::string(version);
    if (!ReadsDiagnostics(DuneVariantOfLetter(variant.letter), record)) return {};
    CDuneDevice device(context);
    DuneDiagRecord diag;
    if (device.ReadDiagnostics(diag) != 0) return {};
    return diag.SerialNumber;
}

std::unique_ptr<SettingsRecord> DuneSettingsRecord(const ModelVariant& variant) {
    return std::make_unique<DuneSettings>(DuneVariantOfLetter(variant.letter));
}

// No record is read first. The record holds only the target address, which ClearDune's N2 path
// sends to.
int ClearDuneTotals(const DriverContext& context, const ModelVariant& variant) {
    CDuneDevice device(context);
    DuneRecord record;
    record.N2Address = TargetN2Address(context);
    ClearDune(device, record, DuneVariantOfLetter(variant.letter));
    return 0;
}
