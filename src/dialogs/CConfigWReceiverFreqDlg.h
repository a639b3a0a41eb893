#pragma once
// The Eskar frequency-output receiver's dialog: the mated sensor's serial
// number, its K factor and offset (which should equal the sensor's), the
// smoothing filter and the lost signal recovery switch.
#include "devices/CEskarFreqReceiverDevice.h"
#include "dialogs/CParameterDialogBase.h"

class CConfigWReceiverFreqDlg : public CTypedParameterDialog<EskarFreqReceiverRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 179;
    enum ControlId {
        kVersionId = 1158,
        kSerialId = 1152,
        kFilterId = 1161,
        kLostSignalId = 1160,
    };

    CConfigWReceiverFreqDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                            QWidget* parent = nullptr);

    const EskarFreqReceiverRecord& Record() const { return record_; }

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    void CopyControlsToRecord() override;

private:
};
