#pragma once
// The Birch's parameter dialog: sensor type, K, offset and flow units above,
// the pulse output (volume per pulse in its unit, pulse width) below.
#include "devices/CBirchDevice.h"
#include "rules/BirchSettings.h"
#include "dialogs/CParameterDialogBase.h"

class CSensorTypeGroup;

class CConfigBirchDlg : public CTypedParameterDialog<BirchRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 131;
    enum ControlId {
        kUnitsId = 1037,
        kPulseVolumeId = 1039,
        kPulseUnitId = 1091,
        kPulseWidthId = 1016,
    };

    CConfigBirchDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                    QWidget* parent = nullptr);

    const BirchRecord& Record() const { return record_; }
    CSensorTypeGroup& SensorType() const { return *sensorType_; }

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    void CopyControlsToRecord() override;

private:
    BirchEntries Entries() const;
    void ShowSensorType();
    void UnitsChanged();

    UnitsTable rateUnits_;
    CSensorTypeGroup* sensorType_ = nullptr;
};
