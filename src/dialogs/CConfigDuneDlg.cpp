/*
 * Builds the parameter dialog shared by the Dune variants and moves settings between its controls
 * and `record_`. `BuildControls` lays out the flow, temperature, pulse-output, energy and filter
 * groups, filling the unit lists from `tables_` in table order. `ShowParameters` copies `record_`
 * into the controls, `CheckEntries` vets the typed numbers, `ConfirmSend` may stop or question a
 * Send, and `CopyControlsToRecord` writes the controls back. A successful `ReadRecord` sets
 * `readJustNow_`, so the next `ShowParameters` remembers the instrument's total-unit rows for
 * `ConfirmSend` to compare against. The variant picks the pulse-width table, the number precision
 * and which entry checks apply.
 */
#include "dialogs/CConfigDuneDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "dialogs/BindingSettings.h"
#include "dialogs/FlowSensorControls.h"
#include "rules/DuneNetSettings.h"
#include "rules/EntryChecks.h"
#include "rules/NumberText.h"
#include "ui/Services.h"

namespace {

constexpr int kKOffsetLimit = 9;

const QString kTotalsQuestion = QStringLiteral(
    "Totalizer Units Have Been Changed. If You Keep This Setting, Totals Will Be Reset. Do You "
    "Want To Continue?");

QString Latin(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

CConfigDuneDlg::CConfigDuneDlg(MainWindowLink& main, DuneVariantKind variant,
                               const QString& status0, const QString& status1, QWidget* parent)
    : CConfigDuneDlg(main, variant, status0, status1, parent, true) {}

CConfigDuneDlg::CConfigDuneDlg(MainWindowLink& main, DuneVariantKind variant,
                               const QString& status0, const QString& status1, QWidget* parent,
                               bool finishSetUp)
    : CTypedParameterDialog(main, DuneBindingSettings(variant), status0, status1, parent),
      variant_(variant) {
    setWindowTitle(QStringLiteral("Vantrel Dune Parameters"));
    BuildControls();
    // The sensor-type row starts visible only for these three ports; `ShowParameters` can also
    // show it later from the firmware version.
    const bool networkPort = variant_ == DuneVariantKind::Bacnet ||
                             variant_ == DuneVariantKind::Modbus ||
                             variant_ == DuneVariantKind::Net;
    ShowSensorType(networkPort);
    NameField(kUnitsPerPulseId, DialogText(kUnitsPerPulseName));
    EditsSetting("KFactor", kKFactorId);
    EditsSetting("Offset", kOffsetId);
    EditsSetting("FlowRateFactor", kRateUnitsId);
    EditsSetting("FlowTotalFactor", kTotalUnitsId);
    EditsSetting("EnergyRateFactor", kEnergyRateUnitsId);
    EditsSetting("EnergyTotalFactor", kEnergyTotalUnitsId);
    EditsSetting("FlowFilter", kFlowFilterId);
    EditsSetting("EnergyFilter", kEnergyFilterId);
    EditsSetting("UnitsPerPulse", kUnitsPerPulseId);
    EditsSetting("PulseWidth", kPulseWidthId);
    // A derived dialog passes false so it can add its own controls and settings first; it then
    // calls `FinishSetUp` itself with its own field lists.
    if (!finishSetUp) return;
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kUnitsPerPulseId},
                 .negatable = {kKFactorId, kOffsetId},
                 .exempt = {}});
}

// Maps a pulse-width list row to its value, using the Net variant's own table when `variant_` is
// Net and the shared table otherwise.
double CConfigDuneDlg::PulseWidthOfRow(int row) const {
    return variant_ == DuneVariantKind::Net ? DuneNetPulseWidthOfRow(row)
                                            : DunePulseWidthOfRow(row);
}

// Reverse of `PulseWidthOfRow`: the row holding `pulseWidth`, or nullopt when no row in the
// variant's table has it.
std::optional<int> CConfigDuneDlg::PulseWidthRow(double pulseWidth) const {
    return variant_ == DuneVariantKind::Net ? DuneNetPulseWidthRow(pulseWidth)
                                            : DunePulseWidthRow(pulseWidth);
}

void CConfigDuneDlg::BuildControls() {
    // A group of radio buttons, exclusive among themselves.
    auto radios = [this](QWidget* parent, QLayout* layout,
                         std::initializer_list<std::pair<int, const char*>> buttons) {
        // A separate group per call keeps each row exclusive only within itself. Without it, Qt's
        // auto-exclusivity would join every radio in the same group box, so the temperature box's
        // unit, calc-mode and sensor-type radios would all clear one another.
        auto* group = new QButtonGroup(parent);
        for (const auto& [id, caption] : buttons) {
            auto* radio = Add(id, new QRadioButton(QString::fromUtf8(caption), parent));
            group->addButton(radio);
            layout->addWidget(radio);
        }
    };
    // Items are added in table order, so a combo's row index is also the table index that
    // `CopyControlsToRecord` looks up.
    auto list = [this](QWidget* parent, int id, const DuneUnitsTable& rows) {
        auto* box = Add(id, new QComboBox(parent));
        for (const DuneUnitsRow& row : rows) box->addItem(Latin(row.name));
        return box;
    };

    auto* top = new QHBoxLayout;
    auto* flow = new QGroupBox(QStringLiteral("Flow Sensor"), this);
    auto* flowGrid = new QGridLayout(flow);
    auto* sensorRow = new QHBoxLayout;
    radios(flow, sensorRow, {{kPulseId, "Pulse"}, {kSineId, "Sine"}});
    flowGrid->addLayout(sensorRow, 0, 0, 1, 2);
    AddLabelledRow(flowGrid, 1, "K =", Add(kKFactorId, new QLineEdit(flow)));
    AddLabelledRow(flowGrid, 2, "Offset =", Add(kOffsetId, new QLineEdit(flow)));
    AddLabelledRow(flowGrid, 3, "Rate Units =", list(flow, kRateUnitsId, tables_.RateUnits()));
    AddLabelledRow(flowGrid, 4, "Total Units =", list(flow, kTotalUnitsId, tables_.TotalUnits()));
    // K and offset each accept at most `kKOffsetLimit` (9) characters.
    SetFieldLimit(kKFactorId, kKOffsetLimit);
    SetFieldLimit(kOffsetId, kKOffsetLimit);
    top->addWidget(flow);

    auto* temperature = new QGroupBox(QStringLiteral("Temperature Sensor"), this);
    auto* tempGrid = new QGridLayout(temperature);
    auto* unitsRow = new QHBoxLayout;
    unitsRow->addWidget(new QLabel(QStringLiteral("Units"), temperature));
    radios(temperature, unitsRow, {{kFahrenheitId, "°F"}, {kCelsiusId, "°C"}});
    tempGrid->addLayout(unitsRow, 0, 0);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(new QLabel(QStringLiteral("Calc Mode"), temperature));
    radios(temperature, methodRow,
           {{kT1AboveT2Id, "T1 > T2"}, {kAbsoluteId, "Absolute"}, {kT1BelowT2Id, "T1 < T2"}});
    tempGrid->addLayout(methodRow, 1, 0);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(
        Add(kSensorTypeLabelId, new QLabel(QStringLiteral("Sensor Type"), temperature)));
    radios(temperature, typeRow,
           {{kThermistorId, "10K Therm"}, {kRtd100Id, "100 RTD"}, {kRtd1kId, "1K RTD"}});
    tempGrid->addLayout(typeRow, 2, 0);
    top->addWidget(temperature);
    Body()->addLayout(top);

    auto* bottom = new QHBoxLayout;
    auto* pulse =
        Add(kPulseOutputGroupId, new QGroupBox(QStringLiteral("Scaled Pulse Output"), this));
    auto* pulseGrid = new QGridLayout(pulse);
    auto* sourceRow = new QHBoxLayout;
    radios(pulse, sourceRow, {{kPulseFlowId, "Flow"}, {kPulseEnergyId, "Energy"}});
    pulseGrid->addLayout(sourceRow, 0, 0, 1, 2);
    pulseGrid->addWidget(
        Add(kUnitsPerPulseLabelId, new QLabel(QStringLiteral("Gallons/Pulse ="), pulse)), 1, 0,
        Qt::AlignRight);
    pulseGrid->addWidget(Add(kUnitsPerPulseId, new QLineEdit(pulse)), 1, 1);
    // The N2 port carries a float: the field takes the eight characters
    // of the dialog's design rather than what the seven-character setting
    // keeps.
    SetFieldLimit(kUnitsPerPulseId,
                  variant_ == DuneVariantKind::N2 ? kN2UnitsPerPulseLength : kUnitsPerPulseLength);
    pulseGrid->addWidget(
        Add(kPulseWidthLabelId, new QLabel(QStringLiteral("Pulse Width ="), pulse)), 2, 0,
        Qt::AlignRight);
    auto* width = Add(kPulseWidthId, new QComboBox(pulse));
    // The item count and each item's text come from the same variant's table, so row n shows
    // `PulseWidthOfRow(n)` with no decimals. That is what lets `CopyControlsToRecord` turn a
    // selected row straight back into a width.
    const int widths =
        variant_ == DuneVariantKind::Net ? kDuneNetPulseWidthRows : kDunePulseWidthRows;
    for (int row = 0; row < widths; ++row)
        width->addItem(QString::fromStdString(FormatFixed(PulseWidthOfRow(row), 0)));
    pulseGrid->addWidget(width, 2, 1);
    bottom->addWidget(pulse);

    auto* energy = new QGroupBox(QStringLiteral("Energy Calculation"), this);
    auto* energyGrid = new QGridLayout(energy);
    AddLabelledRow(energyGrid, 0,
                   "Rate Units =", list(energy, kEnergyRateUnitsId, tables_.EnergyRateUnits()));
    AddLabelledRow(energyGrid, 1,
                   "Total Units =", list(energy, kEnergyTotalUnitsId, tables_.EnergyTotalUnits()));
    bottom->addWidget(energy);
    Body()->addLayout(bottom);

    auto* filters = new QGroupBox(QStringLiteral("Filter Coefficients ( Advanced )"), this);
    auto* filterGrid = new QGridLayout(filters);
    // Items read "1" up to `kDuneFilterRows`, so row r stands for coefficient r+1; for example row
    // 0 is 1, matching the `row + 1` in `CopyControlsToRecord`.
    for (const auto& [id, label] : {std::pair{kFlowFilterId, "Flow Filter Coeff ="},
                                    std::pair{kEnergyFilterId, "Energy Filter Coeff ="}}) {
        auto* box = Add(id, new QComboBox(filters));
        for (int n = 1; n <= kDuneFilterRows; ++n) box->addItem(QString::number(n));
        AddLabelledRow(filterGrid, id == kFlowFilterId ? 0 : 1, label, box);
    }
    Body()->addWidget(filters);

    // The label tracks the live choice: switching the pulse source, or changing either total unit,
    // recomputes the unit shown before "/pulse".
    connect(ControlAs<QRadioButton>(kPulseFlowId), &QRadioButton::clicked, this,
            [this] { ShowPulseLabel(true); });
    connect(ControlAs<QRadioButton>(kPulseEnergyId), &QRadioButton::clicked, this,
            [this] { ShowPulseLabel(true); });
    for (const int id : {kTotalUnitsId, kEnergyTotalUnitsId})
        connect(ControlAs<QComboBox>(id), &QComboBox::currentIndexChanged, this,
                [this] { ShowPulseLabel(true); });
}

// The unit a pulse stands for: the flow total's or the energy total's,
// whichever drives the output.
void CConfigDuneDlg::ShowPulseLabel(bool fromRadio) {
    // Example: with Energy checked and energy-total row 2 selected, the unit comes from
    // `EnergyTotalUnits()` row 2. With nothing selected, -1 becomes nullopt and `DuneUnitText`
    // falls back on the record's `EnergyTotalFactor`.
    const bool energy = IsChecked(kPulseEnergyId);
    const int row = SelectedRow(energy ? kEnergyTotalUnitsId : kTotalUnitsId);
    const DuneUnitsTable& table = energy ? tables_.EnergyTotalUnits() : tables_.TotalUnits();
    // A unit no row has is the instrument's factor, kept.
    const std::string unit =
        DuneUnitText(table, row >= 0 ? std::optional<int>(row) : std::nullopt,
                     energy ? record_.EnergyTotalFactor : record_.FlowTotalFactor);
    // `fromRadio` true gives "unit/pulse ="; false drops the " =".
    SetText(kUnitsPerPulseLabelId, Latin(unit + (fromRadio ? "/pulse =" : "/pulse")));
}

void CConfigDuneDlg::ShowSensorType(bool shown) {
    for (const int id : {kSensorTypeLabelId, kThermistorId, kRtd100Id, kRtd1kId}) Show(id, shown);
}

// Writes only `record_`; a caller must still call `ShowParameters` to put these values on screen.
void CConfigDuneDlg::SetMeasurementDefaults() {
    record_.KFactor = 1.0;
    record_.Offset = 0;
    record_.InputType = 'p';
    record_.TempUnits = 'F';
    record_.FlowRateFactor = 1.0;
    record_.FlowTotalFactor = 1.0;
    record_.UnitsPerPulse = 1.0;
    record_.CalcMethod = "absolute";
    record_.EnergyRateFactor = 1.0;
    record_.EnergyTotalFactor = 1.0;
    record_.FlowFilter = kDuneFlowFilterDefault;
    record_.TempRange = 0;
}

// Defaults do not touch `readJustNow_`, so the remembered total rows stay those of the last good
// read, and a Send after defaults still asks about changed totals.
void CConfigDuneDlg::ApplyDefaults() {
    SetMeasurementDefaults();
    record_.PulseSource = "energy";
    record_.PulseWidth = 50;
    record_.EnergyFilter = kDuneEnergyFilterDefault;
    ShowParameters();
}

void CConfigDuneDlg::ShowParameters() {
    const DuneRecord& r = record_;
    // K, offset and the units per pulse in the precision the variant's port
    // carries, so that an unchanged Send writes what the instrument holds.
    SetNumberText(kKFactorId, r.KFactor, DuneFixedTextFor(variant_, r.KFactor));
    SetNumberText(kOffsetId, r.Offset, DuneFixedTextFor(variant_, r.Offset));
    SetCheck(kCelsiusId, r.TempUnits == 'C');
    SetCheck(kFahrenheitId, r.TempUnits != 'C');
    // Any source containing "energy" checks Energy; every other string, including an empty one,
    // checks Flow.
    const bool energy = r.PulseSource.find("energy") != std::string::npos;
    SetCheck(kPulseFlowId, !energy);
    SetCheck(kPulseEnergyId, energy);
    // Only 'p' counts as pulse input; any other code checks Sine.
    SetCheck(kPulseId, r.InputType == 'p');
    SetCheck(kSineId, r.InputType != 'p');
    SetNumberText(kUnitsPerPulseId, r.UnitsPerPulse,
                  DuneUnitsPerPulseTextFor(variant_, r.UnitsPerPulse));
    // A value no row has is shown as it is and kept (nothing is selected).
    auto held = [](double value) { return Latin(DuneHeldText(value)); };
    auto factor = [](double value) {
        return QStringLiteral("factor ") + Latin(DuneHeldText(value));
    };
    SelectRowOrShowHeld(kPulseWidthId, PulseWidthRow(r.PulseWidth), held(r.PulseWidth));
    SetCheck(kAbsoluteId, r.CalcMethod == "absolute");
    SetCheck(kT1BelowT2Id, r.CalcMethod == "T1<T2");
    // Every method other than "absolute" and "T1<T2" checks T1 > T2, including the "T2<T1" that
    // `CopyControlsToRecord` writes for that button.
    SetCheck(kT1AboveT2Id, r.CalcMethod != "absolute" && r.CalcMethod != "T1<T2");
    SelectRowOrShowHeld(kFlowFilterId, DuneFilterRow(r.FlowFilter), held(r.FlowFilter));
    SelectRowOrShowHeld(kEnergyFilterId, DuneFilterRow(r.EnergyFilter), held(r.EnergyFilter));
    SelectRowOrShowHeld(kRateUnitsId, tables_.RateUnitsRow(r), factor(r.FlowRateFactor));
    SelectRowOrShowHeld(kTotalUnitsId, tables_.TotalUnitsRow(r), factor(r.FlowTotalFactor));
    SelectRowOrShowHeld(kEnergyRateUnitsId, tables_.EnergyRateUnitsRow(r),
                        factor(r.EnergyRateFactor));
    SelectRowOrShowHeld(kEnergyTotalUnitsId, tables_.EnergyTotalUnitsRow(r),
                        factor(r.EnergyTotalFactor));
    SetText(kUnitsPerPulseLabelId, Latin(PulseLabel(tables_, r)));
    // This can only show the sensor-type row, never hide it, so a row shown by the variant stays
    // shown.
    if (LeadingDecimal(r.Version) > 2.0) ShowSensorType(true);
    // A sensor type no button stands for checks none, and is kept.
    static constexpr std::array<int, 3> kSensorTypes{kThermistorId, kRtd1kId, kRtd100Id};
    // The button at the index of the `kDuneTempRangeRows` row whose code equals `TempRange` is
    // checked, so `kSensorTypes` must list the buttons in that table's row order.
    CheckOneOf(kSensorTypes, DuneCodeRowOf(kDuneTempRangeRows, r.TempRange));
    // Only the first display after a successful read records the rows. Later redisplays, for
    // example after `ApplyDefaults`, keep the instrument's rows as the baseline that `ConfirmSend`
    // compares against.
    if (readJustNow_) {
        readJustNow_ = false;
        rememberedTotalRow_ = SelectedRow(kTotalUnitsId);
        rememberedEnergyTotalRow_ = SelectedRow(kEnergyTotalUnitsId);
    }
}

// Each entry pairs a display name and setting key with the number typed now and the record's
// current value. Derived dialogs extend this list so that `CheckEntries` vets their fields too.
std::vector<DuneTypedEntry> CConfigDuneDlg::TypedEntries() const {
    return {
        {kKFactorName, "KFactor", ReadNumber(kKFactorId), record_.KFactor},
        {kOffsetName, "Offset", ReadNumber(kOffsetId), record_.Offset},
        {kUnitsPerPulseName, "UnitsPerPulse", ReadNumber(kUnitsPerPulseId), record_.UnitsPerPulse},
    };
}

// The first problem found is returned as the message; nullopt lets the Send go on. The N2 variant
// skips the units-per-pulse size check.
std::optional<QString> CConfigDuneDlg::CheckEntries() {
    // The units per pulse setting would cut a larger number's integer part.
    const double unitsPerPulse = ReadNumber(kUnitsPerPulseId);
    if (variant_ == DuneVariantKind::Net) {
        if (!DuneNetUnitsPerPulseFits(unitsPerPulse))
            return DialogText(kDuneNetUnitsPerPulseTooLarge);
    } else if (variant_ != DuneVariantKind::N2 && !UnitsPerPulseFits(unitsPerPulse)) {
        return DialogText(kUnitsPerPulseTooLarge);
    }
    // K and offset likewise, and each entry held to what its setting takes.
    if (const auto problem = CheckDuneEntries(variant_, TypedEntries()))
        return DialogText(*problem);
    return std::nullopt;
}

bool CConfigDuneDlg::ConfirmSend() {
    // -1 when nothing is selected, which also differs from any remembered row.
    const int energyTotalRow = SelectedRow(kEnergyTotalUnitsId);
    // Returning false stops the Send, and the combo is put back before the user tries again.
    if (variant_ == DuneVariantKind::LonWorks && LonWorksRefusesEnergyTotalRow(energyTotalRow)) {
        Messages().Show(this, DialogText(kDuneLwEnergyUnitMessage), QStringLiteral("Alert"),
                        MsgButtons::Ok, MsgIcon::None);
        // The refused energy unit goes back to the instrument's; the flow
        // total unit the user chose stays.
        SelectRowOrShowHeld(
            kEnergyTotalUnitsId, tables_.EnergyTotalUnitsRow(record_),
            QStringLiteral("factor ") + Latin(DuneHeldText(record_.EnergyTotalFactor)));
        return false;
    }
    // Yes: the record's write clears the totals, their unit having changed.
    if (SelectedRow(kTotalUnitsId) != rememberedTotalRow_ ||
        energyTotalRow != rememberedEnergyTotalRow_)
        return Messages().Show(this, kTotalsQuestion, QStringLiteral("Totalizer Units Changed"),
                               MsgButtons::YesNo, MsgIcon::None) == IDYES;
    return true;
}

void CConfigDuneDlg::CopyControlsToRecord() {
    DuneRecord& r = record_;
    r.KFactor = ReadNumber(kKFactorId);
    r.Offset = ReadNumber(kOffsetId);
    // Pulse unless Sine: with neither radio checked, 's' is written.
    r.InputType = IsChecked(kPulseId) ? 'p' : 's';
    r.TempUnits = IsChecked(kFahrenheitId) ? 'F' : 'C';
    // The radios map to "absolute", "T2<T1" or "T1<T2", and `ShowParameters` maps these back to
    // the same buttons.
    r.CalcMethod = IsChecked(kAbsoluteId)    ? "absolute"
                   : IsChecked(kT1AboveT2Id) ? "T2<T1"
                                             : "T1<T2";
    r.PulseSource = IsChecked(kPulseEnergyId) ? "energy" : "flow";
    r.UnitsPerPulse = ReadNumber(kUnitsPerPulseId);
    // A list with no row selected shows a value no row has: the
    // instrument's, which stays.
    if (const int row = SelectedRow(kPulseWidthId); row >= 0) r.PulseWidth = PulseWidthOfRow(row);
    // Row r stands for coefficient r+1, per the filter list built in `BuildControls`.
    if (const int row = SelectedRow(kFlowFilterId); row >= 0) r.FlowFilter = row + 1;
    if (const int row = SelectedRow(kEnergyFilterId); row >= 0) r.EnergyFilter = row + 1;
    // The row's factor; the instrument's own where the row is the one it
    // already holds (its digits of that factor go back as they are).
    auto factor = [this](int id, const DuneUnitsTable& table, std::optional<int> held,
                         double current) {
        const int row = SelectedRow(id);
        if (row < 0 || static_cast<std::size_t>(row) >= table.size() || held == row) return current;
        return table[static_cast<std::size_t>(row)].factor;
    };
    const CDuneDevice& t = tables_;
    r.FlowRateFactor = factor(kRateUnitsId, t.RateUnits(), t.RateUnitsRow(r), r.FlowRateFactor);
    r.FlowTotalFactor =
        factor(kTotalUnitsId, t.TotalUnits(), t.TotalUnitsRow(r), r.FlowTotalFactor);
    r.EnergyRateFactor = factor(kEnergyRateUnitsId, t.EnergyRateUnits(), t.EnergyRateUnitsRow(r),
                                r.EnergyRateFactor);
    r.EnergyTotalFactor = factor(kEnergyTotalUnitsId, t.EnergyTotalUnits(),
                                 t.EnergyTotalUnitsRow(r), r.EnergyTotalFactor);
    // With none of the three checked, `TempRange` keeps its value; the codes written here are the
    // ones `ShowParameters` reads back through `kDuneTempRangeRows`.
    if (IsChecked(kThermistorId))
        r.TempRange = 0;
    else if (IsChecked(kRtd100Id))
        r.TempRange = 3;
    else if (IsChecked(kRtd1kId))
        r.TempRange = 1;
}

// The flag is set only on `kReadOk`, so a failed read leaves the old remembered rows in place for
// `ConfirmSend`.
int CConfigDuneDlg::ReadRecord(const DriverContext& context) {
    const int result = CTypedParameterDialog::ReadRecord(context);
    readJustNow_ = result == kReadOk;
    return result;
}
