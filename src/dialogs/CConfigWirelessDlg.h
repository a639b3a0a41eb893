#pragma once
// The Eskar sensor's dialog: the tee it sits in (which loads K, offset and
// pulse volume), K and offset, the rate unit it displays and the volume per
// output pulse in gallons. A Send always leaves a tee-mounted sensor with
// gallons as pulse unit and pulse width setting 1. The configuration word
// goes back as the sensor holds it unless the user chose another rate unit
// or pipe size.
#include "devices/CEskarSensorDevice.h"
#include "dialogs/CParameterDialogBase.h"

class CConfigWirelessDlg : public CTypedParameterDialog<EskarSensorRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 177;
    enum ControlId {
        kVersionId = 1151,
        kPipeSizeId = 1044,
        kRateUnitId = 1037,
        kPulseVolumeId = 1039,
        kPulseUnitsId = 1014,
        kPulseWidthId = 1016,
        kWindSpeedId = 1041,
        kTeeMountedId = 1042,
        kInsertionId = 1043,
        kCalculateId = 1040,
        kPipeClassId = 1038,
        kPulseVolumeUnitId = 1045,
    };

    CConfigWirelessDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                       QWidget* parent = nullptr);

    const EskarSensorRecord& Record() const { return record_; }

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    bool ConfirmSend() override;
    void CopyControlsToRecord() override;
    int ReadRecord(const DriverContext& context) override;

private:
    void BuildControls();
    void PipeSizeChosen();
    void RateUnitChosen();

    UnitsTable unitNames_;
    // The configuration word the last read found; none before one.
    std::optional<std::uint16_t> heldSensorCode_;
};
