#pragma once
// The Dune BN/MB's parameter dialog: the Dune's measurement settings, the
// network port (protocol, address, bit rate, BACnet name, instance and max
// master, Modbus mode), the temperature corrections with the present
// temperatures, a progress bar, the RS-485 test and "Zero Temp. Diff.". Its
// Send compares what it wrote with what it reads back.
#include "dialogs/CConfigDuneDlg.h"

class CConfigDuneNetDlg : public CConfigDuneDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 192;
    enum NetControlId {
        kT1CorrectionId = 1049,
        kT2CorrectionId = 1050,
        kTemp1Id = 1051,
        kTemp2Id = 1052,
        kTemp1UnitId = 1160,
        kTemp2UnitId = 1161,
        kZeroId = 1048,
        kNetworkGroupId = 1151,
        kNetworkTypeLabelId = 1142,
        kBacnetId = 1114,
        kModbusId = 1115,
        kPulseOnlyId = 1116,
        kRs485TestId = 1047,
        kAddressId = 1043,
        kBitRateId = 1018,
        kModbusModeId = 1019,
        kDeviceNameId = 1044,
        kDeviceIdId = 1045,
        kMaxMasterId = 1046,
        kProgressId = 1159,
        kPulseWidthUnitId = 1153,
    };

    CConfigDuneNetDlg(MainWindowLink& main, const QString& status0, const QString& status1,
                      QWidget* parent = nullptr);

    // The RS-485 test and the zeroing, as their buttons run them.
    void RunRs485Test();
    void ZeroTemperatureDifference();

protected:
    void ApplyDefaults() override;
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    std::vector<DuneTypedEntry> TypedEntries() const override;
    void CopyControlsToRecord() override;
    int ReadRecord(const DriverContext& context) override;
    WriteResult WriteRecord(const DriverContext& context) override;
    void BeforeReadBack() override;
    void AfterReadBack(int result) override;

private:
    void BuildNetworkControls();
    // The protocol radios and the enables of the network entries.
    void ShowNetworkSection();
    void ShowTemperatures(double temp1, double temp2);
    void SetButtonsEnabled(bool enabled);
    int ResetProgress(int step);

    // What the last Send wrote, compared with its read-back.
    std::optional<DuneRecord> sent_;
};
