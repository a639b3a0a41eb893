/*
 * Builds and runs the parameter dialog for an Eskar receiver with scaled pulse output. The
 * constructor lays out the controls, registers each under its ControlId and binds the editable
 * ones to setting names. ShowParameters copies record_ into the controls, CheckEntries refuses bad
 * typed values, and CopyControlsToRecord writes the controls back into record_. The volume unit
 * and rate unit lists share one record byte, UnitsByte: the high nibble holds the volume row and
 * the low nibble holds the rate row. The rate list is built but kept hidden, so its nibble goes
 * back as it was read.
 */
#include "dialogs/CConfigWReceiverDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/BindingSettings.h"
#include "dialogs/EskarReceiverDialogParts.h"
#include "dialogs/FlowSensorControls.h"
#include "rules/EntryChecks.h"
#include "rules/EskarSettings.h"
#include "rules/NumberText.h"

namespace {
// There are eight names, so rate rows 0 to 7 match low-nibble values 0 to 7. A nibble of 8 to 15
// selects no row, and CopyControlsToRecord then keeps the record's own nibble.
constexpr const char* kRateUnits[] = {"gpm",      "gph",      "lps",     "lpm",
                                      "ft^3/sec", "ft^3/min", "m^3/sec", "m^3/min"};
}  // namespace

CConfigWReceiverDlg::CConfigWReceiverDlg(MainWindowLink& main, const QString& status0,
                                         const QString& status1, QWidget* parent)
    : CTypedParameterDialog(main, BindingSettings(Model::Eskar, 'P'), status0, status1, parent) {
    setWindowTitle(QStringLiteral("Wireless Receiver (Pulse Out) Parameters"));
    SetPolicy(EskarReceiverPolicy());
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("EskarWR Firmware Revision:"), this), 0, 0);
    grid->addWidget(Add(kVersionId, new QLabel(QStringLiteral("Unknown"), this)), 0, 1);
    AddSerialNumberRow(*this, grid, 1, kSerialId);
    auto* units = Add(kVolumeUnitId, new QComboBox(this));
    // Row order here is the high-nibble value of UnitsByte.
    for (const std::string_view name : kEskarVolumeUnitNames) units->addItem(DialogText(name));
    AddLabelledRow(grid, 3, "Volume Unit:", units);
    // The activated signal fires only on a user pick, so ShowParameters must call ShowVolumeUnit
    // itself after it selects a row in code.
    connect(units, &QComboBox::activated, this, &CConfigWReceiverDlg::ShowVolumeUnit);
    AddLabelledRow(grid, 4, "1 Pulse =", Add(kPulseVolumeId, new QLineEdit(this)),
                   Add(kVolumeUnitLabelId, new QLabel(QStringLiteral("Gallons"), this)));
    auto* width = Add(kPulseWidthId, new QLineEdit(this));
    // The validator admits only strings of digits, the empty string included. No sign or decimal
    // point can be typed, and TypedPulseWidth still rejects an empty or oversized entry.
    width->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), width));
    AddLabelledRow(grid, 5, "Pulse Width:", width, new QLabel(QStringLiteral("ms"), this));
    auto* rates = Add(kRateUnitId, new QComboBox(this));
    for (const char* name : kRateUnits) rates->addItem(QString::fromLatin1(name));
    // The hidden list still takes part in ShowParameters and CopyControlsToRecord, which keeps the
    // low nibble of UnitsByte intact.
    rates->hide();
    grid->addWidget(rates, 6, 1);
    int row = 7;
    for (const char* note :
         {"*Volume represented by each scaled output pulse.",
          "*Pulse Width is an integer value indicating the scaled pulse width in milliseconds.",
          "*Volume Unit is the dimensional unit for scaled pulse output and total volume "
          "display."})
        grid->addWidget(new QLabel(QString::fromLatin1(note), this), row++, 0, 1, 3);
    Body()->addLayout(grid);
    AddLostSignalGroup(*this, Body(), kLostSignalId,
                       "If not checked, data accumulated during the lost signal period will be "
                       "ignored.");
    // These are starting rows so that both lists show a selection before any record is displayed.
    units->setCurrentIndex(0);
    rates->setCurrentIndex(0);
    NameField(kSerialId, QStringLiteral("Serial Number"));
    NameField(kPulseVolumeId, DialogText(kEskarPulseVolumeName));
    NameField(kPulseWidthId, DialogText(kEskarPulseWidthName));
    EditsSetting("SerialNumber", kSerialId);
    EditsSetting("PulseVolume", kPulseVolumeId);
    EditsSetting("PulseWidth", kPulseWidthId);
    // Both lists are bound to UnitsByte because each supplies one nibble of it.
    EditsSetting("UnitsByte", kVolumeUnitId);
    EditsSetting("UnitsByte", kRateUnitId);
    // Only the pulse volume takes decimals. The pulse width stays a whole number of milliseconds.
    FinishSetUp({.decimal = {kPulseVolumeId}, .negatable = {}, .exempt = {}});
}

void CConfigWReceiverDlg::ApplyDefaults() {
    // ShowParameters follows at once so that the controls reflect the defaults just written.
    ApplyEskarReceiverDefaults(record_);
    ShowParameters();
}

void CConfigWReceiverDlg::ShowParameters() {
    SetText(kVersionId, QString::fromStdString(record_.Version));
    SetText(kSerialId, QString::number(record_.SerialNumber));
    SetText(kPulseWidthId, QString::number(record_.PulseWidth));
    // Every digit the unit's single precision holds: an unchanged Send
    // writes back what it keeps.
    SetText(kPulseVolumeId, QString::fromStdString(SingleText(record_.PulseVolume)));
    // For example, UnitsByte 0x23 gives volume row 2 and rate row 3, which is "lpm".
    const int volumeRow = (record_.UnitsByte >> 4) & 0x0F;
    const int rateRow = record_.UnitsByte & 0x0F;
    // A unit the list lacks is shown by its number, not as the first row.
    SelectRowOrShowHeld(kVolumeUnitId, volumeRow,
                        QString::fromStdString(EskarUnlistedUnitText(volumeRow)));
    // A rate nibble the eight-row list lacks leaves no row selected rather than an out-of-range
    // index.
    SelectRow(kRateUnitId, rateRow < RowCount(kRateUnitId) ? rateRow : -1);
    ShowVolumeUnit();
    SetCheck(kLostSignalId, record_.LostSignalRecovery);
}

void CConfigWReceiverDlg::ShowVolumeUnit() {
    const int row = SelectedRow(kVolumeUnitId);
    // With no volume row selected, the label falls back to the text for the record's own high
    // nibble, matching what SelectRowOrShowHeld displayed.
    SetText(kVolumeUnitLabelId,
            row >= 0
                ? RowText(kVolumeUnitId, row)
                : QString::fromStdString(EskarUnlistedUnitText((record_.UnitsByte >> 4) & 0x0F)));
}

// "250" gives 250. "12.5" fails the trunc test, and "-3" fails the sign test; each returns none.
// 2147483647 is the largest int32 and the largest width accepted.
std::optional<std::int32_t> CConfigWReceiverDlg::TypedPulseWidth() const {
    const std::optional<double> width = ParseNumberText(Text(kPulseWidthId).toStdString());
    if (!width || *width != std::trunc(*width) || *width < 0 || *width > 2147483647.0)
        return std::nullopt;
    return static_cast<std::int32_t>(*width);
}

std::optional<QString> CConfigWReceiverDlg::CheckEntries() {
    if (!TypedSerialNumber(*this, kSerialId))
        return CaptionedRefusal(DialogText(kEskarSerialNumberError),
                                DialogText(kEskarSerialNumberCaption));
    // An empty field or one beyond 32 bits is no width to send; a width the
    // unit holds goes back as it is.
    const std::optional<std::int32_t> width = TypedPulseWidth();
    // A width equal to the one read from the unit passes even outside kEskarReceiverPulseWidths,
    // so an unchanged Send never refuses the unit's own value.
    if (!width ||
        (*width != record_.PulseWidth && !InAllowedRange(kEskarReceiverPulseWidths, *width)))
        return QString::fromStdString(
            OutsideAllowedMessage(kEskarPulseWidthName, kEskarReceiverPulseWidths));
    if (const auto problem = CheckSingleSettings(*this, {{kEskarPulseVolumeName, kPulseVolumeId}}))
        return problem;
    return std::nullopt;
}

void CConfigWReceiverDlg::CopyControlsToRecord() {
    // A serial number that does not parse leaves the record's value in place instead of writing a
    // default.
    record_.SerialNumber = TypedSerialNumber(*this, kSerialId).value_or(record_.SerialNumber);
    record_.PulseVolume = ReadNumber(kPulseVolumeId);
    record_.PulseWidth = TypedPulseWidth().value_or(record_.PulseWidth);
    // A list with no row chosen keeps the unit's own nibble.
    const int volumeRow = SelectedRow(kVolumeUnitId);
    const int rateRow = SelectedRow(kRateUnitId);
    // For example, with volume row 1 selected, no rate row, and UnitsByte 0x25, high is 1 and low
    // is 5, so UnitsByte becomes 0x15. The final mask keeps the result within one byte.
    const int high = volumeRow >= 0 ? volumeRow : (record_.UnitsByte >> 4) & 0x0F;
    const int low = rateRow >= 0 ? rateRow : record_.UnitsByte & 0x0F;
    record_.UnitsByte = (high * 16 + low) & 0xFF;
    record_.LostSignalRecovery = IsChecked(kLostSignalId);
}
