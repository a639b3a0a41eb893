/*
 * Builds the Grove settings dialog for several instrument variants. It has a sensor group, an
 * output group (three mode radios, the pulse volume and width, the 4-20 mA range) and an LCD group
 * (display mode and two direction labels). record_.Variant decides what shows. ShowVariantControls
 * hides or shows whole control sets, and ShowParameters, CheckEntries and CopyControlsToRecord
 * test the same HasPulseOutput, HasAnalogOutput and IsBidirectional predicates, so a hidden field
 * is neither filled, checked nor copied. ReadRecord records the total unit after each good read.
 * ConfirmSend compares against it, and on Cancel it restores the saved factor.
 */
#include "dialogs/CConfigGroveDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>
#include <string>
#include <vector>

#include "devices/GroveCodecs.h"
#include "dialogs/BindingSettings.h"
#include "dialogs/GroveSensorGroup.h"
#include "rules/BirchSettings.h"
#include "rules/EntryChecks.h"
#include "rules/GroveSettings.h"
#include "rules/NumberText.h"
#include "ui/Services.h"

namespace {

// The typed-length limit shared by K, offset, pulse volume and both range fields.
constexpr int kNumberLimit = 8;

// The instrument's texts are single bytes: each byte is one character of
// the field and goes back as that byte.
QString LabelField(const std::string& label) {
    // Latin-1 maps each byte 0 to 255 onto the same code point, so a label read from the
    // instrument returns byte for byte.
    return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

std::string LabelOfField(const QString& text) {
    // toLatin1 cannot carry a character above 0xFF, so CheckEntries runs LabelProblem before any
    // label is copied here.
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// These names serve both as field names and inside the error messages.
constexpr std::string_view kLabelAName = "A Direction Label";
constexpr std::string_view kLabelBName = "B Direction Label";
constexpr std::string_view kRate4mAName = "Low Setting (4ma)";
constexpr std::string_view kRate20mAName = "High Setting (20ma)";

// Why a label cannot go out as typed: a character beyond the single bytes
// would go out as another byte, and a control character would end the
// command early.
std::optional<std::string_view> LabelProblem(const QString& text) {
    // For example, "é" (U+00E9) passes, "€" (U+20AC) is refused, and a tab (0x09) or DEL (0x7F) is
    // refused as a control character.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) return "The instrument shows single-byte (Latin-1) characters only";
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return "A control character would end the label early";
    }
    return std::nullopt;
}

// These sets are the units that get shown or hidden together. kRadios is ordered as
// kGroveOutputModes and the OutputMode values 0, 1 and 2.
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
    : CTypedParameterDialog(main, BindingSettings(Model::Grove), status0, status1, parent) {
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
    // Radio i takes its label from kGroveOutputModes[i]. Raw pulse hides the pulse volume and
    // width, and either other mode shows them.
    for (std::size_t i = 0; i < std::size(kRadios); ++i) {
        auto* radio =
            Add(kRadios[i], new QRadioButton(DialogText(kGroveOutputModes[i].name), output));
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

    // The number fields share one limit; the labels get the instrument's label length below.
    for (int id :
         {int{kKFactorId}, int{kOffsetId}, int{kPulseVolumeId}, int{kRate4mAId}, int{kRate20mAId}})
        SetFieldLimit(id, kNumberLimit);
    // The instrument keeps 31 characters of a label; longer text would be cut
    // on the way.
    SetFieldLimit(kLabelAId, static_cast<int>(kGroveLabelLength));
    SetFieldLimit(kLabelBId, static_cast<int>(kGroveLabelLength));
    // Dual pulse starts checked, so one mode is checked before any read.
    SetCheck(kDualPulseId, true);
    // A rate-unit choice relabels only the analog range units; the pulse unit follows the total
    // unit.
    connect(ControlAs<QComboBox>(kRateUnitsId), &QComboBox::activated, this,
            &CConfigGroveDlg::RateUnitsChanged);

    NameField(kPulseVolumeId, QStringLiteral("Pulse Volume"));
    ParameterDialogPolicy policy;
    policy.sendingFromFirstStep = true;
    SetPolicy(policy);
    NameField(kRate4mAId, DialogText(kRate4mAName));
    NameField(kRate20mAId, DialogText(kRate20mAName));
    // The first layout is the one for the Unidentified variant, until a read sets the real
    // variant.
    ShowVariantControls(GroveVariant::Unidentified);
    EditsSetting("KFactor", kKFactorId);
    EditsSetting("Offset", kOffsetId);
    EditsSetting("RateFactor", kRateUnitsId);
    EditsSetting("TotalFactor", kTotalUnitsId);
    EditsSetting("PulseVolume", kPulseVolumeId);
    EditsSetting("PulseWidth", kPulseWidthId);
    EditsSetting("Rate4mA", kRate4mAId);
    EditsSetting("Rate20mA", kRate20mAId);
    EditsSetting("LcdMode", kDisplayModeId);
    EditsSetting("LabelA", kLabelAId);
    EditsSetting("LabelB", kLabelBId);
    FinishSetUp({.decimal = {kKFactorId, kOffsetId, kPulseVolumeId, kRate20mAId, kRate4mAId},
                 .negatable = {kKFactorId, kOffsetId},
                 .exempt = {kLabelAId, kLabelBId}});
}

void CConfigGroveDlg::ApplyDefaults() {
    // Defaults leave Variant untouched, so the layout stays as the last read left it.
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
    // With no selection (-1) the unit name is empty, which blanks the unit labels.
    const int row = SelectedRow(kRateUnitsId);
    return row >= 0 ? RowText(kRateUnitsId, row) : QString();
}

QString CConfigGroveDlg::TotalUnitName() const {
    const int row = SelectedRow(kTotalUnitsId);
    return row >= 0 ? RowText(kTotalUnitsId, row) : QString();
}

void CConfigGroveDlg::ShowParameters() {
    // ShowGroveRecord works out every shown text and row at once. Each text is then paired with
    // the raw value it came from.
    const GroveShown shown = ShowGroveRecord(record_, units_);
    SetNumberText(kKFactorId, record_.KFactor, shown.kFactor);
    SetNumberText(kOffsetId, record_.Offset, shown.offset);
    auto factor = [](double value) {
        return QStringLiteral("factor ") + QString::fromStdString(HeldValueText(value));
    };
    SelectRowOrShowHeld(kRateUnitsId, shown.rateRow, factor(record_.RateFactor));
    SelectRowOrShowHeld(kTotalUnitsId, shown.totalRow, factor(record_.TotalFactor));
    const GroveVariant variant = record_.Variant;
    // The radios apply only to BidiPulse. For example, OutputMode 3 checks no radio, and the value
    // is kept.
    if (variant == GroveVariant::BidiPulse) {
        // An output mode no button stands for checks none, and is kept.
        const bool listed = record_.OutputMode >= 0 && record_.OutputMode < 3;
        CheckOneOf(kRadios, listed ? std::optional<std::size_t>(record_.OutputMode) : std::nullopt);
    }
    // Variants without pulse output leave these fields holding their previous text, hidden.
    if (HasPulseOutput(variant)) {
        SetNumberText(kPulseVolumeId, record_.PulseVolume, shown.pulseVolume);
        SelectRowOrShowHeld(kPulseWidthId, shown.pulseWidthRow,
                            QString::fromStdString(HeldValueText(record_.PulseWidth)));
        SetText(kPulseUnitId, TotalUnitName());
    }
    if (HasAnalogOutput(variant)) {
        SetNumberText(kRate4mAId, record_.Rate4mA, shown.rate4mA);
        SetNumberText(kRate20mAId, record_.Rate20mA, shown.rate20mA);
        SetText(kHighUnitId, RateUnitName());
        SetText(kLowUnitId, RateUnitName());
    }
    // The mode list depends on the variant, so it is emptied and rebuilt on every show; without
    // the clear, repeated shows would stack duplicate rows.
    ClearRows(kDisplayModeId);
    for (const AllowedRow& mode : GroveDisplayModes(variant))
        AddRow(kDisplayModeId, DialogText(mode.name));
    SelectRowOrShowHeld(kDisplayModeId, shown.displayModeRow, QString::number(record_.LcdMode));
    if (IsBidirectional(variant)) {
        SetText(kLabelAId, LabelField(record_.LabelA));
        SetText(kLabelBId, LabelField(record_.LabelB));
    }
    // This runs last, after the radios are set, so its raw-pulse test sees the mode just shown.
    ShowVariantControls(variant);
}

void CConfigGroveDlg::ShowVariantControls(GroveVariant variant) {
    // Every set is hidden first, then each one the variant calls for is shown, so leftovers from a
    // previous variant disappear.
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
    // Raw pulse mode hides the pulse controls even on a variant that has them.
    if (HasPulseOutput(variant) && IsChecked(kRawPulseId)) ShowPulseControls(false);
}

void CConfigGroveDlg::ShowPulseControls(bool shown) {
    for (int id : kPulseControls) Show(id, shown);
}

void CConfigGroveDlg::RateUnitsChanged() {
    SetText(kHighUnitId, RateUnitName());
    SetText(kLowUnitId, RateUnitName());
}

std::optional<QString> CConfigGroveDlg::CheckEntries() {
    // Labels are checked only when the last-read variant is bidirectional, the same test that
    // decides whether they are shown and copied.
    if (IsBidirectional(record_.Variant)) {
        for (const auto& [id, name] :
             {std::pair{int{kLabelAId}, kLabelAName}, std::pair{int{kLabelBId}, kLabelBName}}) {
            if (const auto why = LabelProblem(Text(id)))
                return QStringLiteral("Invalid %1:\n%2").arg(DialogText(name), DialogText(*why));
        }
    }
    // No number may go out cut in its integer part.
    std::vector<FixedSettingEntry> numbers{{kKFactorName, "k", ReadNumber(kKFactorId)},
                                           {kOffsetName, "o", ReadNumber(kOffsetId)}};
    // The range numbers join the check only for analog variants; elsewhere those fields are hidden
    // and not sent.
    if (HasAnalogOutput(record_.Variant)) {
        numbers.push_back({kRate20mAName, "h", ReadNumber(kRate20mAId)});
        numbers.push_back({kRate4mAName, "l", ReadNumber(kRate4mAId)});
    }
    if (const auto problem = CheckFixedSettings(numbers)) return QString::fromStdString(*problem);
    return std::nullopt;
}

bool CConfigGroveDlg::ConfirmSend() {
    const int totalRow = SelectedRow(kTotalUnitsId);
    // An empty savedTotalRow_, before any read or when the read factor matched no row, makes any
    // selection ask first.
    if (totalRow < 0 || (savedTotalRow_ && totalRow == *savedTotalRow_)) return true;
    const int answer =
        Messages().Show(this, DialogText(kTotalUnitsChangedMessage),
                        DialogText(kTotalUnitsChangedCaption), MsgButtons::OkCancel, MsgIcon::None);
    // Yes: the record's write clears the totals first, the unit having
    // changed.
    if (answer == IDOK) return true;
    // Back to the units of the last read; the other edits stay in the controls.
    CopyControlsToRecord();
    // The saved factor is restored rather than a row, and ShowParameters then works out the row
    // from it.
    record_.TotalFactor = savedTotalFactor_;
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
        // If no radio is checked, OutputMode keeps its last value.
        for (int mode = 0; mode < 3; ++mode)
            if (IsChecked(kRadios[mode])) record_.OutputMode = mode;
    }
    if (HasPulseOutput(variant)) {
        // The instrument takes a fractional volume per pulse: 0.5 stays 0.5.
        record_.PulseVolume = ReadNumber(kPulseVolumeId);
        const int row = SelectedRow(kPulseWidthId);
        // The helper receives the selected row, or nothing, together with the width last read.
        record_.PulseWidth = GrovePulseWidthToSend(
            row >= 0 ? std::optional<int>(row) : std::nullopt, record_.PulseWidth);
    }
    if (HasAnalogOutput(variant)) {
        record_.Rate4mA = ReadNumber(kRate4mAId);
        record_.Rate20mA = ReadNumber(kRate20mAId);
    }
    const int mode = SelectedRow(kDisplayModeId);
    // The display mode follows the same pattern: the selected row, or nothing, along with the mode
    // last read.
    record_.LcdMode = GroveDisplayModeToSend(mode >= 0 ? std::optional<int>(mode) : std::nullopt,
                                             record_.LcdMode);
    if (IsBidirectional(variant)) {
        record_.LabelA = LabelOfField(Text(kLabelAId));
        record_.LabelB = LabelOfField(Text(kLabelBId));
    }
}

int CConfigGroveDlg::ReadRecord(const DriverContext& context) {
    const int result = CTypedParameterDialog::ReadRecord(context);
    if (result == kReadOk) {
        // The row is computed from the factor with a device built on an empty context. The factor
        // itself is kept for ConfirmSend's revert on Cancel.
        savedTotalRow_ = CGroveDevice(DriverContext{}).TotalUnitsRow(record_);
        savedTotalFactor_ = record_.TotalFactor;
    }
    return result;
}
