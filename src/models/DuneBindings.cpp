#include "models/DuneBindings.h"

#include <array>
#include <cstdio>

#include "devices/CDuneDevice.h"
#include "devices/ReadRetry.h"
#include "dialogs/DuneNetSettings.h"
#include "dialogs/DuneSettings.h"
#include "dialogs/NumberText.h"

namespace {

constexpr std::uint8_t kDefaultN2Address = 248;

std::uint8_t TargetN2Address(const DriverContext& context) {
    return context.n2Address ? *context.n2Address : kDefaultN2Address;
}

bool IsNetworkPort(DuneVariantKind kind) {
    return kind == DuneVariantKind::Bacnet || kind == DuneVariantKind::Modbus;
}

// The meters whose diagnostics every poll reads.
bool ReadsDiagnostics(DuneVariantKind kind, const DuneRecord& record) {
    return IsNetworkPort(kind) || kind == DuneVariantKind::Net ||
           (kind == DuneVariantKind::Plain && LeadingDecimal(record.Version) > 2.0);
}

// The variant's full read into `record` (the N2 one at the target address).
int ReadDune(CDuneDevice& device, DuneRecord& record, DuneVariantKind kind) {
    switch (kind) {
        case DuneVariantKind::N2:
            return device.N2ReadAll(record);
        case DuneVariantKind::Bacnet:
        case DuneVariantKind::Modbus:
            return device.ReadAllBacnetModbus(record);
        case DuneVariantKind::Net:
            return device.ReadAllNet(record);
        default:
            return device.ReadAll(record);
    }
}

// A temperature as the page shows it; "NC" for a sensor that is not
// connected: too cold to be real, or (after a diagnostics read) sensor
// counts outside the sensor type's range.
std::string TemperatureText(double t, std::int32_t counts, const DuneRecord& record,
                            bool diagnosticsRead) {
    const char units = record.TempUnits;
    if ((units == 'C' && t < -20.0) || (units == 'F' && t < -4.0)) return "NC";
    if (diagnosticsRead) {
        const auto c = static_cast<std::uint32_t>(counts);
        const int r = record.TempRange;
        if ((r == 0 && c > 1030000u) || ((r == 1 || r == 3) && c < 1000u)) return "NC";
    }
    return FormatFixed(t, 2) + " &#176; " + std::string(1, units);
}

template <class Table>
std::string RowName(const Table& table, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= table.size()) return "";
    return table[static_cast<std::size_t>(row)].name;
}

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

class DuneSettings final : public SettingsRecord {
public:
    explicit DuneSettings(DuneVariantKind kind) : kind_(kind) {}

    int ReadAll(const DriverContext& context) override {
        CDuneDevice device(context);
        record_.N2Address = TargetN2Address(context);
        const int result = ReadDune(device, record_, kind_);
        // The BN/MB takes its units as codes but reports factors: the codes
        // are those of the units the factors select.
        if (result == kReadOk && kind_ == DuneVariantKind::Net) SetUnitCodesFromFactors(record_);
        return result;
    }
    int WriteParameters(const DriverContext& context) const override {
        CDuneDevice device(context);
        DuneRecord record = record_;
        record.N2Address = TargetN2Address(context);
        switch (kind_) {
            case DuneVariantKind::N2:
                return device.N2WriteParameters(record);
            case DuneVariantKind::Bacnet:
            case DuneVariantKind::Modbus:
                return device.WriteParametersBacnetModbus(record);
            case DuneVariantKind::Net:
                SetUnitCodesFromFactors(record);
                return device.WriteParametersNet(record);
            default:
                return device.WriteParameters(record);
        }
    }
    std::vector<SettingsField> Fields() const override {
        std::vector<SettingsField> fields;
        for (const auto& f : FieldsOf<DuneRecord>()) {
            if (kind_ == DuneVariantKind::Net) {
                const auto net = NetSettingOf(f.name);
                // A setting the BN/MB takes in its own form says only its name.
                fields.push_back(
                    net ? SettingsField{f.name, net->settingKey, net->codec}
                        : SettingsField{f.name, f.settingKey, f.codec, f.allowed, f.takes});
                continue;
            }
            if (kind_ != DuneVariantKind::N2) {
                fields.push_back({f.name, f.settingKey, f.codec, f.allowed, f.takes});
                continue;
            }
            // The N2 port has no sensor type setting, and its own number forms.
            const bool setting = f.IsSetting() && f.name != "TempRange";
            const FieldCodec* n2 = N2CodecOf(f.name);
            fields.push_back({f.name, setting ? f.settingKey : std::string_view(),
                              setting ? (n2 ? n2 : f.codec) : nullptr, f.allowed, f.takes});
        }
        return fields;
    }
    FieldValue Get(std::size_t field) const override {
        return FieldsOf<DuneRecord>()[field].get(record_);
    }
    void Set(std::size_t field, const FieldValue& value) override {
        FieldsOf<DuneRecord>()[field].set(record_, value);
    }
    std::string Json() const override { return RecordJson(record_); }
    std::optional<std::string> Check() const override {
        auto problem = CheckDuneRecord(record_, CDuneDevice(DriverContext{}), kind_);
        if (problem)
            for (char& c : *problem)
                if (c == '\n') c = ' ';
        return problem;
    }
    std::vector<ShownSetting> Shown() const override;

private:
    DuneVariantKind kind_;
    DuneRecord record_;
};

// The BN/MB's network section and corrections, as its dialog shows them.
void AddNetworkLines(const CDuneDevice& device, const DuneRecord& r,
                     std::vector<ShownSetting>& shown) {
    auto codeText = [](const std::vector<DuneCodeRow>& rows, int code) {
        for (const DuneCodeRow& row : rows)
            if (row.code == code) return row.text;
        return rows.front().text;
    };
    shown.push_back({"Network Type", r.NetworkProtocol == 1   ? "BACnet"
                                     : r.NetworkProtocol == 2 ? "Modbus"
                                                              : "Pulse Out Only"});
    shown.push_back({"Address", std::to_string(r.NetworkAddress)});
    shown.push_back({"Bit Rate", codeText(device.BitRates(), r.BitRateCode)});
    shown.push_back({"Modbus Mode", codeText(device.ModbusModes(), r.ModbusMode)});
    shown.push_back({"BACnet Device Name", r.DeviceName});
    shown.push_back({"BACnet Device ID", std::to_string(r.DeviceId)});
    shown.push_back({"BACnet Max Master", std::to_string(r.MaxMaster)});
    shown.push_back({"T1 Correction (\u00B0C)", FormatFixed(r.T1Correction, 4)});
    shown.push_back({"T2 Correction (\u00B0C)", FormatFixed(r.T2Correction, 4)});
}

std::vector<ShownSetting> DuneSettings::Shown() const {
    const CDuneDevice device{DriverContext{}};
    const DuneRecord& r = record_;
    const bool net = kind_ == DuneVariantKind::Net;
    const auto pulseWidthRow =
        net ? DuneNetPulseWidthRow(r.PulseWidth) : DunePulseWidthRow(r.PulseWidth);
    const double rowWidth = !pulseWidthRow ? 0
                            : net          ? DuneNetPulseWidthOfRow(*pulseWidthRow)
                                           : DunePulseWidthOfRow(*pulseWidthRow);
    std::vector<ShownSetting> shown{
        {"Flow Sensor", r.InputType == 'p' ? "Pulse" : "Sine"},
        {"K", DuneFixedText(r.KFactor)},
        {"Offset", DuneFixedText(r.Offset)},
        {"Rate Units", RowName(device.RateUnits(), device.RateUnitsIndex(r))},
        {"Total Units", RowName(device.TotalUnits(), device.TotalUnitsIndex(r))},
        {"Temperature Units", r.TempUnits == 'C' ? "C" : "F"},
        {"Calc Mode", r.CalcMethod == "absolute" ? "Absolute"
                      : r.CalcMethod == "T1<T2"  ? "T1 < T2"
                                                 : "T1 > T2"},
        {"Scaled Pulse Output",
         r.PulseSource.find("energy") == std::string::npos ? "Flow" : "Energy"},
        {PulseLabel(device, r),
         net ? DuneNetUnitsPerPulseText(r.UnitsPerPulse) : DuneUnitsPerPulseText(r.UnitsPerPulse)},
        {"Pulse Width", pulseWidthRow ? FormatFixed(rowWidth, 0)
                                      : "(none: " + FormatFixed(r.PulseWidth, 0) + ", kept)"},
        {"Energy Rate Units", RowName(device.EnergyRateUnits(), device.EnergyRateUnitsIndex(r))},
        {"Energy Total Units", RowName(device.EnergyTotalUnits(), device.EnergyTotalUnitsIndex(r))},
        {"Flow Filter Coeff",
         std::to_string(DuneFilterRow(r.FlowFilter, kDuneFlowFilterDefault) + 1)},
        {"Energy Filter Coeff",
         std::to_string(DuneFilterRow(r.EnergyFilter, kDuneEnergyFilterDefault) + 1)},
    };
    if (net || IsNetworkPort(kind_) || LeadingDecimal(r.Version) > 2.0)
        shown.push_back({"Sensor Type", r.TempRange == 1   ? "1K RTD"
                                        : r.TempRange == 3 ? "100 RTD"
                                                           : "10K Therm"});
    if (net) AddNetworkLines(device, r, shown);
    return shown;
}

}  // namespace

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
        result = ReadWithRetry([&] { return device.N2Poll(record); });
    } else {
        result = ReadWithRetry([&] { return ReadDune(device, record, kind); });
    }
    if (result != 0) {
        Fail(outcome, result, false);
        return outcome;
    }
    outcome.recordJson = RecordJson(record);

    const bool readDiagnostics = ReadsDiagnostics(kind, record);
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
    if (kind != DuneVariantKind::N2) {
        outcome.Text("verlbtext", "Ver");
        outcome.Text("vertext", record.Version);
    }
    outcome.Text("FlowRateUnits", RowName(device.RateUnits(), device.RateUnitsIndex(record)));
    outcome.Text("TotalFlowUnits", RowName(device.TotalUnits(), device.TotalUnitsIndex(record)));
    outcome.Text("EnergyRateUnits",
                 RowName(device.EnergyRateUnits(), device.EnergyRateUnitsIndex(record)));
    outcome.Text("TotalEnergyUnits",
                 RowName(device.EnergyTotalUnits(), device.EnergyTotalUnitsIndex(record)));
    if (kind == DuneVariantKind::N2)
        outcome.Markup("N2Address", N2AddressMarkup(TargetN2Address(context)));
    return outcome;
}

std::unique_ptr<SettingsRecord> DuneSettingsRecord(const ModelVariant& variant) {
    return std::make_unique<DuneSettings>(DuneVariantOfLetter(variant.letter));
}

int ClearDuneTotals(const DriverContext& context, const ModelVariant& variant) {
    CDuneDevice device(context);
    if (DuneVariantOfLetter(variant.letter) == DuneVariantKind::N2) {
        DuneRecord record;
        record.N2Address = TargetN2Address(context);
        device.N2ResetTotals(record);
    } else {
        device.ClearTotals();
    }
    return 0;
}
