#pragma once
// The Grove's parameter dialog. One dialog serves all four variants: it
// shows the controls of the variant the instrument reports and hides the rest.
#include "devices/CGroveDevice.h"
#include "dialogs/CParameterDialogBase.h"

class CConfigGroveDlg : public CTypedParameterDialog<GroveRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 163;
    enum ControlId {
        kRateUnitsId = 1037,
        kTotalUnitsId = 1038,
        kOutputGroupId = 1122,
        kDualPulseId = 1098,
        kPulseDirectionId = 1099,
        kRawPulseId = 1100,
        kPulseLabelId = 1125,
        kPulseVolumeId = 1039,
        kPulseUnitId = 1091,
        kPulseWidthLabelId = 1126,
        kPulseWidthId = 1016,
        kLowLabelId = 1124,
        kRate4mAId = 1121,
        kLowUnitId = 1118,
        kHighLabelId = 1123,
        kRate20mAId = 1120,
        kHighUnitId = 1119,
        kDisplayModeId = 1117,
        kLabelALabelId = 1127,
        kLabelAId = 1107,
        kLabelBLabelId = 1128,
        kLabelBId = 1108,
    };

    CConfigGroveDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                    QWidget* parent = nullptr);

    const GroveRecord& Record() const { return record_; }
    void ShowVariantControls(GroveVariant variant);

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    bool ConfirmSend() override;
    void CopyControlsToRecord() override;
    int ReadRecord(const DriverContext& context) override;

private:
    void ShowPulseControls(bool shown);
    void RateUnitsChanged();
    QString RateUnitName() const;
    QString TotalUnitName() const;

    const CGroveDevice units_{DriverContext{}};
    // The total units at the last successful read (none for a factor no row
    // has), to tell a change that needs the totals reset.
    std::optional<int> savedTotalRow_ = 0;
    double savedTotalFactor_ = 1.0;
};
