/*
 * Builds the Fern settings dialog around one FernRecord. The constructor lays out the controls,
 * binds each one to its setting name, and calls FinishSetUp last, once every control exists.
 * ShowParameters fills the controls from record_, and CopyControlsToRecord reads them back into
 * it. CheckEntries vets the typed numbers before they are copied. The material radios and the
 * model list write K and offset into both record_ and the fields as the user picks them.
 * rateUnits_ is taken once from a CFernDevice built on an empty context; its row order is the
 * units list's row order, and both ShowUnitName and CopyControlsToRecord index it by row.
 */
#include "dialogs/CConfigFernDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/BindingSettings.h"
#include "dialogs/FlowSensorControls.h"
#include "rules/EntryChecks.h"
#include "rules/FernSettings.h"
#include "rules/FlowUnitsChoice.h"
#include "rules/NumberText.h"
#include "rules/SettingText.h"

namespace {
// The typed-length limit shared by the K, offset and both range fields.
constexpr int kFieldLimit = 8;
}  // namespace

CConfigFernDlg::CConfigFernDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                               QWidget* parent)
    : CTypedParameterDialog(main, BindingSettings(Model::Fern), status0, status1, parent),
      rateUnits_(CFernDevice(DriverContext{}).RateUnits()) {
    setWindowTitle(QStringLiteral("Vantrel Fern Parameters"));
    BuildSensorGroup();
    BuildAnalogGroup();
    for (const int id : {int{kKFactorId}, int{kOffsetId}, int{kRate4mAId}, int{kRate20mAId}})
        SetFieldLimit(id, kFieldLimit);
    NameField(kRate4mAId, DialogText(kFernLowSettingName));
    NameField(kRate20mAId, DialogText(kFernHighSettingName));
    // Each call pairs a record setting name with the control that edits it.
    EditsSetting("KFactor", kKFactorId);
    EditsSetting("Offset", kOffsetId);
    EditsSetting("RateFactor", kUnitsId);
    EditsSetting("FilterCoefficient", kFilterId);
    EditsSetting("Rate4mA", kRate4mAId);
    EditsSetting("Rate20mA", kRate20mAId);
    // Minus negates K and offset only; in the range fields it starts a
    // negative number when the whole text is selected.
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kRate4mAId, kRate20mAId},
                 .negatable = {kKFactorId, kOffsetId},
                 .exempt = {}});
}

void CConfigFernDlg::BuildSensorGroup() {
    auto* group = new QGroupBox(QStringLiteral("Flow Sensor Configuration"), this);
    auto* grid = new QGridLayout(group);
    int column = 0;
    // Each lambda captures its own id, so a click reports which of the three buttons it came from,
    // and the buttons fill columns 0, 1 and 2.
    for (const auto& [id, text] :
         {std::pair{kPvcId, "PVC"}, {kPvdfId, "PVDF"}, {kOtherId, "Other"}}) {
        auto* button = Add(id, new QRadioButton(QString::fromLatin1(text), group));
        grid->addWidget(button, 0, column++);
        connect(button, &QRadioButton::clicked, this, [this, id] { MaterialClicked(id); });
    }
    auto* models = Add(kModelListId, new QComboBox(group));
    for (int row = 0; row < kFernModelRows; ++row) models->addItem(DialogText(FernModelText(row)));
    // Row 0 is preselected, so a PVC click applies a real row even before the user opens the list.
    models->setCurrentIndex(0);
    grid->addWidget(models, 1, 0, 1, 3);
    // QComboBox::activated fires only on a user's choice, so the programmatic SelectRow in
    // ShowParameters does not rewrite K and offset.
    connect(models, &QComboBox::activated, this, &CConfigFernDlg::ModelChosen);
    AddLabelledRow(grid, 2, "K =", Add(kKFactorId, new QLineEdit(group)));
    AddLabelledRow(grid, 3, "Offset =", Add(kOffsetId, new QLineEdit(group)));
    auto* units = Add(kUnitsId, new QComboBox(group));
    for (const UnitsRow& row : rateUnits_) units->addItem(DialogText(row.name));
    AddLabelledRow(grid, 4, "Flow Rate Units =", units);
    connect(units, &QComboBox::activated, this, &CConfigFernDlg::ShowUnitName);
    Body()->addWidget(group);
}

void CConfigFernDlg::BuildAnalogGroup() {
    auto* group = new QGroupBox(QStringLiteral("Analog Loop Settings"), this);
    auto* grid = new QGridLayout(group);
    // Both unit labels read "gpm" until ShowUnitName replaces them with the chosen rate unit.
    AddLabelledRow(grid, 0, "Low Setting ( 4 mA ) = ", Add(kRate4mAId, new QLineEdit(group)),
                   Add(kUnit4mAId, new QLabel(QStringLiteral("gpm"), group)));
    AddLabelledRow(grid, 1, "High Setting ( 20 mA ) = ", Add(kRate20mAId, new QLineEdit(group)),
                   Add(kUnit20mAId, new QLabel(QStringLiteral("gpm"), group)));
    Body()->addWidget(group);

    auto* filterGroup = new QGroupBox(QStringLiteral("Flow Rate Filter"), this);
    auto* layout = new QVBoxLayout(filterGroup);
    auto* filter = Add(kFilterId, new QComboBox(filterGroup));
    // The filter rows show their own index; FernFilterOfRow and FernFilterRowOf translate between
    // a row and the coefficient.
    for (int row = 0; row < kFernFilterRows; ++row) filter->addItem(QString::number(row));
    layout->addWidget(filter);
    Body()->addWidget(filterGroup);
}

void CConfigFernDlg::ApplyDefaults() {
    ApplyFernDefaults(record_);
    ShowParameters();
}

void CConfigFernDlg::ShowParameters() {
    SetNumberText(kKFactorId, record_.KFactor, FormatFixed(record_.KFactor, 6));
    SetNumberText(kOffsetId, record_.Offset, FormatFixed(record_.Offset, 6));
    // A factor or filter no row has is shown as what it is and kept, never
    // as the nearest row.
    const auto unitsRow = CFernDevice(DriverContext{}).RateUnitsRow(record_);
    SelectRowOrShowHeld(kUnitsId, unitsRow ? std::optional<int>(static_cast<int>(*unitsRow))
                                           : std::nullopt,
                        QStringLiteral("factor ") +
                            QString::fromStdString(SettingText("m", record_.RateFactor)));
    // This runs after the units list is set, so the range labels name the unit just shown.
    ShowUnitName();
    // All three radios are cleared first, so exactly one ends up checked after the match test.
    SetCheck(kPvcId, false);
    SetCheck(kPvdfId, false);
    SetCheck(kOtherId, false);
    // A K and offset pair that matches a catalogue sensor checks its material and selects its row;
    // any other pair is shown as Other, with the model list hidden.
    if (const auto match = MatchFernSensor(record_.KFactor, record_.Offset)) {
        Show(kModelListId, true);
        SetCheck(match->material == FernMaterial::Pvc ? kPvcId : kPvdfId, true);
        SelectRow(kModelListId, match->row);
    } else {
        Show(kModelListId, false);
        SetCheck(kOtherId, true);
    }
    // The range with the digits its settings carry: an unchanged Send
    // writes back what the instrument holds.
    SetNumberText(kRate4mAId, record_.Rate4mA, Rate4mAText(record_));
    SetNumberText(kRate20mAId, record_.Rate20mA, Rate20mAText(record_));
    SelectRowOrShowHeld(kFilterId, FernFilterRowOf(record_.FilterCoefficient),
                        QString::fromStdString(SettingText("n", record_.FilterCoefficient)));
}

void CConfigFernDlg::MaterialClicked(int id) {
    Show(kModelListId, id != kOtherId);
    // PVC takes its row's values at once; PVDF waits for a row to be chosen.
    if (id == kPvcId) ModelChosen();
}

void CConfigFernDlg::ModelChosen() {
    const int row = SelectedRow(kModelListId);
    // With no selection (-1) or a row past the table, nothing changes.
    if (row < 0 || row >= kFernModelRows) return;
    // Any state other than PVC checked reads the PVDF table; Other cannot reach here because its
    // list is hidden.
    const FernSensorValues values =
        FernSensor(IsChecked(kPvcId) ? FernMaterial::Pvc : FernMaterial::Pvdf, row);
    // record_ takes the values at once, as well as the text fields.
    record_.KFactor = values.kFactor;
    record_.Offset = values.offset;
    SetText(kKFactorId, QString::fromStdString(FormatFixed(values.kFactor, 6)));
    SetText(kOffsetId, QString::fromStdString(FormatFixed(values.offset, 6)));
}

// Only the labels change: the instrument converts the range itself.
void CConfigFernDlg::ShowUnitName() {
    // When the selection maps to no row of rateUnits_, both labels are set to empty text.
    const auto row = RowOfSelection(SelectedRow(kUnitsId), rateUnits_.size());
    const QString name = row ? DialogText(rateUnits_[*row].name) : QString();
    SetText(kUnit4mAId, name);
    SetText(kUnit20mAId, name);
}

std::optional<QString> CConfigFernDlg::CheckEntries() {
    // The range is read once and feeds both the digit check and the range check.
    const double rate4mA = ReadNumber(kRate4mAId);
    const double rate20mA = ReadNumber(kRate20mAId);
    // No number may go out cut in its integer part.
    const FixedSettingEntry numbers[] = {
        {kKFactorName, "k", ReadNumber(kKFactorId)},
        {kOffsetName, "o", ReadNumber(kOffsetId)},
        {kFernLowSettingName, "l", rate4mA},
        {kFernHighSettingName, "h", rate20mA},
    };
    // The first problem found is returned, so a number too long for its field is reported before a
    // bad 4-20 mA range.
    if (const auto problem = CheckFixedSettings(numbers)) return DialogText(*problem);
    if (const auto problem = CheckFernRange(rate4mA, rate20mA)) return DialogText(*problem);
    return std::nullopt;
}

void CConfigFernDlg::CopyControlsToRecord() {
    record_.KFactor = ReadNumber(kKFactorId);
    record_.Offset = ReadNumber(kOffsetId);
    // With no units row selected, RateFactor keeps the value last read, including a factor that no
    // row has.
    if (const auto row = RowOfSelection(SelectedRow(kUnitsId), rateUnits_.size()))
        record_.RateFactor = rateUnits_[*row].factor;
    // With no filter row chosen the instrument keeps its own coefficient.
    const int filterRow = SelectedRow(kFilterId);
    if (filterRow >= 0 && filterRow < kFernFilterRows)
        record_.FilterCoefficient = FernFilterOfRow(filterRow);
    record_.Rate20mA = ReadNumber(kRate20mAId);
    record_.Rate4mA = ReadNumber(kRate4mAId);
}
