/*
 * Builds the Grove Battery settings dialog. It uses the shared Grove sensor group, plus a
 * pulse-output group and a display-mode group, and it sets sendingFromFirstStep. ShowParameters
 * and CopyControlsToRecord move values between record_ and the controls. ConfirmSend runs before a
 * send. It refuses a pulse volume that cannot be read or that falls below the minimum for the
 * typed K, and it asks before a total-unit change. The comparison uses savedTotalRow_, which
 * ReadRecord updates only after a successful read.
 */
#include "dialogs/CConfigGroveBatteryDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/BindingSettings.h"
#include "dialogs/GroveSensorGroup.h"
#include "rules/GroveSettings.h"
#include "rules/NumberText.h"
#include "ui/Services.h"

namespace {
constexpr int kNumberLimit = 8;
}  // namespace

CConfigGroveBatteryDlg::CConfigGroveBatteryDlg(MainWindowLink& main, const QString& status0,
                                               const QString& status1, QWidget* parent)
    : CTypedParameterDialog(main, BindingSettings(Model::GroveBattery), status0, status1, parent) {
    setWindowTitle(QStringLiteral("Vantrel Battery Grove Parameters"));
    // The policy is set before any control is built, so it holds for the whole dialog.
    ParameterDialogPolicy policy;
    policy.sendingFromFirstStep = true;
    SetPolicy(policy);
    auto label = [](const char* text, QWidget* parentWidget) {
        return new QLabel(QString::fromLatin1(text), parentWidget);
    };

    // Names are listed in the units table's order, because the record stores the row index itself.
    QStringList rateNames, totalNames;
    for (const std::string& name : units_.RateUnits()) rateNames << DialogText(name);
    for (const std::string& name : units_.TotalUnits()) totalNames << DialogText(name);
    Body()->addWidget(
        BuildGroveSensorGroup(*this, kRateUnitsId, kTotalUnitsId, rateNames, totalNames));

    auto* pulse = new QGroupBox(QStringLiteral("Pulse Output Control"), this);
    auto* grid = new QGridLayout(pulse);
    grid->addWidget(label("1 Pulse = ", pulse), 0, 0);
    grid->addWidget(Add(kPulseVolumeId, new QLineEdit(pulse)), 0, 1);
    // This label names the pulse volume's unit, which is the total unit; TotalUnitsChanged and
    // ShowParameters keep it in step.
    grid->addWidget(Add(kPulseUnitId, label("Cubic Meters", pulse)), 0, 2);
    grid->addWidget(label("Pulse Width (ms) =", pulse), 1, 0);
    auto* width = Add(kPulseWidthId, new QComboBox(pulse));
    for (const AllowedRow& row : kBatteryPulseWidthRows) width->addItem(DialogText(row.name));
    grid->addWidget(width, 1, 1);
    Body()->addWidget(pulse);

    auto* display = new QGroupBox(QStringLiteral("Sensor Display"), this);
    auto* displayGrid = new QGridLayout(display);
    displayGrid->addWidget(label("Mode =", display), 0, 0);
    auto* mode = Add(kDisplayModeId, new QComboBox(display));
    for (const AllowedRow& row : kBatteryDisplayModeRows) mode->addItem(DialogText(row.name));
    displayGrid->addWidget(mode, 0, 1);
    Body()->addWidget(display);

    for (int id : {int{kKFactorId}, int{kOffsetId}, int{kPulseVolumeId}})
        SetFieldLimit(id, kNumberLimit);
    // kTotalUnitsId exists here only because BuildGroveSensorGroup registered it above; this
    // connect must come after that call.
    connect(ControlAs<QComboBox>(kTotalUnitsId), &QComboBox::activated, this,
            &CConfigGroveBatteryDlg::TotalUnitsChanged);
    NameField(kPulseVolumeId, QStringLiteral("Pulse Volume"));
    EditsSetting("KFactor", kKFactorId);
    EditsSetting("Offset", kOffsetId);
    EditsSetting("RateUnitRow", kRateUnitsId);
    EditsSetting("TotalUnitRow", kTotalUnitsId);
    EditsSetting("PulseVolume", kPulseVolumeId);
    EditsSetting("PulseWidth", kPulseWidthId);
    EditsSetting("DisplayMode", kDisplayModeId);
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kPulseVolumeId},
                 .negatable = {kKFactorId, kOffsetId},
                 .exempt = {}});
}

void CConfigGroveBatteryDlg::ApplyDefaults() {
    record_.KFactor = 1.0;
    record_.Offset = 0;
    record_.PulseWidth = 50;
    record_.PulseVolume = 50;
    record_.DisplayMode = 0;
    record_.RateUnitRow = 0;
    record_.TotalUnitRow = 0;
    ShowParameters();
}

void CConfigGroveBatteryDlg::ShowParameters() {
    SetNumberText(kKFactorId, record_.KFactor, FormatFixed(record_.KFactor, 6));
    SetNumberText(kOffsetId, record_.Offset, FormatFixed(record_.Offset, 6));
    SetText(kPulseVolumeId, QString::number(record_.PulseVolume));
    // A value no row has is shown as the instrument's own and kept.
    SelectRowOrShowHeld(kPulseWidthId, BatteryPulseWidthRow(record_.PulseWidth),
                        QString::number(record_.PulseWidth));
    // The stored row is the row, so it is passed straight through. A row the list lacks, such as
    // 7, is shown as the held text "row 7" and kept.
    auto row = [](std::int32_t value) { return std::optional<int>(value); };
    auto rowText = [](std::int32_t value) { return QStringLiteral("row %1").arg(value); };
    SelectRowOrShowHeld(kRateUnitsId, row(record_.RateUnitRow), rowText(record_.RateUnitRow));
    SelectRowOrShowHeld(kTotalUnitsId, row(record_.TotalUnitRow), rowText(record_.TotalUnitRow));
    SelectRowOrShowHeld(kDisplayModeId, row(record_.DisplayMode),
                        QString::number(record_.DisplayMode));
    SetText(kPulseUnitId, DialogText(RowName(units_.TotalUnits(), record_.TotalUnitRow)));
}

void CConfigGroveBatteryDlg::TotalUnitsChanged() {
    // This follows the live selection, so the pulse unit label changes before anything is sent.
    SetText(kPulseUnitId, DialogText(RowName(units_.TotalUnits(), SelectedRow(kTotalUnitsId))));
}

// Returns false so ConfirmSend can return its result directly. ShowIdle puts the dialog back at
// rest after the message.
bool CConfigGroveBatteryDlg::Refuse(const QString& text) {
    Messages().Show(this, text, DialogText(kBatteryInvalidSettingCaption), MsgButtons::Ok,
                    MsgIcon::None);
    ShowIdle();
    return false;
}

bool CConfigGroveBatteryDlg::ConfirmSend() {
    // A negative or overlarge volume would wrap or be cut on its way out.
    const std::optional<std::uint32_t> volume =
        ReadBatteryPulseVolume(Text(kPulseVolumeId).toStdString());
    // An unparsable, negative or overlarge volume refuses the send with the range message.
    if (!volume) return Refuse(DialogText(kBatteryPulseVolumeRangeMessage));
    // The minimum pulse volume depends on the K typed now, not the K last read.
    if (const auto message = BatteryMinimumPulseVolumeMessage(ReadNumber(kKFactorId), *volume))
        return Refuse(QString::fromStdString(*message));

    const int totalRow = SelectedRow(kTotalUnitsId);
    // No selection (-1) or an unchanged unit needs no question. savedTotalRow_ starts at 0, so
    // before any good read, row 0 counts as unchanged.
    if (totalRow < 0 || totalRow == savedTotalRow_) return true;
    const int answer =
        Messages().Show(this, DialogText(kTotalUnitsChangedMessage),
                        DialogText(kTotalUnitsChangedCaption), MsgButtons::OkCancel, MsgIcon::None);
    // Yes: the record's write clears the totals first, the unit having
    // changed.
    if (answer == IDOK) return true;
    // On Cancel, the other edits are copied into record_ and only the total unit is reverted. The
    // controls are then redrawn, and the send is refused.
    CopyControlsToRecord();
    record_.TotalUnitRow = savedTotalRow_;
    ShowParameters();
    ShowIdle();
    return false;
}

void CConfigGroveBatteryDlg::CopyControlsToRecord() {
    record_.KFactor = ReadNumber(kKFactorId);
    record_.Offset = ReadNumber(kOffsetId);
    // A volume that cannot be read leaves the record's value as it was; ConfirmSend has already
    // refused such text.
    if (const auto volume = ReadBatteryPulseVolume(Text(kPulseVolumeId).toStdString()))
        record_.PulseVolume = *volume;
    if (const int row = SelectedRow(kPulseWidthId); row >= 0)
        record_.PulseWidth = BatteryPulseWidthOfRow(row);
    if (const int row = SelectedRow(kRateUnitsId); row >= 0) record_.RateUnitRow = row;
    if (const int row = SelectedRow(kTotalUnitsId); row >= 0) record_.TotalUnitRow = row;
    if (const int row = SelectedRow(kDisplayModeId); row >= 0) record_.DisplayMode = row;
}

int CConfigGroveBatteryDlg::ReadRecord(const DriverContext& context) {
    const int result = CTypedParameterDialog::ReadRecord(context);
    // Only a successful read moves the baseline, so a failed read does not make the next unit
    // change pass unasked.
    if (result == kReadOk) savedTotalRow_ = record_.TotalUnitRow;
    return result;
}
