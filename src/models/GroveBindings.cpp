/*
 * Supplies poll, settings and clear for the Grove and the battery Grove to the model table. The
 * Grove poll reads through ReadWithRetry and names the rate and total units by the driver's table
 * rows, or shows the raw factor when none matches. It then fills one or two total rows and a
 * direction line, depending on whether the variant is bidirectional. The battery poll makes a
 * single status read. Each view's Shown lists the dialog lines, adding output, pulse, analog and
 * direction lines only for variants that have them. Each view's TotalUnitsChanged judges whether a
 * write changes the total unit.
 */
#include "models/GroveBindings.h"

#include "devices/CGroveBatteryDevice.h"
#include "devices/CGroveDevice.h"
#include "devices/ReadRetry.h"
#include "rules/BirchSettings.h"
#include "rules/GroveSettings.h"
#include "rules/NumberText.h"

namespace {

// Fills in the caption, the text and the request to uncheck auto-poll, and leaves result as the
// read set it.
void FailedPoll(PollOutcome& outcome) {
    outcome.failureText = kPollFailedText;
    outcome.failureCaption = kPollFailedCaption;
    outcome.uncheckAutoPoll = true;
}

// The direction letter goes into markup: a byte the page would take as
// markup is shown as the character it is.
std::string DirectionLine(char direction) {
    std::string letter;
    switch (direction) {
        case '<':
            letter = "&lt;";
            break;
        case '>':
            letter = "&gt;";
            break;
        case '&':
            letter = "&amp;";
            break;
        case '"':
            letter = "&quot;";
            break;
        // A zero byte adds no character to the line.
        case '\0':
            break;
        default:
            // Any other char becomes a one-character string: 'A' gives "Flow is in the A
            // direction".
            letter = direction;
    }
    return "Flow is in the " + letter + " direction";
}

// Both ends of the range are checked, so a missing, negative or too-large row falls back to the
// raw value in "(none: n)".
std::string RowText(std::optional<int> row, std::span<const AllowedRow> rows, std::int32_t value) {
    if (row && *row >= 0 && static_cast<std::size_t>(*row) < rows.size())
        return std::string(rows[static_cast<std::size_t>(*row)].name);
    return "(none: " + std::to_string(value) + ")";
}

// The first matching row wins when values repeat; no match gives nullopt.
std::optional<int> RowOfValue(std::span<const AllowedRow> rows, std::int32_t value) {
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].value == value) return static_cast<int>(row);
    return std::nullopt;
}

// A unit's name, or the factor itself where no unit has it (the page and
// the view never guess the nearest unit).
std::string UnitText(const UnitsTable& units, std::optional<int> row, double factor) {
    // The same bounds test as RowText applies. A missing or out-of-range row shows the factor as
    // HeldValueText formats it.
    if (row && *row >= 0 && static_cast<std::size_t>(*row) < units.size())
        return units[static_cast<std::size_t>(*row)].name;
    return "(factor " + HeldValueText(factor) + ")";
}

// Totals counted in one unit are meaningless in another: a write that
// changes the total unit clears them first, as the dialog says it will.
struct GroveView {
    // The unit's row, not the factor's digits: the instrument reports the
    // factor in its own precision.
    static bool TotalUnitsChanged(const GroveRecord& read, const GroveRecord& now) {
        // The driver built here on a default DriverContext is used only for its TotalUnitsRow
        // lookups.
        const CGroveDevice tables{DriverContext{}};
        const auto before = tables.TotalUnitsRow(read);
        const auto after = tables.TotalUnitsRow(now);
        // When either record maps to a row, the rows decide, and a row against no row counts as a
        // change. Only when neither maps are the raw factors compared exactly.
        if (before || after) return before != after;
        return now.TotalFactor != read.TotalFactor;
    }
    static std::optional<std::string> Check(const GroveRecord&, const CGroveDevice&) {
        return std::nullopt;
    }
    static std::vector<ShownSetting> Shown(const GroveRecord& r, const CGroveDevice& device) {
        const GroveShown shown = ShowGroveRecord(r, device);
        const std::string rateUnit = UnitText(device.RateUnits(), shown.rateRow, r.RateFactor);
        const std::string totalUnit = UnitText(device.TotalUnits(), shown.totalRow, r.TotalFactor);
        // The fixed lines come first in dialog order; the variant's optional groups are appended
        // after them.
        std::vector<ShownSetting> lines{
            {"Module", r.ModelText.empty() ? "(unidentified)" : r.ModelText},
            {"K", shown.kFactor},
            {"Offset", shown.offset},
            {"Flow Rate Units", rateUnit},
            {"Flow Total Units", totalUnit},
        };
        // Only the bidirectional pulse variant shows Output Control. Its row is found by value in
        // kGroveOutputModes.
        if (r.Variant == GroveVariant::BidiPulse)
            lines.push_back({"Output Control", RowText(RowOfValue(kGroveOutputModes, r.OutputMode),
                                                       kGroveOutputModes, r.OutputMode)});
        if (HasPulseOutput(r.Variant)) {
            lines.push_back({"1 Pulse", shown.pulseVolume + " " + totalUnit});
            lines.push_back({"Pulse Width (ms)",
                             shown.pulseWidthRow ? PulseWidthText(*shown.pulseWidthRow)
                                                 : "(none: " + HeldValueText(r.PulseWidth) + ")"});
        }
        if (HasAnalogOutput(r.Variant)) {
            lines.push_back({"Low Setting (4ma)", shown.rate4mA + " " + rateUnit});
            lines.push_back({"High Setting (20ma)", shown.rate20mA + " " + rateUnit});
        }
        // ShowGroveRecord's row indexes the variant's own display-mode list; an out-of-range row
        // shows the raw LcdMode.
        lines.push_back(
            {"Mode", RowText(shown.displayModeRow, GroveDisplayModes(r.Variant), r.LcdMode)});
        if (IsBidirectional(r.Variant)) {
            lines.push_back({"A Direction Label", r.LabelA});
            lines.push_back({"B Direction Label", r.LabelB});
        }
        return lines;
    }
};

struct GroveBatteryView {
    // Its dialog has always tried the read once.
    static constexpr int kReadAttempts = 1;
    // The battery record stores its unit as a row, so a plain comparison of rows is enough.
    static bool TotalUnitsChanged(const GroveBatteryRecord& read, const GroveBatteryRecord& now) {
        return now.TotalUnitRow != read.TotalUnitRow;
    }
    static std::optional<std::string> Check(const GroveBatteryRecord& r,
                                            const CGroveBatteryDevice&) {
        return CheckGroveBatteryRecord(r);
    }
    static std::vector<ShownSetting> Shown(const GroveBatteryRecord& r,
                                           const CGroveBatteryDevice& device) {
        // An empty name for a row is shown as "(none: row n)".
        auto named = [](const std::string& name, std::int32_t row) {
            return name.empty() ? "(none: row " + std::to_string(row) + ")" : name;
        };
        // The name is kept raw so that the 1 Pulse line can drop the unit when it is empty,
        // instead of repeating the "none" text.
        const std::string totalUnit = RowName(device.TotalUnits(), r.TotalUnitRow);
        return {
            {"K", FormatFixed(r.KFactor, 6)},
            {"Offset", FormatFixed(r.Offset, 6)},
            {"Flow Rate Units", named(RowName(device.RateUnits(), r.RateUnitRow), r.RateUnitRow)},
            {"Flow Total Units", named(totalUnit, r.TotalUnitRow)},
            {"1 Pulse", std::to_string(r.PulseVolume) + (totalUnit.empty() ? "" : " " + totalUnit)},
            {"Pulse Width (ms)",
             RowText(BatteryPulseWidthRow(r.PulseWidth), kBatteryPulseWidthRows, r.PulseWidth)},
            {"Mode", RowText(RowOfValue(kBatteryDisplayModeRows, r.DisplayMode),
                             kBatteryDisplayModeRows, r.DisplayMode)},
        };
    }
};

}  // namespace

PollOutcome PollGrove(const DriverContext& context, const ModelVariant&) {
    PollOutcome outcome;
    CGroveDevice device(context);
    GroveRecord record;
    // The lambda writes into the same record each time ReadWithRetry calls it.
    outcome.result = ReadWithRetry([&] { return device.ReadAll(record); });
    if (outcome.Failed()) {
        FailedPoll(outcome);
        return outcome;
    }
    // Each unit's name comes from the driver's row for the record. When no row matches, it falls
    // back to the factor text.
    const std::string rateUnit =
        UnitText(device.RateUnits(), device.RateUnitsRow(record), record.RateFactor);
    const std::string totalUnit =
        UnitText(device.TotalUnits(), device.TotalUnitsRow(record), record.TotalFactor);
    outcome.Text("DeviceCode", "Module: " + record.ModelText);
    outcome.Text("FlowRate", FormatFixed(record.CurrentRate, 2));
    outcome.Markup("FlowRateUnits", rateUnit);
    outcome.Text("verlbtext", "Ver");
    outcome.Text("vertext", record.Version);
    // Both branches set the same six page fields, so whichever Grove polled last, no value from
    // the other kind is left on the page.
    if (IsBidirectional(record.Variant)) {
        outcome.Markup("DirectionIndicator", DirectionLine(record.Direction));
        outcome.Text("FlowTotalA", FormatFixed(record.TotalA, 2));
        outcome.Markup("FlowTotalUnitsA", totalUnit);
        outcome.Text("FlowTotalB", FormatFixed(record.TotalB, 2));
        outcome.Markup("FlowTotalUnitsB", totalUnit);
        outcome.Markup("FlowTotalDescriptionB", "<b>Flow Total B</b>");
    } else {
        // A unidirectional Grove after a bidirectional one: the B row and
        // the direction line go.
        outcome.Text("FlowTotalA", FormatFixed(record.TotalA, 2));
        outcome.Markup("FlowTotalUnitsA", totalUnit);
        outcome.Text("FlowTotalDescriptionB", "");
        outcome.Text("FlowTotalB", "");
        outcome.Markup("FlowTotalUnitsB", "");
        outcome.Markup("DirectionIndicator", "");
    }
    outcome.recordJson = RecordJson(record);
    return outcome;
}

PollOutcome PollGroveBattery(const DriverContext& context, const ModelVariant&) {
    PollOutcome outcome;
    CGroveBatteryDevice device(context);
    GroveBatteryRecord record;
    // The Battery is slow: one attempt only.
    outcome.result = device.ReadAll(record, kGroveBatteryStatusRead);
    if (outcome.Failed()) {
        FailedPoll(outcome);
        return outcome;
    }
    outcome.Text("FlowRate", FormatFixed(record.CurrentRate, 2));
    outcome.Markup("FlowRateUnits", RowName(device.RateUnits(), record.RateUnitRow));
    // The total is written with std::to_string, not FormatFixed as the rate is.
    outcome.Text("FlowTotal", std::to_string(record.Total));
    outcome.Markup("FlowTotalUnits", RowName(device.TotalUnits(), record.TotalUnitRow));
    outcome.Text("verlbtext", "Ver");
    outcome.Text("vertext", record.Version);
    outcome.recordJson = RecordJson(record);
    return outcome;
}

std::unique_ptr<SettingsRecord> GroveSettingsRecord(const ModelVariant&) {
    return std::make_unique<TypedSettingsRecord<CGroveDevice, GroveRecord, GroveView>>();
}

std::unique_ptr<SettingsRecord> GroveBatterySettingsRecord(const ModelVariant&) {
    return std::make_unique<
        TypedSettingsRecord<CGroveBatteryDevice, GroveBatteryRecord, GroveBatteryView>>();
}

// No read comes before the clear here, unlike the Eskar sensor's. The driver's result is returned
// unchanged.
int ClearGroveTotals(const DriverContext& context, const ModelVariant&) {
    return CGroveDevice(context).ClearTotals();
}

int ClearGroveBatteryTotals(const DriverContext& context, const ModelVariant&) {
    return CGroveBatteryDevice(context).ClearTotals();
}
