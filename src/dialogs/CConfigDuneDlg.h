#pragma once
// The Dune family's parameter dialog (all but the networked BN/MB meter):
// flow sensor and units, temperatures and the calculation, the scaled pulse
// output, the energy units and the filters. The variant chosen on the main
// window's page picks the driver operations.
#include "devices/CDuneDevice.h"
#include "dialogs/CParameterDialogBase.h"
#include "rules/DuneSettings.h"

class CConfigDuneDlg : public CTypedParameterDialog<DuneRecord> {
    Q_OBJECT
public:
    static constexpr int IDD = 152;
    enum ControlId {
        kPulseId = 1098,
        kSineId = 1086,
        kRateUnitsId = 1037,
        kTotalUnitsId = 1038,
        kFahrenheitId = 1103,
        kCelsiusId = 1104,
        kT1AboveT2Id = 1100,
        kAbsoluteId = 1101,
        kT1BelowT2Id = 1102,
        kSensorTypeLabelId = 1141,
        kThermistorId = 1108,
        kRtd100Id = 1109,
        kRtd1kId = 1110,
        kPulseOutputGroupId = 1149,
        kPulseFlowId = 1105,
        kPulseEnergyId = 1106,
        kUnitsPerPulseLabelId = 1131,
        kUnitsPerPulseId = 1107,
        kPulseWidthLabelId = 1150,
        kPulseWidthId = 1016,
        kEnergyRateUnitsId = 1039,
        kEnergyTotalUnitsId = 1040,
        kFlowFilterId = 1041,
        kEnergyFilterId = 1042,
    };

    CConfigDuneDlg(MainWindowLink& main, DuneVariantKind variant, const QString& status0,
                   const QString& status1, QWidget* parent = nullptr);

    const DuneRecord& Record() const { return record_; }
    DuneVariantKind Variant() const { return variant_; }

protected:
    // For a dialog built on this one: the shared controls only; the caller
    // adds its own and finishes the set-up.
    CConfigDuneDlg(MainWindowLink& main, DuneVariantKind variant, const QString& status0,
                   const QString& status1, QWidget* parent, bool finishSetUp);

    // The pulse-width list's rows, which differ by variant.
    double PulseWidthOfRow(int row) const;
    std::optional<int> PulseWidthRow(double pulseWidth) const;

    void ApplyDefaults() override;
    // The measurement settings' factory values every Dune shares; pulse
    // source, pulse width and energy filter differ and are left as they are.
    void SetMeasurementDefaults();
    void ShowParameters() override;
    std::optional<QString> CheckEntries() override;
    // The numbers typed into the dialog, as CheckEntries holds them to
    // their settings.
    virtual std::vector<DuneTypedEntry> TypedEntries() const;
    bool ConfirmSend() override;
    void CopyControlsToRecord() override;
    int ReadRecord(const DriverContext& context) override;

    void ShowSensorType(bool shown);

    DuneVariantKind variant_;
    const CDuneDevice tables_{DriverContext{}};
    // The total units rows at the end of the last good Refresh.
    int rememberedTotalRow_ = 0;
    int rememberedEnergyTotalRow_ = 0;
    bool readJustNow_ = false;

private:
    void BuildControls();
    void ShowPulseLabel(bool fromRadio);
};
