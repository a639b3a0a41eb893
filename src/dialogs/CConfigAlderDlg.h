/*
 * Derives from CTypedParameterDialog over AlderRecord and overrides its default, show, check and
 * store steps. The sensor-type group and the rate units table are held here and used by all of
 * those steps.
 */
#pragma once
// The Alder's parameter dialog: sensor type, K, offset and flow units above,
// the analog loop range and its filter below.
#include "devices/CAlderDevice.h"
#include "rules/AlderSettings.h"
#include "dialogs/CParameterDialogBase.h"

class CSensorTypeGroup;

class CConfigAlderDlg : public CTypedParameterDialog<AlderRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 151;
    enum ControlId {
        kUnitsId = 1037,
        kLowId = 1092,
        kHighId = 1097,
        kLowUnitId = 1095,
        kHighUnitId = 1096,
        kFilterId = 1094,
    };

    CConfigAlderDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                    QWidget* parent = nullptr);

    const AlderRecord& Record() const { return record_; }
    // Valid once the constructor has created the group.
    CSensorTypeGroup& SensorType() const { return *sensorType_; }

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    void CopyControlsToRecord() override;

private:
    AlderEntries Entries() const;
    void ShowUnitNames();
    void MatchTypeButtonsToRecord();

    // Filled once in the constructor; the units combo rows index into it.
    UnitsTable rateUnits_;
    CSensorTypeGroup* sensorType_ = nullptr;
};
