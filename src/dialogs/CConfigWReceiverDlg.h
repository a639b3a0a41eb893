#pragma once
// The Eskar pulse-output receiver's dialog: the mated sensor's serial
// number, the volume per scaled pulse in its volume unit, the pulse width
// and the lost signal recovery switch.
#include "devices/CEskarReceiverDevice.h"
#include "dialogs/CParameterDialogBase.h"

class CConfigWReceiverDlg : public CTypedParameterDialog<EskarReceiverRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 178;
    enum ControlId {
        kVersionId = 1151,
        kSerialId = 1152,
        kPulseVolumeId = 1153,
        kPulseWidthId = 1154,
        kVolumeUnitId = 1155,
        kRateUnitId = 1157,
        kVolumeUnitLabelId = 1159,
        kLostSignalId = 1160,
    };

    CConfigWReceiverDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                        QWidget* parent = nullptr);

    const EskarReceiverRecord& Record() const { return record_; }

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    void CopyControlsToRecord() override;

private:
    void ShowVolumeUnit();
    // The pulse width typed: a whole number the record can hold; none for
    // any other text.
    std::optional<std::int32_t> TypedPulseWidth() const;
};
