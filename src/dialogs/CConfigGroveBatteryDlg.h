#pragma once
// The Grove Battery's parameter dialog: K, offset, units, the scaled pulse
// output and the display mode. The instrument is slow: one read attempt.
#include "devices/CGroveBatteryDevice.h"
#include "dialogs/CParameterDialogBase.h"

class CConfigGroveBatteryDlg : public CTypedParameterDialog<GroveBatteryRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 164;
    enum ControlId {
        kRateUnitsId = 1037,
        kTotalUnitsId = 1038,
        kPulseVolumeId = 1039,
        kPulseUnitId = 1091,
        kPulseWidthId = 1016,
        kDisplayModeId = 1117,
    };

    CConfigGroveBatteryDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                           QWidget* parent = nullptr);

    const GroveBatteryRecord& Record() const { return record_; }

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    bool ConfirmSend() override;
    void CopyControlsToRecord() override;
    int ReadRecord(const DriverContext& context) override;

private:
    void TotalUnitsChanged();
    bool Refuse(const QString& text);

    const CGroveBatteryDevice units_{DriverContext{}};
    std::int32_t savedTotalRow_ = 0;
};
