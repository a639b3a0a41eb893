#include "dialogs/CConfigGroveDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "devices/GroveCodecs.h"
#include "dialogs/BirchSettings.h"
#include "dialogs/GroveSensorGroup.h"
#include "dialogs/GroveSettings.h"
#include "dialogs/NumberText.h"
#include "ui/Services.h"

namespace {

constexpr int kNumberLimit = 8;

// A label goes out as one command line: a control character in it (pasted
// into the field) would end the command early.
std::string LabelText(const QString& text) {
    std::string label = text.toStdString();
    std::erase_if(label, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return label;
}

constexpr int kPulseControls[] = {
    CConfigGroveDlg::kPulseLabelId, CConfigGroveDlg::kPulseVolumeId, CConfigGroveDlg::kPulseUnitId,
    CConfigGroveDlg::kPulseWidthLabelId, CConfigGroveDlg::kPulseWidthId};
constexpr int kAnalogControls[] = {CConfigGroveDlg::kHighLabelId, CConfigGroveDlg::kLowLabelId,
                                   CConfigGroveDlg::kRate20mAId,  CConfigGroveDlg::kRate4mAId,
                                   CConfigGroveDlg::kHighUnitId,  CConfigGroveDlg::kLowUnitId};
constexpr int kRadios[] = {CConfigGroveDlg::kDualPulseId, CConfigGroveDlg::kPulseDirectionId,
                           CConfigGroveDlg::kRawPulseId};
constexpr int kLabelControls[] = {CConfigGroveDlg::kLabelALabelId, CConfigGroveDlg::kLabelBLabelId,
                                  CConfigGroveDlg::kLabelAId, CConfigGroveDlg::kLabelBId};

}  // namespace

CConfigGroveDlg::CConfigGroveDlg(MainWindowLink& main, const QString& status0,
                                 const QString& status1, QWidget* parent)
    : CParameterDialogBase(main, status0, status1, parent) {
    setWindowTitle(QStringLiteral("Vantrel Grove Parameters"));
    auto label = [](const char* text, QWidget* parentWidget) {
        return new QLabel(QString::fromLatin1(text), parentWidget);
    };

    QStringList rateNames, totalNames;
    for (const UnitsRow& row : units_.RateUnits()) rateNames << DialogText(row.name);
    for (const UnitsRow& row : units_.TotalUnits()) totalNames << DialogText(row.name);
    Body()->addWidget(
        BuildGroveSensorGroup(*this, kRateUnitsId, kTotalUnitsId, rateNames, totalNames));

    auto* output = Add(kOutputGroupId, new QGroupBox(QStringLiteral("Output Control"), this));
    auto* grid = new QGridLayout(output);
    for (std::size_t i = 0; i < std::size(kRadios); ++i) {
        auto* radio = Add(kRadios[i], new QRadioButton(DialogText(kGroveOutputModes[i]), output));
        grid->addWidget(radio, 0, static_cast<int>(i));
        connect(radio, &QRadioButton::clicked, this,
                [this, id = kRadios[i]] { ShowPulseControls(id != kRawPulseId); });
    }
    grid->addWidget(Add(kPulseLabelId, label("1 Pulse = ", output)), 1, 0);
    grid->addWidget(Add(kPulseVolumeId, new QLineEdit(output)), 1, 1);
    grid->addWidget(Add(kPulseUnitId, label("Cubic Meters", output)), 1, 2);
    grid->addWidget(Add(kPulseWidthLabelId, label("Pulse Width (ms) =", output)), 2, 0);
    auto* width = Add(kPulseWidthId, new QComboBox(output));
    for (int row = 0; row < kPulseWidthRows; ++row)
        width->addItem(QString::fromStdString(PulseWidthText(row)));
    grid->addWidget(width, 2, 1);
    grid->addWidget(Add(kLowLabelId, label("Low Setting (4ma)", output)), 3, 0);
    grid->addWidget(Add(kRate4mAId, new QLineEdit(output)), 3, 1);
    grid->addWidget(Add(kLowUnitId, label("gpm", output)), 3, 2);
    grid->addWidget(Add(kHighLabelId, label("High Setting (20ma)", output)), 4, 0);
    grid->addWidget(Add(kRate20mAId, new QLineEdit(output)), 4, 1);
    grid->addWidget(Add(kHighUnitId, label("gpm", output)), 4, 2);
    Body()->addWidget(output);

    auto* lcd = new QGroupBox(QStringLiteral("LCD Configuration"), this);
    auto* lcdGrid = new QGridLayout(lcd);
    lcdGrid->addWidget(label("Mode =", lcd), 0, 0);
    lcdGrid->addWidget(Add(kDisplayModeId, new QComboBox(lcd)), 0, 1);
    lcdGrid->addWidget(Add(kLabelALabelId, label("A Direction Label =", lcd)), 1, 0);
    lcdGrid->addWidget(Add(kLabelAId, new QLineEdit(lcd)), 1, 1);
    lcdGrid->addWidget(Add(kLabelBLabelId, label("B Direction Label =", lcd)), 2, 0);
    lcdGrid->addWidget(Add(kLabelBId, new QLineEdit(lcd)), 2, 1);
    Body()->addWidget(lcd);

    for (int id :
         {int{kKFactorId}, int{kOffsetId}, int{kPulseVolumeId}, int{kRate4mAId}, int{kRate20mAId}})
        SetFieldLimit(id, kNumberLimit);
    // The instrument keeps 31 characters of a label; longer text would be cut
    // on the way.
    SetFieldLimit(kLabelAId, static_cast<int>(kGroveLabelLength));
    SetFieldLimit(kLabelBId, static_cast<int>(kGroveLabelLength));
    SetCheck(kDualPulseId, true);
    connect(ControlAs<QComboBox>(kRateUnitsId), &QComboBox::activated, this,
            &CConfigGroveDlg::RateUnitsChanged);

    NameField(kPulseVolumeId, QStringLiteral("Pulse Volume"));
    NameField(kRate4mAId, QStringLiteral("Low Setting (4ma)"));
    NameField(kRate20mAId, QStringLiteral("High Setting (20ma)"));
    ShowVariantControls(GroveVariant::Unidentified);
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kPulseVolumeId, kRate20mAId, kRate4mAId},
                 .negatable = {kKFactorId, kOffsetId},
                 .exempt = {kLabelAId, kLabelBId}},
                record_);
}

void CConfigGroveDlg::ApplyDefaults() {
    record_.KFactor = 1.0;
    record_.Offset = 0;
    record_.RateFactor = 1.0;
    record_.TotalFactor = 1.0;
    record_.LcdMode = 0;
    record_.LabelA = "a direction";
    record_.LabelB = "b direction";
    record_.PulseVolume = 1.0;
    record_.PulseWidth = 100.0;
    record_.OutputMode = 0;
    record_.Rate4mA = 0;
    record_.Rate20mA = 100.0;
    ShowParameters();
}

QString CConfigGroveDlg::RateUnitName() const {
    const int row = SelectedRow(kRateUnitsId);
    return row >= 0 ? RowText(kRateUnitsId, row) : QString();
}

void CConfigGroveDlg::ShowParameters() {
    const GroveShown shown = ShowGroveRecord(record_, units_);
    SetNumberText(kKFactorId, record_.KFactor, shown.kFactor);
    SetNumberText(kOffsetId, record_.Offset, shown.offset);
    SelectRow(kRateUnitsId, shown.rateRow);
    SelectRow(kTotalUnitsId, shown.totalRow);
    const GroveVariant variant = record_.Variant;
    if (variant == GroveVariant::BidiPulse) {
        for (int id : kRadios) SetCheck(id, false);
        if (record_.OutputMode >= 0 && record_.OutputMode < 3)
            SetCheck(kRadios[record_.OutputMode], true);
    }
    if (HasPulseOutput(variant)) {
        SetNumberText(kPulseVolumeId, record_.PulseVolume, shown.pulseVolume);
        SelectRow(kPulseWidthId, shown.pulseWidthRow.value_or(-1));
        SetText(kPulseUnitId, RowText(kTotalUnitsId, SelectedRow(kTotalUnitsId)));
    }
    if (HasAnalogOutput(variant)) {
        SetNumberText(kRate4mAId, record_.Rate4mA, shown.rate4mA);
        SetNumberText(kRate20mAId, record_.Rate20mA, shown.rate20mA);
        SetText(kHighUnitId, RateUnitName());
        SetText(kLowUnitId, RateUnitName());
    }
    ClearRows(kDisplayModeId);
    for (std::string_view mode : GroveDisplayModes(variant))
        AddRow(kDisplayModeId, DialogText(mode));
    SelectRow(kDisplayModeId, shown.displayModeRow.value_or(-1));
    if (IsBidirectional(variant)) {
        SetText(kLabelAId, QString::fromStdString(record_.LabelA));
        SetText(kLabelBId, QString::fromStdString(record_.LabelB));
    }
    ShowVariantControls(variant);
}

void CConfigGroveDlg::ShowVariantControls(GroveVariant variant) {
    for (const auto& set :
         {std::span<const int>(kAnalogControls), std::span<const int>(kRadios),
          std::span<const int>(kPulseControls), std::span<const int>(kLabelControls)})
        for (int id : set) Show(id, false);
    if (HasAnalogOutput(variant))
        for (int id : kAnalogControls) Show(id, true);
    if (HasPulseOutput(variant))
        for (int id : kPulseControls) Show(id, true);
    if (variant == GroveVariant::BidiPulse)
        for (int id : kRadios) Show(id, true);
    if (IsBidirectional(variant))
        for (int id : kLabelControls) Show(id, true);
    if (HasPulseOutput(variant) && IsChecked(kRawPulseId)) ShowPulseControls(false);
}

void CConfigGroveDlg::ShowPulseControls(bool shown) {
    for (int id : kPulseControls) Show(id, shown);
}

void CConfigGroveDlg::RateUnitsChanged() {
    SetText(kHighUnitId, RateUnitName());
    SetText(kLowUnitId, RateUnitName());
}

bool CConfigGroveDlg::ConfirmSend() {
    clearTotalsFirst_ = false;
    const int totalRow = SelectedRow(kTotalUnitsId);
    if (totalRow < 0 || totalRow == savedTotalRow_) return true;
    const int answer =
        Messages().Show(this, DialogText(kTotalUnitsChangedMessage),
                        DialogText(kTotalUnitsChangedCaption), MsgButtons::OkCancel, MsgIcon::None);
    if (answer == IDOK) {
        clearTotalsFirst_ = true;
        return true;
    }
    // Back to the units of the last read; the other edits stay in the controls.
    CopyControlsToRecord();
    record_.TotalFactor = units_.TotalUnitFactor(savedTotalRow_);
    ShowParameters();
    ShowIdle();
    return false;
}

void CConfigGroveDlg::CopyControlsToRecord() {
    record_.KFactor = ReadNumber(kKFactorId);
    record_.Offset = ReadNumber(kOffsetId);
    if (const int row = SelectedRow(kRateUnitsId); row >= 0)
        record_.RateFactor = units_.RateUnitFactor(row);
    if (const int row = SelectedRow(kTotalUnitsId); row >= 0)
        record_.TotalFactor = units_.TotalUnitFactor(row);
    const GroveVariant variant = record_.Variant;
    if (variant == GroveVariant::BidiPulse) {
        for (int mode = 0; mode < 3; ++mode)
            if (IsChecked(kRadios[mode])) record_.OutputMode = mode;
    }
    if (HasPulseOutput(variant)) {
        // The instrument takes a fractional volume per pulse: 0.5 stays 0.5.
        record_.PulseVolume = ReadNumber(kPulseVolumeId);
        const int row = SelectedRow(kPulseWidthId);
        record_.PulseWidth = GrovePulseWidthToSend(
            row >= 0 ? std::optional<int>(row) : std::nullopt, record_.PulseWidth);
    }
    if (HasAnalogOutput(variant)) {
        record_.Rate4mA = ReadNumber(kRate4mAId);
        record_.Rate20mA = ReadNumber(kRate20mAId);
    }
    const int mode = SelectedRow(kDisplayModeId);
    record_.LcdMode = GroveDisplayModeToSend(mode >= 0 ? std::optional<int>(mode) : std::nullopt,
                                             record_.LcdMode);
    if (IsBidirectional(variant)) {
        record_.LabelA = LabelText(Text(kLabelAId));
        record_.LabelB = LabelText(Text(kLabelBId));
    }
}

int CConfigGroveDlg::ReadRecord(const DriverContext& context) {
    CGroveDevice device(context);
    const int result = device.ReadAll(record_);
    if (result == kReadOk) savedTotalRow_ = device.TotalUnitsIndex(record_);
    return result;
}

bool CConfigGroveDlg::BeforeWrite(const DriverContext& context) {
    if (clearTotalsFirst_) CGroveDevice(context).ClearTotals();
    clearTotalsFirst_ = false;
    return true;
}

void CConfigGroveDlg::WriteRecord(const DriverContext& context) {
    const GroveRecord toWrite = record_;
    CGroveDevice(context).WriteParameters(toWrite);
}
