/*
 * Lays out the Birch's controls: the shared sensor-type group and flow units, then a pulse volume
 * with its unit label and a pulse width combo. ShowParameters paints record_ into the controls.
 * UnitsChanged updates the record's units code and converts the typed pulse volume into the new
 * pulse unit. CheckEntries validates the entries and a copy of the record as written, and
 * CopyControlsToRecord stores the entries into record_.
 */
#include "dialogs/CConfigBirchDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/BindingSettings.h"
#include "dialogs/CSensorTypeGroup.h"
#include "dialogs/FlowSensorControls.h"
#include "rules/FlowUnitsChoice.h"
#include "rules/NumberText.h"
#include "rules/SensorTables.h"
#include "rules/SettingText.h"

namespace {
constexpr int kPulseVolumeLimit = 8;
}  // namespace

// The units table is fixed at construction, and the units combo rows index into it.
CConfigBirchDlg::CConfigBirchDlg(MainWindowLink& main, const QString& status0,
                                 const QString& status1, QWidget* parent)
    : CTypedParameterDialog(main, BindingSettings(Model::Birch), status0, status1, parent),
      rateUnits_(CBirchDevice(DriverContext{}).RateUnits()) {
    setWindowTitle(QStringLiteral("Vantrel Birch Parameters"));
    // The Alder and Cedar dialogs pass FirstRow here, while this dialog passes Remembered.
    sensorType_ =
        new CSensorTypeGroup(*this, {&record_.KFactor, &record_.Offset, &record_.InputType},
                             CSensorTypeGroup::FernRowChoice::Remembered);
    sensorType_->onCalculated = [this] { ShowParameters(); };
    Body()->addWidget(BuildFlowSensorGroup(*this, *sensorType_, rateUnits_));

    auto* pulse = new QGroupBox(QStringLiteral("Pulse Output Control"), this);
    auto* grid = new QGridLayout(pulse);
    AddLabelledRow(grid, 0, "1 Pulse = ", Add(kPulseVolumeId, new QLineEdit(pulse)),
                   Add(kPulseUnitId, new QLabel(QStringLiteral("Cubic Meters"), pulse)));
    SetFieldLimit(kPulseVolumeId, kPulseVolumeLimit);
    auto* width = Add(kPulseWidthId, new QComboBox(pulse));
    for (int row = 0; row < kPulseWidthRows; ++row)
        width->addItem(QString::fromStdString(PulseWidthText(row)));
    AddLabelledRow(grid, 1, "Pulse Width (ms) =", width);
    Body()->addWidget(pulse);

    connect(ControlAs<QComboBox>(kUnitsId), &QComboBox::activated, this,
            &CConfigBirchDlg::UnitsChanged);

    NameField(kPulseVolumeId, DialogText(kPulseVolumeName));
    GreyDuringExchanges(CSensorTypeGroup::kCalculateId);
    EditsSetting("KFactor", kKFactorId);
    EditsSetting("Offset", kOffsetId);
    EditsSetting("UnitsCode", kUnitsId);
    EditsSetting("PulseVolume", kPulseVolumeId);
    EditsSetting("PulseWidth", kPulseWidthId);
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kPulseVolumeId},
                 .negatable = {kKFactorId, kOffsetId},
                 .exempt = {}});
}

void CConfigBirchDlg::ApplyDefaults() {
    record_.KFactor = 1.0;
    record_.Offset = 0;
    record_.UnitsCode = 1;
    record_.InputType = kInputPulse;
    record_.PulseWidth = 100;
    record_.PulseVolume = 2.0;
    // The default volume of 2.0 is in gallons. ShowParameters then replaces the initial "Cubic
    // Meters" label with the unit the record names.
    record_.PulseUnitsCode = kPulseGallons;
    ShowParameters();
}

void CConfigBirchDlg::ShowParameters() {
    // ShowBirchRecord supplies the texts and rows to show. The raw record values go alongside them
    // to SetNumberText.
    const BirchShown shown = ShowBirchRecord(record_, rateUnits_);
    SetNumberText(kKFactorId, record_.KFactor, shown.kFactor);
    SetNumberText(kOffsetId, record_.Offset, shown.offset);
    // All type buttons are cleared first, so the one ShowSensorType picks is the only one checked.
    sensorType_->UncheckAll();
    ShowSensorType();
    // A width no row has is shown as what it is and kept.
    SelectRowOrShowHeld(kPulseWidthId, shown.pulseWidthRow,
                        QString::fromStdString(SettingText("w", record_.PulseWidth)));
    SelectRow(kUnitsId, shown.unitsRow ? static_cast<int>(*shown.unitsRow) : -1);
    SetText(kPulseUnitId, DialogText(shown.pulseUnit));
    SetNumberText(kPulseVolumeId, record_.PulseVolume, shown.pulseVolume);
}

// Picks the type button and list row that fit the record's type, K and
// offset; K, offset and their fields stay as read.
void CConfigBirchDlg::ShowSensorType() {
    sensorType_->ShowInputType(record_.InputType, record_.KFactor, record_.Offset);
}

void CConfigBirchDlg::UnitsChanged() {
    const std::optional<std::size_t> row = RowOfSelection(SelectedRow(kUnitsId), rateUnits_.size());
    // The units code is the row plus one, so row 0 gives code 1. With no valid row, the code is
    // left unchanged.
    if (row) record_.UnitsCode = static_cast<std::int32_t>(*row) + 1;
    // A volume that is no number stays as typed for Send to refuse; converted,
    // it would turn into 0.
    const std::optional<double> volume = ParseNumberText(Text(kPulseVolumeId).toStdString());
    // A volume that failed to parse goes into the conversion as 0, but the line below does not
    // write the result back to the field.
    const PulseUnitsChange change = ChangePulseUnits(
        row, record_.PulseUnitsCode, Text(kPulseUnitId).toStdString(), volume.value_or(0.0));
    record_.PulseUnitsCode = change.pulseUnitsCode;
    SetText(kPulseUnitId, DialogText(change.pulseUnit));
    // The converted volume is shown with six decimals; for example, 1.5 appears as 1.500000.
    if (volume) SetText(kPulseVolumeId, QString::fromStdString(FormatFixed(change.pulseVolume, 6)));
}

BirchEntries CConfigBirchDlg::Entries() const {
    BirchEntries entries;
    entries.kFactor = ReadNumber(kKFactorId);
    entries.offset = ReadNumber(kOffsetId);
    entries.pulseVolume = ReadNumber(kPulseVolumeId);
    entries.unitsRow = RowOfSelection(SelectedRow(kUnitsId), rateUnits_.size());
    const int widthRow = SelectedRow(kPulseWidthId);
    // A negative row means nothing is selected, so pulseWidthRow stays unset.
    if (widthRow >= 0) entries.pulseWidthRow = widthRow;
    return entries;
}

std::optional<QString> CConfigBirchDlg::CheckEntries() {
    const BirchEntries entries = Entries();
    if (const auto problem = CheckBirchEntries(entries)) return DialogText(*problem);
    // What goes out on the wire must survive the cut of its command.
    BirchRecord toWrite = record_;
    // The entries are stored into a copy, so a failed fit check leaves record_ as it was.
    StoreBirchEntries(entries, toWrite);
    if (const auto problem = CheckBirchSettingsFit(toWrite))
        return QString::fromStdString(*problem);
    return std::nullopt;
}

void CConfigBirchDlg::CopyControlsToRecord() {
    StoreBirchEntries(Entries(), record_);
}
