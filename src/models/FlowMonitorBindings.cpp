/*
 * Supplies the Alder and Birch flow monitors' polls and settings records to the model table. Both
 * polls share one template. It reads a record, turns the current rate, units code and version into
 * display texts, and writes rate and units to the page: as plain text for the Alder and as markup
 * for the Birch. Each settings record pairs the driver with a view. The view's Check flattens the
 * rules' message onto one line, and its Shown builds the dialog lines from the record and the
 * driver's rate-unit table.
 */
#include "models/FlowMonitorBindings.h"

#include "devices/CAlderDevice.h"
#include "devices/CBirchDevice.h"
#include "devices/FlowDisplay.h"
#include "rules/AlderSettings.h"
#include "rules/BirchSettings.h"
#include "rules/FlowUnitsChoice.h"
#include "rules/SensorTables.h"
#include "rules/SettingText.h"
#include "models/PollSteps.h"

namespace {

// The rate in the instrument's display unit and the firmware version; the
// Birch's page takes its values as markup.
template <class Device, class Record, PageWrite::Kind kind>
PollOutcome PollFlowMonitor(const DriverContext& context, const ModelVariant&) {
    PollOutcome outcome;
    Device device(context);
    Record record;
    // On a failed read the outcome goes back as ReadForPoll left it, and nothing is written to the
    // page.
    if (!ReadForPoll(device, record, outcome)) return outcome;
    const FlowDisplayTexts shown =
        MakeFlowDisplay(device.RateUnits(), record.CurrentRate, record.UnitsCode, record.Version);
    // The kind template argument alone decides text or markup for the rate and units. The version
    // lines are plain text for both models.
    outcome.writes.push_back({"FlowRate", kind, shown.FlowRate});
    outcome.writes.push_back({"FlowRateUnits", kind, shown.FlowRateUnits});
    outcome.Text("verlbtext", "Ver");
    outcome.Text("vertext", shown.Version);
    return outcome;
}

// Units codes are 1-based, so code 1 names units[0]. Zero, negatives and codes past the table's
// size are shown as "(none: code n)".
std::string UnitsName(std::int32_t unitsCode, const UnitsTable& units) {
    if (unitsCode < 1 || static_cast<std::size_t>(unitsCode) > units.size())
        return "(none: code " + std::to_string(unitsCode) + ")";
    return units[static_cast<std::size_t>(unitsCode - 1)].name;
}

// The type the Birch dialog shows for a record; the Alder's dialog only
// tells sine, Fern and pulse sensors apart.
std::string SensorTypeText(char inputType, double k, double offset, bool matchRows) {
    auto rowText = [](std::span<const SensorRow> rows, std::size_t row) {
        return std::string(rows[row].text);
    };
    // The input-type codes are tested in turn. A code matching none is shown as Other with its raw
    // character in parentheses.
    if (inputType == kInputSine) return "Sine";
    if (inputType == kInputFern) {
        if (!matchRows) return "Fern";
        // When no Fern row matches k and offset, value_or(0) still names row 0. The pulse case
        // instead falls back to Heath Insert.
        return "Fern (" + rowText(FernRows(), FirstMatchingRow(FernRows(), k, offset).value_or(0)) +
               ")";
    }
    if (inputType == kInputPulse) {
        if (!matchRows) return "Pulse";
        if (const auto row = FirstMatchingRow(TeeRows(), k, offset))
            return "Heath Tee (" + rowText(TeeRows(), *row) + ")";
        return "Heath Insert";
    }
    return std::string("Other (") + inputType + ")";
}

// Newlines become spaces so a multi-line message fits on one line. An absent message stays absent.
std::optional<std::string> AsText(std::optional<std::string_view> message) {
    if (!message) return std::nullopt;
    std::string text(*message);
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

struct AlderView {
    static std::optional<std::string> Check(const AlderRecord& r, const CAlderDevice& device) {
        return AsText(CheckAlderRecord(r, device.RateUnits()));
    }
    static std::vector<ShownSetting> Shown(const AlderRecord& r, const CAlderDevice& device) {
        const UnitsTable& units = device.RateUnits();
        const AlderShown shown = ShowAlderRecord(r, units);
        // When no units row is found, the 4 mA and 20 mA settings are labelled gpm rather than
        // left bare.
        const std::string unit = shown.unitsRow ? " " + shown.unitsName : " gpm";
        // The Alder passes matchRows as false, so its sensor type is only Sine, Fern, Pulse or
        // Other.
        return {
            {"K", shown.kFactor},
            {"Offset", shown.offset},
            {"Flow Rate Units", UnitsName(r.UnitsCode, units)},
            {"Low Setting ( 4 mA )", shown.rate4mA + unit},
            {"High Setting ( 20 mA )", shown.rate20mA + unit},
            {"Filter Coefficient", shown.filterRow
                                       ? std::to_string(*shown.filterRow)
                                       : "(none: " + SettingText("n", r.FilterCoefficient) + ")"},
            {"Sensor Type", SensorTypeText(r.InputType, r.KFactor, r.Offset, false)},
        };
    }
};

struct BirchView {
    static std::optional<std::string> Check(const BirchRecord& r, const CBirchDevice& device) {
        return AsText(CheckBirchRecord(r, device.RateUnits()));
    }
    static std::vector<ShownSetting> Shown(const BirchRecord& r, const CBirchDevice& device) {
        const UnitsTable& units = device.RateUnits();
        const BirchShown shown = ShowBirchRecord(r, units);
        // The Birch passes matchRows as true, so k and offset are matched against the Fern and Tee
        // tables to name the fitting.
        return {
            {"K", shown.kFactor},
            {"Offset", shown.offset},
            {"Flow Rate Units", UnitsName(r.UnitsCode, units)},
            {"1 Pulse", shown.pulseVolume + " " + std::string(shown.pulseUnit)},
            {"Pulse Width (ms)", shown.pulseWidthRow
                                     ? PulseWidthText(*shown.pulseWidthRow)
                                     : "(none: " + SettingText("w", r.PulseWidth) + ")"},
            {"Sensor Type", SensorTypeText(r.InputType, r.KFactor, r.Offset, true)},
        };
    }
};

}  // namespace

// Both models share the template; only the page-write kind differs.
PollOutcome PollAlder(const DriverContext& context, const ModelVariant& variant) {
    return PollFlowMonitor<CAlderDevice, AlderRecord, PageWrite::Kind::Text>(context, variant);
}
PollOutcome PollBirch(const DriverContext& context, const ModelVariant& variant) {
    return PollFlowMonitor<CBirchDevice, BirchRecord, PageWrite::Kind::Markup>(context, variant);
}

// The variant is ignored, since each model has a single settings layout.
std::unique_ptr<SettingsRecord> AlderSettingsRecord(const ModelVariant&) {
    return std::make_unique<TypedSettingsRecord<CAlderDevice, AlderRecord, AlderView>>();
}
std::unique_ptr<SettingsRecord> BirchSettingsRecord(const ModelVariant&) {
    return std::make_unique<TypedSettingsRecord<CBirchDevice, BirchRecord, BirchView>>();
}
