#pragma once
// The Cedar's parameter dialog: the flow sensor and flow-rate unit above,
// the high and low alarms (enable, latch, set and release points with their
// delays) below.
#include "devices/CCedarDevice.h"
#include "dialogs/CParameterDialogBase.h"

class CSensorTypeGroup;
class QGroupBox;

class CConfigCedarDlg : public CTypedParameterDialog<CedarRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 133;
    // One alarm's controls.
    struct AlarmIds {
        int enable, latched, setPoint, releasePoint, setDelay, releaseDelay;
    };
    static constexpr int kUnitsId = 1037;
    static constexpr AlarmIds kHigh{1020, 1022, 1017, 1025, 1024, 1026};
    static constexpr AlarmIds kLow{1021, 1023, 1027, 1029, 1028, 1030};
    static constexpr int kUnitLabelIds[4] = {1077, 1078, 1079, 1080};

    CConfigCedarDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                    QWidget* parent = nullptr);

    const CedarRecord& Record() const { return record_; }

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    bool ConfirmSend() override;
    void CopyControlsToRecord() override;

private:
    QGroupBox* BuildAlarmGroup(const QString& title, const QString& enableText,
                               const AlarmIds& ids);
    // The boxes of one alarm: its mode, and which of its fields take entries.
    void AlarmBoxesChanged(const AlarmIds& ids, std::int32_t& mode);
    void ShowAlarm(const AlarmIds& ids, std::int32_t& mode);
    // Empty labels where no row has the factor.
    void ShowUnitName(std::optional<std::size_t> row);
    void UnitsChanged();

    UnitsTable rateUnits_;
    CSensorTypeGroup* sensorType_ = nullptr;
};
