/*
 * Lays out the Cedar's controls: the shared sensor-type group and flow units, then a high and a
 * low alarm group built from one AlarmIds layout. Each alarm group has enable and latched boxes,
 * set and release points, and delays. An alarm's mode lives in record_ and is recomputed from its
 * two boxes whenever either box is clicked or the record is shown; this also greys the fields that
 * the mode does not use. Changing units only swaps the rate factor and the unit labels. Before a
 * send, CheckEntries validates the delay texts and number widths, and ConfirmSend checks the alarm
 * point order, restoring factory points if it fails.
 */
#include "dialogs/CConfigCedarDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/BindingSettings.h"
#include "dialogs/CSensorTypeGroup.h"
#include "dialogs/FlowSensorControls.h"
#include "rules/CedarSettings.h"
#include "rules/EntryChecks.h"
#include "rules/FlowUnitsChoice.h"
#include "rules/NumberText.h"
#include "rules/SettingText.h"
#include "ui/Services.h"

namespace {
// This limit applies to K and offset; the four alarm points use kPointLimit instead.
constexpr int kKOffsetLimit = 9;
constexpr int kPointLimit = 8;
}  // namespace

CConfigCedarDlg::CConfigCedarDlg(MainWindowLink& main, const QString& status0,
                                 const QString& status1, QWidget* parent)
    : CTypedParameterDialog(main, BindingSettings(Model::Cedar), status0, status1, parent),
      rateUnits_(CCedarDevice(DriverContext{}).RateUnits()) {
    setWindowTitle(QStringLiteral("Vantrel Cedar Parameters"));
    sensorType_ =
        new CSensorTypeGroup(*this, {&record_.KFactor, &record_.Offset, &record_.InputType},
                             CSensorTypeGroup::FernRowChoice::FirstRow);
    sensorType_->onCalculated = [this] { ShowParameters(); };
    Body()->addWidget(BuildFlowSensorGroup(*this, *sensorType_, rateUnits_));
    // These limits are set after BuildFlowSensorGroup, because the K and offset fields exist only
    // once it has run.
    SetFieldLimit(kKFactorId, kKOffsetLimit);
    SetFieldLimit(kOffsetId, kKOffsetLimit);

    auto* alarms = new QHBoxLayout;
    alarms->addWidget(
        BuildAlarmGroup(QStringLiteral("High Alarm"), QStringLiteral("Enable High Alarm"), kHigh));
    alarms->addWidget(
        BuildAlarmGroup(QStringLiteral("Low Alarm"), QStringLiteral("Enable Low Alarm"), kLow));
    Body()->addLayout(alarms);
    // The unit labels after the points, in the order of the points.
    const int points[] = {kHigh.setPoint, kHigh.releasePoint, kLow.setPoint, kLow.releasePoint};
    // Each point's grid is found from its own field, so the unit label lands one column to the
    // right of that field in whichever alarm group it sits in.
    for (int i = 0; i < 4; ++i) {
        auto* grid = qobject_cast<QGridLayout*>(Control(points[i])->parentWidget()->layout());
        const int index = grid->indexOf(Control(points[i]));
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // kUnitLabelIds[i] pairs with points[i], and ShowUnitName later sets all four labels to
        // the same unit name.
        grid->addWidget(Add(kUnitLabelIds[i], new QLabel(QStringLiteral("ft3/sec"))), row,
                        column + 1);
    }

    connect(ControlAs<QComboBox>(kUnitsId), &QComboBox::activated, this,
            &CConfigCedarDlg::UnitsChanged);
    // Clicking either box of an alarm recomputes that alarm's mode in record_ and re-greys its
    // fields.
    for (const int id : {kHigh.enable, kHigh.latched})
        connect(ControlAs<QCheckBox>(id), &QCheckBox::clicked, this,
                [this] { AlarmBoxesChanged(kHigh, record_.HighAlarmMode); });
    for (const int id : {kLow.enable, kLow.latched})
        connect(ControlAs<QCheckBox>(id), &QCheckBox::clicked, this,
                [this] { AlarmBoxesChanged(kLow, record_.LowAlarmMode); });

    for (const auto& [id, name] : {std::pair{kHigh.setPoint, kHighSetPointName},
                                   {kHigh.releasePoint, kHighReleasePointName},
                                   {kLow.setPoint, kLowSetPointName},
                                   {kLow.releasePoint, kLowReleasePointName},
                                   {kHigh.setDelay, kHighSetDelayName},
                                   {kHigh.releaseDelay, kHighReleaseDelayName},
                                   {kLow.setDelay, kLowSetDelayName},
                                   {kLow.releaseDelay, kLowReleaseDelayName}})
        NameField(id, DialogText(name));

    GreyDuringExchanges(CSensorTypeGroup::kCalculateId);
    EditsSetting("KFactor", kKFactorId);
    EditsSetting("Offset", kOffsetId);
    EditsSetting("RateFactor", kUnitsId);
    EditsSetting("HighSetPoint", kHigh.setPoint);
    EditsSetting("HighReleasePoint", kHigh.releasePoint);
    EditsSetting("HighSetDelay", kHigh.setDelay);
    EditsSetting("HighReleaseDelay", kHigh.releaseDelay);
    EditsSetting("LowSetPoint", kLow.setPoint);
    EditsSetting("LowReleasePoint", kLow.releasePoint);
    EditsSetting("LowSetDelay", kLow.setDelay);
    EditsSetting("LowReleaseDelay", kLow.releaseDelay);
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kHigh.setPoint, kHigh.releasePoint,
                             kLow.setPoint, kLow.releasePoint},
                 .negatable = {kKFactorId, kOffsetId},
                 .exempt = {}});
}

QGroupBox* CConfigCedarDlg::BuildAlarmGroup(const QString& title, const QString& enableText,
                                            const AlarmIds& ids) {
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    // The enable box spans two columns, and the latched box sits in the third.
    grid->addWidget(Add(ids.enable, new QCheckBox(enableText, group)), 0, 0, 1, 2);
    grid->addWidget(Add(ids.latched, new QCheckBox(QStringLiteral("Latched"), group)), 0, 2);
    const auto sec = [group] { return new QLabel(QStringLiteral("sec"), group); };
    AddLabelledRow(grid, 1, "Set Point", Add(ids.setPoint, new QLineEdit(group)));
    AddLabelledRow(grid, 2, "Release Point", Add(ids.releasePoint, new QLineEdit(group)));
    AddLabelledRow(grid, 3, "Set Point Delay", Add(ids.setDelay, new QLineEdit(group)), sec());
    AddLabelledRow(grid, 4, "Release Point Delay", Add(ids.releaseDelay, new QLineEdit(group)),
                   sec());
    // The delays get no field limit here; CheckEntries judges their text instead.
    SetFieldLimit(ids.setPoint, kPointLimit);
    SetFieldLimit(ids.releasePoint, kPointLimit);
    return group;
}

void CConfigCedarDlg::ApplyDefaults() {
    ApplyCedarDefaults(record_);
    ShowParameters();
}

void CConfigCedarDlg::ShowParameters() {
    SetNumberText(kKFactorId, record_.KFactor, FormatFixed(record_.KFactor, 6));
    SetNumberText(kOffsetId, record_.Offset, FormatFixed(record_.Offset, 6));
    // A factor no row has is shown as what it is and kept, never as the
    // nearest unit.
    const auto unitsRow = CCedarDevice(DriverContext{}).RateUnitsRow(record_);
    SelectRowOrShowHeld(kUnitsId, unitsRow ? std::optional<int>(static_cast<int>(*unitsRow))
                                           : std::nullopt,
                        QStringLiteral("factor ") +
                            QString::fromStdString(SettingText("m", record_.RateFactor)));
    ShowUnitName(unitsRow);
    // All type buttons are cleared first, so the one ShowInputType picks is the only one checked.
    sensorType_->UncheckAll();
    sensorType_->ShowInputType(record_.InputType, record_.KFactor, record_.Offset);
    // ShowAlarm writes the mode back through AlarmBoxesChanged, so the record's mode is rebuilt
    // from the two boxes as shown.
    ShowAlarm(kHigh, record_.HighAlarmMode);
    ShowAlarm(kLow, record_.LowAlarmMode);
    // Points with the digits their settings carry: an unchanged Send writes
    // back what the instrument holds.
    SetNumberText(kHigh.setPoint, record_.HighSetPoint, HighSetPointText(record_));
    SetNumberText(kHigh.releasePoint, record_.HighReleasePoint, HighReleasePointText(record_));
    SetNumberText(kLow.setPoint, record_.LowSetPoint, LowSetPointText(record_));
    SetNumberText(kLow.releasePoint, record_.LowReleasePoint, LowReleasePointText(record_));
    SetText(kHigh.setDelay, QString::number(record_.HighSetDelay));
    SetText(kHigh.releaseDelay, QString::number(record_.HighReleaseDelay));
    SetText(kLow.setDelay, QString::number(record_.LowSetDelay));
    SetText(kLow.releaseDelay, QString::number(record_.LowReleaseDelay));
    // A disabled alarm's release fields take entries again; a latched one's not.
    for (const AlarmIds* ids : {&kHigh, &kLow}) {
        const bool latched = IsChecked(ids->latched);
        Enable(ids->releasePoint, !latched);
        Enable(ids->releaseDelay, !latched);
    }
}

void CConfigCedarDlg::ShowAlarm(const AlarmIds& ids, std::int32_t& mode) {
    SetCheck(ids.enable, AlarmEnabled(mode));
    // Latched is shown only on an enabled alarm. For example, a disabled mode with its latched bit
    // set shows both boxes clear and is stored back as plain disabled.
    SetCheck(ids.latched, AlarmEnabled(mode) && AlarmLatched(mode));
    AlarmBoxesChanged(ids, mode);
}

void CConfigCedarDlg::AlarmBoxesChanged(const AlarmIds& ids, std::int32_t& mode) {
    // Every field is enabled first, so each state below only has to grey the fields it disables.
    for (const int id : {ids.setPoint, ids.releasePoint, ids.setDelay, ids.releaseDelay})
        Enable(id, true);
    const bool enabled = IsChecked(ids.enable);
    // Clearing enable also clears latched, so a disabled alarm never keeps a latched mode.
    if (!enabled) SetCheck(ids.latched, false);
    const bool latched = IsChecked(ids.latched);
    // mode refers into record_, so the record changes the moment a box is clicked.
    mode = AlarmModeOf(enabled, latched);
    if (!enabled) {
        for (const int id : {ids.setPoint, ids.releasePoint, ids.setDelay, ids.releaseDelay})
            Enable(id, false);
    } else if (latched) {
        Enable(ids.releasePoint, false);
        Enable(ids.releaseDelay, false);
    }
}

void CConfigCedarDlg::ShowUnitName(std::optional<std::size_t> row) {
    const QString name =
        row && *row < rateUnits_.size() ? DialogText(rateUnits_[*row].name) : QString();
    for (const int id : kUnitLabelIds) SetText(id, name);
}

// The instrument converts the points itself; the numbers in the fields stay.
void CConfigCedarDlg::UnitsChanged() {
    const auto row = RowOfSelection(SelectedRow(kUnitsId), rateUnits_.size());
    // With no valid row, the record and the labels are left as they were.
    if (!row) return;
    record_.RateFactor = rateUnits_[*row].factor;
    // UnitsCode is zeroed here and in CopyControlsToRecord, leaving the rate factor from the units
    // table to carry the choice.
    record_.UnitsCode = 0;
    ShowUnitName(*row);
}

std::optional<QString> CConfigCedarDlg::CheckEntries() {
    // A delay that is no whole number of seconds the instrument keeps
    // would go out as another number ("5.5" as 5, "" as 0, 70000 as 4464).
    const std::pair<int, std::string_view> delays[] = {
        {kHigh.setDelay, kHighSetDelayName},
        {kHigh.releaseDelay, kHighReleaseDelayName},
        {kLow.setDelay, kLowSetDelayName},
        {kLow.releaseDelay, kLowReleaseDelayName},
    };
    // The first failing delay is the one reported, checked high set, high release, low set, then
    // low release.
    for (const auto& [id, name] : delays)
        if (const auto problem = CheckDelayText(name, Text(id).toStdString()))
            return DialogText(*problem);
    // No number may go out cut in its integer part.
    const FixedSettingEntry numbers[] = {
        {kKFactorName, "k", ReadNumber(kKFactorId)},
        {kOffsetName, "o", ReadNumber(kOffsetId)},
        {kHighSetPointName, "e", ReadNumber(kHigh.setPoint)},
        {kHighReleasePointName, "g", ReadNumber(kHigh.releasePoint)},
        {kLowSetPointName, "j", ReadNumber(kLow.setPoint)},
        {kLowReleasePointName, "d", ReadNumber(kLow.releasePoint)},
    };
    if (const auto problem = CheckFixedSettings(numbers)) return DialogText(*problem);
    return std::nullopt;
}

void CConfigCedarDlg::CopyControlsToRecord() {
    record_.KFactor = ReadNumber(kKFactorId);
    record_.Offset = ReadNumber(kOffsetId);
    record_.UnitsCode = 0;
    // Whole seconds; a number past the integer range is held at its end.
    const auto delay = [this](int id) {
        // The clamp keeps the conversion in range, so 3e9 becomes 2147483647. Any fraction is then
        // cut toward zero, so 5.9 becomes 5.
        return static_cast<std::int32_t>(std::clamp(ReadNumber(id), -2147483648.0, 2147483647.0));
    };
    record_.HighSetDelay = delay(kHigh.setDelay);
    record_.HighReleaseDelay = delay(kHigh.releaseDelay);
    record_.LowSetDelay = delay(kLow.setDelay);
    record_.LowReleaseDelay = delay(kLow.releaseDelay);
    // The points are taken as typed, with no rounding to the digits ShowParameters displayed.
    record_.HighSetPoint = ReadNumber(kHigh.setPoint);
    record_.HighReleasePoint = ReadNumber(kHigh.releasePoint);
    record_.LowSetPoint = ReadNumber(kLow.setPoint);
    record_.LowReleasePoint = ReadNumber(kLow.releasePoint);
}

// The alarm points must be in order: a wrong pair goes back to the factory
// values and nothing is sent.
bool CConfigCedarDlg::ConfirmSend() {
    // Copying first lets CheckAlarmOrder see the typed points, so record_ holds them even when the
    // send is refused.
    CopyControlsToRecord();
    const auto problem = CheckAlarmOrder(record_);
    if (!problem) return true;
    Messages().Show(this, DialogText(AlarmOrderMessage(*problem)), DialogText(kInvalidEntryCaption),
                    MsgButtons::Ok, MsgIcon::None);
    // ResetAlarmPoints resets the record according to the problem found, and the repaint shows the
    // result before the user tries again.
    ResetAlarmPoints(*problem, record_);
    ShowParameters();
    return false;
}
