/*
 * Builds and runs the parameter dialog for an Eskar receiver with frequency output. It edits the
 * mated sensor's serial number, K factor, offset, filter coefficient and lost signal recovery
 * switch. The controls are registered and bound to setting names in the constructor.
 * ShowParameters fills them from record_, CheckEntries validates them, and CopyControlsToRecord
 * reads them back.
 */
#include "dialogs/CConfigWReceiverFreqDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/BindingSettings.h"
#include "dialogs/EskarReceiverDialogParts.h"
#include "dialogs/FlowSensorControls.h"
#include "rules/EntryChecks.h"
#include "rules/EskarSettings.h"

CConfigWReceiverFreqDlg::CConfigWReceiverFreqDlg(MainWindowLink& main, const QString& status0,
                                                 const QString& status1, QWidget* parent)
    : CTypedParameterDialog(main, BindingSettings(Model::Eskar, 'F'), status0, status1, parent) {
    setWindowTitle(QStringLiteral("Wireless Receiver (Frequency Out) Parameters"));
    // This is the same policy the pulse-output receiver dialog uses, so read failures and load
    // confirmation behave the same in both.
    SetPolicy(EskarReceiverPolicy());
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("EskarWR Firmware Revision:"), this), 0, 0);
    grid->addWidget(Add(kVersionId, new QLabel(QStringLiteral("Unknown"), this)), 0, 1);
    AddSerialNumberRow(*this, grid, 1, kSerialId);
    AddLabelledRow(grid, 3, "K Factor:", Add(kKFactorId, new QLineEdit(this)));
    AddLabelledRow(grid, 4, "Offset:", Add(kOffsetId, new QLineEdit(this)));
    AddLabelledRow(grid, 5, "Filter Coeff:", Add(kFilterId, new QLineEdit(this)));
    grid->addWidget(new QLabel(QStringLiteral("*K Factor & Offset Should Match Those\n Set In The "
                                              "Mated EskarS Sensor"),
                               this),
                    6, 0, 1, 3);
    Body()->addLayout(grid);
    AddLostSignalGroup(*this, Body(), kLostSignalId,
                       "If not checked, and signal is lost for 1 minute, frequency output is set "
                       "to zero.");
    // The serial number and filter fields get names here. No name is set for K or offset in this
    // dialog.
    NameField(kFilterId, QStringLiteral("Filter Coeff"));
    NameField(kSerialId, QStringLiteral("Serial Number"));
    EditsSetting("SerialNumber", kSerialId);
    EditsSetting("KFactor", kKFactorId);
    EditsSetting("Offset", kOffsetId);
    EditsSetting("FilterCoefficient", kFilterId);
    // All three numeric fields accept decimals. None is negatable, so a negative K, offset or
    // filter cannot be typed through this setup.
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kFilterId}, .negatable = {}, .exempt = {}});
}

void CConfigWReceiverFreqDlg::ApplyDefaults() {
    ApplyEskarFreqReceiverDefaults(record_);
    ShowParameters();
}

void CConfigWReceiverFreqDlg::ShowParameters() {
    SetText(kVersionId, QString::fromStdString(record_.Version));
    SetText(kSerialId, QString::number(record_.SerialNumber));
    // Every digit the unit's single precision holds, so that K and offset
    // still equal the mated sensor's after an unchanged Send.
    SetText(kKFactorId, QString::fromStdString(SingleText(record_.KFactor)));
    SetText(kOffsetId, QString::fromStdString(SingleText(record_.Offset)));
    SetText(kFilterId, QString::fromStdString(SingleText(record_.FilterCoefficient)));
    SetCheck(kLostSignalId, record_.LostSignalRecovery);
}

std::optional<QString> CConfigWReceiverFreqDlg::CheckEntries() {
    if (!TypedSerialNumber(*this, kSerialId))
        return CaptionedRefusal(DialogText(kEskarSerialNumberError),
                                DialogText(kEskarSerialNumberCaption));
    // K and offset share the single-precision check used for the pulse receiver's pulse volume.
    // The filter has its own acceptance rule below.
    if (const auto problem = CheckSingleSettings(
            *this, {{kKFactorName, kKFactorId}, {kOffsetName, kOffsetId}}))
        return problem;
    // ReadNumber's value goes straight to EskarFilterAccepted, so the refusal comes with its own
    // caption rather than an out-of-range message.
    if (!EskarFilterAccepted(ReadNumber(kFilterId)))
        return CaptionedRefusal(DialogText(kEskarFilterError), DialogText(kEskarFilterCaption));
    return std::nullopt;
}

void CConfigWReceiverFreqDlg::CopyControlsToRecord() {
    // A serial number that does not parse keeps the record's value. The numeric fields are written
    // as read, with no fallback.
    record_.SerialNumber = TypedSerialNumber(*this, kSerialId).value_or(record_.SerialNumber);
    record_.KFactor = ReadNumber(kKFactorId);
    record_.Offset = ReadNumber(kOffsetId);
    record_.FilterCoefficient = ReadNumber(kFilterId);
    record_.LostSignalRecovery = IsChecked(kLostSignalId);
}
