#pragma once
// The Fern's parameter dialog: the sensor by pipe material and model (or
// "Other" with K and offset typed in), the flow-rate unit, the analog 4-20 mA
// range and the flow-rate filter.
#include "devices/CFernDevice.h"
#include "dialogs/CParameterDialogBase.h"

class CConfigFernDlg : public CTypedParameterDialog<FernRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 161;
    enum ControlId {
        kPvcId = 1098,
        kPvdfId = 1099,
        kOtherId = 1102,
        kModelListId = 1111,
        kUnitsId = 1037,
        kRate4mAId = 1092,
        kRate20mAId = 1097,
        kUnit4mAId = 1095,
        kUnit20mAId = 1096,
        kFilterId = 1113,
    };

    CConfigFernDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                   QWidget* parent = nullptr);

    const FernRecord& Record() const { return record_; }

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    void CopyControlsToRecord() override;

private:
    void BuildSensorGroup();
    void BuildAnalogGroup();
    void MaterialClicked(int id);
    void ModelChosen();
    void ShowUnitName();

    UnitsTable rateUnits_;
};
