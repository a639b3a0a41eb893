/*
 * Lays out the Alder's controls around a shared sensor-type group and moves values between them
 * and record_. ShowParameters paints the record into the controls, restores the sensor type and
 * keeps any value that no combo row holds. CheckEntries validates the typed entries, then checks a
 * copy of the record as it would be written. CopyControlsToRecord stores the same entries into
 * record_. Picking a units row relabels both analog range fields with that rate unit's name.
 */
#include "dialogs/CConfigAlderDlg.h"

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
#include "rules/SensorTables.h"
#include "rules/SettingText.h"

namespace {
constexpr int kRangeLimit = 8;
}  // namespace

// rateUnits_ is taken once, from a device built on an empty DriverContext. The units combo rows
// and both unit labels index this same table.
CConfigAlderDlg::CConfigAlderDlg(MainWindowLink& main, const QString& status0,
                                 const QString& status1, QWidget* parent)
    : CTypedParameterDialog(main, BindingSettings(Model::Alder), status0, status1, parent),
      rateUnits_(CAlderDevice(DriverContext{}).RateUnits()) {
    setWindowTitle(QStringLiteral("Vantrel Alder Parameters"));
    // The group gets pointers into record_, so its handlers change K, offset and input type in the
    // record itself.
    sensorType_ =
        new CSensorTypeGroup(*this, {&record_.KFactor, &record_.Offset, &record_.InputType},
                             CSensorTypeGroup::FernRowChoice::FirstRow);
    // After the group calculates K and offset, the whole dialog is repainted from the record.
    sensorType_->onCalculated = [this] { ShowParameters(); };
    Body()->addWidget(BuildFlowSensorGroup(*this, *sensorType_, rateUnits_));

    auto* analog = new QGroupBox(QStringLiteral("Analog Loop Settings"), this);
    auto* analogLayout = new QVBoxLayout(analog);
    auto* range = new QWidget(analog);
    auto* grid = new QGridLayout(range);
    grid->setContentsMargins(0, 0, 0, 0);
    AddLabelledRow(grid, 0, "Low Setting ( 4 mA ) = ", Add(kLowId, new QLineEdit(range)),
                   Add(kLowUnitId, new QLabel(QStringLiteral("ft3/sec"), range)));
    AddLabelledRow(grid, 1, "High Setting ( 20 mA ) = ", Add(kHighId, new QLineEdit(range)),
                   Add(kHighUnitId, new QLabel(QStringLiteral("ft3/sec"), range)));
    SetFieldLimit(kLowId, kRangeLimit);
    SetFieldLimit(kHighId, kRangeLimit);
    analogLayout->addWidget(range);

    auto* filterGroup = new QGroupBox(QStringLiteral("Filter Coefficient ( Advanced )"), analog);
    auto* filterLayout = new QVBoxLayout(filterGroup);
    auto* filter = Add(kFilterId, new QComboBox(filterGroup));
    // Row i shows the number i, so the selected row index is what Entries hands on as filterRow.
    for (int i = 0; i < kFilterRows; ++i) filter->addItem(QString::number(i));
    filterLayout->addWidget(filter);
    analogLayout->addWidget(filterGroup);
    Body()->addWidget(analog);

    // QComboBox emits activated only on a user choice and not on a programmatic selection. For
    // that reason ShowParameters calls ShowUnitNames itself after SelectRow.
    connect(ControlAs<QComboBox>(kUnitsId), &QComboBox::activated, this,
            &CConfigAlderDlg::ShowUnitNames);

    NameField(kLowId, DialogText(kLowSettingName));
    NameField(kHighId, DialogText(kHighSettingName));
    GreyDuringExchanges(CSensorTypeGroup::kCalculateId);
    EditsSetting("KFactor", kKFactorId);
    EditsSetting("Offset", kOffsetId);
    EditsSetting("UnitsCode", kUnitsId);
    EditsSetting("Rate4mA", kLowId);
    EditsSetting("Rate20mA", kHighId);
    EditsSetting("FilterCoefficient", kFilterId);
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kLowId, kHighId},
                 .negatable = {kKFactorId, kOffsetId},
                 .exempt = {}});
}

void CConfigAlderDlg::ApplyDefaults() {
    record_.KFactor = 1.0;
    record_.Offset = 0;
    record_.UnitsCode = 1;
    record_.InputType = kInputPulse;
    record_.FilterCoefficient = 3;
    record_.Rate4mA = 0;
    record_.Rate20mA = 10000;
    ShowParameters();
}

void CConfigAlderDlg::ShowParameters() {
    const AlderShown shown = ShowAlderRecord(record_, rateUnits_);
    SetNumberText(kKFactorId, record_.KFactor, shown.kFactor);
    SetNumberText(kOffsetId, record_.Offset, shown.offset);

    // A sine type checks Sine and runs its handler. Every other type runs the Grove handler, and
    // the lines below may then put back a reported Fern type.
    if (record_.InputType == kInputSine) {
        SetCheck(CSensorTypeGroup::kSineId, true);
        sensorType_->RunTypeHandler(CSensorTypeGroup::kSineId);
    } else {
        // A Fern sensor reported by the instrument stays a Fern sensor unless
        // the user picks another type; the pulse handler alone would turn it
        // into a pulse sensor at the next Send.
        const char reported = record_.InputType;
        sensorType_->RunTypeHandler(CSensorTypeGroup::kGroveId);
        if (reported == kInputFern) record_.InputType = reported;
    }
    // A type the user chose earlier in this dialog applies again.
    for (int id : {CSensorTypeGroup::kFernId, CSensorTypeGroup::kHeathInsertId,
                   CSensorTypeGroup::kHeathTeeId}) {
        if (IsChecked(id)) {
            sensorType_->RunTypeHandler(id, false);
            // Only the first checked button of the three is run again.
            break;
        }
    }
    // This runs last, after the handlers may have changed InputType, so the buttons match the
    // record's final type.
    MatchTypeButtonsToRecord();

    SelectRow(kUnitsId, shown.unitsRow ? static_cast<int>(*shown.unitsRow) : -1);
    ShowUnitNames();
    SetNumberText(kLowId, record_.Rate4mA, shown.rate4mA);
    SetNumberText(kHighId, record_.Rate20mA, shown.rate20mA);
    // A coefficient no row has is shown as what it is and kept.
    SelectRowOrShowHeld(kFilterId, shown.filterRow,
                        QString::fromStdString(SettingText("n", record_.FilterCoefficient)));
}

void CConfigAlderDlg::MatchTypeButtonsToRecord() {
    // The checked button must name the type Send writes. A Fern sensor kept
    // from the instrument checks Fern; a pulse sensor with no button of its
    // type checked checks Grove, whose handler has just run (list and
    // Calculate hidden, K and offset as read).
    const int checked = sensorType_->CheckedButton();
    // For a Fern record, ShowFernSensor is called only when Fern is not already the checked
    // button, and it uses the record's K and offset.
    if (record_.InputType == kInputFern) {
        if (checked != CSensorTypeGroup::kFernId)
            sensorType_->ShowFernSensor(record_.KFactor, record_.Offset);
    } else if (!checked || CSensorTypeGroup::InputTypeOf(checked) != record_.InputType) {
        sensorType_->UncheckAll();
        if (record_.InputType == kInputPulse) SetCheck(CSensorTypeGroup::kGroveId, true);
    }
}

void CConfigAlderDlg::ShowUnitNames() {
    // RowOfSelection turns the combo row into an index into rateUnits_, or into nothing. With
    // nothing, both unit labels are emptied.
    const std::optional<std::size_t> row = RowOfSelection(SelectedRow(kUnitsId), rateUnits_.size());
    const QString name = row ? QString::fromStdString(rateUnits_[*row].name) : QString();
    SetText(kLowUnitId, name);
    SetText(kHighUnitId, name);
}

AlderEntries CConfigAlderDlg::Entries() const {
    AlderEntries entries;
    entries.kFactor = ReadNumber(kKFactorId);
    entries.offset = ReadNumber(kOffsetId);
    entries.rate4mA = ReadNumber(kLowId);
    entries.rate20mA = ReadNumber(kHighId);
    // unitsRow stays unset when the selected row gives no valid index into rateUnits_.
    entries.unitsRow = RowOfSelection(SelectedRow(kUnitsId), rateUnits_.size());
    const int filterRow = SelectedRow(kFilterId);
    // A negative row means nothing is selected, so filterRow is left unset rather than given -1.
    if (filterRow >= 0) entries.filterRow = filterRow;
    return entries;
}

std::optional<QString> CConfigAlderDlg::CheckEntries() {
    const AlderEntries entries = Entries();
    if (const auto problem = CheckAlderEntries(entries)) return DialogText(*problem);
    // The rates go out in gallons per minute: check what the wire gets.
    AlderRecord toWrite = record_;
    // The entries are stored into the copy, so a failing fit check leaves record_ as it was.
    StoreAlderEntries(entries, rateUnits_, toWrite);
    if (const auto problem = CheckAlderSettingsFit(toWrite))
        return QString::fromStdString(*problem);
    return std::nullopt;
}

void CConfigAlderDlg::CopyControlsToRecord() {
    // This stores through the same StoreAlderEntries call that CheckEntries checked on a copy, but
    // into record_ itself.
    StoreAlderEntries(Entries(), rateUnits_, record_);
}
