/*
 * Builds and runs the EskarWS sensor configuration dialog, which edits K, offset, pipe size, rate
 * unit and volume per pulse. The pipe size and rate unit are both packed into the record's 16-bit
 * SensorCode. Picking a pipe size loads that size's K, offset and pulse volume from EskarPipeSizes
 * and redraws everything through ShowParameters. Picking a rate unit only rewrites SensorCode.
 * ReadRecord remembers the code from the last successful read, and CopyControlsToRecord sends that
 * word back untouched while the two list selections still match it. ConfirmSend asks the user
 * before sending a pulse volume that is below the chosen size's minimum or outside the range 1 to
 * 10,000 gallons.
 */
#include "dialogs/CConfigWirelessDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/BindingSettings.h"
#include "dialogs/FlowSensorControls.h"
#include "rules/EntryChecks.h"
#include "rules/EskarSettings.h"
#include "rules/NumberText.h"
#include "ui/Services.h"

namespace {

// Rows step by 50 ms, so row 0 shows "50" and row 99 shows "5000". A record PulseWidth of n
// selects row n-1.
constexpr int kPulseWidthRows = 100;  // 50 to 5000 ms
// ShowParameters offsets into unitNames_ by this amount, so rate list row r shows driver name r+2.
constexpr int kFirstRateUnit = 2;     // rows 2-9 of the driver's names
constexpr int kKOffsetLimit = 9;      // as in the flow monitors' dialogs

const QString kWarning = QStringLiteral("Warning");

// After a failed read the record is still shown, with the given error text, and loads skip the
// confirmation question.
ParameterDialogPolicy SensorPolicy() {
    ParameterDialogPolicy policy;
    policy.readFailureText =
        QStringLiteral("Error Communicating to Module, Not All Parameters Were Received");
    policy.showRecordAfterFailedRead = true;
    policy.confirmLoad = false;
    return policy;
}

}  // namespace

CConfigWirelessDlg::CConfigWirelessDlg(MainWindowLink& main, const QString& status0,
                                       const QString& status1, QWidget* parent)
    : CTypedParameterDialog(main, BindingSettings(Model::Eskar, 'S'), status0, status1, parent),
      unitNames_(CEskarSensorDevice(DriverContext{}).UnitNames()) {
    setWindowTitle(QStringLiteral("EskarWS Configuration"));
    SetPolicy(SensorPolicy());
    BuildControls();
    NameField(kPulseVolumeId, DialogText(kEskarPulseVolumeName));
    EditsSetting("KFactor", kKFactorId);
    EditsSetting("Offset", kOffsetId);
    EditsSetting("PulseVolume", kPulseVolumeId);
    // Both lists are bound to SensorCode because that one word encodes the pipe size and the rate
    // unit together.
    EditsSetting("SensorCode", kPipeSizeId);
    EditsSetting("SensorCode", kRateUnitId);
    // K and offset may be negative. The pulse volume may not.
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kPulseVolumeId},
                 .negatable = {kKFactorId, kOffsetId},
                 .exempt = {}});
}

void CConfigWirelessDlg::BuildControls() {
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("EskarWS Firmware Revision:"), this), 0, 0);
    top->addWidget(Add(kVersionId, new QLabel(QStringLiteral("Unknown"), this)), 0, 1);
    Body()->addLayout(top);

    auto* type = new QGroupBox(QStringLiteral("Irrigation Sensor Type"), this);
    auto* typeGrid = new QGridLayout(type);
    int column = 0;
    for (const auto& [id, text] : {std::pair{kWindSpeedId, "WSS - Wind Speed Sensor"},
                                   {kTeeMountedId, "TEE Mounted"},
                                   {kInsertionId, "Insertion"}}) {
        auto* radio = Add(id, new QRadioButton(QString::fromLatin1(text), type));
        // The type radios stay hidden, and ShowParameters always checks TEE Mounted.
        radio->hide();
        typeGrid->addWidget(radio, 0, column++);
    }
    auto* pipe = Add(kPipeSizeId, new QComboBox(type));
    for (const EskarPipeSize& row : EskarPipeSizes()) pipe->addItem(DialogText(row.text));
    AddLabelledRow(typeGrid, 1, "Pipe Size:", pipe);
    // The activated signal fires only on user picks, so selecting a row from ShowParameters does
    // not call back into PipeSizeChosen.
    connect(pipe, &QComboBox::activated, this, &CConfigWirelessDlg::PipeSizeChosen);
    auto* classes = Add(kPipeClassId, new QComboBox(type));
    // No rows are added to the class list, and ShowParameters keeps it hidden.
    classes->hide();
    typeGrid->addWidget(classes, 2, 0);
    Body()->addWidget(type);

    auto* sensor = new QGroupBox(QStringLiteral("Sensor Configuration"), this);
    auto* sensorGrid = new QGridLayout(sensor);
    AddLabelledRow(sensorGrid, 0, "K =", Add(kKFactorId, new QLineEdit(sensor)));
    AddLabelledRow(sensorGrid, 1, "Offset =", Add(kOffsetId, new QLineEdit(sensor)));
    SetFieldLimit(kKFactorId, kKOffsetLimit);
    SetFieldLimit(kOffsetId, kKOffsetLimit);
    auto* rate = Add(kRateUnitId, new QComboBox(sensor));
    AddLabelledRow(sensorGrid, 2, "Rate Unit =", rate);
    connect(rate, &QComboBox::activated, this, &CConfigWirelessDlg::RateUnitChosen);
    auto* calculate = Add(kCalculateId, new QPushButton(QStringLiteral("Calculate"), sensor));
    // ShowParameters keeps this button hidden as well.
    calculate->hide();
    sensorGrid->addWidget(calculate, 3, 1);
    Body()->addWidget(sensor);

    auto* pulse = new QGroupBox(QStringLiteral("Pulse Output Control"), this);
    auto* pulseGrid = new QGridLayout(pulse);
    AddLabelledRow(pulseGrid, 0, "1 Pulse =", Add(kPulseVolumeId, new QLineEdit(pulse)),
                   Add(kPulseVolumeUnitId, new QLabel(QStringLiteral("Gallon(s)"), pulse)));
    // Kept hidden: the pulse unit and width a Send always sets itself.
    auto* units = Add(kPulseUnitsId, new QComboBox(pulse));
    units->hide();
    auto* widths = Add(kPulseWidthId, new QComboBox(pulse));
    // This makes 100 rows, from 50 to 5000 ms.
    for (int i = 1; i <= kPulseWidthRows; ++i) widths->addItem(QString::number(50 * i));
    widths->setCurrentIndex(0);
    widths->hide();
    pulseGrid->addWidget(units, 1, 0);
    pulseGrid->addWidget(widths, 1, 1);
    Body()->addWidget(pulse);
}

void CConfigWirelessDlg::ApplyDefaults() {
    ApplyEskarSensorDefaults(record_);
    ShowParameters();
}

void CConfigWirelessDlg::ShowParameters() {
    // An empty version leaves the label's earlier text, which is "Unknown" until a read reports a
    // version.
    if (!record_.Version.empty()) SetText(kVersionId, QString::fromStdString(record_.Version));
    if (EskarPulseWidthInvalid(record_))
        Messages().Show(this,
                        QStringLiteral("Sensor Pulse Width Is Invalid, Re-Send Configuration To "
                                       "EskarWS"),
                        kWarning, MsgButtons::Ok, MsgIcon::None);
    if (EskarPulseUnitsInvalid(record_))
        Messages().Show(this,
                        QStringLiteral("Invalid Pulse Output Units, Re-Send Configuration To "
                                       "EskarWS"),
                        kWarning, MsgButtons::Ok, MsgIcon::None);
    // Six decimals are shown; CheckEntries later limits what may be sent.
    SetText(kKFactorId, QString::fromStdString(FormatFixed(record_.KFactor, 6)));
    SetText(kOffsetId, QString::fromStdString(FormatFixed(record_.Offset, 6)));
    SetText(kPulseVolumeId, QString::fromStdString(EskarPulseGallonsText(record_)));
    SetText(kPulseVolumeUnitId, QString::fromStdString(EskarPulseVolumeUnitText(record_)));
    // The PulseWidth of 1 that CopyControlsToRecord writes selects row 0, which is "50".
    SelectRow(kPulseWidthId, static_cast<int>(record_.PulseWidth) - 1);

    SetCheck(kTeeMountedId, true);
    SetCheck(kWindSpeedId, false);
    SetCheck(kInsertionId, false);
    // Both lists are rebuilt on every call, which is why the selections come last: ClearRows would
    // drop any row chosen earlier.
    ClearRows(kRateUnitId);
    for (int row = 0; row < kEskarRateUnitRows; ++row)
        AddRow(kRateUnitId,
               DialogText(unitNames_[static_cast<std::size_t>(row + kFirstRateUnit)].name));
    ClearRows(kPulseUnitsId);
    for (const char* unit : {"Cubic Feet", "Cubic Meters", "Gallons", "Liters"})
        AddRow(kPulseUnitsId, QString::fromLatin1(unit));
    Show(kPipeSizeId, true);
    Show(kPipeClassId, false);
    Show(kCalculateId, false);

    // A code that matches no row leaves the list unselected, and CheckEntries then refuses the
    // Send.
    SelectRow(kRateUnitId, EskarRateUnitRow(record_.SensorCode).value_or(-1));
    SelectRow(kPipeSizeId, EskarPipeSizeRow(record_.SensorCode).value_or(-1));
    SelectRow(kPulseUnitsId, EskarPulseUnitRow(record_.PulseUnitsCode));
}

void CConfigWirelessDlg::PipeSizeChosen() {
    const int row = SelectedRow(kPipeSizeId);
    // Rejects an unselected or out-of-table row before EskarPipeSizes is indexed.
    if (row < 0 || row >= static_cast<int>(EskarPipeSizes().size())) return;
    const EskarPipeSize& size = EskarPipeSizes()[static_cast<std::size_t>(row)];
    record_.KFactor = size.kFactor;
    record_.Offset = size.offset;
    // The row's volume is in gallons; the record keeps the sensor's unit.
    record_.PulseVolume = size.pulseVolume * PulseUnitsFactor(record_.PulseUnitsCode);
    // A chosen row makes one of the words the dialog offers, with the rate
    // unit shown; with none shown the sensor's rate bits stay until one is
    // chosen (Send refuses meanwhile).
    const int rate = SelectedRow(kRateUnitId);
    // With no rate row, SensorCode 0x1234 and pipe row 5 give 0x1205: the high byte is kept and
    // the row goes in the low byte.
    record_.SensorCode = rate >= 0
                             ? EskarSensorCode(rate, row)
                             : static_cast<std::uint16_t>((record_.SensorCode & 0xFF00) | row);
    // Redrawing overwrites any typed K, offset or pulse volume with the size's values and
    // reselects both lists from the new SensorCode. It also repeats any invalid pulse width or
    // unit warning.
    ShowParameters();
}

void CConfigWirelessDlg::RateUnitChosen() {
    const int rate = SelectedRow(kRateUnitId);
    const int pipe = SelectedRow(kPipeSizeId);
    // Without a rate row there is nothing to encode, so SensorCode is left as it is.
    if (rate < 0) return;
    // With no pipe size row the instrument's own bits stay until one is chosen.
    record_.SensorCode =
        pipe >= 0
            ? EskarSensorCode(rate, pipe)
            : static_cast<std::uint16_t>(EskarSensorCode(rate, 0) | (record_.SensorCode & 0x0F));
}

std::optional<QString> CConfigWirelessDlg::CheckEntries() {
    // Missing rows are refused first, pipe size before rate unit, so the numeric checks and
    // ConfirmSend can rely on both rows.
    if (SelectedRow(kPipeSizeId) < 0) return DialogText(kEskarNoPipeSize);
    if (SelectedRow(kRateUnitId) < 0) return DialogText(kEskarNoRateUnit);
    // No number may reach the sensor cut in its integer part.
    const FixedSettingEntry settings[] = {
        {kKFactorName, "K", ReadNumber(kKFactorId)},
        {kOffsetName, "O", ReadNumber(kOffsetId)},
        {kEskarPulseVolumeName, "X", ReadNumber(kPulseVolumeId)},
    };
    if (const auto problem = CheckFixedSettings(settings)) return QString::fromStdString(*problem);
    return std::nullopt;
}

bool CConfigWirelessDlg::ConfirmSend() {
    // The field is labelled in gallons and holds gallons.
    const double gallons = ReadNumber(kPulseVolumeId);
    // The index is taken unchecked, so a pipe size row must be selected. CheckEntries requires
    // one.
    const EskarPipeSize& size =
        EskarPipeSizes()[static_cast<std::size_t>(SelectedRow(kPipeSizeId))];
    if (gallons < size.minimumGallons) {
        // A size minimum of 10 or more is worded as 10 Gallons/Pulse, and anything lower as 1. For
        // example, a minimum of 10 and a typed 5 ask the first question.
        const QString question =
            size.minimumGallons >= 10
                ? QStringLiteral(
                      "This tee size has a minimum rate of 10 Gallons/Pulse\nDo you "
                      "want to continue anyway?")
                : QStringLiteral(
                      "This tee size has a minimum rate of 1 Gallon/Pulse\nDo you want "
                      "to continue anyway?");
        // Any answer but Yes restores the idle status and cancels the Send.
        if (Messages().Show(this, question, kWarning, MsgButtons::YesNo, MsgIcon::None) != IDYES) {
            ShowIdle();
            return false;
        }
    }
    // This check runs even after the first question was accepted. A typed 0.5 can raise both
    // prompts, and 20000 raises only this one.
    if (gallons < 1 || gallons > 10000) {
        const int answer = Messages().Show(
            this,
            QStringLiteral("We recommend using Pulse Output values between 1 and 10,000.\n\nPress "
                           "OK to continue with this value,\nor press Cancel to abort."),
            QStringLiteral("Alert"), MsgButtons::OkCancel, MsgIcon::Warning);
        if (answer != IDOK) {
            ShowIdle();
            return false;
        }
    }
    return true;
}

int CConfigWirelessDlg::ReadRecord(const DriverContext& context) {
    const int result = CTypedParameterDialog::ReadRecord(context);
    // Only a successful read replaces the held word. A failed read keeps the previous one, or
    // none.
    if (result == kReadOk) heldSensorCode_ = record_.SensorCode;
    return result;
}

void CConfigWirelessDlg::CopyControlsToRecord() {
    record_.KFactor = ReadNumber(kKFactorId);
    record_.Offset = ReadNumber(kOffsetId);
    // The word the sensor holds goes back as it is while the rows show
    // what it holds; rows the user changed go out as a word the dialog
    // offers.
    const int rate = SelectedRow(kRateUnitId);
    const int pipe = SelectedRow(kPipeSizeId);
    // If the user reselects the rows the sensor already had, the held word is sent, including any
    // bits the two rows do not encode. Any other choice is rebuilt by EskarSensorCode.
    if (heldSensorCode_ && EskarRateUnitRow(*heldSensorCode_) == rate &&
        EskarPipeSizeRow(*heldSensorCode_) == pipe)
        record_.SensorCode = *heldSensorCode_;
    else
        record_.SensorCode = EskarSensorCode(rate, pipe);
    // Each Send writes pulse width code 1, which is 50 ms, whatever the sensor held.
    record_.PulseWidth = 1;
    // A unit the table does not know is kept, with the volume in it.
    if (PulseUnitsKnown(record_.PulseUnitsCode)) record_.PulseUnitsCode = kEskarGallonsCode;
    record_.PulseVolume = ReadNumber(kPulseVolumeId);
}
